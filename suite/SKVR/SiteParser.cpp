#include "suite/SKVR/SiteParser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <limits>

namespace SKVRLogic {

namespace {

// A value as the file wrote it, short enough for a notice.
QString ValueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String: {
        QString text = value.toString();
        if (text.size() > 40)
            text = text.left(40) + QChar(0x2026);
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QStringLiteral("[...]");
    case QJsonValue::Object:
        return QStringLiteral("{...}");
    default:
        return QStringLiteral("null");
    }
}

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

// The checks of one entry: each reads a field into its record, or names what is
// wrong in the operator's language.
class EntryReader
{
    Q_DECLARE_TR_FUNCTIONS(SiteParser)

public:
    EntryReader(const QJsonObject& object, QString& problem) : m_object(object), m_problem(problem) {}

    bool Id(int64_t& id)
    {
        const QJsonValue value = m_object.value(QLatin1String("id"));
        if (value.isUndefined())
            return Fail(tr("the id is missing"));
        if (!ReadId(value, id))
            return Fail(tr("the id %1 is not a positive whole number").arg(ValueText(value)));
        return true;
    }

    // The device manager's records carry names as UTF-8 (IDeviceManager.h).
    bool Name(std::string& name)
    {
        const QJsonValue value = m_object.value(QLatin1String("name"));
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return Fail(tr("\"name\" is %1, not text").arg(ValueText(value)));
        name = value.toString().toUtf8().toStdString();
        return true;
    }

    bool Int(const char* key, int& number, int iMinimum = std::numeric_limits<int>::min())
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        const double d = value.toDouble(0.5);
        if (!value.isDouble() || std::floor(d) != d || d < iMinimum
            || d > std::numeric_limits<int>::max())
            return Fail(tr("\"%1\" is %2, not a whole number")
                            .arg(QLatin1String(key), ValueText(value)));
        number = static_cast<int>(d);
        return true;
    }

    bool Available(bool& available)
    {
        const QJsonValue value = m_object.value(QLatin1String("available"));
        if (value.isUndefined())
            return true;
        if (!value.isBool())
            return Fail(tr("\"available\" is %1, not true or false").arg(ValueText(value)));
        available = value.toBool();
        return true;
    }

    bool Channels(QJsonArray& channels)
    {
        const QJsonValue value = m_object.value(QLatin1String("channels"));
        if (value.isUndefined())
            return true;
        if (!value.isArray())
            return Fail(tr("\"channels\" is %1, not a list").arg(ValueText(value)));
        channels = value.toArray();
        return true;
    }

    // "device 2 (Lobby Controller)": numbered from 1 as an editor shows the entries.
    static QString DeviceLabel(int d, const QJsonObject& object)
    {
        const QString name = object.value(QLatin1String("name")).toString();
        return name.isEmpty() ? tr("device %1").arg(d + 1) : tr("device %1 (%2)").arg(d + 1).arg(name);
    }

    static QString ChannelLabel(int c, const QJsonObject& object, const QString& device)
    {
        const QString name = object.value(QLatin1String("name")).toString();
        const QString channel =
            name.isEmpty() ? tr("channel %1").arg(c + 1) : tr("channel %1 (%2)").arg(c + 1).arg(name);
        return tr("%1 of %2").arg(channel, device);
    }

    static QString NotAnObject() { return tr("not an object"); }
    static QString UsedTwice(int64_t id) { return tr("the id %1 is used twice").arg(id); }
    static QString NotJson(const QJsonParseError& error)
    {
        return tr("%1 at offset %2").arg(error.errorString()).arg(error.offset);
    }
    static QString NoDevices() { return tr("no \"devices\" list"); }

private:
    bool Fail(const QString& problem)
    {
        m_problem = problem;
        return false;
    }

    const QJsonObject& m_object;
    QString& m_problem;
};

QString Unusable(const QString& label, const QString& problem)
{
    return QStringLiteral("%1: %2").arg(label, problem);
}

}  // namespace

bool ParseSite(const QByteArray& bytes, SiteData& site, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (document.isNull()) {
        error = EntryReader::NotJson(parseError);
        return false;
    }
    const QJsonValue devices = document.object().value(QLatin1String("devices"));
    if (!document.isObject() || !devices.isArray()) {
        error = EntryReader::NoDevices();
        return false;
    }

    site = SiteData();
    QSet<qint64> deviceIds;
    QSet<qint64> channelIds;
    const QJsonArray deviceArray = devices.toArray();
    for (int d = 0; d < deviceArray.size(); ++d) {
        const QJsonObject object = deviceArray.at(d).toObject();
        const QString label = EntryReader::DeviceLabel(d, object);
        if (!deviceArray.at(d).isObject()) {
            site.unusable << Unusable(label, EntryReader::NotAnObject());
            continue;
        }
        DeviceInfo device;
        device.bAvailable = true;
        QJsonArray channelArray;
        QString problem;
        EntryReader read(object, problem);
        if (!read.Id(device.iDevUniqueId) || !read.Name(device.strName)
            || !read.Int("type", device.iType) || !read.Available(device.bAvailable)
            || !read.Channels(channelArray)) {
            site.unusable << Unusable(label, problem);
            continue;
        }
        if (deviceIds.contains(device.iDevUniqueId)) {
            site.unusable << Unusable(label, EntryReader::UsedTwice(device.iDevUniqueId));
            continue;
        }
        deviceIds.insert(device.iDevUniqueId);

        for (int c = 0; c < channelArray.size(); ++c) {
            const QJsonObject channelObject = channelArray.at(c).toObject();
            const QString channelLabel = EntryReader::ChannelLabel(c, channelObject, label);
            if (!channelArray.at(c).isObject()) {
                site.unusable << Unusable(channelLabel, EntryReader::NotAnObject());
                continue;
            }
            ChannelInfo channel;
            channel.iIndex = c;
            channel.bAvailable = true;
            EntryReader readChannel(channelObject, problem);
            if (!readChannel.Id(channel.iChannelId) || !readChannel.Name(channel.strName)
                || !readChannel.Int("index", channel.iIndex, 0)
                || !readChannel.Int("kind", channel.iKind)
                || !readChannel.Available(channel.bAvailable)) {
                site.unusable << Unusable(channelLabel, problem);
                continue;
            }
            if (channelIds.contains(channel.iChannelId)) {
                site.unusable << Unusable(channelLabel, EntryReader::UsedTwice(channel.iChannelId));
                continue;
            }
            channelIds.insert(channel.iChannelId);
            channel.iDevUniqueId = device.iDevUniqueId;
            channel.bAvailable = channel.bAvailable && device.bAvailable;
            device.vecChannelIds.push_back(channel.iChannelId);
            site.channels.push_back(channel);
        }
        site.devices.push_back(device);
    }
    return true;
}

}  // namespace SKVRLogic
