/*
 * Pure geometry and set helpers for the scheme page, computed from sizes and keys without touching
 * any widget.
 */
#include "plugin/editor/SchemePageRules.h"

#include "schemes/model/EventSource.h"


namespace Tamsic::SchemePageRules {

QVector<QRect> TabButtonGeometries(const QVector<QSize>& sizes, int iContainerHeight)
{
    QVector<QRect> geometries;
    geometries.reserve(sizes.size());
    int iX = 0;
    for (const QSize& size : sizes) {
        // Example: sizes 100x30 then 80x24 in a 40-pixel container give (0,10,100,30) and
        // (86,16,80,24).
        geometries << QRect(iX, iContainerHeight - size.height(), size.width(), size.height());
        iX += size.width() - TabOverlap;
    }
    return geometries;
}

int AlarmInNameColumnWidth(int iViewportWidth)
{
    return iViewportWidth - AlarmInMarkColumnWidth;
}

ChangedNodes ChangedNodesOf(const QList<AlarmSchemeKey>& changedKeys)
{
    ChangedNodes nodes;
    EventSourceId id;
    for (const AlarmSchemeKey& key : changedKeys) {
        // Keys whose source does not parse are skipped; each parsed key marks its device, and a
        // door key also marks its channel.
        if (!EventSourceId::parse(key.first, id))
            continue;
        nodes.devices.insert(id.deviceId);
        if (id.isDoor())
            nodes.doors.insert(id.channelId);
    }
    return nodes;
}

}  // namespace Tamsic::SchemePageRules
