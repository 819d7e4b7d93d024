/*
 * Shared helpers: translated names for event type codes, right-elided text, a menu-right check
 * against the system, and a same-thread message call carried by a custom QEvent in which the
 * handler leaves a result.
 */
#include <Ostrel/QCommon.h>

#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/QSystem.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QThread>

namespace {

// One row of the name table: an event code and its untranslated English name.
struct EventName
{
    int iType;
    const char* name;
};

// QT_TRANSLATE_NOOP only marks the names for translation tools under the "QCommon" context.
// GetAlarmNameByType translates them at lookup, so the language in use at call time applies.
const EventName kEventNames[] = {
    {AlarmSchemeCommon::EventExternalAlarm, QT_TRANSLATE_NOOP("QCommon", "External Alarm")},
    {AlarmSchemeCommon::EventForcedDoorOpen, QT_TRANSLATE_NOOP("QCommon", "Door Forced Open")},
    {AlarmSchemeCommon::EventDoorHeldOpen, QT_TRANSLATE_NOOP("QCommon", "Door Held Open")},
    {AlarmSchemeCommon::EventDuressCard, QT_TRANSLATE_NOOP("QCommon", "Duress Card")},
    {AlarmSchemeCommon::EventDuressCode, QT_TRANSLATE_NOOP("QCommon", "Duress Code")},
    {AlarmSchemeCommon::EventInvalidCardLimit,
     QT_TRANSLATE_NOOP("QCommon", "Invalid Card Limit Exceeded")},
    {AlarmSchemeCommon::EventAntiPassbackViolation,
     QT_TRANSLATE_NOOP("QCommon", "Anti-passback Violation")},
    {AlarmSchemeCommon::EventDeviceTamper, QT_TRANSLATE_NOOP("QCommon", "Device Tamper")},
    {AlarmSchemeCommon::EventReaderOffline, QT_TRANSLATE_NOOP("QCommon", "Reader Offline")},
    {AlarmSchemeCommon::EventDoorSensorFault, QT_TRANSLATE_NOOP("QCommon", "Door Sensor Fault")},
    {AlarmSchemeCommon::EventLockFault, QT_TRANSLATE_NOOP("QCommon", "Lock Fault")},
    {AlarmSchemeCommon::EventInvalidCard, QT_TRANSLATE_NOOP("QCommon", "Invalid Card")},
    {AlarmSchemeCommon::EventCardExpired, QT_TRANSLATE_NOOP("QCommon", "Card Expired")},
    {AlarmSchemeCommon::EventOutsideTimePeriod,
     QT_TRANSLATE_NOOP("QCommon", "Access Outside Time Period")},
    {AlarmSchemeCommon::EventMainsPowerLost, QT_TRANSLATE_NOOP("QCommon", "Mains Power Lost")},
    {AlarmSchemeCommon::EventValidCard, QT_TRANSLATE_NOOP("QCommon", "Valid Card")},
    {AlarmSchemeCommon::EventDoorOpened, QT_TRANSLATE_NOOP("QCommon", "Door Opened")},
    {AlarmSchemeCommon::EventDoorClosed, QT_TRANSLATE_NOOP("QCommon", "Door Closed")},
    {AlarmSchemeCommon::EventRemoteOpen, QT_TRANSLATE_NOOP("QCommon", "Remote Open")},
    {AlarmSchemeCommon::EventExitButton, QT_TRANSLATE_NOOP("QCommon", "Exit Button Pressed")},
    {AlarmSchemeCommon::EventValidCardAndPin,
     QT_TRANSLATE_NOOP("QCommon", "Valid Card and PIN")},
};

}  // namespace

void QCommon::GetSuitableText(const QFontMetrics& metrics, int width, const QString& text,
                              QString& shown)
{
    // elidedText hands back the text itself whenever it fits.
    shown = metrics.elidedText(text, Qt::ElideRight, width);
}

QString QCommon::GetAlarmNameByType(int iType)
{
    // A linear search over the table; the first row with a matching iType wins.
    for (const EventName& entry : kEventNames) {
        if (entry.iType == iType)
            return QCoreApplication::translate("QCommon", entry.name);
    }
    // Codes not in the table still get a name: 999 gives "Unknown Event (999)".
    return QCoreApplication::translate("QCommon", "Unknown Event (%1)").arg(iType);
}

bool QCommon::CheckMenuRight(long iRight)
{
    // Delegates to QSystem's single instance.
    return QSystem::GetInstance()->HoldsMenuRight(iRight);
}

long long QCommon::QtSendMessage(QObject* target, unsigned int message, long long wParam,
                                 long long lParam)
{
    // sendEvent must not cross threads; such a target gets nothing.
    if (!target || target->thread() != QThread::currentThread())
        return 0;
    // Built on the stack: sendEvent delivers synchronously, so the event outlives its handling and
    // its result can be read right after.
    QtMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    // Returns the event's result once the receiver's handler has run.
    return event.Result();
}

// The message and both parameters are stored as given; every instance shares one registered type.
QtMessageEvent::QtMessageEvent(unsigned int message, long long wParam, long long lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type QtMessageEvent::EventType()
{
    // registerEventType hands out a new number on each call. The static keeps one number for the
    // whole process, so receivers can match events by comparing their type with EventType().
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
