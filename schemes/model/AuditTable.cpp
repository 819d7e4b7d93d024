/*
 * Turns audit entries into rows an operator can read, and turns those rows into CSV bytes. RowsOf
 * fills each Row from one SchemeAuditEntry. The caller's Namers put names in place of the source
 * id and the event type, and SchemeDiff and SchemeSummary put the two records into words. CsvText
 * then writes a translated header and one line per row, passing every value through CsvField.
 */
#include "schemes/model/AuditTable.h"

#include "schemes/model/SchemeDiff.h"
#include "schemes/model/SchemeSummary.h"

#include <QCoreApplication>
#include <QStringList>

namespace AuditTable {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("AuditTable", text);
}

QString Words(const SchemeRecord& record)
{
    // A null record, meaning no scheme on that side of the change, reads as the translated "no
    // scheme" instead of a summary.
    return record ? SchemeSummary::SchemeText(*record) : Tr("no scheme");
}

}  // namespace

QVector<Row> RowsOf(const QVector<SchemeAuditEntry>& entries, const Namers& names)
{
    QVector<Row> rows;
    rows.reserve(entries.size());
    for (const SchemeAuditEntry& entry : entries) {
        Row row;
        row.when = entry.changedAt;
        row.operatorName = entry.author.operatorName;
        row.workstation = entry.author.workstation;
        // Both namers are optional: without one, the raw source id text, or the event type as a
        // decimal number, is shown.
        row.sourceName = names.source ? names.source(entry.key.first) : entry.key.first;
        row.eventName = names.event ? names.event(entry.key.second) : QString::number(entry.key.second);
        // Either pointer may be null: ChangeText reads a null before as an addition and a null
        // after as a removal.
        row.change = SchemeDiff::ChangeText(entry.before.get(), entry.after.get(), names.output);
        row.before = Words(entry.before);
        row.after = Words(entry.after);
        row.key = entry.key;
        row.origin = entry.origin;
        row.revision = entry.revision;
        rows.append(row);
    }
    return rows;
}

QString CsvField(const QString& text)
{
    QString field = text;
    // Example: "-1" becomes "'-1". A leading tab or carriage return also gets the apostrophe.
    if (!field.isEmpty() && QStringLiteral("=+-@\t\r").contains(field.at(0)))
        field.prepend(QLatin1Char('\''));
    // Quoting runs after the apostrophe, so the apostrophe lands inside the quotes. Example: =A,B
    // becomes "'=A,B" with the quotes around it.
    if (field.contains(QLatin1Char('"')) || field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('\n')) ||
        field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QByteArray CsvText(const QVector<Row>& rows)
{
    // These twelve titles are in the same order as the values written for each row below, so a
    // change to one list needs the same change to the other.
    const QStringList header = {Tr("Time (UTC)"), Tr("Operator"), Tr("Workstation"), Tr("Door or controller"),
                                Tr("Event"), Tr("Change"), Tr("Before"), Tr("After"), Tr("Event source id"),
                                Tr("Event type"), Tr("Made by"), Tr("Revision")};
    QStringList lines;
    QStringList fields;
    for (const QString& title : header)
        fields << CsvField(title);
    lines << fields.join(QLatin1Char(','));
    for (const Row& row : rows) {
        fields.clear();
        for (const QString& value :
             {row.when.toUTC().toString(Qt::ISODate), row.operatorName, row.workstation, row.sourceName,
              row.eventName, row.change, row.before, row.after, row.key.first, QString::number(row.key.second),
              row.origin, QString::number(row.revision)})
            fields << CsvField(value);
        lines << fields.join(QLatin1Char(','));
    }
    // With no rows the output is the header line alone. The last line also ends with CR LF.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

}  // namespace AuditTable
