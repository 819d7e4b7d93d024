#pragma once

#include "AlarmSchemeGlobal.h"

#include <QList>
#include <QMetaType>
#include <QPair>

#include <array>

// One day's defence periods: (start second, end second) pairs, seconds since
// 00:00:00 of the day, at most six per day, ascending, neither overlapping nor
// touching. An empty list means the event is never armed on that day.
using AlarmDefenceTime_t = QList<QPair<int, int>>;

// The week, index 0 = Sunday ... 6 = Saturday.
using AlarmDefenceWeek = std::array<AlarmDefenceTime_t, 7>;

namespace AlarmDefenceTime {

constexpr int DaysPerWeek = 7;
constexpr int FirstSecond = 0;
// The end of the day is 23:59:59, never 86400.
constexpr int LastSecond = 86399;
constexpr int MaxPeriodsPerDay = 6;
// Every day of a day mask.
constexpr int AllDaysMask = 0x7F;

// One period covering the whole day: armed all day.
ALARM_SCHEME_EXPORT AlarmDefenceTime_t WholeDay();
// Every day armed all day, the default of a new scheme.
ALARM_SCHEME_EXPORT AlarmDefenceWeek WholeWeek();

// Day masks carry bit i for day i (1 = Sunday ... 64 = Saturday). Days outside
// 0..6 have no bit.
ALARM_SCHEME_EXPORT int DayMaskBit(int iDay);
ALARM_SCHEME_EXPORT bool IsDayInMask(int iDays, int iDay);
// The days of a mask in ascending order; bits above Saturday are ignored.
ALARM_SCHEME_EXPORT QList<int> DaysOfMask(int iDays);

// The meta-type id under the name "AlarmDefenceTime_t", so the type can travel
// in queued signal arguments. Registered when the library loads; calling it again
// is harmless.
ALARM_SCHEME_EXPORT int RegisterAlarmDefenceTimeMetaType();

}  // namespace AlarmDefenceTime
