#pragma once

#include <AlarmScheme/SchemeAudit.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

// The PostgreSQL scheme store's SQL in one place. The tables and columns are
// those of the SQLite store, so that a site's reports run on both, with the types
// mapped: integer keys are bigint, flags ("bit" in SQLite, which stores 0 and 1)
// are smallint so that "bOpen = 1" reads the same on both, texts keep their
// lengths. Names are left unquoted (PostgreSQL folds them to lower case and
// matches them without regard to case, as SQLite does), except the period end,
// "End", which PostgreSQL reserves: reports write it quoted on both.
//
// Whole batches travel as array parameters: a load reads each table once, a
// save writes each table with one statement, whatever the number of schemes.
namespace PgSchemeSql {

// Creation when missing, in order; run under kWriteLock.
QByteArrayList CreateStatements();

// The transaction-level advisory lock (pg_advisory_xact_lock) that every save
// and the making of the schema hold.
constexpr int64_t kWriteLock = 0x4B6F7661726102;

// The channel saves notify on; the payload is JSON: revision, count, operator,
// workstation.
extern const char* const kChannel;
extern const char* const kListen;
extern const char* const kNotify;  // $1 payload

extern const char* const kBeginRead;
extern const char* const kBeginWrite;
extern const char* const kTakeWriteLock;  // $1 kWriteLock
extern const char* const kCommit;
extern const char* const kRollback;

// Loads, whole tables or ($1 bigint[], not NULL) the rows of some schemes only;
// rows in the order they were written (id), as the SQLite store reads them.
extern const char* const kSelectKeys;
extern const char* const kSelectKeysOf;  // $1 text[] sources, $2 int[] types
extern const char* const kSelectBase;
extern const char* const kSelectDefence;
extern const char* const kSelectOutputs;
extern const char* const kSelectDoors;
extern const char* const kSelectWindows;
extern const char* const kSelectVideo;
extern const char* const kSelectRevisions;
extern const char* const kSelectRevisionsSince;  // $1
extern const char* const kSelectRevisionsOf;     // $1 text[], $2 int[]
extern const char* const kSelectAuthorsSince;    // $1

// Writes.
extern const char* const kEnsureKeys;         // $1 text[], $2 int[]
extern const char* const kRemoveKeys;         // $1 text[], $2 int[]
extern const char* const kDisarm;             // $1 bigint[] ids
extern const char* const kDeleteParts[6];     // $1 bigint[] ids, one per part table
extern const char* const kInsertBase;         // id, bOpen, bOpenSound, bEmapTwinkle, bSendEmail, SplitRow, SplitCloum, SplitCount
extern const char* const kInsertWindows;      // id, windowID, bEnable, iCombine, X1, X2, Y1, Y2
extern const char* const kEnsureVideoNames;   // $1 text[]
extern const char* const kSelectVideoNames;   // $1 text[]
extern const char* const kInsertVideo;        // id, name id, WindowID, bOpen, bRecord, Preposition, StreamType, Time
extern const char* const kEnsureOutputNames;  // $1 text[]
extern const char* const kSelectOutputNames;  // $1 text[]
extern const char* const kInsertOutputs;      // id, name id, bAutoOpen, Time
extern const char* const kInsertDoors;        // id, door id, bAlwaysOpen
extern const char* const kInsertDefence;      // id, Day, Begin, End
extern const char* const kNextRevision;
extern const char* const kSetRevisions;       // $1 text[], $2 int[], $3 revision
extern const char* const kInsertAudit;        // $1 revision, $2 operator, $3 workstation, $4 origin, $5 text[], $6 int[], $7 text[] before, $8 text[] after
extern const char* const kUpdateModifyTime;   // $1

// Week templates, in the added table of the SQLite store.
extern const char* const kSelectWeekTemplates;
extern const char* const kWeekTemplateNamed;   // $1 name
extern const char* const kInsertWeekTemplate;  // $1 name, $2 week (JSON); returns the id
extern const char* const kUpdateWeekTemplate;  // $1 id, $2 name, $3 week
extern const char* const kDeleteWeekTemplate;  // $1 id

// The holiday calendar and the schemes' holiday bars, in the added tables of
// the SQLite store.
extern const char* const kSelectCalendarInfo;   // Revision, NextGroupID
extern const char* const kSelectHolidayGroups;
extern const char* const kSelectHolidays;
extern const char* const kDeleteHolidays;
extern const char* const kDeleteHolidayGroups;
extern const char* const kInsertHolidayGroups;  // GroupID, Name, Position
extern const char* const kInsertHolidays;       // GroupID, Position, Name, FirstDate, LastDate, EveryYear
extern const char* const kSetCalendarInfo;      // $1 revision, $2 next group id
extern const char* const kSelectBars;           // $1 text[], $2 int[] keys, or NULL for all
extern const char* const kDeleteBars;           // $1 bigint[] ids
extern const char* const kInsertBarPeriods;     // id, Position, GroupID, Begin, End
extern const char* const kInsertEmptyBars;      // id, Position, GroupID

// The audit entries a query asks for, newest first; parameters $1... in the
// order: sources (text[]), prefix, type, operator, from, to (milliseconds since
// 1970, UTC), limit; filters not set take none.
QByteArray SelectAuditSql(const SchemeAuditQuery& query);

}  // namespace PgSchemeSql
