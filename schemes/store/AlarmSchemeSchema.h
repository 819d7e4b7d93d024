#pragma once

#include <AlarmScheme/SchemeAudit.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

// The alarm scheme store's SQL in one place: the statements that create and
// migrate the tables, and every statement the store runs against them. The
// texts are the ones stores in the field were written with; change none of them
// (SQLite keeps the create texts, tab runs included, in the file).
namespace AlarmSchemeSchema {

// The schema version this client writes into BaseInfo's one row.
extern const char* const kSchemaVersion;

// Opening runs, in this order: the record tables, the migration steps that are
// due, the BaseInfo row and version (where the stored version is older), then the
// lookup indexes and the added tables. Every statement must succeed.
QStringList CreateTableStatements();

// One step that brings an older store up: it adds a column that the version
// named introduced to stores written before it. It runs where the column is
// missing, whatever the stored version claims, or every load would fail.
struct MigrationStep
{
    const char* version;
    const char* table;
    const char* column;
    const char* sql;
};
// Oldest first.
QVector<MigrationStep> MigrationSteps();
// Orders two versions of the form "V<major>.<minor>.<patch>" by their numbers
// (negative, 0, positive); an empty or malformed text (a store from before
// versions were written) comes before every version.
int CompareSchemaVersions(const QString& left, const QString& right);
// Whether BaseInfo's version is to be written: never over a newer client's.
bool IsVersionWriteDue(const QString& storedVersion);
// The stored version: BaseInfo's first row; checks the table exists first.
extern const char* const kHasBaseInfo;
extern const char* const kSelectVersion;
// ?1 the table, ?2 the column: 1 where the table has it.
extern const char* const kHasColumn;

QStringList VersionStatements();
QStringList IndexStatements();

// Key and name ids; texts are bound as ?1 (and the key's type as ?2).
extern const char* const kGetAlarmUniqueID;
extern const char* const kEnsureAlarmUniqueID;
extern const char* const kGetLinkAlarmOutID;
extern const char* const kEnsureLinkAlarmOutID;
extern const char* const kGetLinkVideoID;
extern const char* const kEnsureLinkVideoID;
extern const char* const kSelectKeys;

// Per-part loads; the key is bound as ?1 (source id) and ?2 (type).
extern const char* const kLoadOpen;
extern const char* const kLoadNotify;
extern const char* const kLoadDefenceTimes;
extern const char* const kLoadAlarmOutLinks;
extern const char* const kLoadAlarmOutName;
extern const char* const kLoadDoorLinks;
extern const char* const kLoadSplitLayout;
extern const char* const kLoadSplitWindows;
extern const char* const kLoadVideoLinks;
extern const char* const kLoadVideoName;

// Whole-table reads for loading every scheme at once, each ordered by scheme id
// (then row id) with the scheme id first; and the two name tables whole.
extern const char* const kBatchBase;
extern const char* const kBatchDefenceTimes;
extern const char* const kBatchAlarmOutLinks;
extern const char* const kBatchDoorLinks;
extern const char* const kBatchSplitWindows;
extern const char* const kBatchVideoLinks;
extern const char* const kBatchAlarmOutNames;
extern const char* const kBatchVideoNames;
extern const char* const kJournalMode;
extern const char* const kBatchRevisions;
extern const char* const kRemovedRevisions;

// Per-part saves, as update-or-insert pairs and deletes; ?1 is the scheme's id.
extern const char* const kUpdateOpen;
extern const char* const kInsertOpen;
extern const char* const kUpdateNotify;
extern const char* const kInsertNotify;
extern const char* const kDeleteVideoLinks;
extern const char* const kUpdateVideoLink;
extern const char* const kInsertVideoLink;
// The whole base row of a scheme (armed, notify, layout) in one statement.
extern const char* const kUpdateBaseRow;
extern const char* const kInsertBaseRow;
extern const char* const kUpdateSplitLayout;
extern const char* const kInsertSplitLayout;
extern const char* const kUpdateSplitWindow;
extern const char* const kInsertSplitWindow;
extern const char* const kDeleteDoorLinks;
extern const char* const kUpdateDoorLink;
extern const char* const kInsertDoorLink;
extern const char* const kDeleteAlarmOutLinks;
extern const char* const kUpdateAlarmOutLink;
extern const char* const kInsertAlarmOutLink;
extern const char* const kDeleteDefenceTimes;
// Periods go in with one statement per group of up to this many rows, in order.
constexpr int kDefenceRowsPerInsert = 16;
// The insert of count periods of one scheme: ?1 the scheme's id, then Day,
// Begin and End of each period as unnumbered parameters (indexes 2, 3, 4, ...).
QByteArray InsertDefenceRowsSql(int count);
extern const char* const kUpdateModifyTime;

// Revisions, in a table of their own beside the record tables (which old readers
// read as before): one row per scheme key ever written by a revision-keeping
// writer, kept when the scheme is removed. ?1 source id, ?2 type, ?3 revision.
extern const char* const kGetRevision;
extern const char* const kSetRevision;
extern const char* const kStoreRevision;
extern const char* const kSelectRevisions;
extern const char* const kSelectRevisionsSince;
extern const char* const kRemoveKey;

// The audit trail, in a table of its own: ?1 revision, ?2 time (AuditTimeText),
// ?3 operator, ?4 workstation, ?5 origin, ?6 source id, ?7 type, ?8 and ?9 the
// records before and after as JSON (NULL for none).
extern const char* const kInsertAudit;
// Revision, operator and workstation of the saves after ?1.
extern const char* const kSelectAuthorsSince;
// The entries a query asks for, newest first. Its parameters, unnumbered, in
// this order: each source, the prefix twice, the type, the operator, from, to
// (as AuditTimeText), the limit; a filter that is not set has none.
QByteArray SelectAuditSql(const SchemeAuditQuery& query);
// UTC with milliseconds, "2026-03-02T08:00:00.000Z": sorts as the times do.
QString AuditTimeText(const QDateTime& time);

// Week templates, in an added table of their own.
extern const char* const kSelectWeekTemplates;
extern const char* const kInsertWeekTemplate;
extern const char* const kUpdateWeekTemplate;
extern const char* const kDeleteWeekTemplate;
extern const char* const kWeekTemplateNamed;

// Run through ExecOnce with %1 replaced by JoinIds of the schemes' ids.
extern const char* const kDisarm;
extern const char* const kRemove;
// Ids in decimal, joined by " ," (a space before each comma).
QString JoinIds(const QList<int64_t>& ids);

}  // namespace AlarmSchemeSchema
