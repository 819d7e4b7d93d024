#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>

// The event scheme page's rules that need no widget: where the tab buttons sit,
// how wide the alarm-input columns are, and the edits copy-to and device removal
// make to the page's scheme map.
namespace Tamsic::SchemePageRules {

// Neighbouring tab buttons overlap by this many pixels, so they read as tabs.
constexpr int TabOverlap = 14;
// The alarm-input tree's second column: room for the 16-pixel armed mark.
constexpr int AlarmInMarkColumnWidth = 28;

// Tab buttons of the given sizes, left to right from x 0, each standing on the
// bottom edge of a container iContainerHeight pixels high; each next one starts
// TabOverlap pixels before the previous one ends.
QVector<QRect> TabButtonGeometries(const QVector<QSize>& sizes, int iContainerHeight);

// The alarm-input tree's first column: the viewport less the mark column.
int AlarmInNameColumnWidth(int iViewportWidth);

// Copies the scheme of (strSource, type) onto (target, type) for every type and
// target, keys normalised by ToSchemeKey. A source scheme that is missing or at
// its defaults is not copied: the targets' records are removed instead. The
// source is never its own target. False when an id fails the normalisation: the
// copy ends there, keeping what it changed so far. An empty source changes nothing.
bool CopySchemes(AlarmSchemeMap& map, const QString& strSource, QList<QString> listTargets,
                 const QList<int>& listTypes);

// Whether the event source id has four fields and names the device in its first.
bool BelongsToDevice(const QString& strSource, int64_t iDevUniqueId);

// Removes every scheme whose source belongs to the device; the number removed.
int RemoveDeviceSchemes(AlarmSchemeMap& map, int64_t iDevUniqueId);

// Whether two maps hold the same schemes. A record at its defaults counts as an
// absent one: looking at an event adds such a record, and that is no edit.
bool SameSchemes(const AlarmSchemeMap& first, const AlarmSchemeMap& second);

}  // namespace Tamsic::SchemePageRules
