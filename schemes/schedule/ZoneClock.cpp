/*
 * Builds, for one span of UTC seconds, a sorted table of segments, each holding the UTC second an
 * offset begins and that offset, and answers every conversion by binary search in it. The
 * constructor fills the table once; its first segment reaches back without bound and later ones
 * are added only where the offset changes. WallAt maps a moment to its wall position, holding the
 * clock still during a repeated hour, while InstantOf and InGap go the other way, looking only at
 * segments near a guess. The static helpers convert between wall positions and a date with a
 * second of the day, without the table.
 */
#include "schemes/schedule/ZoneClock.h"

#include <algorithm>
#include <limits>

namespace Schedule {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMargin = 2 * kSecondsPerDay;
// QDate's Julian day of 1970-01-01.
constexpr int64_t kEpochJulianDay = 2440588;

int64_t FloorDiv(int64_t value, int64_t divisor)
{
    // Rounds toward minus infinity, unlike /: FloorDiv(-1, 86400) is -1, so wall -1 is 1969-12-31
    // at second 86399.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

QDateTime Utc(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

}  // namespace

ZoneClock::ZoneClock(const QTimeZone& zone, int64_t fromUtc, int64_t toUtc)
    : m_zone(zone.isValid() ? zone : QTimeZone(QByteArrayLiteral("UTC")))
{
    const int64_t from = fromUtc - kMargin;
    const int64_t to = std::max(fromUtc, toUtc) + kMargin;
    // Starting at the lowest int64_t makes SegmentAt find a segment for every moment.
    m_segments.append(Segment{std::numeric_limits<int64_t>::min(), m_zone.offsetFromUtc(Utc(from))});
    // A zone without transitions keeps its single segment.
    if (!m_zone.hasTransitions())
        return;
    const QTimeZone::OffsetDataList transitions = m_zone.transitions(Utc(from), Utc(to));
    for (const QTimeZone::OffsetData& transition : transitions) {
        const int64_t at = transition.atUtc.toSecsSinceEpoch();
        // Transitions at or before from are covered by the first segment, and those keeping the
        // offset add nothing, so each boundary changes the offset.
        if (at <= from || transition.offsetFromUtc == m_segments.last().offset)
            continue;
        m_segments.append(Segment{at, transition.offsetFromUtc});
    }
}

int ZoneClock::SegmentAt(int64_t utc) const
{
    // The last segment that starts at or before utc.
    const auto after = std::upper_bound(m_segments.cbegin(), m_segments.cend(), utc,
                                        [](int64_t value, const Segment& segment) {
                                            return value < segment.startUtc;
                                        });
    // Index of the segment before the first that starts after utc; the first segment's start keeps
    // it at 0 or more.
    return int(after - m_segments.cbegin()) - 1;
}

int64_t ZoneClock::SegmentEnd(int index) const
{
    // Exclusive end; the last segment runs on without end.
    return index + 1 < m_segments.size() ? m_segments.at(index + 1).startUtc
                                         : std::numeric_limits<int64_t>::max();
}

int ZoneClock::OffsetAt(int64_t utc) const
{
    return m_segments.at(std::max(0, SegmentAt(utc))).offset;
}

int64_t ZoneClock::WallAt(int64_t utc) const
{
    const int index = std::max(0, SegmentAt(utc));
    const Segment& segment = m_segments.at(index);
    const int64_t wall = utc + segment.offset;
    if (index > 0) {
        // Clocks went back at this segment's start: until they reach again the
        // time they showed then, the wall clock stands still.
        const Segment& before = m_segments.at(index - 1);
        // Example: +7200 becomes +3600 at 01:00 UTC, so firstPassEnd is wall 03:00. At 01:30 UTC
        // the wall reads 02:30, below 03:00, so 02:59:59 is returned.
        const int64_t firstPassEnd = segment.startUtc + before.offset;
        if (before.offset > segment.offset && wall < firstPassEnd)
            return firstPassEnd - 1;
    }
    return wall;
}

int64_t ZoneClock::InstantOf(int64_t wall) const
{
    // The segment the wall position would fall in with no offset at all; the
    // moment lies in it or close by, offsets being under a day.
    const int guess = std::max(0, SegmentAt(wall));
    const int first = std::max(0, guess - 2);
    const int last = std::min(int(m_segments.size()) - 1, guess + 2);
    // In a repeated hour both segments match; the loop runs upward, so the earlier one, the first
    // pass, wins.
    for (int i = first; i <= last; ++i) {
        const int64_t utc = wall - m_segments.at(i).offset;
        if (utc >= m_segments.at(i).startUtc && utc < SegmentEnd(i))
            return utc;
    }
    int64_t gapEnd = 0;
    for (int i = std::max(1, first); i <= last; ++i) {
        const Segment& segment = m_segments.at(i);
        const int previousOffset = m_segments.at(i - 1).offset;
        // Clocks went forward: +3600 becomes +7200 at 01:00 UTC, so wall 02:30 lies in [02:00,
        // 03:00) and the transition moment, showing 03:00, is returned.
        if (wall >= segment.startUtc + previousOffset && wall < segment.startUtc + segment.offset)
            return segment.startUtc;
        gapEnd = segment.startUtc;
    }
    // Not reached for a table that covers wall; the nearest transition is the best answer.
    return gapEnd != 0 ? gapEnd : wall - m_segments.at(guess).offset;
}

bool ZoneClock::InGap(int64_t wall, int64_t* gapEndWall) const
{
    const int guess = std::max(0, SegmentAt(wall));
    // Starts at 1 because a gap needs the segment before it.
    const int first = std::max(1, guess - 2);
    const int last = std::min(int(m_segments.size()) - 1, guess + 2);
    for (int i = first; i <= last; ++i) {
        const Segment& segment = m_segments.at(i);
        const int previousOffset = m_segments.at(i - 1).offset;
        if (wall >= segment.startUtc + previousOffset && wall < segment.startUtc + segment.offset) {
            if (gapEndWall)
                *gapEndWall = segment.startUtc + segment.offset;
            return true;
        }
    }
    return false;
}

QTimeZone ZoneClock::ZoneNamed(const QString& strId)
{
    const QString id = strId.trimmed();
    if (id.isEmpty())
        return QTimeZone::systemTimeZone();
    return QTimeZone(id.toUtf8());
}

int64_t ZoneClock::WallOf(const QDate& date, int iSecond)
{
    // Example: 1970-01-02 with iSecond 3600 gives 86400 + 3600 = 90000.
    return (date.toJulianDay() - kEpochJulianDay) * kSecondsPerDay + iSecond;
}

QDate ZoneClock::DateOfWall(int64_t wall)
{
    return QDate::fromJulianDay(FloorDiv(wall, kSecondsPerDay) + kEpochJulianDay);
}

int ZoneClock::SecondOfWall(int64_t wall)
{
    // Always 0 to 86399, negative walls included, thanks to FloorDiv.
    return int(wall - FloorDiv(wall, kSecondsPerDay) * kSecondsPerDay);
}

QDateTime ZoneClock::LocalDateTime(int64_t utc) const
{
    // The offset is applied plainly, so the second pass of a repeated hour shows its real time.
    const int64_t wall = utc + OffsetAt(utc);
    return QDateTime(DateOfWall(wall), QTime(0, 0).addSecs(SecondOfWall(wall)), Qt::OffsetFromUTC,
                     OffsetAt(utc));
}

}  // namespace Schedule
