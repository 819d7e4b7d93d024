// Writing: the schemes of a save replace their rows in every part table, each
// table written with one statement whatever the number of schemes.
#include "schemes/store/PgSchemeStore.h"

#include "schemes/model/SchemeCompare.h"
#include "schemes/model/SchemeJson.h"
#include "schemes/store/PgSchemeSql.h"
#include "schemes/store/PgSchemeStoreParts.h"
#include "schemes/store/StoredForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using namespace PgSchemeSql;

// The rows a save inserts, column by column, as the array parameters take them.
struct PgSchemeStore::Batch
{
    // Each array holds one table's columns. Row r of the table is element r of every column, so
    // all columns of an array stay the same length.
    QVector<int64_t> base[8];     // id, bOpen, bOpenSound, bEmapTwinkle, bSendEmail, SplitRow, SplitCloum, SplitCount
    QVector<int64_t> windows[8];  // id, windowID, bEnable, iCombine, X1, X2, Y1, Y2
    QVector<int64_t> video[8];    // id, name id, WindowID, bOpen, bRecord, Preposition, StreamType, Time
    QVector<int64_t> outputs[4];  // id, name id, bAutoOpen, Time
    QVector<int64_t> doors[3];    // id, door id, bAlwaysOpen
    QVector<int64_t> defence[4];  // id, Day, Begin, End

    // Appends the values in order, the first to column 0; callers pass one value per column. Bool
    // fields travel as 0 or 1.
    template <size_t N>
    static void Add(QVector<int64_t> (&columns)[N], std::initializer_list<int64_t> values)
    {
        size_t column = 0;
        for (int64_t value : values)
            columns[column++].append(value);
    }
};

namespace {

QByteArray Utf8(const QString& text)
{
    // Never a null array, which would travel as SQL NULL.
    return text.isNull() ? QByteArray("") : text.toUtf8();
}

// One integer-array parameter per column, in column order, as the insert statements take them.
template <size_t N>
PgParams Columns(const QVector<int64_t> (&columns)[N])
{
    PgParams params;
    for (const QVector<int64_t>& column : columns)
        params << PgArray::Ints(column);
    return params;
}

// A list the stores keep one entry of per id: the first place, the last values.
template <class Link, class Id>
QList<Link> Collapsed(const QList<Link>& links, const Id& idOf)
{
    // For example, links A(Time 1), B, A(Time 5) keep two entries: A(Time 5), then B.
    QList<Link> kept;
    QHash<decltype(idOf(links.first())), int> placeOf;
    for (const Link& link : links) {
        const auto id = idOf(link);
        const auto place = placeOf.constFind(id);
        if (place != placeOf.cend()) {
            kept[place.value()] = link;
            continue;
        }
        placeOf.insert(id, kept.size());
        kept.append(link);
    }
    return kept;
}

}  // namespace

// Two parallel arrays, sources then types; element i of each belongs to key i, with order and
// duplicates kept as given.
PgParams PgSchemeStore::KeyArrays(const QList<AlarmSchemeKey>& keys)
{
    QStringList sources;
    QVector<int64_t> types;
    sources.reserve(keys.size());
    types.reserve(keys.size());
    for (const AlarmSchemeKey& key : keys) {
        sources << key.first;
        types << key.second;
    }
    return {PgArray::Texts(sources), PgArray::Ints(types)};
}

// ensure adds the names the name table lacks, then select maps each name (column 1) to its id
// (column 0). An empty list runs neither statement and leaves ids as it is.
bool PgSchemeStore::NamesToIds(const char* ensure, const char* select, const QStringList& names,
                               QHash<QString, int64_t>& ids)
{
    if (names.isEmpty())
        return true;
    const PgParams params{PgArray::Texts(names)};
    if (!Run(ensure, params))
        return false;
    const PgResult rows = m_db.Exec(select, params);
    if (!rows.Ok())
        return StatementFailed(rows.SqlState());
    for (int row = 0; row < rows.Rows(); ++row)
        ids.insert(rows.Text(row, 1), rows.Int64(row, 0));
    return true;
}

