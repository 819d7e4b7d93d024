#pragma once

#include "AlarmInfo.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

// Schemes as a store holds them, with revisions, so that a client can save only
// what it changed and learn what others changed.
//
// Contract:
// - Every write of a scheme (saved or removed) gives it the store's next
//   revision: a number that only grows, the same for every scheme of one save.
//   A scheme no revision-keeping writer ever wrote has revision 0.
// - A removed scheme keeps the revision of its removal and reads as absent (a
//   null record), so a client that held it learns that it went.
// - Records are shared and never changed once made: a client that edits one
//   makes a new record.

// One scheme's record; null where the store holds none (the scheme reads as the
// record default).
using SchemeRecord = std::shared_ptr<const AlarmInfo>;

struct StoredScheme
{
    SchemeRecord record;
    int64_t revision = 0;
};

using StoredSchemeMap = QMap<AlarmSchemeKey, StoredScheme>;

// What a load or a question for changes answers: the schemes, and the store's
// revision the answer is complete up to.
struct StoredSchemes
{
    StoredSchemeMap schemes;
    int64_t storeRevision = 0;
};

// One scheme a save writes: its new record (null removes the scheme from the
// store) and the revision the writer read it at.
struct SchemeWrite
{
    AlarmSchemeKey key;
    SchemeRecord record;
    int64_t baseRevision = 0;
};

struct SchemeSaveRequest
{
    QVector<SchemeWrite> writes;
    // Who saves, for the store's records of who changed what.
    QString operatorName;
    QString workstation;
};

enum SchemeSaveCode : int {
    SchemeSaveFailed = -1,   // nothing written; error says why
    SchemeSaveDone = 0,      // every write stored under revision
    SchemeSaveConflict = 1,  // nothing written; conflicts holds what others stored
};

// Why a store failed, in kinds the operator's words are made from.
enum class SchemeStoreError : int {
    None,
    Busy,         // another program holds the store longer than a save waits
    ReadOnly,     // the store may not be written
    DiskFull,     // no room left to write
    Damaged,      // the store's data does not read as a store
    Unreachable,  // the store cannot be reached (a server down, a connection lost)
    Other,
};

struct SchemeSaveResult
{
    int64_t revision = 0;
    // For each refused write: what the store holds now, and its revision.
    StoredSchemeMap conflicts;
    // Why a save failed: its kind, and the store's own words for the log; empty otherwise.
    SchemeStoreError errorKind = SchemeStoreError::None;
    QString error;
};
