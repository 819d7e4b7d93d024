#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QString>

// Schemes in words, for the operator: what a copy will carry, what two sides of
// a conflict hold, what an edit changed. Translated with the context
// "SchemeSummary".
namespace SchemeSummary {

// "Mon", "Tue", ... for day 0 = Sunday ... 6 = Saturday.
TAMSIC_CORE_EXPORT QString DayName(int iDay);
// A second of the day as "08:00", "08:00:30"; the day's last second reads "24:00".
TAMSIC_CORE_EXPORT QString TimeText(int iSecond);
// "08:00–12:00, 13:00–18:00", or "not armed" for an empty day.
TAMSIC_CORE_EXPORT QString DayText(const AlarmDefenceTime_t& periods);
// Days with the same periods together, Monday first:
// "Mon–Fri 08:00–18:00; Sat, Sun not armed", or "all week" when every day is
// armed all day.
TAMSIC_CORE_EXPORT QString WeekText(const AlarmDefenceWeek& week);
// Every day on its own, Monday first: "Mon 08:00–18:00; Tue …; Sun not armed".
TAMSIC_CORE_EXPORT QString EveryDayText(const AlarmDefenceWeek& week);
// "Monday", ... for day 0 = Sunday ... 6 = Saturday.
TAMSIC_CORE_EXPORT QString LongDayName(int iDay);
// A day as a screen reader says it: "Monday: armed 08:00 to 12:00 and 13:00 to
// 18:00", "Monday: armed all day", "Monday: not armed".
TAMSIC_CORE_EXPORT QString SpokenDayText(int iDay, const AlarmDefenceTime_t& periods);
// "armed; Mon–Fri 08:00–18:00; 2 alarm outputs; sound, mail".
TAMSIC_CORE_EXPORT QString SchemeText(const AlarmInfo& info);

}  // namespace SchemeSummary
