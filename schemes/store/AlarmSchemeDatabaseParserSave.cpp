// Saving: the whole map, each part of a scheme replacing what its tables held.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/store/AlarmSchemeSchema.h"

#include <sqlite3.h>

#include <QVarLengthArray>

#include <algorithm>

using namespace AlarmSchemeSchema;

namespace {

// A door id as the store keeps it: its decimal value, 0 when it is not a number.
int64_t DoorIdValue(const QString& strDoorId)
{
    return strDoorId.toLongLong();
}

}  // namespace

int AlarmSchemeDatabaseParser::SaveAlarmSchemes(const AlarmSchemeMap& map)
{
    if (!connection)
        return -1;
    BeginTransaction();
    // What the store held, for the audit rows of the schemes this save changes.
    readFailed = false;
    QList<KeyRow> storedRows;
    QHash<AlarmSchemeKey, SchemeRecord> before;
    if (!ReadKeyRows(storedRows) || !ReadRecords(storedRows, before))
        NoteFailure();
    savedKeyIds.Start();
    savedOutputIds.Start();
    // Every scheme this save writes or disarms is new to clients that read it before.
    bool revisionOk = false;
    const int64_t revision = NextRevision(revisionOk);
    QVector<AuditChange> changes;
    const QList<AlarmSchemeKey> disarmed = DisarmAlarmSchemesExcept(map);
    for (const AlarmSchemeKey& key : disarmed) {
        if (revisionOk)
            SetRevision(key, revision);
        if (const SchemeRecord was = before.value(key)) {
            auto now = std::make_shared<AlarmInfo>(*was);
            now->bOpen = false;
            changes.append(AuditChange{key, was, std::move(now)});
        }
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        WriteScheme(it.key(), it.value());
        if (revisionOk)
            SetRevision(it.key(), revision);
        // The map's own record, borrowed (it outlives the audit write) rather than
        // copied: a copy of each of 200,000 schemes costs as much as writing it.
        changes.append(AuditChange{it.key(), before.value(it.key()), SchemeRecord(SchemeRecord(), &it.value())});
    }
    savedKeyIds.Stop();
    savedOutputIds.Stop();
    WriteAudit(revision, auditAuthor, QString::fromLatin1(SchemeAuditOrigin::WholeMap), changes);
    UpdateModifyTime();
    // Any statement that failed makes the whole save fail and roll back.
    return EndTransaction() ? 0 : -1;
}

void AlarmSchemeDatabaseParser::WriteScheme(const AlarmSchemeKey& key, const AlarmInfo& info)
{
    // The same rows as SaveOpen, SaveNotify, SaveVideoLink, SaveDoorLinks,
    // SaveAlarmOutLinks and SaveDefenceTimes in turn, in fewer statements: a
    // whole-map save writes every scheme of the site.
    WriteSchemePart(key, [&](int64_t id) {
        const AlarmVideoLink& video = info.videoLink;
        UpdateOrInsert(kUpdateBaseRow, kInsertBaseRow,
                       {id, int64_t(info.bOpen), int64_t(info.bOpenSound), int64_t(info.bEmapTwinkle),
                        int64_t(info.bSendEmail), int64_t(video.SplitRow), int64_t(video.SplitCloum),
                        int64_t(video.SplitCount)});
        DeleteSchemeRows(kDeleteVideoLinks, id);
        WriteVideoLinkRows(key, video);
        WriteSplitWindows(id, video);
        DeleteSchemeRows(kDeleteDoorLinks, id);
        WriteDoorLinkRows(id, info.doorLinks);
        DeleteSchemeRows(kDeleteAlarmOutLinks, id);
        WriteAlarmOutLinkRows(id, info.alarmOutLinks);
        DeleteSchemeRows(kDeleteDefenceTimes, id);
        WriteDefenceRows(id, info.defenceTimes);
    });
}

QList<AlarmSchemeKey> AlarmSchemeDatabaseParser::DisarmAlarmSchemesExcept(const AlarmSchemeMap& map)
{
    QList<AlarmSchemeKey> keys;
    QList<KeyRow> rows;
    if (!ReadKeyRows(rows)) {
        // Disarming from a partial list would leave schemes armed that the map lacks.
        NoteFailure();
        return keys;
    }
    QList<int64_t> ids;
    for (const KeyRow& row : qAsConst(rows)) {
        if (!map.contains(row.key)) {
            ids.append(row.id);
            if (row.hasSource)
                keys.append(row.key);
        }
    }
    if (!ids.isEmpty())
        ExecOnce(QString::fromUtf8(kDisarm).arg(JoinIds(ids)));
    return keys;
}

