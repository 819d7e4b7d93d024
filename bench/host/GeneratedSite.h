#pragma once

#include <QByteArray>
#include <QStringList>

namespace kovara::bench {

// A generated site file: controllers 1..iDevices (every tenth offline), each with
// 4 doors, 2 alarm inputs and 2 alarm outputs; the channels of controller d have the
// ids d*100 + 1..8. With bLongNames each controller's name is iLongName characters
// long, as a site exported with descriptions in the name field would have them.
struct SiteShape
{
    int iDevices = 10000;
    bool bLongNames = false;
    bool bLongChannelNames = false;
    int iLongName = 3000;
};

// Reads the site options at args[i] (--devices N, --name-length L, --long-names,
// --long-channel-names) into shape, moving i past a value; false for any other.
inline bool TakeSiteOption(const QStringList& args, int& i, SiteShape& shape)
{
    if (args[i] == QLatin1String("--devices") && i + 1 < args.size())
        shape.iDevices = qMax(1, args[++i].toInt());
    else if (args[i] == QLatin1String("--name-length") && i + 1 < args.size())
        shape.iLongName = qMax(1, args[++i].toInt());
    else if (args[i] == QLatin1String("--long-names"))
        shape.bLongNames = true;
    else if (args[i] == QLatin1String("--long-channel-names"))
        shape.bLongChannelNames = true;
    else
        return false;
    return true;
}

inline QByteArray GeneratedSiteJson(const SiteShape& shape)
{
    const auto name = [&](const QByteArray& base, bool bLong) {
        if (!bLong || base.size() >= shape.iLongName)
            return base;
        QByteArray padded = base + " -";
        static const QByteArray filler(" building west wing floor 3 corridor B");
        while (padded.size() < shape.iLongName)
            padded += filler;
        padded.truncate(shape.iLongName);
        return padded;
    };
    QByteArray json;
    json.reserve(shape.iDevices * (shape.bLongNames ? shape.iLongName + 800 : 800));
    json += "{\"devices\": [\n";
    for (int d = 1; d <= shape.iDevices; ++d) {
        const QByteArray id = QByteArray::number(d);
        json += "{\"id\": " + id + ", \"name\": \"" + name("Controller " + id, shape.bLongNames)
                + "\", \"type\": 12, \"available\": " + (d % 10 == 0 ? "false" : "true")
                + ", \"channels\": [";
        const struct { const char* name; int kind; int count; } groups[] = {
            {"Door", 6, 4}, {"Input", 3, 2}, {"Output", 4, 2}};
        int slot = 1;
        for (const auto& group : groups) {
            for (int i = 0; i < group.count; ++i, ++slot) {
                const QByteArray channelName =
                    name(QByteArray(group.name) + ' ' + id + '-' + QByteArray::number(i + 1),
                         shape.bLongChannelNames);
                json += (slot > 1 ? ", " : "") + QByteArray("{\"id\": ")
                        + QByteArray::number(qint64(d) * 100 + slot) + ", \"name\": \"" + channelName
                        + "\", \"index\": " + QByteArray::number(i)
                        + ", \"kind\": " + QByteArray::number(group.kind) + "}";
            }
        }
        json += d < shape.iDevices ? "]},\n" : "]}\n";
    }
    json += "]}\n";
    return json;
}

}  // namespace kovara::bench
