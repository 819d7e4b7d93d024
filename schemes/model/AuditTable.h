#pragma once

#include <AlarmScheme/SchemeAudit.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>

// The audit trail as the operator reads it: one row per entry, with names
// instead of ids and the change in words; and the same rows as CSV. Translated
// with the context "AuditTable".
namespace AuditTable {

struct Row
{
    QDateTime when;  // UTC
    QString operatorName;
    QString workstation;
    QString sourceName;
    QString eventName;
    QString change;
    // Both records in words, for a closer look.
    QString before;
    QString after;
    AlarmSchemeKey key;
    QString origin;
    int64_t revision = 0;
};

struct Namers
{
    std::function<QString(const QString& strSource)> source;
    std::function<QString(int32_t iType)> event;
    std::function<QString(const QString& strLinkAlarmID)> output;
};

TAMSIC_CORE_EXPORT QVector<Row> RowsOf(const QVector<SchemeAuditEntry>& entries, const Namers& names);

// One CSV field: quoted when it holds a quote, a separator or a line break; a
// text that a spreadsheet would run as a formula (=, +, -, @ first) is led by an
// apostrophe, since operator and workstation names come from other computers.
TAMSIC_CORE_EXPORT QString CsvField(const QString& text);
// The rows with a header line, UTF-8 with a byte order mark (so that spreadsheet
// programs read the names in any script), lines ended by CR LF.
TAMSIC_CORE_EXPORT QByteArray CsvText(const QVector<Row>& rows);

}  // namespace AuditTable