int AlarmSchemeDatabaseParser::RunWithValues(const char* sql, std::initializer_list<int64_t> values)
{
    SqliteStatement statement = Cached(sql);
    if (!statement.IsValid())
        return -1;
    int index = 0;
    for (int64_t value : values)
        statement.Bind(++index, value);
    return ExecCached(statement);
}

void AlarmSchemeDatabaseParser::UpdateOrInsert(const char* update, const char* insert,
                                               std::initializer_list<int64_t> values)
{
    if (RunWithValues(update, values) != SQLITE_OK || sqlite3_changes(connection) > 0)
        return;
    RunWithValues(insert, values);
}

void AlarmSchemeDatabaseParser::DeleteSchemeRows(const char* sql, int64_t iId)
{
    SqliteStatement statement = Cached(sql);
    if (!statement.IsValid())
        return;
    statement.Bind(1, iId);
    ExecCached(statement);
}

int AlarmSchemeDatabaseParser::WriteSchemePart(const AlarmSchemeKey& key,
                                               const std::function<void(int64_t)>& writeRows)
{
    BeginTransaction();
    bool found = false;
    const int64_t id = EnsureAlarmUniqueID(key, found);
    if (found) {
        writeRows(id);
        UpdateModifyTime();
    }
    CommitTransaction();
    return found ? 0 : -1;
}

int AlarmSchemeDatabaseParser::SaveOpen(const AlarmSchemeKey& key, bool bOpen)
{
    return WriteSchemePart(key, [&](int64_t id) {
        UpdateOrInsert(kUpdateOpen, kInsertOpen, {id, int64_t(bOpen)});
    });
}

int AlarmSchemeDatabaseParser::SaveNotify(const AlarmSchemeKey& key, const AlarmInfo& flags)
{
    return WriteSchemePart(key, [&](int64_t id) {
        UpdateOrInsert(kUpdateNotify, kInsertNotify,
                       {id, int64_t(flags.bOpenSound), int64_t(flags.bEmapTwinkle),
                        int64_t(flags.bSendEmail)});
    });
}

int AlarmSchemeDatabaseParser::SaveVideoLink(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink)
{
    return WriteSchemePart(key, [&](int64_t id) {
        DeleteSchemeRows(kDeleteVideoLinks, id);
        WriteVideoLinkRows(key, videoLink);
        SaveSplit(key, videoLink);
    });
}

void AlarmSchemeDatabaseParser::WriteVideoLinkRows(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink)
{
    for (auto it = videoLink.videoLinks.cbegin(); it != videoLink.videoLinks.cend(); ++it)
        SaveVideoLinkItem(key, it.key(), it.value());
}

int AlarmSchemeDatabaseParser::SaveVideoLinkItem(const AlarmSchemeKey& key, int32_t iWindow,
                                                 const AlarmVideoLinkItem& item)
{
    bool found = false;
    const int64_t id = GetAlarmUniqueID(key, found);
    if (!found)
        return -1;
    // A channel whose name row cannot be made is still written, with id -1.
    bool named = false;
    const int64_t videoId = EnsureLinkVideoID(item.strLinkDevID, named);
    UpdateOrInsert(kUpdateVideoLink, kInsertVideoLink,
                   {id, int64_t(iWindow), videoId, int64_t(item.bOpen), int64_t(item.bRecord),
                    int64_t(item.Preposition), int64_t(item.StreamType), int64_t(item.Time)});
    return 0;
}

int AlarmSchemeDatabaseParser::SaveSplit(const AlarmSchemeKey& key, const AlarmVideoLink& videoLink)
{
    bool found = false;
    const int64_t id = GetAlarmUniqueID(key, found);
    if (!found)
        return -1;
    UpdateOrInsert(kUpdateSplitLayout, kInsertSplitLayout,
                   {id, int64_t(videoLink.SplitRow), int64_t(videoLink.SplitCloum),
                    int64_t(videoLink.SplitCount)});
    WriteSplitWindows(id, videoLink);
    return 0;
}

