#pragma once

#include "schemes/model/TamsicCoreGlobal.h"
#include "schemes/schedule/ArmedEvaluator.h"

#include <QDateTime>
#include <QString>

// The event page's "armed now" line, in words, with no widget: "Armed now, until
// 18:00", "Not armed until Monday 08:00", "Not armed until Thursday 08:00
// (Christmas Day)" when a holiday brings the change, "... (holiday plan: Christmas
// Day)" while a holiday's plan rules. Translated with the context "ArmedText".
namespace Schedule {

// state as evaluated at now (a moment on the zone's clock the state was
// evaluated on); bEventOn is the scheme's own switch (AlarmInfo::bOpen): an event
// switched off is never armed, whatever its periods say.
TAMSIC_CORE_EXPORT QString ArmedNowText(const ArmedState& state, const QDateTime& now, bool bEventOn = true);

// The whole line for one scheme, now: evaluates record's week and bars with the
// calendar on zone's clock and words the answer (the page's one call).
TAMSIC_CORE_EXPORT QString ArmedNowLine(const AlarmInfo& record, const HolidayBars& bars,
                                        const HolidayCalendar& calendar, const QTimeZone& zone,
                                        const QDateTime& now);

// When a change comes, seen from now: "18:00" today, "midnight" at the end of
// today, "tomorrow 07:30", "Monday 08:00" within the week, "2027-01-04 08:00" later.
TAMSIC_CORE_EXPORT QString ChangeTimeText(const QDate& nowDate, const QDate& changeDate, int iChangeSecond);

}  // namespace Schedule
