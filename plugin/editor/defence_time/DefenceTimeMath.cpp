/*
 * Converts between seconds and pixels on a day bar, snaps seconds to the 900-second grid, and
 * turns mouse drags and key edits into a day's new periods. An edit runs in a fixed order:
 * SnappedRange widens the drag to whole cells, EraseRange or UniteRange yields a flat boundary
 * list, ExceedsPeriodLimit checks its length, and PeriodsFromBoundaries pairs it before
 * EditPeriods reports the outcome. The keyboard path (MoveCursor, KeyRange, KeyEditDrag) ends in a
 * DragState of the same shape a mouse drag gives. The remaining functions place ruler ticks and
 * labels and read a day index from an object name, and no function keeps state between calls.
 */
#include "plugin/editor/defence_time/DefenceTimeMath.h"

#include <QMap>

#include <algorithm>

namespace Tamsic::DefenceTimeMath {

int SecondToPixel(int iSecond, int iWidth)
{
    if (iWidth <= 0 || iSecond < 0)
        return 0;
    if (iSecond > DayLastSecond)
        return iWidth;
    // Multiplying before dividing truncates only once, and since iSecond is at most DayLastSecond
    // here, the result lies in 0..iWidth.
    return iSecond * iWidth / DayLastSecond;
}

int PixelToSecond(int iX, int iWidth)
{
    if (iWidth <= 0 || iX < 0)
        return 0;
    if (iX > iWidth)
        return DayLastSecond;
    // This is the inverse of SecondToPixel, so pixel iWidth maps to DayLastSecond; truncation can
    // make a round trip land a few seconds lower.
    return DayLastSecond * iX / iWidth;
}

int SnapDown(int iSecond)
{
    if (iSecond <= 0)
        return 0;
    // Example: 1000 gives 1000 / 900 * 900 = 900, and the min keeps a value past the day at
    // DayLastSecond.
    return std::min(iSecond / GridSeconds * GridSeconds, DayLastSecond);
}

int SnapUp(int iSecond)
{
    if (iSecond <= 0)
        return 0;
    const int down = iSecond / GridSeconds * GridSeconds;
    // Example: 1000 has down 900, which differs, so the result is 1800; 1800 stays 1800; a next
    // grid line past the day is capped at DayLastSecond.
    return std::min(down == iSecond ? iSecond : down + GridSeconds, DayLastSecond);
}

SecondRange SnappedRange(int iAnchor, int iPosition)
{
    // Example: anchor 2000 and position 500 give {SnapDown(500), SnapUp(2000)} = {0, 2700}.
    return {SnapDown(std::min(iAnchor, iPosition)), SnapUp(std::max(iAnchor, iPosition))};
}

bool IsSecondArmed(const AlarmDefenceTime_t& periods, int iSecond)
{
    return std::any_of(periods.cbegin(), periods.cend(), [iSecond](const QPair<int, int>& p) {
        // Both bounds are inclusive, so a pointer exactly on a period's closing grid line still
        // starts an erasing drag.
        return SnapDown(p.first) <= iSecond && iSecond <= SnapUp(p.second);
    });
}

QList<int> EraseRange(const AlarmDefenceTime_t& periods, int iLo, int iHi)
{
    QList<int> boundaries;
    for (const QPair<int, int>& period : periods) {
        const int s = period.first;
        const int e = period.second;
        // A period that only touches the range (ends at iLo or starts at iHi) is kept whole;
        // ascending input yields ascending boundaries.
        if (s >= iHi || e <= iLo) {
            boundaries << s << e;
        } else if (s < iLo && e > iHi) {
            // Example: period (0, 3600) erased over [900, 1800] leaves 0, 900, 1800, 3600.
            boundaries << s << iLo << iHi << e;
        } else if (s < iLo) {
            boundaries << s << iLo;
        } else if (e > iHi) {
            boundaries << iHi << e;
        }
        // Otherwise the period lies inside the erased range and goes.
    }
    return boundaries;
}

QList<int> UniteRange(const AlarmDefenceTime_t& periods, int iLo, int iHi)
{
    // The new range joins the stored periods as one more period, so the walk merges it with every
    // period it overlaps or touches.
    AlarmDefenceTime_t all = periods;
    all.append(qMakePair(iLo, iHi));
    return MergeByBoundaryCount(all);
}

QList<int> MergeByBoundaryCount(const AlarmDefenceTime_t& periods)
{
    // A map keeps the seconds ascending; a second whose counts cancel out (one
    // period ending where the next starts) stays in it, which is what joins them.
    QMap<int, int> counts;
    for (const QPair<int, int>& period : periods) {
        counts[period.first] += 1;
        counts[period.second] -= 1;
    }
    QList<int> boundaries;
    int sum = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const int before = sum;
        // Example: (0,900) and (900,1800) give counts {0:+1, 900:0, 1800:-1}; 0 opens, 900 leaves
        // the sum at 1, 1800 closes, so the result is 0, 1800.
        if (before == 0)
            boundaries << it.key();
        sum += it.value();
        if (sum == 0 && before != 0)
            boundaries << it.key();
    }
    return boundaries;
}

