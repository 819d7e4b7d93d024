#pragma once

#include <SKVR/IDeviceManager.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace SKVRLogic {

struct SiteData
{
    std::vector<DeviceInfo> devices;    // in file order
    std::vector<ChannelInfo> channels;  // in file order
    // One line per entry left out because it could not be used, in file order,
    // in the operator's language: "device 2 (Lobby): the id "A1" is not a
    // positive whole number".
    QStringList unusable;
};

// Reads a site file's JSON. Returns false with error set when the text is not
// JSON or has no "devices" array. An entry is unusable, and left out with a line
// in site.unusable, when it is no object, has no positive id, repeats an id, or
// holds a field of the wrong kind ("name" not text, "type", "kind" or "index" not
// a whole number, "available" not true or false, "channels" not a list); a
// missing optional field takes its default. A channel of an unavailable device is
// unavailable. Logs nothing: what to do with unusable entries is the caller's rule.
bool ParseSite(const QByteArray& bytes, SiteData& site, QString& error);

}  // namespace SKVRLogic
