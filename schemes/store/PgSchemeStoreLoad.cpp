// Reading: each table whole (or the rows of some schemes) with one statement, the
// records put together as the SQLite store reads them scheme by scheme.
#include "schemes/store/PgSchemeStore.h"

#include "schemes/model/SchemeJson.h"
#include "schemes/store/PgSchemeSql.h"
#include "schemes/store/PgSchemeStoreParts.h"
#include "schemes/store/StoredForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>

using namespace PgSchemeSql;

namespace {

// A record as a load starts it: every part read from the tables, none at its
// record default (a day without rows is empty, windows are zero until read).
AlarmInfo EmptyRecord()
{
    AlarmInfo info;
    for (AlarmDefenceTime_t& day : info.defenceTimes)
        day.clear();
    // Each window starts in the cleared form, so a window with no stored row reads back the same
    // as one a save left out of the layout.
    info.videoLink.windows.fill(StoredForm::ClearedWindow());
    return info;
}

}  // namespace

// Columns are id, source (may be NULL) and type. Every row lands in loaded.rows, but only the
// first row of each key with a source gets a record, and byId maps that row's id to it. Part rows
// of later duplicate rows or of NULL-source rows therefore find no record in ReadParts and are
// dropped. A failed batch is reported through StatementFailed, whose result is returned.
bool PgSchemeStore::ReadKeys(const char* sql, const PgParams& params, Loaded& loaded)
{
    return m_db.ForEachBatch(sql, params, [&loaded](const PgResult& rows) {
        for (int row = 0; row < rows.Rows(); ++row) {
            const int64_t id = rows.Int64(row, 0);
            const bool hasSource = !rows.IsNull(row, 1);
            const AlarmSchemeKey key(hasSource ? rows.Text(row, 1) : QString(), rows.Int(row, 2));
            loaded.rows.append(Loaded::Row{id, key, hasSource});
            // The first row of a key is the one its look-up finds.
            if (!hasSource || loaded.records.contains(key))
                continue;
            // byId keeps the address of the value inside loaded.records, not of a copy, so the
            // parts read later fill the record the caller gets back.
            auto it = loaded.records.insert(key, EmptyRecord());
            loaded.byId.insert(id, &it.value());
        }
    }) || StatementFailed();
}

