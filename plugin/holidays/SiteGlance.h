#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/StoredSchemes.h>
#include "schemes/schedule/ArmedEvaluator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// "Site at a glance", with no widget: every stored scheme read at one moment,
// as rows the view shows and exports.
namespace Tamsic::SiteGlance {

struct Row
{
    AlarmSchemeKey key;
    QString strSource;   // the door's or input's name
    QString strEvent;
    bool bArmed = false;
    bool bEventOn = false;   // the scheme's own switch
    QString strNext;     // "2026-12-25 18:00" on the site's clock, or "never"
    QString strHoliday;  // the holiday whose plan rules now, if one does
};

using NameOf = std::function<QString(const QString&)>;
using EventNameOf = std::function<QString(int32_t)>;

// One row per stored scheme (removed ones left out), in key order. Names are
// asked once per source.
QVector<Row> Rows(const StoredSchemeMap& schemes, const SchemeHolidayPlans& plans,
                  const Schedule::ArmedEvaluator& evaluator, const NameOf& sourceName,
                  const EventNameOf& eventName);

// The view's columns, translated with the context "SiteGlance".
QStringList Header();
QString StateText(const Row& row);

// The rows as CSV (RFC 4180: commas, double quotes doubled, CRLF), UTF-8 with a
// byte order mark so that spreadsheets read the names right. A field that a
// spreadsheet would take for a formula (= + - @ first) is given a leading
// apostrophe.
QByteArray ToCsv(const QVector<Row>& rows);

}  // namespace Tamsic::SiteGlance
