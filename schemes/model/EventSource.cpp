/*
 * Builds and reads the four-field event source ids and the scheme keys made from them. Every
 * writer goes through JoinFields and every reader through SplitFields, so the '$' separator and
 * the field count are kept in one place. The EventSource functions are text wrappers around the
 * EventSourceId factories. ToSchemeKey uses DeviceOf and DeviceScopedId to fold device-scoped
 * events onto one key per device.
 */
#include "schemes/model/EventSource.h"

#include <QVector>

namespace {

const QChar kSeparator = QLatin1Char('$');
constexpr int kFieldCount = 4;

QString JoinFields(int64_t first, int second, int third, int64_t fourth)
{
    return QString::number(first) + kSeparator + QString::number(second) + kSeparator +
           QString::number(third) + kSeparator + QString::number(fourth);
}

// The fields of a four-field id, empty ones included; false unless there are four.
bool SplitFields(const QString& text, QVector<QStringRef>& fields)
{
    // splitRef keeps empty parts. So "1$2$3$" gives four fields, with the last one empty, and
    // passes this count, while "1$2$3" gives three and fails.
    fields = text.splitRef(kSeparator);
    return fields.size() == kFieldCount;
}

}  // namespace

// --- EventSourceId ------------------------------------------------------------------

EventSourceId EventSourceId::door(int64_t deviceId, int64_t channelId)
{
    return {deviceId, DoorClass, 0, channelId};
}

EventSourceId EventSourceId::deviceScoped(int64_t deviceId)
{
    return {deviceId, DoorClass, 0, -1};
}

EventSourceId EventSourceId::device(int64_t deviceId)
{
    return {deviceId, DoorClass, 1, 0};
}

EventSourceId EventSourceId::alarmIn(int64_t deviceId, int64_t channelId, bool acsDevice)
{
    return {deviceId, AlarmInClass, acsDevice ? 1 : 0, channelId};
}

QString EventSourceId::toString() const
{
    return JoinFields(deviceId, sourceClass, marker, channelId);
}

bool EventSourceId::parse(const QString& text, EventSourceId& id)
{
    QVector<QStringRef> fields;
    if (!SplitFields(text, fields))
        return false;
    bool ok[kFieldCount] = {};
    const EventSourceId parsed{fields.at(0).toLongLong(&ok[0]), fields.at(1).toInt(&ok[1]),
                               fields.at(2).toInt(&ok[2]), fields.at(3).toLongLong(&ok[3])};
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return false;
    // The number readers allow blanks, '+' and leading zeros; a key with them would
    // name another scheme than the same numbers written by toString().
    if (parsed.toString() != text)
        return false;
    // This point is reached only when the text round-trips exactly. Example: "01$1$0$5" reads as
    // numbers, but toString() writes it back as "1$1$0$5", so it is refused above.
    id = parsed;
    return true;
}

bool EventSourceId::operator==(const EventSourceId& other) const
{
    return deviceId == other.deviceId && sourceClass == other.sourceClass && marker == other.marker &&
           channelId == other.channelId;
}

// --- Id texts -----------------------------------------------------------------------

namespace EventSource {

QString DoorId(int64_t iDevUniqueId, int64_t iChannelId)
{
    return EventSourceId::door(iDevUniqueId, iChannelId).toString();
}

QString DeviceScopedId(int64_t iDevUniqueId)
{
    return EventSourceId::deviceScoped(iDevUniqueId).toString();
}

QString DeviceId(int64_t iDevUniqueId)
{
    return EventSourceId::device(iDevUniqueId).toString();
}

QString AlarmInId(int64_t iDevUniqueId, int64_t iChannelId, bool bAcsDevice)
{
    return EventSourceId::alarmIn(iDevUniqueId, iChannelId, bAcsDevice).toString();
}

QString DevicePrefix(int64_t iDevUniqueId)
{
    // The trailing '$' keeps the prefix of device 1 from also matching ids of device 12 or 100.
    return QString::number(iDevUniqueId) + kSeparator;
}

QString AlarmOutLinkId(int64_t iChannelId, int iNodeKind)
{
    // Channel first, kind second, then two zero fields. Example: channel 42 gives "42$3$0$0".
    return JoinFields(iChannelId, iNodeKind, 0, 0);
}

int64_t AlarmOutChannelOf(const QString& strLinkId)
{
    QVector<QStringRef> fields;
    if (!SplitFields(strLinkId, fields))
        return -1;
    const QStringRef& channelField = fields.at(0);
    const QStringRef& kindField = fields.at(1);
    bool bKindOk = false;
    bool bIdOk = false;
    const int iKind = kindField.toInt(&bKindOk);
    const int64_t iChannelId = channelField.toLongLong(&bIdOk);
    // Fields three and four are not read, so any four-field id with the channel node kind in its
    // second field yields its first field.
    if (!bKindOk || iKind != ChannelNodeKind || !bIdOk)
        return -1;
    return iChannelId;
}

bool DeviceOf(const QString& strSource, int64_t& iDevUniqueId)
{
    QVector<QStringRef> fields;
    if (!SplitFields(strSource, fields))
        return false;
    const QStringRef& deviceField = fields.at(0);
    // No ok flag is read here: a first field that is not a number gives 0, and the function still
    // returns true.
    iDevUniqueId = deviceField.toLongLong();
    return true;
}

}  // namespace EventSource

bool ToSchemeKey(const QString& strSource, int32_t iType, AlarmSchemeKey& key)
{
    // Only the device-scoped type is rekeyed. Every other type keeps the source text as given,
    // even one that does not split into four fields.
    if (iType != DeviceScopedEventType) {
        key = qMakePair(strSource, iType);
        return true;
    }
    int64_t iDevUniqueId = 0;
    if (!EventSource::DeviceOf(strSource, iDevUniqueId))
        return false;
    // Example: the door source "7$1$0$15" with the device-scoped type becomes the key ("7$1$0$-1",
    // that type).
    key = qMakePair(EventSource::DeviceScopedId(iDevUniqueId), iType);
    return true;
}
