#pragma once

#include "schemes/model/TamsicCoreGlobal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTimeZone>
#include <QVector>

#include <cstdint>

// The wall clock of a time zone, for schedules written in local time.
//
// Schedules say "armed 08:00 to 18:00" on the clock on the wall, so a zone's
// clock changes are read by one rule, everywhere (evaluation, the next change,
// a local time typed in):
// - The hour that does not exist (clocks go forward, 02:00 -> 03:00): a time in
//   it, or a period boundary in it, takes effect when the clocks jump, at the
//   first moment after the gap (03:00 new time). A period lying wholly inside
//   the gap is never armed.
// - The hour that happens twice (clocks go back, 03:00 -> 02:00): it counts
//   once, on its first pass (summer time). A local time in it means the first
//   pass; boundaries in it take effect on the first pass only; during the
//   second pass the clock counts as standing still at the last second of the
//   first pass (02:59:59), so nothing changes until 03:00 comes round again.
// Wall positions are the local date and time written as seconds since
// 1970-01-01T00:00 (as if the wall clock were UTC); on the wall clock, seconds
// run on without gaps or repeats, so schedules can step through them freely.
namespace Schedule {

class TAMSIC_CORE_EXPORT ZoneClock
{
public:
    // The zone's offsets between fromUtc and toUtc (seconds since the epoch,
    // with two days' margin either side). An invalid zone is read as UTC.
    ZoneClock(const QTimeZone& zone, int64_t fromUtc, int64_t toUtc);

    const QTimeZone& Zone() const { return m_zone; }

    int OffsetAt(int64_t utc) const;
    // The wall position at utc, by the rule above.
    int64_t WallAt(int64_t utc) const;
    // The moment the wall clock reaches wall, by the rule above: the first pass
    // when it shows twice, the end of the gap when it never shows.
    int64_t InstantOf(int64_t wall) const;
    // When wall lies in a gap: true, with the wall position the clock jumps to.
    bool InGap(int64_t wall, int64_t* gapEndWall) const;

    // The zone named by an IANA id ("Europe/Berlin"); the system's zone for an
    // empty id, invalid for an id the system does not know.
    static QTimeZone ZoneNamed(const QString& strId);

    static int64_t WallOf(const QDate& date, int iSecond);
    static QDate DateOfWall(int64_t wall);
    static int SecondOfWall(int64_t wall);
    // The date and time of a moment on this zone's wall clock (its offset then),
    // without the repeated-hour rule: what a clock shows.
    QDateTime LocalDateTime(int64_t utc) const;

private:
    struct Segment
    {
        int64_t startUtc;  // the first segment reaches back without end
        int offset;
    };
    int SegmentAt(int64_t utc) const;
    int64_t SegmentEnd(int index) const;

    QTimeZone m_zone;
    QVector<Segment> m_segments;
};

}  // namespace Schedule
