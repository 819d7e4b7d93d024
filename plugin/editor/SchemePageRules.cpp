#include "plugin/editor/SchemePageRules.h"

#include "plugin/model/EventSource.h"

#include <Ostrel/AlarmSchemeCommon.h>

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

bool CopySchemes(AlarmSchemeMap& map, const QString& strSource, QList<QString> listTargets,
                 const QList<int>& listTypes)
{
    if (strSource.isEmpty())
        return true;
    listTargets.removeAll(strSource);
    for (int iType : listTypes) {
        AlarmSchemeKey sourceKey;
        if (!ToSchemeKey(strSource, iType, sourceKey))
            return false;
        const auto source = map.constFind(sourceKey);
        const bool bCopyable =
            source != map.constEnd() && !AlarmSchemeCommon::IsAlarmInfoDefault(&source.value());
        // A copy of the record, not a reference: inserting into the map may move it.
        const AlarmInfo record = bCopyable ? source.value() : AlarmInfo();
        for (const QString& strTarget : qAsConst(listTargets)) {
            AlarmSchemeKey targetKey;
            if (!ToSchemeKey(strTarget, iType, targetKey))
                return false;
            if (bCopyable)
                map[targetKey] = record;
            else
                map.remove(targetKey);
        }
    }
    return true;
}

bool BelongsToDevice(const QString& strSource, int64_t iDevUniqueId)
{
    int64_t iDevice = 0;
    return EventSource::DeviceOf(strSource, iDevice) && iDevice == iDevUniqueId;
}

int RemoveDeviceSchemes(AlarmSchemeMap& map, int64_t iDevUniqueId)
{
    int iRemoved = 0;
    for (auto it = map.begin(); it != map.end();) {
        if (BelongsToDevice(it.key().first, iDevUniqueId)) {
            it = map.erase(it);
            ++iRemoved;
        } else {
            ++it;
        }
    }
    return iRemoved;
}

namespace {

// Every record of first matches second's, an absent one counting as default.
bool Covers(const AlarmSchemeMap& first, const AlarmSchemeMap& second)
{
    for (auto it = first.constBegin(); it != first.constEnd(); ++it) {
        const auto other = second.constFind(it.key());
        if (other == second.constEnd()) {
            if (!AlarmSchemeCommon::IsAlarmInfoDefault(&it.value()))
                return false;
        } else if (!(it.value() == other.value()) &&
                   !(AlarmSchemeCommon::IsAlarmInfoDefault(&it.value()) &&
                     AlarmSchemeCommon::IsAlarmInfoDefault(&other.value()))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SameSchemes(const AlarmSchemeMap& first, const AlarmSchemeMap& second)
{
    return Covers(first, second) && Covers(second, first);
}

}  // namespace Tamsic::SchemePageRules
