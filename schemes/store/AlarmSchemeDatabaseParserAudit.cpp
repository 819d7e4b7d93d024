// The audit trail: a row per scheme a save changed, and reading the rows back.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/model/SchemeCompare.h"
#include "schemes/model/SchemeInterner.h"
#include "schemes/model/SchemeJson.h"
#include "schemes/store/AlarmSchemeSchema.h"

#include <QDateTime>
#include <QSet>

#include <sqlite3.h>

using namespace AlarmSchemeSchema;

namespace {

// Binds the record as its JSON text, or NULL when there is no record, so the audit column can tell
// an absent scheme from a present one.
void BindRecord(SqliteStatement& statement, int index, const SchemeRecord& record)
{
    if (record)
        statement.BindUtf8(index, SchemeJson::RecordText(record.get()));
    else
        statement.BindNull(index);
}

// The reverse of BindRecord: a NULL column gives a null record, any other column the stored JSON
// text parsed back.
SchemeRecord ReadRecord(const SqliteStatement& statement, int column)
{
    return statement.IsNull(column) ? nullptr : SchemeJson::ParseRecordText(statement.Text(column).toUtf8());
}

}  // namespace

// Fills records with the record of each key row that has a source, the first row of a key
// counting; rows without a source get no entry.
bool AlarmSchemeDatabaseParser::ReadRecords(const QList<KeyRow>& rows,
                                            QHash<AlarmSchemeKey, SchemeRecord>& records)
{
    // Many rows are read table by table, as a load does; a few one by one.
    constexpr int kBatchFrom = 256;
    // With 256 rows or more, say a whole-map save of 300 schemes, one ForEachRecord pass reads
    // each table once; with 255 or fewer, each scheme runs its own LoadScheme statements.
    if (rows.size() >= kBatchFrom) {
        QSet<AlarmSchemeKey> wanted;
        wanted.reserve(rows.size());
        for (const KeyRow& row : rows)
            if (row.hasSource)
                wanted.insert(row.key);
        records.reserve(wanted.size());
        // Records shared where schemes hold the same: a whole-map save reads them all.
        // Their revisions are not wanted here.
        SchemeInterner interner;
        // ForEachRecord gives a key once for each of its key rows in id order, so the contains
        // check keeps the first; keys absent from rows are dropped.
        const RecordSink keep = [&](const AlarmSchemeKey& key, const SchemeRecord& record, int64_t) {
            if (wanted.contains(key) && !records.contains(key))
                records.insert(key, record);
        };
        // There is no other work to do while the tables are read, so meanwhile just succeeds; a
        // result of 1 means the batch statements cannot run on this store.
        const int iBatch = ForEachRecord(interner, false, [] { return true; }, keep);
        if (iBatch == 0)
            return true;
        if (iBatch < 0)
            return false;
        // Emptied because the loop below skips keys already present, so records from the batch
        // pass must not stay behind.
        records.clear();  // an older store: one by one below
    }
    for (const KeyRow& row : rows) {
        if (!row.hasSource || records.contains(row.key))
            continue;
        auto info = std::make_shared<AlarmInfo>();
        LoadScheme(row.key, *info);
        // LoadScheme reports a short read only through readFailed, so it is checked after each
        // scheme and the remaining rows are not read.
        if (readFailed)
            return false;
        records.insert(row.key, std::move(info));
    }
    return true;
}

void AlarmSchemeDatabaseParser::WriteAudit(int64_t revision, const SchemeAuthor& author,
                                           const QString& origin, const QVector<AuditChange>& changes)
{
    // One timestamp for every row of this call, so all rows of one save carry the same time.
    const QString time = AuditTimeText(QDateTime::currentDateTimeUtc());
    for (const AuditChange& change : changes) {
        // A record written as it was stored is no change; neither is a record at
        // its defaults where there was none, nor the removal of one.
        if (SchemeCompare::SameScheme(change.before.get(), change.after.get()))
            continue;
        SqliteStatement statement = Cached(kInsertAudit);
        // A statement that cannot be prepared ends the loop, so no later change of this call gets
        // a row.
        if (!statement.IsValid())
            return;
        statement.Bind(1, revision)
            .Bind(2, time)
            .Bind(3, author.operatorName)
            .Bind(4, author.workstation)
            .Bind(5, origin)
            .Bind(6, change.key.first)
            .Bind(7, int64_t(change.key.second));
        BindRecord(statement, 8, change.before);
        BindRecord(statement, 9, change.after);
        ExecCached(statement);
    }
}

// QMap insert replaces, so when a revision has several audit rows the last row read names its
// author.
bool AlarmSchemeDatabaseParser::ReadAuthors(int64_t since, QMap<int64_t, SchemeAuthor>& authors)
{
    SqliteStatement statement = Cached(kSelectAuthorsSince);
    if (!statement.IsValid())
        return false;
    statement.Bind(1, since);
    while (statement.Next())
        authors.insert(statement.Int64(0), SchemeAuthor{statement.Text(1), statement.Text(2)});
    // ReadToEnd tells a read that finished from one whose last step failed, and notes that failure
    // for the running load.
    return ReadToEnd(statement);
}

int AlarmSchemeDatabaseParser::ReadSchemeAudit(const SchemeAuditQuery& query,
                                               QVector<SchemeAuditEntry>* entries)
{
    if (!entries)
        return -1;
    entries->clear();
    // A closed store first tries to open again at the path it was made for.
    if (!connection)
        InitDatabase(requestedPath);
    if (!connection)
        return -1;
    // Built for this query's filters; the texts are bound, never spliced in.
    SqliteStatement statement(connection, SelectAuditSql(query));
    if (!statement.IsValid()) {
        LogExecFailure(sqlite3_errmsg(connection));
        return -1;
    }
    // Parameters are bound in the order SelectAuditSql places them: each source, the prefix twice,
    // type, operator, from, to, and last the limit.
    int index = 0;
    for (const QString& source : query.sources)
        statement.Bind(++index, source);
    if (!query.sourcePrefix.isEmpty()) {
        statement.Bind(++index, query.sourcePrefix);
        statement.Bind(++index, query.sourcePrefix);
    }
    if (query.type >= 0)
        statement.Bind(++index, int64_t(query.type));
    if (!query.operatorName.isEmpty())
        statement.Bind(++index, query.operatorName);
    if (query.from.isValid())
        statement.Bind(++index, AuditTimeText(query.from));
    if (query.to.isValid())
        statement.Bind(++index, AuditTimeText(query.to));
    // A negative limit is bound as 0.
    statement.Bind(++index, int64_t(qMax(0, query.limit)));
    while (statement.Next()) {
        SchemeAuditEntry entry;
        entry.id = statement.Int64(0);
        entry.revision = statement.Int64(1);
        // Times are stored as ISO text with milliseconds and handed back in UTC.
        entry.changedAt = QDateTime::fromString(statement.Text(2), Qt::ISODateWithMs).toUTC();
        entry.author = SchemeAuthor{statement.Text(3), statement.Text(4)};
        entry.origin = statement.Text(5);
        entry.key = AlarmSchemeKey(statement.Text(6), statement.Int(7));
        entry.before = ReadRecord(statement, 8);
        entry.after = ReadRecord(statement, 9);
        entries->append(entry);
    }
    // A step that fails midway empties the list, so a partial trail is never returned as complete.
    if (statement.Failed()) {
        entries->clear();
        return -1;
    }
    return 0;
}
