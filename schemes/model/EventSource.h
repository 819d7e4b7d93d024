#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Event source ids: four decimal fields joined by '$' (device unique id, source
// class, device-level marker, channel). Only the first field is ever parsed back;
// the others are compared as text. These builders are the only place the shapes
// are written down.
namespace EventSource {

// The only event type of an alarm input channel.
constexpr int32_t ExternalAlarmEventType = 2;
// An event of the whole device: keyed by the device form, whatever door raised it.
constexpr int32_t DeviceScopedEventType = 22;

// Node kind of a channel in the device tree; alarm output link ids carry it.
constexpr int ChannelNodeKind = 3;

// "%1$1$0$%2": a door channel.
TAMSIC_CORE_EXPORT QString DoorId(int64_t iDevUniqueId, int64_t iChannelId);
// "%1$1$0$-1": the device that owns a door, as the source of device-scoped events.
TAMSIC_CORE_EXPORT QString DeviceScopedId(int64_t iDevUniqueId);
// "%1$1$1$0": an access-control device as a whole.
TAMSIC_CORE_EXPORT QString DeviceId(int64_t iDevUniqueId);
// "%1$3$1$%2" for an alarm input of an access-control device, "%1$3$0$%2" for one
// of any other device.
TAMSIC_CORE_EXPORT QString AlarmInId(int64_t iDevUniqueId, int64_t iChannelId, bool bAcsDevice);
// "%1$%2$0$0": an alarm output channel, used only as AlarmOutLink::strLinkAlarmID.
TAMSIC_CORE_EXPORT QString AlarmOutLinkId(int64_t iChannelId, int iNodeKind = ChannelNodeKind);
// The channel id inside an alarm output link id; -1 unless the id has exactly the
// four fields AlarmOutLinkId writes, with the channel node kind in the second.
TAMSIC_CORE_EXPORT int64_t AlarmOutChannelOf(const QString& strLinkId);

// The four fields of an id; false (fields untouched) when it does not split into
// exactly four.
TAMSIC_CORE_EXPORT bool SplitId(const QString& strSource, QStringList& fields);
// The first field as a decimal 64-bit integer (0 when it is not a number); false
// when the id is not an event source.
TAMSIC_CORE_EXPORT bool DeviceOf(const QString& strSource, int64_t& iDevUniqueId);

}  // namespace EventSource

// The key under which the scheme of (source, type) lives. A device-scoped type
// takes the device form of the source; any other type keeps the source as it is.
// False, with key untouched, when a device-scoped source is not an event source id.
TAMSIC_CORE_EXPORT bool ToSchemeKey(const QString& strSource, int32_t iType, AlarmSchemeKey& key);

using EventSource::DeviceScopedEventType;
using EventSource::ExternalAlarmEventType;