// A write with a null record removes its key; any other write replaces every part row of its key.
// Kept keys are ensured, their ids read, and their old part rows deleted. Then each part table
// gets one insert covering all of them. plans, when given, are written last with the same key ids.
bool PgSchemeStore::WriteSchemes(const QVector<QPair<AlarmSchemeKey, SchemeRecord>>& writes,
                                 const SchemeHolidayPlans* plans)
{
    QList<AlarmSchemeKey> removed;
    QList<AlarmSchemeKey> kept;
    for (const auto& write : writes)
        (write.second ? kept : removed).append(write.first);
    // The key rows go, and with them (by cascade) every row of the scheme.
    if (!removed.isEmpty() && !Run(kRemoveKeys, KeyArrays(removed)))
        return false;
    if (kept.isEmpty())
        return true;

    const PgParams keyArrays = KeyArrays(kept);
    if (!Run(kEnsureKeys, keyArrays))
        return false;
    const PgResult keyRows = m_db.Exec(kSelectKeysOf, keyArrays);
    if (!keyRows.Ok())
        return StatementFailed(keyRows.SqlState());
    QHash<AlarmSchemeKey, int64_t> idOf;
    for (int row = 0; row < keyRows.Rows(); ++row) {
        const AlarmSchemeKey key(keyRows.Text(row, 1), keyRows.Int(row, 2));
        if (!idOf.contains(key))  // rows come by id: the first of a key counts
            idOf.insert(key, keyRows.Int64(row, 0));
    }
    QVector<int64_t> ids;
    ids.reserve(kept.size());
    // ids follows kept, so the deletes cover exactly the keys being saved.
    for (const AlarmSchemeKey& key : qAsConst(kept))
        ids << idOf.value(key);
    const PgParams idArray{PgArray::Ints(ids)};
    // Old part rows are deleted before the inserts, so a scheme never holds rows from two saves.
    for (const char* sql : kDeleteParts)
        if (!Run(sql, idArray))
            return false;

    QSet<QString> videoNames;
    QSet<QString> outputNames;
    for (const auto& write : writes) {
        if (!write.second)
            continue;
        // Null device and alarm names are collected as empty text.
        for (const AlarmVideoLinkItem& item : write.second->videoLink.videoLinks)
            videoNames.insert(item.strLinkDevID.isNull() ? QString(QLatin1String("")) : item.strLinkDevID);
        for (const AlarmOutLink& link : write.second->alarmOutLinks)
            outputNames.insert(link.strLinkAlarmID.isNull() ? QString(QLatin1String("")) : link.strLinkAlarmID);
    }
    QHash<QString, int64_t> videoIds;
    QHash<QString, int64_t> outputIds;
    // Both name lists are resolved before the batch is built, because the part rows store name ids
    // rather than names.
    if (!NamesToIds(kEnsureVideoNames, kSelectVideoNames, videoNames.values(), videoIds) ||
        !NamesToIds(kEnsureOutputNames, kSelectOutputNames, outputNames.values(), outputIds))
        return false;

    Batch batch;
    for (const auto& write : writes) {
        if (!write.second)
            continue;
        const int64_t id = idOf.value(write.first);
        const AlarmInfo& info = *write.second;
        const AlarmVideoLink& video = info.videoLink;
        Batch::Add(batch.base, {id, info.bOpen, info.bOpenSound, info.bEmapTwinkle, info.bSendEmail,
                                video.SplitRow, video.SplitCloum, video.SplitCount});
        // Windows outside the layout are no part of the scheme: they read back zero.
        for (int i = 0; i < StoredForm::LayoutWindows(video); ++i) {
            const AlarmSplitWindow& window = video.windows[size_t(i)];
            Batch::Add(batch.windows, {id, i, window.bEnable, window.iCombine, window.X1, window.X2,
                                       window.Y1, window.Y2});
        }
        for (auto it = video.videoLinks.cbegin(); it != video.videoLinks.cend(); ++it) {
            const AlarmVideoLinkItem& item = it.value();
            // it.key() is stored as the window id, the third video column.
            Batch::Add(batch.video, {id, videoIds.value(item.strLinkDevID), it.key(), item.bOpen, item.bRecord,
                                     item.Preposition, item.StreamType, item.Time});
        }
        // Outputs are collapsed by alarm id and doors by DoorIdValue, so each table gets one row
        // per id per scheme.
        const auto outputs = Collapsed(info.alarmOutLinks, [](const AlarmOutLink& link) { return link.strLinkAlarmID; });
        for (const AlarmOutLink& link : outputs)
            Batch::Add(batch.outputs, {id, outputIds.value(link.strLinkAlarmID), link.bAutoOpen, link.Time});
        const auto doors = Collapsed(info.doorLinks, [](const AlarmDoorLink& link) {
            return qint64(StoredForm::DoorIdValue(link.strLinkDoorID));
        });
        for (const AlarmDoorLink& link : doors)
            Batch::Add(batch.doors, {id, StoredForm::DoorIdValue(link.strLinkDoorID), link.bAlwaysOpen});
        // Days are stored from 1, so index 0 becomes day 1; the load subtracts it again.
        for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day)
            for (const QPair<int, int>& period : info.defenceTimes[size_t(day)])
                Batch::Add(batch.defence, {id, day + 1, period.first, period.second});
    }
    return InsertRows(batch) && (!plans || WriteBars(idOf, *plans));
}

