#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace SKVRLogic {

// The longest name a device or channel entry may carry, in characters: enough for
// any label an operator gives a door, and it keeps a site's names small in memory.
constexpr int kMaxSiteNameLength = 256;

// A device of the site. Its name is bytes [iName, iName + iNameSize) of
// SiteData::names (UTF-8); its channels are the records [iFirstChannel,
// iFirstChannel + iChannelCount) of SiteData::channels.
struct SiteDeviceRecord
{
    int64_t iId = -1;
    uint32_t iName = 0;
    uint32_t iNameSize = 0;
    uint32_t iFirstChannel = 0;
    uint32_t iChannelCount = 0;
    int iType = 0;
    bool bAvailable = true;
};

struct SiteChannelRecord
{
    int64_t iId = -1;
    int64_t iDeviceId = -1;
    uint32_t iName = 0;
    uint32_t iNameSize = 0;
    int iIndex = -1;
    int iKind = 0;
    bool bAvailable = true;
};

// A site as read from its file, once: flat records in file order, every name kept
// once in one buffer, and the ids' places in the records.
struct SiteData
{
    std::vector<SiteDeviceRecord> devices;
    std::vector<SiteChannelRecord> channels;  // grouped by device, in file order
    std::string names;                        // every name, UTF-8, back to back
    QHash<qint64, uint32_t> deviceIndex;      // device id -> place in devices
    QHash<qint64, uint32_t> channelIndex;     // channel id -> place in channels
    // One line per entry left out because it could not be used, in file order,
    // in the operator's language: "device 2 (Lobby): the id "A1" is not a
    // positive whole number".
    QStringList unusable;

    template <class Record>
    std::string Name(const Record& record) const
    {
        return names.substr(record.iName, record.iNameSize);
    }
};

// Reads a site file's JSON. Returns false with error set when the text is not
// JSON or has no "devices" array. An entry is unusable, and left out with a line
// in site.unusable, when it is no object, has no positive id, repeats an id, or
// holds a field of the wrong kind ("name" not text or longer than
// kMaxSiteNameLength characters, "type", "kind" or "index" not a whole number,
// "available" not true or false, "channels" not a list); a missing optional field
// takes its default. A channel of an unavailable device is unavailable. Logs
// nothing: what to do with unusable entries is the caller's rule.
bool ParseSite(const QByteArray& bytes, SiteData& site, QString& error);
// The same, releasing bytes as soon as they are parsed, so that the file's text
// and the records of a large site are not held at the same time.
bool ParseSite(QByteArray&& bytes, SiteData& site, QString& error);

// How many values the JSON text holds at most, counted without parsing it: every
// '[', '{' and ',' outside strings begins one, as the text itself may. The parsed
// form of a JSON text costs memory per value, whatever the file's size says, so a
// reader can refuse a text of too many values before parsing it.
qint64 CountJsonValues(const QByteArray& bytes);

}  // namespace SKVRLogic
