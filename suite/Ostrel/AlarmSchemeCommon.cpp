/*
 * Sorts access-control event codes into alarm, abnormal and normal lists, and treats a missing
 * alarm info the same as one that matches the default scheme.
 */
#include <Ostrel/AlarmSchemeCommon.h>

#include <AlarmScheme/AlarmInfo.h>

#include "schemes/model/SchemeCompare.h"

namespace AlarmSchemeCommon {

const QList<int> ACSAlarmEvent = {
    EventForcedDoorOpen, EventDoorHeldOpen,     EventDuressCard,  EventDuressCode,
    EventDeviceTamper,   EventInvalidCardLimit, EventAntiPassbackViolation,
};

const QList<int> ACSAbnormalEvent = {
    EventReaderOffline, EventDoorSensorFault,   EventLockFault,      EventInvalidCard,
    EventCardExpired,   EventOutsideTimePeriod, EventMainsPowerLost,
};

const QList<int> ACSNormalEvent = {
    EventValidCard,  EventDoorOpened, EventDoorClosed,
    EventRemoteOpen, EventExitButton, EventValidCardAndPin,
};

bool IsAlarmInfoDefault(const AlarmInfo* pInfo)
{
    // A null pInfo counts as default, so callers need no separate null check.
    return !pInfo || SchemeCompare::IsDefaultScheme(*pInfo);
}

}  // namespace AlarmSchemeCommon
