#include "suite/SKVR/SiteParser.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace SKVRLogic {

namespace {

// Ids are positive; JSON numbers carry them exactly only up to 2^53, beyond that
// the file writes them as decimal strings.
bool ReadId(const QJsonValue& value, int64_t& id)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number < 1 || number > 9007199254740992.0 || std::floor(number) != number)
            return false;
        id = static_cast<int64_t>(number);
        return true;
    }
    if (value.isString()) {
        bool ok = false;
        const qlonglong parsed = value.toString().toLongLong(&ok);
        if (!ok || parsed < 1)
            return false;
        id = parsed;
        return true;
    }
    return false;
}

int ReadInt(const QJsonObject& object, const char* key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

// The device manager's records carry names as UTF-8 (IDeviceManager.h).
std::string ReadName(const QJsonObject& object)
{
    return object.value(QLatin1String("name")).toString().toUtf8().toStdString();
}

bool ReadAvailable(const QJsonObject& object)
{
    return object.value(QLatin1String("available")).toBool(true);
}

void Skip(const QString& what)
{
    qWarning().noquote() << QStringLiteral("Site file: skipped %1").arg(what);
}

}  // namespace

bool ParseSite(const QByteArray& bytes, SiteData& site, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (document.isNull()) {
        error = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    const QJsonValue devices = document.object().value(QLatin1String("devices"));
    if (!document.isObject() || !devices.isArray()) {
        error = QStringLiteral("no \"devices\" array");
        return false;
    }

    site = SiteData();
    QSet<qint64> deviceIds;
    QSet<qint64> channelIds;
    const QJsonArray deviceArray = devices.toArray();
    for (int d = 0; d < deviceArray.size(); ++d) {
        const QJsonObject object = deviceArray.at(d).toObject();
        DeviceInfo device;
        if (!ReadId(object.value(QLatin1String("id")), device.iDevUniqueId)) {
            Skip(QStringLiteral("device %1: no usable id").arg(d));
            continue;
        }
        if (deviceIds.contains(device.iDevUniqueId)) {
            Skip(QStringLiteral("device %1: id %2 repeated").arg(d).arg(device.iDevUniqueId));
            continue;
        }
        deviceIds.insert(device.iDevUniqueId);
        device.strName = ReadName(object);
        device.iType = ReadInt(object, "type", DEVICE_TYPE_UNKNOWN);
        device.bAvailable = ReadAvailable(object);

        const QJsonArray channelArray = object.value(QLatin1String("channels")).toArray();
        for (int c = 0; c < channelArray.size(); ++c) {
            const QJsonObject channelObject = channelArray.at(c).toObject();
            ChannelInfo channel;
            if (!ReadId(channelObject.value(QLatin1String("id")), channel.iChannelId)) {
                Skip(QStringLiteral("channel %1 of device %2: no usable id")
                         .arg(c)
                         .arg(device.iDevUniqueId));
                continue;
            }
            if (channelIds.contains(channel.iChannelId)) {
                Skip(QStringLiteral("channel %1 of device %2: id %3 repeated")
                         .arg(c)
                         .arg(device.iDevUniqueId)
                         .arg(channel.iChannelId));
                continue;
            }
            channelIds.insert(channel.iChannelId);
            channel.iDevUniqueId = device.iDevUniqueId;
            channel.strName = ReadName(channelObject);
            channel.iIndex = ReadInt(channelObject, "index", c);
            channel.iKind = ReadInt(channelObject, "kind", CHANNEL_KIND_UNKNOWN);
            channel.bAvailable = device.bAvailable && ReadAvailable(channelObject);
            device.vecChannelIds.push_back(channel.iChannelId);
            site.channels.push_back(channel);
        }
        site.devices.push_back(device);
    }
    return true;
}

}  // namespace SKVRLogic
