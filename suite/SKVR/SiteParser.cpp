/*
 * Turns a site file's JSON text into the flat records of SiteData. ParseSite parses the text with
 * QJsonDocument, then ReadDocument walks the "devices" array. For each entry it uses an
 * EntryReader, whose methods each read one field into a record or store a translated problem in a
 * string they share. Entries that fail, or that repeat an id, become lines in site.unusable.
 * Usable entries get their names appended to one buffer and their ids indexed. CountJsonValues is
 * a separate scan that needs no parse, so a caller can bound a text before ParseSite is run on it.
 */
#include "suite/SKVR/SiteParser.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace SKVRLogic {

namespace {

// A value as the file wrote it, short enough for a notice.
QString ValueText(const QJsonValue& value)
{
    // Strings are cut to 40 UTF-16 units plus an ellipsis. Numbers print with 17 significant
    // digits, so a fractional id such as 1.5 shows as written. Undefined and null both print
    // "null".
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
        // Rejects 0, negatives, fractions such as 2.5 and anything above 2^53; 2^53 itself still
        // passes.
        if (number < 1 || number > 9007199254740992.0 || std::floor(number) != number)
            return false;
        id = static_cast<int64_t>(number);
        return true;
    }
    if (value.isString()) {
        bool ok = false;
        // A string beyond the 64-bit range, or one that is not decimal digits, leaves ok false.
        // "0" and "-5" parse but are rejected by the lower bound.
        const qlonglong parsed = value.toString().toLongLong(&ok);
        if (!ok || parsed < 1)
            return false;
        id = parsed;
        return true;
    }
    return false;
}

// Characters as an operator counts them: a pair of UTF-16 surrogates is one.
int CharacterCount(const QString& text)
{
    // A surrogate pair adds two units but holds only one low surrogate, so subtracting once per
    // low surrogate counts the pair as one. For example, "A" followed by an emoji has size 3 and
    // counts 2.
    int count = text.size();
    for (const QChar ch : text)
        count -= ch.isLowSurrogate() ? 1 : 0;
    return count;
}

// An entry's name as its label shows it: a long one is cut, so that a notice
// listing entries stays readable.
QString LabelName(const QJsonObject& object)
{
    constexpr int kShown = 40;
    const QString name = object.value(QLatin1String("name")).toString();
    if (name.size() <= kShown)
        return name;
    // If unit 40 is a high surrogate, cutting after it would split its pair, so the cut moves back
    // one unit to 39.
    const int cut = name.at(kShown - 1).isHighSurrogate() ? kShown - 1 : kShown;
    return name.left(cut) + QChar(0x2026);
}

// The checks of one entry: each reads a field into its record, or names what is
// wrong in the operator's language.
class EntryReader
{
    // Gives tr(), with "SiteParser" as the translation context for every message below.
    Q_DECLARE_TR_FUNCTIONS(SiteParser)

public:
    EntryReader(const QJsonObject& object, QString& problem) : m_object(object), m_problem(problem) {}

    // Every method returns false only after Fail has stored its message. So a caller chaining them
    // with || stops at the first bad field and reports just that one.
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
    bool Name(QByteArray& name)
    {
        const QJsonValue value = m_object.value(QLatin1String("name"));
        // A missing name leaves the caller's buffer as it was; the caller clears it before each
        // entry, so the name is empty.
        if (value.isUndefined())
            return true;
        if (!value.isString())
            return Fail(tr("\"name\" is %1, not text").arg(ValueText(value)));
        const QString text = value.toString();
        const int length = CharacterCount(text);
        if (length > kMaxSiteNameLength)
            return Fail(tr("\"name\" has %1 characters, more than %2").arg(length).arg(kMaxSiteNameLength));
        name = text.toUtf8();
        return true;
    }

