#include <AlarmScheme/AlarmDefenceTime.h>

namespace AlarmDefenceTime {

AlarmDefenceTime_t WholeDay()
{
    return AlarmDefenceTime_t{qMakePair(FirstSecond, LastSecond)};
}

AlarmDefenceWeek WholeWeek()
{
    AlarmDefenceWeek week;
    week.fill(WholeDay());
    return week;
}

int DayMaskBit(int iDay)
{
    return (iDay >= 0 && iDay < DaysPerWeek) ? (1 << iDay) : 0;
}

bool IsDayInMask(int iDays, int iDay)
{
    const int bit = DayMaskBit(iDay);
    return bit != 0 && (iDays & bit) != 0;
}

QList<int> DaysOfMask(int iDays)
{
    QList<int> days;
    for (int day = 0; day < DaysPerWeek; ++day)
        if (IsDayInMask(iDays, day))
            days.append(day);
    return days;
}

int RegisterAlarmDefenceTimeMetaType()
{
    static const int id = qRegisterMetaType<AlarmDefenceTime_t>("AlarmDefenceTime_t");
    return id;
}

namespace {
// Registered at load, so that a queued connection made before any editor exists
// already knows the name.
const int registeredAtLoad = RegisterAlarmDefenceTimeMetaType();
}  // namespace

}  // namespace AlarmDefenceTime
