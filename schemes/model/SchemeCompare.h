#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/TamsicCoreGlobal.h"

// When two schemes count as the same. A scheme left at its defaults is the same
// as no scheme at all: looking at an event adds such a record, and that is no
// edit. Split windows outside the layout are no part of a scheme: the store
// reads them back zeroed.
namespace SchemeCompare {

// Whether the record is at its defaults (windows outside the layout ignored).
TAMSIC_CORE_EXPORT bool IsDefaultScheme(const AlarmInfo& info);

// Whether two schemes hold the same; null stands for no record (the defaults).
TAMSIC_CORE_EXPORT bool SameScheme(const AlarmInfo* first, const AlarmInfo* second);

}  // namespace SchemeCompare