bool ExceedsPeriodLimit(const QList<int>& boundaries)
{
    // Each period contributes two boundaries, so the limit is on twice MaxPeriods.
    return boundaries.size() > 2 * MaxPeriods;
}

bool PeriodsFromBoundaries(const QList<int>& boundaries, AlarmDefenceTime_t& out)
{
    out.clear();
    if (boundaries.size() % 2 != 0)
        return false;
    for (int i = 0; i < boundaries.size(); i += 2)
        out.append(qMakePair(boundaries.at(i), boundaries.at(i + 1)));
    return true;
}

EditOutcome EditPeriods(const AlarmDefenceTime_t& periods, const DragState& drag,
                        AlarmDefenceTime_t& result)
{
    const SecondRange range = SnappedRange(drag.iAnchor, drag.iPosition);
    // Only a press and release on one grid line collapse the range; a click inside a cell (1000 to
    // 1000) still covers 900 to 1800.
    if (range.iLo == range.iHi)
        return EditOutcome::Unchanged;
    const QList<int> boundaries = drag.bErase ? EraseRange(periods, range.iLo, range.iHi)
                                              : UniteRange(periods, range.iLo, range.iHi);
    // The limit is checked before pairing, so an overlong odd list reports TooManyPeriods; result
    // is left as it was for every outcome but Changed.
    if (ExceedsPeriodLimit(boundaries))
        return EditOutcome::TooManyPeriods;
    AlarmDefenceTime_t paired;
    if (!PeriodsFromBoundaries(boundaries, paired))
        return EditOutcome::OddBoundaries;
    result = paired;
    return EditOutcome::Changed;
}

KeyCursor MoveCursor(KeyCursor cursor, CursorMove move, bool bExtend)
{
    // The first Shift move fixes the anchor at the current line; later Shift moves keep it.
    if (bExtend && cursor.iAnchor < 0)
        cursor.iAnchor = cursor.iCell;
    if (!bExtend)
        cursor.iAnchor = -1;
    switch (move) {
    case CursorMove::Left:
        cursor.iCell = std::max(0, cursor.iCell - 1);
        break;
    case CursorMove::Right:
        // Lines run 0..CellsPerDay inclusive, so the cursor can stand on the line after the last
        // cell.
        cursor.iCell = std::min(CellsPerDay, cursor.iCell + 1);
        break;
    case CursorMove::Home:
        cursor.iCell = 0;
        break;
    case CursorMove::End:
        cursor.iCell = CellsPerDay;
        break;
    }
    return cursor;
}

int CellSecond(int iCell)
{
    return std::min(std::max(iCell, 0) * GridSeconds, DayLastSecond);
}

int CellOfSecond(int iSecond)
{
    // A second at or past the day's last second adds one line, so it maps to the line
    // CellSecond(CellsPerDay) returns.
    return SnapDown(iSecond) / GridSeconds + (iSecond >= DayLastSecond ? 1 : 0);
}