bool PgSchemeStore::InsertRows(const Batch& batch)
{
    // A table whose first column is empty has no rows, and its statement is skipped.
    const auto insert = [this](const char* sql, const PgParams& params, int rows) {
        return rows == 0 || Run(sql, params);
    };
    return insert(kInsertBase, Columns(batch.base), batch.base[0].size()) &&
           insert(kInsertWindows, Columns(batch.windows), batch.windows[0].size()) &&
           insert(kInsertVideo, Columns(batch.video), batch.video[0].size()) &&
           insert(kInsertOutputs, Columns(batch.outputs), batch.outputs[0].size()) &&
           insert(kInsertDoors, Columns(batch.doors), batch.doors[0].size()) &&
           insert(kInsertDefence, Columns(batch.defence), batch.defence[0].size());
}

bool PgSchemeStore::NextRevision(int64_t& revision)
{
    const PgResult result = m_db.Exec(kNextRevision);
    // Any result other than exactly one row counts as a failure.
    if (!result.Ok() || result.Rows() != 1)
        return StatementFailed(result.SqlState());
    revision = result.Int64(0, 0);
    return true;
}

// Every key in changes gets the new revision, but only changes that SameScheme finds different get
// an audit row, with a missing side sent as an empty array. Then the modify time is set and the
// notification sent, all inside the caller's transaction.
bool PgSchemeStore::FinishSave(int64_t revision, const QVector<Change>& changes, const SchemeAuthor& author,
                               const QString& origin)
{
    QList<AlarmSchemeKey> keys;
    QStringList sources;
    QVector<int64_t> types;
    QVector<QByteArray> before;
    QVector<QByteArray> after;
    for (const Change& change : changes) {
        keys << change.key;
        // A record written as it was stored, or a scheme at its defaults added or
        // removed, changes nothing an operator would see: no audit row.
        if (SchemeCompare::SameScheme(change.before.get(), change.after.get()))
            continue;
        sources << change.key.first;
        types << change.key.second;
        before << (change.before ? SchemeJson::RecordText(change.before.get()) : QByteArray());
        after << (change.after ? SchemeJson::RecordText(change.after.get()) : QByteArray());
    }
    const QByteArray revisionText = QByteArray::number(qlonglong(revision));
    // The revision text follows the two key arrays as the third parameter.
    if (!keys.isEmpty() && !Run(kSetRevisions, KeyArrays(keys) << revisionText))
        return false;
    if (!sources.isEmpty() &&
        !Run(kInsertAudit, {revisionText, Utf8(author.operatorName), Utf8(author.workstation), Utf8(origin),
                            PgArray::Texts(sources), PgArray::Ints(types), PgArray::RawTexts(before),
                            PgArray::RawTexts(after)}))
        return false;
    // Local time, formatted as yyyy/M/d hh:mm:ss.
    const QString modifyTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/M/d hh:mm:ss"));
    if (!Run(kUpdateModifyTime, {modifyTime.toUtf8()}))
        return false;
    // Inside the transaction: the other clients hear of it exactly when it commits.
    const QJsonObject payload{{QStringLiteral("revision"), qint64(revision)},
                              {QStringLiteral("count"), keys.size()},
                              {QStringLiteral("operator"), author.operatorName.left(200)},
                              {QStringLiteral("workstation"), author.workstation.left(200)}};
    // count is the number of keys revised, audited or not; operator and workstation names are cut
    // to 200 characters.
    return Run(kNotify, {QJsonDocument(payload).toJson(QJsonDocument::Compact)});
}

