#pragma once

#include "StoredSchemes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

// The audit trail a scheme store keeps beside the schemes: one entry per scheme
// a save changed, written in the transaction of the save.
//
// Contract:
// - Every save that changes schemes (a page's save of its changes, a whole-map
//   save, a removal, an import, a migration) appends one entry per scheme whose
//   record it changed; a scheme written as it was stored gets none.
// - Entries are only ever appended; ids grow in the order they were written.
// - The time is the moment of the save, in UTC.

// What made a save, as entries name it.
namespace SchemeAuditOrigin {
inline const char* const Page = "page";          // the event page's Save
inline const char* const WholeMap = "save-all";  // a whole-map save
inline const char* const Remove = "remove";      // schemes removed by key
inline const char* const Import = "import";      // kovara-schemes import
inline const char* const Migrate = "migrate";    // kovara-schemes migrate
}  // namespace SchemeAuditOrigin

struct SchemeAuditEntry
{
    int64_t id = 0;
    int64_t revision = 0;
    QDateTime changedAt;  // UTC
    SchemeAuthor author;
    QString origin;
    AlarmSchemeKey key;
    // The record before and after the save; null where there was none (a scheme
    // added, or removed).
    SchemeRecord before;
    SchemeRecord after;
};

// Which entries to read. Empty fields do not filter; every filter given must hold.
struct SchemeAuditQuery
{
    // Schemes whose source id is one of these...
    QStringList sources;
    // ...or begins with this text (a device's schemes: "<device id>$"). With both
    // given, an entry matching either passes.
    QString sourcePrefix;
    int32_t type = -1;
    QString operatorName;
    // Inclusive bounds, UTC; invalid: open.
    QDateTime from;
    QDateTime to;
    // The newest this many entries, newest first.
    int limit = 10000;
};
