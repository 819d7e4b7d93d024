#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <cstdint>

// What the scheme stores keep of a record: a record saved and read back is its
// stored form. Both stores keep the same: split windows outside the layout read
// back zeroed, video links only for the windows the layout counts, periods only
// where they begin no later than they end, a door (by its number) or an alarm
// output listed twice as one entry at its first place with its last values.
namespace StoredForm {

// A door id as the stores keep it: its decimal value, 0 when it is not a number.
TAMSIC_CORE_EXPORT int64_t DoorIdValue(const QString& strDoorId);

// The split windows that exist in a layout (rows × columns, at most 64).
TAMSIC_CORE_EXPORT int LayoutWindows(const AlarmVideoLink& videoLink);

// The window every window outside the layout reads back as.
TAMSIC_CORE_EXPORT AlarmSplitWindow ClearedWindow();

// Whether a stored period is read back.
TAMSIC_CORE_EXPORT bool IsReadablePeriod(int64_t iDay, int64_t iBegin, int64_t iEnd);

// The record as a store reads it back after saving it.
TAMSIC_CORE_EXPORT AlarmInfo Of(const AlarmInfo& info);

}  // namespace StoredForm
