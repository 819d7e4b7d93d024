/*
 * Builds the overview rows from the stored schemes and turns them into CSV text. Rows walks the
 * scheme map in its own order and skips entries without a record. It asks the evaluator about open
 * schemes only, and fills the name columns through the two callbacks. Header, StateText and ToCsv
 * give the same five columns in the same order, so the table and the export line up.
 */
#include "plugin/holidays/SiteGlance.h"

#include <QCoreApplication>
#include <QHash>

namespace Tamsic::SiteGlance {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("SiteGlance", text);
}

// The formula guard runs before quoting. For example, "-5" becomes "'-5", while "=a,b" becomes
// "'=a,b" and is then wrapped in double quotes because of its comma.
QString CsvField(QString text)
{
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.at(0)))
        text.prepend(QLatin1Char('\''));
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

}  // namespace

QVector<Row> Rows(const StoredSchemeMap& schemes, const SchemeHolidayPlans& plans,
                  const Schedule::ArmedEvaluator& evaluator, const NameOf& sourceName,
                  const EventNameOf& eventName)
{
    QVector<Row> rows;
    rows.reserve(schemes.size());
    QHash<QString, QString> sources;
    QHash<int32_t, QString> events;
    // Translated once, outside the loop. Closed schemes, and open ones with no coming change, keep
    // this text.
    const QString never = Tr("never");
    for (auto it = schemes.cbegin(); it != schemes.cend(); ++it) {
        const SchemeRecord& record = it.value().record;
        if (!record)
            continue;
        Row row;
        row.key = it.key();
        // Each source name and each event name is fetched through its callback at most once per
        // call; repeats come from the two hashes.
        auto source = sources.constFind(it.key().first);
        if (source == sources.constEnd())
            source = sources.insert(it.key().first, sourceName(it.key().first));
        row.strSource = source.value();
        auto event = events.constFind(it.key().second);
        if (event == events.constEnd())
            event = events.insert(it.key().second, eventName(it.key().second));
        row.strEvent = event.value();
        row.bEventOn = record->bOpen;
        row.strNext = never;
        if (record->bOpen) {
            const Schedule::ArmedState state = evaluator.Evaluate(record->defenceTimes, plans.value(it.key()));
            row.bArmed = state.bArmed;
            row.strHoliday = state.strHolidayNow;
            if (state.bChanges) {
                // Seconds are dropped from the shown time. For example, 66600 gives hours 66600 /
                // 3600 = 18 and minutes 1110 % 60 = 30, so "18:30".
                const int second = state.NextChangeSecond();
                row.strNext = QStringLiteral("%1 %2:%3")
                                  .arg(state.NextChangeDate().toString(QStringLiteral("yyyy-MM-dd")))
                                  .arg(second / 3600, 2, 10, QLatin1Char('0'))
                                  .arg(second / 60 % 60, 2, 10, QLatin1Char('0'));
            }
        }
        rows.append(row);
    }
    return rows;
}

QStringList Header()
{
    return {Tr("Door or input"), Tr("Event"), Tr("State"), Tr("Next change"), Tr("Holiday plan")};
}

QString StateText(const Row& row)
{
    if (!row.bEventOn)
        return Tr("Switched off");
    return row.bArmed ? Tr("Armed") : Tr("Not armed");
}

QByteArray ToCsv(const QVector<Row>& rows)
{
    QString text;
    text.reserve(rows.size() * 64);
    // Quotes every field and ends the record with CRLF; the header record is written first.
    const auto line = [&text](const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields)
            quoted << CsvField(field);
        text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    line(Header());
    for (const Row& row : rows)
        line({row.strSource, row.strEvent, StateText(row), row.strNext, row.strHoliday});
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace Tamsic::SiteGlance