// Saves a whole map under the write lock. Keys whose stored form already matches are skipped, the
// others are rewritten, and stored keys the map lacks are disarmed rather than removed. A new
// revision is always taken, while the audit and notification run only when something changed.
// Returns 0 or -1.
int PgSchemeStore::SaveAlarmSchemes(const AlarmSchemeMap& map)
{
    if (!EnsureOpen(true))
        return -1;
    bool bOk = false;
    {
        Transaction transaction(*this, true);
        Loaded stored;
        bOk = transaction.Ok() && ReadKeys(kSelectKeys, {QByteArray()}, stored) && ReadParts(QByteArray(), stored);
        QVector<QPair<AlarmSchemeKey, SchemeRecord>> writes;
        QVector<Change> changes;
        QVector<int64_t> disarmIds;
        if (bOk) {
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                const auto found = stored.records.constFind(it.key());
                // What already reads back as the map holds it is left as it is.
                if (found != stored.records.cend() && found.value() == StoredForm::Of(it.value()))
                    continue;
                auto record = std::make_shared<AlarmInfo>(it.value());
                writes.append({it.key(), record});
                // A change records the stored record (null for a new key) and the record written.
                changes.append(Change{it.key(),
                                      found == stored.records.cend() ? nullptr : std::make_shared<AlarmInfo>(found.value()),
                                      record});
            }
            // Stored schemes the map lacks are kept but disarmed.
            QSet<AlarmSchemeKey> disarmed;
            for (const Loaded::Row& row : qAsConst(stored.rows)) {
                if (map.contains(row.key))
                    continue;
                // Every row of a missing key is disarmed, including duplicates and NULL-source
                // rows. A change is logged at most once per key, and only when its stored record
                // was armed.
                disarmIds << row.id;
                const auto found = stored.records.constFind(row.key);
                if (row.hasSource && found != stored.records.cend() && found.value().bOpen &&
                    !disarmed.contains(row.key)) {
                    disarmed.insert(row.key);
                    auto now = std::make_shared<AlarmInfo>(found.value());
                    now->bOpen = false;
                    changes.append(Change{row.key, std::make_shared<AlarmInfo>(found.value()), now});
                }
            }
        }
        int64_t revision = 0;
        // The chain stops at the first failure; without Commit the transaction rolls back as it
        // goes out of scope.
        bOk = bOk && (disarmIds.isEmpty() || Run(kDisarm, {PgArray::Ints(disarmIds)})) &&
              NextRevision(revision) && WriteSchemes(writes) &&
              (changes.isEmpty() ||
               FinishSave(revision, changes, m_author, QString::fromLatin1(SchemeAuditOrigin::WholeMap))) &&
              transaction.Commit();
    }
    DrainNotifications();
    if (bOk)
        m_error.clear();
    return bOk ? 0 : -1;
}

int PgSchemeStore::SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result)
{
    return SaveSchemes(request, nullptr, result);
}

// Returns SchemeSaveDone, SchemeSaveConflict or SchemeSaveFailed. result is required and starts
// empty. On failure, result->error takes m_error, or the database's error when m_error is empty.
// Each early return leaves the transaction uncommitted, so its destructor rolls it back.
int PgSchemeStore::SaveSchemes(const SchemeSaveRequest& request, const SchemeHolidayPlans* plans,
                               SchemeSaveResult* result)
{
    if (!result)
        return SchemeSaveFailed;
    *result = SchemeSaveResult();
    const auto failed = [this, result] {
        result->conflicts.clear();
        result->error = m_error.isEmpty() ? m_db.Error() : m_error;
        DrainNotifications();
        return SchemeSaveFailed;
    };
    if (!EnsureOpen(true))
        return failed();

    QList<AlarmSchemeKey> keys;
    for (const SchemeWrite& write : request.writes)
        keys << write.key;
    Transaction transaction(*this, true);
    QMap<AlarmSchemeKey, int64_t> revisions;
    if (!transaction.Ok() || !ReadRevisions(kSelectRevisionsOf, KeyArrays(keys), revisions))
        return failed();

    // Under the write lock nobody writes between this check and the save.
    QList<AlarmSchemeKey> conflicting;
    // A key with no stored revision reads as 0, so a new scheme must carry baseRevision 0. For
    // example, baseRevision 5 against a stored 6 is a conflict.
    for (const SchemeWrite& write : request.writes)
        if (revisions.value(write.key) != write.baseRevision)
            conflicting << write.key;
    if (!conflicting.isEmpty()) {
        QMap<AlarmSchemeKey, SchemeRecord> stored;
        if (!ReadRecordsOf(conflicting, stored))
            return failed();
        for (const AlarmSchemeKey& key : qAsConst(conflicting))
            result->conflicts.insert(key, StoredScheme{stored.value(key), revisions.value(key)});
        DrainNotifications();
        return SchemeSaveConflict;
    }

    QMap<AlarmSchemeKey, SchemeRecord> before;
    int64_t revision = 0;
    // before holds the records as stored before this write; a key with none gives its change a
    // null before.
    if (!ReadRecordsOf(keys, before) || !NextRevision(revision))
        return failed();
    QVector<QPair<AlarmSchemeKey, SchemeRecord>> writes;
    QVector<Change> changes;
    for (const SchemeWrite& write : request.writes) {
        writes.append({write.key, write.record});
        changes.append(Change{write.key, before.value(write.key), write.record});
    }
    const QString origin =
        request.origin.isEmpty() ? QString::fromLatin1(SchemeAuditOrigin::Page) : request.origin;
    if (!WriteSchemes(writes, plans) ||
        (!changes.isEmpty() &&
         !FinishSave(revision, changes, SchemeAuthor{request.operatorName, request.workstation}, origin)) ||
        !transaction.Commit())
        return failed();
    DrainNotifications();
    m_error.clear();
    result->revision = revision;
    return SchemeSaveDone;
}
