#pragma once

#include <AlarmScheme/AlarmDefenceTime.h>

#include <initializer_list>

// Days of defence periods for the weekly editor's tests, in seconds of the day.
namespace kovara::test {

constexpr int H = 3600;  // one hour
constexpr int Q = 900;   // one quarter hour, the editor's grid

inline AlarmDefenceTime_t Periods(std::initializer_list<QPair<int, int>> list)
{
    return AlarmDefenceTime_t(list);
}

// Six separate periods, one at the top of every second hour from 00:00: a full day.
inline AlarmDefenceTime_t SixPeriods()
{
    AlarmDefenceTime_t six;
    for (int i = 0; i < 6; ++i)
        six.append(qMakePair(2 * i * H, 2 * i * H + Q));
    return six;
}

}  // namespace kovara::test
