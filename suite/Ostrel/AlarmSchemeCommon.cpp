#include <Ostrel/AlarmSchemeCommon.h>

#include <AlarmScheme/AlarmInfo.h>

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

namespace {

// Windows outside the split layout are no part of the scheme: the store reads
// them back zeroed, so they must not make a loaded record look edited.
AlarmInfo WithoutUnusedWindows(AlarmInfo info)
{
    AlarmVideoLink& link = info.videoLink;
    const qint64 used = qBound<qint64>(0, qint64(link.SplitRow) * link.SplitCloum,
                                       AlarmVideoLink::MaxWindows);
    for (qint64 i = used; i < AlarmVideoLink::MaxWindows; ++i)
        link.windows[size_t(i)] = AlarmSplitWindow();
    return info;
}

}  // namespace

bool IsAlarmInfoDefault(const AlarmInfo* pInfo)
{
    return !pInfo || WithoutUnusedWindows(*pInfo) == AlarmInfo();
}

}  // namespace AlarmSchemeCommon
