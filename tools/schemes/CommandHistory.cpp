// history: the audit trail, filtered, as lines or CSV.
#include "tools/schemes/Commands.h"

#include "schemes/model/AuditTable.h"
#include "schemes/model/EventSource.h"

#include <QDate>

#include <cstdio>

namespace kovara::schemes_tool {

namespace {

// Reads an optional ISO date option. It returns true and leaves date untouched when the option is
// absent, and true with date set when the value parses. Otherwise it sets code to the usage exit
// and returns false; a day 31 in February, for example, gives an invalid QDate and fails.
bool ReadDate(Tool& tool, const QCommandLineParser& parser, const char* name, QDate* date, int* code)
{
    if (!parser.isSet(QLatin1String(name)))
        return true;
    *date = QDate::fromString(parser.value(QLatin1String(name)), Qt::ISODate);
    if (date->isValid())
        return true;
    *code = tool.Fail(ExitUsage, QStringLiteral("--%1 wants a date as YYYY-MM-DD").arg(QLatin1String(name)));
    return false;
}

}  // namespace

// Runs history. It turns the options into a SchemeAuditQuery, and all options are checked before
// the store is opened. It reads the matching audit entries, turns them into rows with names from
// the application folder, and prints them as CSV or as one text line per row.
int RunHistory(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("history"),
                    QStringLiteral("history [--source ID | --device N] [--type T] [--operator NAME] [--from DATE] "
                                   "[--to DATE] [--limit N] [--csv] [--app DIR | --store STORE]"),
                    QStringLiteral("Shows the audit trail, newest first: when (local time), who and on which "
                                   "workstation, which scheme, and what changed."));
    QCommandLineParser& parser = options.Parser();
    parser.addOption({QStringLiteral("source"), QStringLiteral("Only this event source id (a door, an input)."),
                      QStringLiteral("ID")});
    parser.addOption({QStringLiteral("device"), QStringLiteral("Only the schemes of this device (its unique id)."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("type"), QStringLiteral("Only this event type."), QStringLiteral("T")});
    parser.addOption({QStringLiteral("operator"), QStringLiteral("Only this operator's changes."),
                      QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("from"), QStringLiteral("From this day on (local time)."), QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("to"), QStringLiteral("Up to this day (local time)."), QStringLiteral("DATE")});
    parser.addOption({QStringLiteral("limit"), QStringLiteral("The newest N entries (default 1000)."),
                      QStringLiteral("N"), QStringLiteral("1000")});
    parser.addOption({QStringLiteral("csv"), QStringLiteral("Writes CSV (UTF-8) instead of lines.")});
    int code = ExitOk;
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 0, &code))
        return code;

    SchemeAuditQuery query;
    // --source puts the single id given into the query's list of sources.
    if (parser.isSet(QStringLiteral("source")))
        query.sources << parser.value(QStringLiteral("source"));
    bool ok = true;
    if (parser.isSet(QStringLiteral("device"))) {
        // ok is shared by every numeric option below, and each toLongLong or toInt call sets it
        // again.
        const qint64 device = parser.value(QStringLiteral("device")).toLongLong(&ok);
        if (!ok)
            return tool.Fail(ExitUsage, QStringLiteral("--device wants a device's unique id"));
        // The device's unique id becomes a prefix of source ids through EventSource::DevicePrefix,
        // so the query matches every source of that device.
        query.sourcePrefix = EventSource::DevicePrefix(device);
    }
    if (parser.isSet(QStringLiteral("type"))) {
        query.type = parser.value(QStringLiteral("type")).toInt(&ok);
        // Event type 0 is accepted, and only negative numbers or text that is not a number are
        // refused.
        if (!ok || query.type < 0)
            return tool.Fail(ExitUsage, QStringLiteral("--type wants an event type number"));
    }
    // An unset --operator gives an empty name, which goes into the query as it is.
    query.operatorName = parser.value(QStringLiteral("operator"));
    // --limit has a default of "1000", so value() yields text even when the option is not given.
    // Zero, negatives and text that is not a number are refused.
    query.limit = parser.value(QStringLiteral("limit")).toInt(&ok);
    if (!ok || query.limit <= 0)
        return tool.Fail(ExitUsage, QStringLiteral("--limit wants a number above 0"));
    QDate from;
    QDate to;
    if (!ReadDate(tool, parser, "from", &from, &code) || !ReadDate(tool, parser, "to", &to, &code))
        return code;
    // --from starts at local midnight of its day and --to ends at that day's last millisecond, and
    // both are converted to UTC. Giving the same day to both therefore covers that whole local
    // day.
    if (from.isValid())
        query.from = QDateTime(from, QTime(0, 0)).toUTC();
    if (to.isValid())
        query.to = QDateTime(to, QTime(23, 59, 59, 999)).toUTC();

    OpenedStore opened;
    if (!OpenStore(tool, parser, parser.value(QStringLiteral("store")), &opened, &code))
        return code;
    QVector<SchemeAuditEntry> entries;
    if (opened.store->ReadSchemeAudit(query, &entries) != 0)
        return tool.Fail(ExitFailed, QStringLiteral("the audit trail of %1 cannot be read: %2")
                                         .arg(opened.location.Describe(), StoreProblem(opened.store.get())));
    const Names names(opened.appDir);
    // The namers capture names by reference. This holds because names lives until the function
    // returns and AuditTable::RowsOf is called before that.
    AuditTable::Namers namers;
    namers.source = [&names](const QString& id) { return names.Source(id); };
    namers.event = [&names](int32_t type) { return names.Event(type); };
    namers.output = [&names](const QString& id) { return names.Output(id); };
    const QVector<AuditTable::Row> rows = AuditTable::RowsOf(entries, namers);
    // CSV output goes straight to standard output as bytes, without the "No changes recorded" line
    // even when there are no rows.
    if (parser.isSet(QStringLiteral("csv"))) {
        const QByteArray text = AuditTable::CsvText(rows);
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return ExitOk;
    }
    // The " for this selection" suffix is added only when --source or --device was given. The
    // other filters do not add it.
    if (rows.isEmpty())
        tool.out << "No changes recorded" << (query.sources.isEmpty() && query.sourcePrefix.isEmpty() ? "" : " for this selection")
                 << ".\n";
    // Each line has the local time, the operator or "-", the workstation or "-", the event name,
    // the source name and the change. The origin follows in brackets unless it is "page".
    for (const AuditTable::Row& row : rows)
        tool.out << row.when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "  "
                 << (row.operatorName.isEmpty() ? QStringLiteral("-") : row.operatorName) << " on "
                 << (row.workstation.isEmpty() ? QStringLiteral("-") : row.workstation) << "  " << row.eventName
                 << " on " << row.sourceName << ": " << row.change
                 << (row.origin == QLatin1String("page") ? QString() : QStringLiteral(" [%1]").arg(row.origin)) << '\n';
    return ExitOk;
}

}  // namespace kovara::schemes_tool
