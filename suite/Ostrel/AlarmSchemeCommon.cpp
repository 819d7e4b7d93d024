#include <Ostrel/AlarmSchemeCommon.h>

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

}  // namespace AlarmSchemeCommon