// Runs each part query with ids as its one parameter; a load of every scheme passes an empty
// array. Each row whose id has a record in byId goes to that part's reader, and rows of other ids
// are skipped. The order of the chain matters: base rows set SplitRow, SplitCloum and SplitCount,
// which the window and video readers then use as bounds.
bool PgSchemeStore::ReadParts(const QByteArray& ids, Loaded& loaded)
{
    const PgParams params{ids};
    // Ids whose base row has been read; a later base row of the same id is ignored.
    QSet<int64_t> based;
    const auto each = [&](const char* sql, const std::function<void(const PgResult&, int, AlarmInfo&)>& read) {
        return m_db.ForEachBatch(sql, params, [&](const PgResult& rows) {
            for (int row = 0; row < rows.Rows(); ++row)
                if (AlarmInfo* info = loaded.byId.value(rows.Int64(row, 0)))
                    read(rows, row, *info);
        });
    };
    const bool bOk =
        each(kSelectBase,
             [&](const PgResult& rows, int row, AlarmInfo& info) {
                 // The first row of a scheme is the one read, as the SQLite store reads it.
                 if (based.contains(rows.Int64(row, 0)))
                     return;
                 based.insert(rows.Int64(row, 0));
                 info.bOpen = rows.Bool(row, 1);
                 info.bOpenSound = rows.Bool(row, 2);
                 info.bEmapTwinkle = rows.Bool(row, 3);
                 info.bSendEmail = rows.Bool(row, 4);
                 info.videoLink.SplitRow = rows.Int(row, 5);
                 info.videoLink.SplitCloum = rows.Int(row, 6);
                 info.videoLink.SplitCount = rows.Int(row, 7);
             }) &&
        each(kSelectDefence,
             [](const PgResult& rows, int row, AlarmInfo& info) {
                 // Days are stored from 1. A period IsReadablePeriod accepts goes to
                 // defenceTimes[day - 1], so day 1 fills index 0.
                 const int64_t day = rows.Int64(row, 1);
                 const int64_t begin = rows.Int64(row, 2);
                 const int64_t end = rows.Int64(row, 3);
                 if (StoredForm::IsReadablePeriod(day, begin, end))
                     info.defenceTimes[size_t(day - 1)].append(qMakePair(int(begin), int(end)));
             }) &&
        each(kSelectOutputs,
             [](const PgResult& rows, int row, AlarmInfo& info) {
                 AlarmOutLink link;
                 link.strLinkAlarmID = rows.Text(row, 1);
                 link.bAutoOpen = rows.Bool(row, 2);
                 link.Time = rows.Int(row, 3);
                 info.alarmOutLinks.append(link);
             }) &&
        each(kSelectDoors,
             [](const PgResult& rows, int row, AlarmInfo& info) {
                 info.doorLinks.append(AlarmDoorLink{rows.Text(row, 1), rows.Bool(row, 2)});
             }) &&
        each(kSelectWindows,
             [](const PgResult& rows, int row, AlarmInfo& info) {
                 const int64_t windowId = rows.Int64(row, 1);
                 // Only windows inside the layout read from the base row are kept, matching what a
                 // save writes; a window id equal to LayoutWindows of the layout is dropped.
                 if (windowId < 0 || windowId >= StoredForm::LayoutWindows(info.videoLink))
                     return;
                 AlarmSplitWindow& window = info.videoLink.windows[size_t(windowId)];
                 window.bEnable = rows.Bool(row, 2);
                 window.iCombine = rows.Int(row, 3);
                 window.X1 = rows.Int(row, 4);
                 window.X2 = rows.Int(row, 5);
                 window.Y1 = rows.Int(row, 6);
                 window.Y2 = rows.Int(row, 7);
             }) &&
        each(kSelectVideo, [](const PgResult& rows, int row, AlarmInfo& info) {
            AlarmVideoLink& video = info.videoLink;
            const int64_t windowId = rows.Int64(row, 1);
            // Window ids from 0 to SplitCount - 1 are kept; any other id is dropped.
            if (windowId < 0 || windowId >= video.SplitCount)
                return;
            // A link whose name row is gone takes the window's entry with it.
            if (rows.IsNull(row, 2)) {
                video.videoLinks.remove(int32_t(windowId));
                return;
            }
            // operator[] creates the entry for a window not yet in the map, then its fields are
            // overwritten.
            AlarmVideoLinkItem& item = video.videoLinks[int32_t(windowId)];
            item.strLinkDevID = rows.Text(row, 3);
            item.bOpen = rows.Bool(row, 4);
            item.bRecord = rows.Bool(row, 5);
            item.Preposition = rows.Int(row, 6);
            item.StreamType = rows.Int(row, 7);
            item.Time = rows.Int(row, 8);
        });
    // bOk turns false at the first statement that fails, and the rest of the chain is not run.
    return bOk || StatementFailed();
}

// Reads the records of the given keys and inserts them into records, replacing any entry there
// with the same key. Keys with no stored record add nothing, so value() on records gives a null
// record for them. An empty key list runs no statement.
bool PgSchemeStore::ReadRecordsOf(const QList<AlarmSchemeKey>& keys, QMap<AlarmSchemeKey, SchemeRecord>& records)
{
    if (keys.isEmpty())
        return true;
    Loaded loaded;
    if (!ReadKeys(kSelectKeysOf, KeyArrays(keys), loaded))
        return false;
    // byId and records grow together, so an empty byId means no key was found and no part needs
    // reading.
    if (!loaded.byId.isEmpty()) {
        const QVector<int64_t> ids = QVector<int64_t>::fromList(loaded.byId.keys());
        if (!ReadParts(PgArray::Ints(ids), loaded))
            return false;
    }
    // Each record is copied into its own shared AlarmInfo.
    for (auto it = loaded.records.cbegin(); it != loaded.records.cend(); ++it)
        records.insert(it.key(), std::make_shared<AlarmInfo>(it.value()));
    return true;
}

// Columns are source, type and revision; a repeated key keeps the revision of its last row. A
// failed statement reports its SQL state through StatementFailed.
bool PgSchemeStore::ReadRevisions(const char* sql, const PgParams& params, QMap<AlarmSchemeKey, int64_t>& revisions)
{
    const PgResult rows = m_db.Exec(sql, params);
    if (!rows.Ok())
        return StatementFailed(rows.SqlState());
    for (int row = 0; row < rows.Rows(); ++row)
        revisions.insert(AlarmSchemeKey(rows.Text(row, 0), rows.Int(row, 1)), rows.Int64(row, 2));
    return true;
}

bool PgSchemeStore::ReadAuthors(int64_t since, QMap<int64_t, SchemeAuthor>& authors)
{
    // since travels as decimal text. Each row maps an id (column 0) to an author built from the
    // two text columns.
    const PgParams params{QByteArray::number(qlonglong(since))};
    const PgResult rows = m_db.Exec(kSelectAuthorsSince, params);
    if (!rows.Ok())
        return StatementFailed(rows.SqlState());
    for (int row = 0; row < rows.Rows(); ++row)
        authors.insert(rows.Int64(row, 0), SchemeAuthor{rows.Text(row, 1), rows.Text(row, 2)});
    return true;
}