    bool Int(const char* key, int& number, int iMinimum = std::numeric_limits<int>::min())
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return true;
        // A non-number turns into 0.5, which fails the whole-number test as well as isDouble. The
        // message says "not a whole number" even when the value is only out of range, e.g. an
        // "index" of -1 or a "type" of 3e9.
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
        const QString name = LabelName(object);
        // d is zero-based, so the first entry is labelled "device 1".
        return name.isEmpty() ? tr("device %1").arg(d + 1) : tr("device %1 (%2)").arg(d + 1).arg(name);
    }

    static QString ChannelLabel(int c, const QJsonObject& object, const QString& device)
    {
        const QString name = LabelName(object);
        const QString channel =
            name.isEmpty() ? tr("channel %1").arg(c + 1) : tr("channel %1 (%2)").arg(c + 1).arg(name);
        // A channel's label embeds its device's label: "channel 1 (Front Door) of device 1 (Main
        // Entrance)".
        return tr("%1 of %2").arg(channel, device);
    }

    static QString NotAnObject() { return tr("not an object"); }
    static QString UsedTwice(int64_t id) { return tr("the id %1 is used twice").arg(id); }
    static QString NotJson(const QJsonParseError& error)
    {
        // The offset is the position in the text where QJsonParseError stopped.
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

// Appends name to the site's name buffer and says where it lies.
void StoreName(SiteData& site, const QByteArray& name, uint32_t& offset, uint32_t& size)
{
    // For names "Main Entrance" then "Front Door", the device gets offset 0, size 13 and the
    // channel gets offset 13, size 10.
    offset = uint32_t(site.names.size());
    size = uint32_t(name.size());
    site.names.append(name.constData(), size_t(name.size()));
}

bool ReadDocument(const QJsonDocument& document, SiteData& site, QString& error)
{
    const QJsonValue devices = document.object().value(QLatin1String("devices"));
    // A document that is not an object gives an empty object here, so "devices" is undefined. Both
    // cases get the same error, and site is left as it was.
    if (!document.isObject() || !devices.isArray()) {
        error = EntryReader::NoDevices();
        return false;
    }

    // Resets site only once the text is known to be usable, so a reused SiteData keeps nothing
    // from before.
    site = SiteData();
    const QJsonArray deviceArray = devices.toArray();
    site.devices.reserve(size_t(deviceArray.size()));
    site.deviceIndex.reserve(deviceArray.size());
    QByteArray name;
    for (int d = 0; d < deviceArray.size(); ++d) {
        // For a non-object entry toObject gives an empty object, which only the lazy label reads.
        const QJsonObject object = deviceArray.at(d).toObject();
        // Labels are only made for entries left out: most entries need none.
        const auto label = [&] { return EntryReader::DeviceLabel(d, object); };
        if (!deviceArray.at(d).isObject()) {
            site.unusable << Unusable(label(), EntryReader::NotAnObject());
            continue;
        }
        SiteDeviceRecord device;
        name.clear();
        QJsonArray channelArray;
        QString problem;
        EntryReader read(object, problem);
        // Checks run in this order: id, name, type, available, channels. An entry left out here,
        // or as a repeat, has none of its channels read and gets no line for them.
        if (!read.Id(device.iId) || !read.Name(name) || !read.Int("type", device.iType)
            || !read.Available(device.bAvailable) || !read.Channels(channelArray)) {
            site.unusable << Unusable(label(), problem);
            continue;
        }
        // The first entry with an id is kept and any later one is left out.
        if (site.deviceIndex.contains(device.iId)) {
            site.unusable << Unusable(label(), EntryReader::UsedTwice(device.iId));
            continue;
        }
        // The index is inserted before push_back. It still matches because every device reaching
        // here is pushed at the end of the loop.
        site.deviceIndex.insert(device.iId, uint32_t(site.devices.size()));
        StoreName(site, name, device.iName, device.iNameSize);
        // Only this inner loop appends channels, so each device's channels stay contiguous.
        device.iFirstChannel = uint32_t(site.channels.size());

        for (int c = 0; c < channelArray.size(); ++c) {
            const QJsonObject channelObject = channelArray.at(c).toObject();
            const auto channelLabel = [&] { return EntryReader::ChannelLabel(c, channelObject, label()); };
            if (!channelArray.at(c).isObject()) {
                site.unusable << Unusable(channelLabel(), EntryReader::NotAnObject());
                continue;
            }
            SiteChannelRecord channel;
            // A channel without "index" gets its position in the list, counting entries left out.
            // For example, the third entry gets 2.
            channel.iIndex = c;
            name.clear();
            // Shares problem with the device's reader; Fail overwrites it, so no reset is needed.
            EntryReader readChannel(channelObject, problem);
            if (!readChannel.Id(channel.iId) || !readChannel.Name(name)
                || !readChannel.Int("index", channel.iIndex, 0)
                || !readChannel.Int("kind", channel.iKind)
                || !readChannel.Available(channel.bAvailable)) {
                site.unusable << Unusable(channelLabel(), problem);
                continue;
            }
            if (site.channelIndex.contains(channel.iId)) {
                site.unusable << Unusable(channelLabel(), EntryReader::UsedTwice(channel.iId));
                continue;
            }
            site.channelIndex.insert(channel.iId, uint32_t(site.channels.size()));
            StoreName(site, name, channel.iName, channel.iNameSize);
            channel.iDeviceId = device.iId;
            // An unavailable device makes each of its channels unavailable, whatever the channel's
            // own field says.
            channel.bAvailable = channel.bAvailable && device.bAvailable;
            site.channels.push_back(channel);
        }
        // Counts only the channels actually stored, not those left out.
        device.iChannelCount = uint32_t(site.channels.size()) - device.iFirstChannel;
        site.devices.push_back(device);
    }
    // The reserve above counted every entry, including unusable ones; shrinking trims the spare
    // capacity once the records are complete.
    site.devices.shrink_to_fit();
    site.channels.shrink_to_fit();
    site.names.shrink_to_fit();
    return true;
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
    return ReadDocument(document, site, error);
}

bool ParseSite(QByteArray&& bytes, SiteData& site, QString& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // The document holds its own parsed form, so the text is dropped before the records are built.
    bytes = QByteArray();
    if (document.isNull()) {
        error = EntryReader::NotJson(parseError);
        return false;
    }
    return ReadDocument(document, site, error);
}

qint64 CountJsonValues(const QByteArray& bytes)
{
    // Starts at 1 for the top-level value. For {"a":[1,2]} the count is 1 plus '{', '[' and ',',
    // which is 4, matching the object, the array, 1 and 2. An empty "[]" counts 2, so the result
    // can only overcount.
    qint64 count = 1;
    bool inString = false;
    bool escaped = false;
    for (const char ch : bytes) {
        if (inString) {
            // A backslash inside a string skips the next byte, so \" does not end the string.
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{' || ch == ',') {
            ++count;
        }
    }
    return count;
}

}  // namespace SKVRLogic
