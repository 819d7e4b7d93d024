#include "plugin/editor/SchemePageRules.h"

#include "schemes/model/EventSource.h"


namespace Tamsic::SchemePageRules {

QVector<QRect> TabButtonGeometries(const QVector<QSize>& sizes, int iContainerHeight)
{
    QVector<QRect> geometries;
    geometries.reserve(sizes.size());
    int iX = 0;
    for (const QSize& size : sizes) {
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
    QStringList fields;
    for (const AlarmSchemeKey& key : changedKeys) {
        if (!EventSource::SplitId(key.first, fields))
            continue;
        nodes.devices.insert(fields.at(0).toLongLong());
        // A door channel: "%1$1$0$%2" with a channel id, not the device form's -1.
        bool bChannel = false;
        const int64_t iChannel = fields.at(3).toLongLong(&bChannel);
        if (fields.at(1) == QLatin1String("1") && fields.at(2) == QLatin1String("0") && bChannel &&
            iChannel > 0)
            nodes.doors.insert(iChannel);
    }
    return nodes;
}

}  // namespace Tamsic::SchemePageRules
