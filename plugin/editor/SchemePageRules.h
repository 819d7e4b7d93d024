#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QList>
#include <QSet>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

#include <cstdint>

// The event scheme page's rules that need no widget: where the tab buttons sit,
// how wide the alarm-input columns are, and which tree nodes hold changes.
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

// The device tree's nodes that hold changed schemes: every device with a changed
// scheme of its own, its doors or its alarm inputs, and every door channel with
// a changed scheme.
struct ChangedNodes
{
    QSet<int64_t> devices;
    QSet<int64_t> doors;
};
ChangedNodes ChangedNodesOf(const QList<AlarmSchemeKey>& changedKeys);

}  // namespace Tamsic::SchemePageRules