void AlarmSchemeDatabaseParser::WriteSplitWindows(int64_t iId, const AlarmVideoLink& videoLink)
{
    // 64-bit, so that a huge layout cannot overflow; rows beyond it stay as they are.
    const int64_t layoutWindows = int64_t(videoLink.SplitCloum) * int64_t(videoLink.SplitRow);
    const int64_t count = std::min<int64_t>(layoutWindows, AlarmVideoLink::MaxWindows);
    for (int64_t i = 0; i < count; ++i) {
        const AlarmSplitWindow& window = videoLink.windows[size_t(i)];
        UpdateOrInsert(kUpdateSplitWindow, kInsertSplitWindow,
                       {iId, i, int64_t(window.bEnable), int64_t(window.iCombine), int64_t(window.X1),
                        int64_t(window.X2), int64_t(window.Y1), int64_t(window.Y2)});
    }
}

int AlarmSchemeDatabaseParser::SaveDoorLinks(const AlarmSchemeKey& key,
                                             const QList<AlarmDoorLink>& doorLinks)
{
    return WriteSchemePart(key, [&](int64_t id) {
        DeleteSchemeRows(kDeleteDoorLinks, id);
        WriteDoorLinkRows(id, doorLinks);
    });
}

void AlarmSchemeDatabaseParser::WriteDoorLinkRows(int64_t iId, const QList<AlarmDoorLink>& doorLinks)
{
    // A door listed twice ends as one row with the later element's values.
    for (const AlarmDoorLink& link : doorLinks)
        UpdateOrInsert(kUpdateDoorLink, kInsertDoorLink,
                       {iId, DoorIdValue(link.strLinkDoorID), int64_t(link.bAlwaysOpen)});
}

int AlarmSchemeDatabaseParser::SaveAlarmOutLinks(const AlarmSchemeKey& key,
                                                 const QList<AlarmOutLink>& alarmOutLinks)
{
    return WriteSchemePart(key, [&](int64_t id) {
        DeleteSchemeRows(kDeleteAlarmOutLinks, id);
        WriteAlarmOutLinkRows(id, alarmOutLinks);
    });
}

void AlarmSchemeDatabaseParser::WriteAlarmOutLinkRows(int64_t iId, const QList<AlarmOutLink>& alarmOutLinks)
{
    // The scheme's rows were just deleted: an output met for the first time has no
    // row to update. One listed twice ends as one row with the later values.
    QVarLengthArray<int64_t, 8> written;
    for (const AlarmOutLink& link : alarmOutLinks) {
        bool named = false;
        const int64_t outId = EnsureLinkAlarmOutID(link.strLinkAlarmID, named);
        if (!named)
            continue;
        const std::initializer_list<int64_t> values{iId, outId, int64_t(link.bAutoOpen), int64_t(link.Time)};
        if (std::find(written.cbegin(), written.cend(), outId) != written.cend()) {
            UpdateOrInsert(kUpdateAlarmOutLink, kInsertAlarmOutLink, values);
            continue;
        }
        written.append(outId);
        RunWithValues(kInsertAlarmOutLink, values);
    }
}

int AlarmSchemeDatabaseParser::SaveDefenceTimes(const AlarmSchemeKey& key,
                                                const AlarmDefenceWeek* defenceTimes)
{
    if (!defenceTimes)
        return -1;
    return WriteSchemePart(key, [&](int64_t id) {
        DeleteSchemeRows(kDeleteDefenceTimes, id);
        WriteDefenceRows(id, *defenceTimes);
    });
}

void AlarmSchemeDatabaseParser::WriteDefenceRows(int64_t iId, const AlarmDefenceWeek& defenceTimes)
{
    QVector<int64_t> rows;  // Day, Begin, End per period, days in order
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day)
        for (const QPair<int, int>& period : defenceTimes[size_t(day)])
            rows << int64_t(day + 1) << int64_t(period.first) << int64_t(period.second);
    InsertDefenceRows(iId, rows);
}

void AlarmSchemeDatabaseParser::InsertDefenceRows(int64_t iId, const QVector<int64_t>& rows)
{
    const int total = rows.size() / 3;
    for (int first = 0; first < total; first += kDefenceRowsPerInsert) {
        const int count = std::min(kDefenceRowsPerInsert, total - first);
        QByteArray& sql = defenceInserts[count];
        if (sql.isEmpty())
            sql = InsertDefenceRowsSql(count);
        SqliteStatement insert = Cached(sql.constData());
        if (!insert.IsValid())
            return;
        insert.Bind(1, iId);
        // Unnumbered parameters after ?1 take the indexes 2, 3, 4, ... in order.
        for (int value = 0; value < count * 3; ++value)
            insert.Bind(2 + value, rows[first * 3 + value]);
        ExecCached(insert);
    }
}
