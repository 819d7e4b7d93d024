#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QString>
#include <QStringList>

#include <cstdint>

// Names the operator reads for what the page edits: the device and channel names
// of the device manager, the event names of the shared services.
namespace Tamsic::SchemeNames {

// "Main Entrance › Front Door" for a door or an alarm input, "Main Entrance" for
// a device; the id itself when the device manager does not know it.
QString SourceName(const QString& strSource);
// "Main Entrance › Lobby Siren" for an alarm output link id; the id itself when
// the device manager does not know the output.
QString OutputName(const QString& strLinkAlarmID);
// The event type's display name.
QString EventName(int32_t iType);
// "Door Forced Open on Main Entrance › Front Door".
QString KeyName(const AlarmSchemeKey& key);
// The first few keys' names, then "and N more".
QString KeyList(const QList<AlarmSchemeKey>& keys, int iShown = 4);

}  // namespace Tamsic::SchemeNames
