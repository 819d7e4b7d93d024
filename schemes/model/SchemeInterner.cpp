/*
 * Deduplicates scheme records by hashing each one into a bucket of candidates and comparing the
 * candidates with ==. Intern and Adopt both look up the bucket for HashScheme of the record and
 * return an equal record if one is already there. Otherwise they append the new record to the
 * bucket and count it. Intern also swaps each day list for an equal one seen before, so that list
 * data is shared too.
 */
#include "schemes/model/SchemeInterner.h"

#include <QHashFunctions>

namespace {

size_t Mix(size_t seed, size_t value)
{
    // The combiner of boost's hash_combine.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

size_t HashScheme(const AlarmInfo& info)
{
    // The four flags fill the low four bits of the seed before any list is mixed in.
    size_t seed = (size_t(info.bOpen) << 0) | (size_t(info.bOpenSound) << 1) |
                  (size_t(info.bEmapTwinkle) << 2) | (size_t(info.bSendEmail) << 3);
    for (const AlarmDefenceTime_t& day : info.defenceTimes) {
        // Mixing in each day's length first separates a period at the end of one day from the same
        // period at the start of the next.
        seed = Mix(seed, size_t(day.size()));
        for (const QPair<int, int>& period : day)
            seed = Mix(seed, (size_t(uint32_t(period.first)) << 32) | uint32_t(period.second));
    }
    for (const AlarmOutLink& link : info.alarmOutLinks)
        seed = Mix(seed, qHash(link.strLinkAlarmID) ^ size_t(link.Time) ^ (size_t(link.bAutoOpen) << 40));
    for (const AlarmDoorLink& link : info.doorLinks)
        seed = Mix(seed, qHash(link.strLinkDoorID) ^ size_t(link.bAlwaysOpen));
    const AlarmVideoLink& video = info.videoLink;
    seed = Mix(seed, size_t(video.SplitRow) ^ (size_t(video.SplitCloum) << 16) ^ (size_t(video.SplitCount) << 32));
    for (const AlarmSplitWindow& window : video.windows)
        seed = Mix(Mix(seed, size_t(window.bEnable) ^ (size_t(uint32_t(window.iCombine)) << 1)),
                   (size_t(uint32_t(window.X1)) << 32 | uint32_t(window.Y1)) ^
                       ((size_t(uint32_t(window.X2)) << 32 | uint32_t(window.Y2)) * 31));
    for (auto it = video.videoLinks.cbegin(); it != video.videoLinks.cend(); ++it)
        seed = Mix(seed, size_t(it.key()) ^ qHash(it->strLinkDevID) ^ size_t(it->Time));
    return seed;
}

SchemeRecord SchemeInterner::Known(const QVector<SchemeRecord>& same, const AlarmInfo& info)
{
    for (const SchemeRecord& record : same)
        if (*record == info)
            return record;
    return nullptr;
}

SchemeRecord SchemeInterner::Intern(AlarmInfo&& info)
{
    // Equal records hash alike, so an equal record can only be in this bucket. Different records
    // whose hashes collide share the bucket and are told apart by Known.
    QVector<SchemeRecord>& same = m_records[HashScheme(info)];
    if (SchemeRecord known = Known(same, info))
        return known;
    // A day seen before shares that list's data instead of holding its own.
    for (AlarmDefenceTime_t& day : info.defenceTimes) {
        const auto found = m_days.constFind(day);
        if (found != m_days.cend())
            day = found.value();
        else
            m_days.insert(day, day);
    }
    auto record = std::make_shared<const AlarmInfo>(std::move(info));
    same.append(record);
    // m_count grows only when a record is appended, so it is the number of distinct records held.
    ++m_count;
    return record;
}

SchemeRecord SchemeInterner::Adopt(const SchemeRecord& record)
{
    QVector<SchemeRecord>& same = m_records[HashScheme(*record)];
    if (SchemeRecord known = Known(same, *record))
        return known;
    same.append(record);
    ++m_count;
    return record;
}
