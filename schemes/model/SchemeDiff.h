#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QString>

#include <functional>

// What a change did to a scheme, in words, for the audit trail: "armed;
// Monday 08:00–18:00 added; alarm output Lobby Siren added". Translated with the
// context "SchemeDiff"; the schemes themselves are described by SchemeSummary.
namespace SchemeDiff {

// Turns an alarm output link id into the name the operator knows.
using OutputNamer = std::function<QString(const QString& strLinkAlarmID)>;

// The change from before to after; null stands for no record: "added: ..." and
// "removed (was: ...)". Parts the page does not edit (door links, the video
// wall) are named, not detailed. "no change" when the two hold the same
// (SchemeCompare). Without a namer, outputs are named by their ids.
TAMSIC_CORE_EXPORT QString ChangeText(const AlarmInfo* before, const AlarmInfo* after,
                                      const OutputNamer& outputName = OutputNamer());

}  // namespace SchemeDiff