int PgSchemeStore::LoadStoredSchemes(StoredSchemes* stored)
{
    return LoadStored(stored, nullptr);
}

// Returns 0 on success and -1 otherwise. The outputs are reset before anything else, so after any
// failure stored holds an empty StoredSchemes and plans is emptied.
int PgSchemeStore::LoadStored(StoredSchemes* stored, SchemeHolidayPlans* plans)
{
    if (!stored)
        return -1;
    *stored = StoredSchemes();
    if (plans)
        plans->clear();
    if (!EnsureOpen(true))
        return -1;
    Loaded loaded;
    QMap<AlarmSchemeKey, int64_t> revisions;
    bool bOk = false;
    {
        // One snapshot: records and revisions of the same moment.
        Transaction transaction(*this, false);
        // The chain stops at the first failure; a transaction left uncommitted is rolled back when
        // it leaves this scope.
        bOk = transaction.Ok() && ReadKeys(kSelectKeys, {QByteArray()}, loaded) &&
              ReadParts(QByteArray(), loaded) && ReadRevisions(kSelectRevisions, {}, revisions) &&
              (!plans || ReadPlans(nullptr, *plans)) && transaction.Commit();
    }
    // Runs after the transaction is closed, whether or not the reads succeeded.
    DrainNotifications();
    if (!bOk) {
        if (plans)
            plans->clear();
        return -1;
    }
    for (auto it = loaded.records.cbegin(); it != loaded.records.cend(); ++it)
        stored->schemes.insert(it.key(),
                               StoredScheme{std::make_shared<AlarmInfo>(it.value()), revisions.value(it.key())});
    // A scheme that was removed keeps its revision: whoever held it learns it went.
    for (auto it = revisions.cbegin(); it != revisions.cend(); ++it) {
        // storeRevision becomes the highest revision read, or keeps its starting value if that is
        // higher. For example, revisions {A: 4, B: 7} with a record only for A give A with its
        // record and 4, B with a null record and 7, and storeRevision 7.
        stored->storeRevision = qMax(stored->storeRevision, it.value());
        if (!stored->schemes.contains(it.key()))
            stored->schemes.insert(it.key(), StoredScheme{nullptr, it.value()});
    }
    m_error.clear();
    return 0;
}

int PgSchemeStore::ReadSchemeAudit(const SchemeAuditQuery& query, QVector<SchemeAuditEntry>* entries)
{
    if (!entries)
        return -1;
    entries->clear();
    if (!EnsureOpen(true))
        return -1;
    // Each filter adds a parameter only when it is set, in the order SelectAuditSql places its
    // placeholders for the same query, so the two must change together. The limit always comes
    // last, raised to 0 when negative.
    PgParams params;
    if (!query.sources.isEmpty())
        params << PgArray::Texts(query.sources);
    if (!query.sourcePrefix.isEmpty())
        params << query.sourcePrefix.toUtf8();
    if (query.type >= 0)
        params << QByteArray::number(query.type);
    if (!query.operatorName.isEmpty())
        params << query.operatorName.toUtf8();
    if (query.from.isValid())
        params << QByteArray::number(query.from.toMSecsSinceEpoch());
    if (query.to.isValid())
        params << QByteArray::number(query.to.toMSecsSinceEpoch());
    params << QByteArray::number(qMax(0, query.limit));
    const QByteArray sql = SelectAuditSql(query);
    const PgResult rows = m_db.Exec(sql.constData(), params);
    if (!rows.Ok()) {
        StatementFailed(rows.SqlState());
        return -1;
    }
    DrainNotifications();
    for (int row = 0; row < rows.Rows(); ++row) {
        SchemeAuditEntry entry;
        entry.id = rows.Int64(row, 0);
        entry.revision = rows.Int64(row, 1);
        // changedAt is stored as milliseconds since the epoch and read as UTC.
        entry.changedAt = QDateTime::fromMSecsSinceEpoch(rows.Int64(row, 2), Qt::UTC);
        entry.author = SchemeAuthor{rows.Text(row, 3), rows.Text(row, 4)};
        entry.origin = rows.Text(row, 5);
        entry.key = AlarmSchemeKey(rows.Text(row, 6), rows.Int(row, 7));
        // before and after are the record texts written by FinishSave, where the side with no
        // record was sent as an empty array.
        entry.before = SchemeJson::ParseRecordText(rows.Bytes(row, 8));
        entry.after = SchemeJson::ParseRecordText(rows.Bytes(row, 9));
        entries->append(entry);
    }
    m_error.clear();
    return 0;
}
