#pragma once

#include "OstrelGlobal.h"

#include <QList>

struct AlarmInfo;

// Event types of access-control sources and the lists the event configuration
// page offers. Codes are int32; QCommon::GetAlarmNameByType names them.
//
// Codes fixed across the suite: 2 is the external alarm of an alarm input (in no
// list); 22 is an event of the whole device (device tamper), in the alarm list.
// The alarm-scheme helpers that work on records are declared beside these lists.
namespace AlarmSchemeCommon {

enum EventType : int {
    // alarm events
    EventForcedDoorOpen = 10,
    EventDoorHeldOpen = 11,
    EventDuressCard = 12,
    EventDuressCode = 13,
    EventInvalidCardLimit = 14,
    EventAntiPassbackViolation = 15,
    EventDeviceTamper = 22,
    // abnormal events
    EventReaderOffline = 30,
    EventDoorSensorFault = 31,
    EventLockFault = 32,
    EventInvalidCard = 33,
    EventCardExpired = 34,
    EventOutsideTimePeriod = 35,
    EventMainsPowerLost = 36,
    // normal events
    EventValidCard = 50,
    EventDoorOpened = 51,
    EventDoorClosed = 52,
    EventRemoteOpen = 53,
    EventExitButton = 54,
    EventValidCardAndPin = 55,
    // not in any list
    EventExternalAlarm = 2,
};

// Ordered as the page lists them.
OSTREL_EXPORT extern const QList<int> ACSAlarmEvent;
OSTREL_EXPORT extern const QList<int> ACSAbnormalEvent;
OSTREL_EXPORT extern const QList<int> ACSNormalEvent;

// True when pInfo equals a default-constructed record (nothing armed, notified
// or linked, every day armed all day), split windows outside the record's split
// layout not counting; a null record counts as default too.
OSTREL_EXPORT bool IsAlarmInfoDefault(const AlarmInfo* pInfo);

}  // namespace AlarmSchemeCommon
