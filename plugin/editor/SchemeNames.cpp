/*
 * Turns source ids, alarm-output link ids, event types and scheme keys into display text. Device
 * and channel names come from the device manager of the shared services. Whenever a lookup fails,
 * the raw id is shown instead.
 */
#include "plugin/editor/SchemeNames.h"

#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"

#include <Ostrel/QCommon.h>
#include <SKVR/IDeviceManager.h>

#include <QCoreApplication>

namespace Tamsic::SchemeNames {

namespace {

// A single right angle quote with spaces around it, placed between device and channel names.
const QString kPathSeparator = QStringLiteral(" \u203a ");

// All strings here share the "SchemeNames" translation context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("SchemeNames", text);
}

}  // namespace

QString SourceName(const QString& strSource)
{
    SKVRLogic::IDeviceManager* manager = LogicServices::Instance().deviceManager;
    EventSourceId id;
    // With no device manager, or an id that does not parse, the id is shown as given.
    if (!manager || !EventSourceId::parse(strSource, id))
        return strSource;
    SKVRLogic::DeviceInfo device;
    if (manager->GetDeviceInfo(id.deviceId, device) != SKVRLogic::RESULT_OK)
        return strSource;
    const QString deviceName = QString::fromStdString(device.strName);
    // A channel that cannot be found, or that belongs to another device, falls back to the device
    // name alone.
    SKVRLogic::ChannelInfo channel;
    // Device forms end in -1 or 0, never a channel of the device.
    if (id.channelId <= 0 || manager->GetChannelInfo(id.channelId, channel) != SKVRLogic::RESULT_OK ||
        channel.iDevUniqueId != device.iDevUniqueId)
        return deviceName;
    return deviceName + kPathSeparator + QString::fromStdString(channel.strName);
}

QString OutputName(const QString& strLinkAlarmID)
{
    SKVRLogic::IDeviceManager* manager = LogicServices::Instance().deviceManager;
    // A negative channel id, like any failed lookup, shows the raw link id.
    const int64_t iChannelId = EventSource::AlarmOutChannelOf(strLinkAlarmID);
    SKVRLogic::ChannelInfo channel;
    SKVRLogic::DeviceInfo device;
    if (!manager || iChannelId < 0 || manager->GetChannelInfo(iChannelId, channel) != SKVRLogic::RESULT_OK ||
        manager->GetDeviceInfo(channel.iDevUniqueId, device) != SKVRLogic::RESULT_OK)
        return strLinkAlarmID;
    return QString::fromStdString(device.strName) + kPathSeparator + QString::fromStdString(channel.strName);
}

QString EventName(int32_t iType)
{
    return QCommon::GetAlarmNameByType(iType);
}

QString KeyName(const AlarmSchemeKey& key)
{
    // The translated pattern lets a language reorder the event and the source.
    return Tr("%1 on %2").arg(EventName(key.second), SourceName(key.first));
}

QString KeyList(const QList<AlarmSchemeKey>& keys, int iShown)
{
    QStringList names;
    // Example: six keys with iShown 4 give four names and "and 2 more", one per line; no keys give
    // an empty string.
    for (int i = 0; i < keys.size() && i < iShown; ++i)
        names << KeyName(keys.at(i));
    if (keys.size() > iShown)
        names << Tr("and %1 more").arg(keys.size() - iShown);
    return names.join(QLatin1Char('\n'));
}

}  // namespace Tamsic::SchemeNames
