/*
 * Decides whether two schemes are equal. Plain record equality is tried first; only if it fails
 * are copies compared, with their split windows beyond the layout reset to defaults. SameScheme
 * treats a null pointer as the default record.
 */
#include "schemes/model/SchemeCompare.h"

#include <QtGlobal>

namespace SchemeCompare {

namespace {

// Copies only when some window outside the layout differs from the default, so
// comparing ordinary records costs no copy.
bool UnusedWindowsAreDefault(const AlarmVideoLink& link, qint64& used)
{
    // The used count is rows times columns, clamped to 0..MaxWindows. Example: a 2x3 layout uses
    // windows 0 to 5. A negative product counts as none used, so every window must then be at its
    // defaults.
    used = qBound<qint64>(0, qint64(link.SplitRow) * link.SplitCloum, AlarmVideoLink::MaxWindows);
    const AlarmSplitWindow fresh;
    for (qint64 i = used; i < AlarmVideoLink::MaxWindows; ++i)
        if (link.windows[size_t(i)] != fresh)
            return false;
    return true;
}

AlarmInfo WithoutUnusedWindows(const AlarmInfo& info)
{
    AlarmInfo copy = info;
    qint64 used = 0;
    UnusedWindowsAreDefault(copy.videoLink, used);
    for (qint64 i = used; i < AlarmVideoLink::MaxWindows; ++i)
        copy.videoLink.windows[size_t(i)] = AlarmSplitWindow();
    return copy;
}

bool SameRecords(const AlarmInfo& first, const AlarmInfo& second)
{
    if (first == second)
        return true;
    return WithoutUnusedWindows(first) == WithoutUnusedWindows(second);
}

}  // namespace

bool IsDefaultScheme(const AlarmInfo& info)
{
    static const AlarmInfo defaults;
    return SameRecords(info, defaults);
}

bool SameScheme(const AlarmInfo* first, const AlarmInfo* second)
{
    // The same pointer, including both null, counts as the same scheme without either being read.
    if (first == second)
        return true;
    if (!first)
        return IsDefaultScheme(*second);
    if (!second)
        return IsDefaultScheme(*first);
    return SameRecords(*first, *second);
}

}  // namespace SchemeCompare
