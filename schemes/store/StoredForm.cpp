/*
 * Turns an alarm record into what a store reads back after saving it. The split windows past the
 * layout's count are reset to the cleared window, and video links whose window id falls outside 0
 * to SplitCount−1 are dropped. Periods failing IsReadablePeriod are removed from each day. Alarm
 * outputs and doors listed twice collapse into one entry at the first place, holding the last
 * values; door ids are first rewritten as their decimal value.
 */
#include "schemes/store/StoredForm.h"

#include <QtGlobal>

namespace StoredForm {

int64_t DoorIdValue(const QString& strDoorId)
{
    // Gives 0 when the text is not a number: "07" gives 7, "x" gives 0.
    return strDoorId.toLongLong();
}

int LayoutWindows(const AlarmVideoLink& videoLink)
{
    // 64-bit, so that a huge or negative layout cannot overflow.
    const int64_t windows = int64_t(videoLink.SplitCloum) * int64_t(videoLink.SplitRow);
    // A 10×10 layout gives 64; a −2×3 layout gives 0.
    return int(qBound<int64_t>(0, windows, AlarmVideoLink::MaxWindows));
}

AlarmSplitWindow ClearedWindow()
{
    return AlarmSplitWindow{false, 0, 0, 0, 0, 0};
}

bool IsReadablePeriod(int64_t iDay, int64_t iBegin, int64_t iEnd)
{
    return iDay >= 1 && iDay <= AlarmDefenceTime::DaysPerWeek && iBegin >= 0 && iEnd >= 0 && iBegin <= iEnd;
}

AlarmInfo Of(const AlarmInfo& info)
{
    AlarmInfo stored = info;
    AlarmVideoLink& video = stored.videoLink;
    for (int i = LayoutWindows(video); i < AlarmVideoLink::MaxWindows; ++i)
        video.windows[size_t(i)] = ClearedWindow();
    for (auto it = video.videoLinks.begin(); it != video.videoLinks.end();) {
        // Video links are kept against SplitCount, not against the rows × columns count.
        if (it.key() < 0 || it.key() >= video.SplitCount)
            it = video.videoLinks.erase(it);
        else
            ++it;
    }
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day) {
        AlarmDefenceTime_t& periods = stored.defenceTimes[size_t(day)];
        // Walks backwards so that removeAt does not shift entries not yet checked. The day goes in
        // as day + 1 because IsReadablePeriod takes 1 to 7.
        for (int i = periods.size() - 1; i >= 0; --i)
            if (!IsReadablePeriod(day + 1, periods.at(i).first, periods.at(i).second))
                periods.removeAt(i);
    }
    stored.alarmOutLinks.clear();
    for (const AlarmOutLink& link : info.alarmOutLinks) {
        bool bMerged = false;
        for (AlarmOutLink& kept : stored.alarmOutLinks)
            if (kept.strLinkAlarmID == link.strLinkAlarmID) {
                kept = link;
                bMerged = true;
            }
        if (!bMerged)
            stored.alarmOutLinks.append(link);
    }
    stored.doorLinks.clear();
    for (const AlarmDoorLink& link : info.doorLinks) {
        // Door ids are normalized before they are compared, so "07" and "7" merge as "7".
        const AlarmDoorLink read{QString::number(DoorIdValue(link.strLinkDoorID)), link.bAlwaysOpen};
        bool bMerged = false;
        for (AlarmDoorLink& kept : stored.doorLinks)
            if (kept.strLinkDoorID == read.strLinkDoorID) {
                kept = read;
                bMerged = true;
            }
        if (!bMerged)
            stored.doorLinks.append(read);
    }
    return stored;
}

}  // namespace StoredForm
