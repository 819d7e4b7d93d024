#pragma once

#include <SKVR/IDeviceManager.h>

#include <QByteArray>
#include <QString>

#include <vector>

namespace SKVRLogic {

struct SiteData
{
    std::vector<DeviceInfo> devices;    // in file order
    std::vector<ChannelInfo> channels;  // in file order
};

// Reads a site file's JSON. Returns false with error set when the text is not
// JSON or has no "devices" array; unusable entries are skipped with a log line.
// A channel of an unavailable device is unavailable.
bool ParseSite(const QByteArray& bytes, SiteData& site, QString& error);

}  // namespace SKVRLogic