SecondRange KeyRange(const KeyCursor& cursor)
{
    // Example: cursor 4 with no selection gives {3600, 4500}; on line CellsPerDay it takes the
    // cell before instead.
    if (cursor.iAnchor >= 0 && cursor.iAnchor != cursor.iCell)
        return {CellSecond(std::min(cursor.iAnchor, cursor.iCell)),
                CellSecond(std::max(cursor.iAnchor, cursor.iCell))};
    if (cursor.iCell >= CellsPerDay)
        return {CellSecond(CellsPerDay - 1), CellSecond(CellsPerDay)};
    return {CellSecond(cursor.iCell), CellSecond(cursor.iCell + 1)};
}

bool IsRangeArmed(const AlarmDefenceTime_t& periods, int iLo, int iHi)
{
    // Cells covered by touching periods count as one stretch.
    AlarmDefenceTime_t cells;
    for (const QPair<int, int>& period : periods)
        cells.append(qMakePair(SnapDown(period.first), SnapUp(period.second)));
    const QList<int> merged = MergeByBoundaryCount(cells);
    // The range must fit inside one merged stretch; a range partly armed or spanning a gap is not
    // armed throughout.
    for (int i = 0; i + 1 < merged.size(); i += 2)
        if (merged.at(i) <= iLo && iHi <= merged.at(i + 1))
            return true;
    return false;
}

DragState KeyEditDrag(const AlarmDefenceTime_t& periods, const KeyCursor& cursor, KeyEdit edit)
{
    const SecondRange range = KeyRange(cursor);
    DragState drag;
    drag.iAnchor = range.iLo;
    drag.iPosition = range.iHi;
    // Toggle erases only a range armed throughout; a partly armed range is drawn, which fills its
    // gaps.
    drag.bErase = edit == KeyEdit::Disarm || IsRangeArmed(periods, range.iLo, range.iHi);
    return drag;
}

int BarHourLineX(int iHour, int iWidth)
{
    const int x = iHour * iWidth / HoursPerDay;
    // Example: hour 24 gives x = W, which is pulled in to W - 1.
    return x == iWidth ? iWidth - 1 : x;
}

int RulerHourTickX(int iHour, int iBarWidth)
{
    return BarHourLineX(iHour, iBarWidth) + RulerMargin / 2;
}

int RulerHalfHourTickX(int iHalfHour, int iBarWidth)
{
    // Tick k sits at (2k + 1) / 48 of the bar; for k = 0 on a 480-pixel bar that is 10, plus 10 of
    // margin, so 20.
    return (2 * iHalfHour + 1) * iBarWidth / (2 * HoursPerDay) + RulerMargin / 2;
}

int RulerLabelX(int iHour, int iBarWidth, int iTextWidth)
{
    const int centre = iHour * iBarWidth / HoursPerDay + RulerMargin / 2;
    int x = centre - iTextWidth / 2;
    if (x < 0)
        x = 0;
    // The left clamp runs first, then the right one, keeping the label inside 0..RulerMargin + bar
    // width.
    if (x + iTextWidth > RulerMargin + iBarWidth)
        x = RulerMargin + iBarWidth - iTextWidth;
    return x;
}

int RulerLabelStep(int iBarWidth, int iTextWidth)
{
    constexpr int kGap = 4;
    for (int step : {1, 2, 3, 4, 6, 12}) {
        // Label centres lie step hours apart; two half labels and a gap must fit.
        if (step * iBarWidth / HoursPerDay >= iTextWidth + kGap)
            return step;
    }
    // When no step fits, labels are still written every 12 hours.
    return 12;
}

int DayIndexFromObjectName(const QString& strName)
{
    if (strName.isEmpty())
        return -1;
    // Example: "editor3" gives 3; a non-digit gives -1 from digitValue and so -1 here.
    const int digit = strName.back().digitValue();
    return (digit >= 0 && digit < AlarmDefenceTime::DaysPerWeek) ? digit : -1;
}

int DayBit(int iDay)
{
    // Example: day 2 gives 4; any day out of range gives 0, so DayBitFromObjectName of an unknown
    // name adds no day.
    return (iDay >= 0 && iDay < AlarmDefenceTime::DaysPerWeek) ? (1 << iDay) : 0;
}

int DayBitFromObjectName(const QString& strName)
{
    return DayBit(DayIndexFromObjectName(strName));
}

}  // namespace Tamsic::DefenceTimeMath
