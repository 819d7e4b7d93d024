#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QString>

#include <cstdint>

// An event source id, field by field. Its text is four decimal fields joined by
// '$': device unique id, source class, device-level marker, channel. The text is
// the key of stored schemes, so toString() writes exactly what stores in the
// field hold, and parse() accepts exactly what toString() can write.
struct TAMSIC_CORE_EXPORT EventSourceId
{
    // Source classes.
    static constexpr int DoorClass = 1;     // a door, or its device
    static constexpr int AlarmInClass = 3;  // an alarm input channel

    int64_t deviceId = 0;
    int sourceClass = 0;
    // 1 for the access-control device as a whole and for the alarm inputs of
    // such a device, 0 otherwise.
    int marker = 0;
    // The channel unique id; -1 or 0 in the device forms.
    int64_t channelId = 0;

    // "%1$1$0$%2": a door channel.
    static EventSourceId door(int64_t deviceId, int64_t channelId);
    // "%1$1$0$-1": the device that owns a door, as the source of device-scoped events.
    static EventSourceId deviceScoped(int64_t deviceId);
    // "%1$1$1$0": an access-control device as a whole.
    static EventSourceId device(int64_t deviceId);
    // "%1$3$1$%2" for an alarm input of an access-control device, "%1$3$0$%2" for
    // one of any other device.
    static EventSourceId alarmIn(int64_t deviceId, int64_t channelId, bool acsDevice);

    // A door channel (not the device form, whose channel is -1).
    bool isDoor() const { return sourceClass == DoorClass && marker == 0 && channelId > 0; }
    bool isAlarmIn() const { return sourceClass == AlarmInClass; }

    QString toString() const;
    // False, with id untouched, unless text is four fields of decimal digits (a
    // leading '-' allowed) in the form toString() writes: no sign '+', no blanks,
    // no leading zeros, each within its type's range.
    static bool parse(const QString& text, EventSourceId& id);

    bool operator==(const EventSourceId& other) const;
    bool operator!=(const EventSourceId& other) const { return !(*this == other); }
};

// The id texts, for callers that keep ids as text (scheme keys, tree item data).
namespace EventSource {

// The only event type of an alarm input channel.
constexpr int32_t ExternalAlarmEventType = 2;
// An event of the whole device: keyed by the device form, whatever door raised it.
constexpr int32_t DeviceScopedEventType = 22;

// Node kind of a channel in the device tree; alarm output link ids carry it.
constexpr int ChannelNodeKind = 3;

TAMSIC_CORE_EXPORT QString DoorId(int64_t iDevUniqueId, int64_t iChannelId);
TAMSIC_CORE_EXPORT QString DeviceScopedId(int64_t iDevUniqueId);
TAMSIC_CORE_EXPORT QString DeviceId(int64_t iDevUniqueId);
TAMSIC_CORE_EXPORT QString AlarmInId(int64_t iDevUniqueId, int64_t iChannelId, bool bAcsDevice);
// "%1$": the start that every id of the device shares, for searches by prefix.
TAMSIC_CORE_EXPORT QString DevicePrefix(int64_t iDevUniqueId);
// "%1$%2$0$0": an alarm output channel, used only as AlarmOutLink::strLinkAlarmID.
// It shares the four-field text but is no event source: the channel comes first.
TAMSIC_CORE_EXPORT QString AlarmOutLinkId(int64_t iChannelId, int iNodeKind = ChannelNodeKind);
// The channel id inside an alarm output link id; -1 unless the id has exactly the
// four fields AlarmOutLinkId writes, with the channel node kind in the second.
TAMSIC_CORE_EXPORT int64_t AlarmOutChannelOf(const QString& strLinkId);

// The first field as a decimal 64-bit integer (0 when it is not a number); false
// when the id does not split into exactly four fields. Laxer than
// EventSourceId::parse: key normalisation and device removal read any
// four-field id this way.
TAMSIC_CORE_EXPORT bool DeviceOf(const QString& strSource, int64_t& iDevUniqueId);

}  // namespace EventSource

// The key under which the scheme of (source, type) lives. A device-scoped type
// takes the device form of the source; any other type keeps the source as it is.
// False, with key untouched, when a device-scoped source is not an event source id.
TAMSIC_CORE_EXPORT bool ToSchemeKey(const QString& strSource, int32_t iType, AlarmSchemeKey& key);

using EventSource::DeviceScopedEventType;
using EventSource::ExternalAlarmEventType;
