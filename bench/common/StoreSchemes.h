#pragma once

#include "schemes/model/EventSource.h"

#include <AlarmScheme/AlarmInfo.h>

namespace kovara::bench {

// The schemes the store benchmarks fill their stores with. Scheme i belongs to
// door i % 4 of controller 1 + i / 20, one of five event types.
inline AlarmSchemeKey StoreSchemeKey(int i)
{
    const int64_t device = 1 + i / 20;
    return AlarmSchemeKey(EventSource::DoorId(device, device * 100 + i % 4), 10 + i / 4 % 5);
}

// Every fourth armed, working hours on weekdays, one alarm output of its controller.
inline AlarmInfo StoreScheme(int i)
{
    AlarmInfo info;
    info.bOpen = i % 4 == 0;
    for (int day = 1; day < 6; ++day)
        info.defenceTimes[size_t(day)] = {qMakePair(8 * 3600, 18 * 3600)};
    AlarmOutLink link;
    link.strLinkAlarmID = EventSource::AlarmOutLinkId(900000 + i / 20);
    info.alarmOutLinks << link;
    return info;
}

}  // namespace kovara::bench
