#pragma once

#include <AlarmScheme/AlarmDefenceTime.h>

#include <QList>
#include <QString>

// The arithmetic behind the weekly defence-time editor, free of widgets.
//
// A day is armed in periods of (start second, end second), seconds since 00:00:00,
// from 0 to 86399 (23:59:59; a period lasting until midnight ends at 86399, never
// 86400). A day holds at most six periods, ascending, neither overlapping nor
// touching. The mouse works on quarter hours: every boundary it sets lies on the
// 900-second grid, except that the last cell of the day ends at 86399.
//
// A day bar is W pixels wide and shows the whole day; all arithmetic is in 32-bit
// integers and divisions truncate, so a pixel and a second convert the same way
// wherever they are computed (painting, hit-testing, the tests).
namespace Tamsic::DefenceTimeMath {

constexpr int GridSeconds = 900;
constexpr int DayLastSecond = AlarmDefenceTime::LastSecond;
constexpr int MaxPeriods = AlarmDefenceTime::MaxPeriodsPerDay;
constexpr int HoursPerDay = 24;

// --- Seconds and pixels ------------------------------------------------------

// Second s drawn on a bar W pixels wide: 0 for an empty bar or s < 0, W past the
// end of the day, otherwise s * W / 86399.
int SecondToPixel(int iSecond, int iWidth);
// The second under pixel x: 0 for an empty bar or left of it, 86399 right of it,
// otherwise 86399 * x / W. A drag beyond either edge is thus clamped to the day.
int PixelToSecond(int iX, int iWidth);

// The grid line at or below s (never above 86399, never below 0).
int SnapDown(int iSecond);
// s itself when it lies on the grid, else the next grid line; at most 86399, so
// the last cell of the day ends at 23:59:59.
int SnapUp(int iSecond);

// --- Drags ---------------------------------------------------------------------

// The state of a drag on a day bar. The mode is latched from the last hover
// before the press: starting on armed time erases, starting on empty time draws.
struct DragState
{
    bool bDragging = false;
    bool bErase = false;
    int iAnchor = 0;    // the second under the pointer when the drag began
    int iPosition = 0;  // the second under the pointer now, or at release
};

// The whole quarter-hour cells between two seconds, in either order.
struct SecondRange
{
    int iLo = 0;
    int iHi = 0;
};
SecondRange SnappedRange(int iAnchor, int iPosition);

// Whether hovering over second s starts an erasing drag: s lies in a period
// widened to whole cells, bounds included (a stored period off the grid is shown,
// and hit, as its whole cells).
bool IsSecondArmed(const AlarmDefenceTime_t& periods, int iSecond);

// --- Editing a day ------------------------------------------------------------
// Results are flat boundary lists: start0, end0, start1, end1, ...

// Removes [lo, hi] from the periods: a period reaching across it is split in two,
// one overlapping an end is cut back, one inside it is dropped, the rest are kept
// as they are.
QList<int> EraseRange(const AlarmDefenceTime_t& periods, int iLo, int iHi);

// The union of the periods and [lo, hi] by the boundary-count walk below.
QList<int> UniteRange(const AlarmDefenceTime_t& periods, int iLo, int iHi);

// The boundary-count walk: every start counts +1 and every end -1 at its second
// (counts add up where boundaries share a second). Walking the seconds upwards
// with a running sum, a boundary met while the sum is 0 opens a period and one
// after which the sum returns to 0 closes it, so overlapping and touching periods
// merge. A zero-length period (start == end) opens without closing and leaves an
// odd list, which the callers refuse.
QList<int> MergeByBoundaryCount(const AlarmDefenceTime_t& periods);

// More than six periods (13 or more boundaries): the edit is refused with a tip.
bool ExceedsPeriodLimit(const QList<int>& boundaries);

// Pairs the boundaries into periods. An odd list pairs up into nothing: false,
// with out left empty.
bool PeriodsFromBoundaries(const QList<int>& boundaries, AlarmDefenceTime_t& out);

enum class EditOutcome {
    Unchanged,       // the drag covered no whole cell (a click exactly on a grid line)
    Changed,         // result holds the day's new periods
    TooManyPeriods,  // a seventh period would appear: refused, the caller shows a tip
    OddBoundaries,   // a malformed stored period spoilt the walk: refused silently
};

// A finished drag applied to one day's periods, drawing or erasing the whole
// cells it covered. result is set only for Changed.
EditOutcome EditPeriods(const AlarmDefenceTime_t& periods, const DragState& drag,
                        AlarmDefenceTime_t& result);

// --- The keyboard on a day bar --------------------------------------------------
// A cursor stands on a grid line (cell boundary 0 .. 96, that is 00:00 .. 24:00);
// Shift with a move stretches a selection from where it began. Space arms the
// selection, or the quarter hour after the cursor when nothing is selected, and
// disarms it when it is armed throughout; Delete disarms it.

constexpr int CellsPerDay = 96;

struct KeyCursor
{
    int iCell = 0;     // the cursor's grid line
    int iAnchor = -1;  // where the selection began; -1 when nothing is selected
};

enum class CursorMove { Left, Right, Home, End };

// The cursor after a move; bExtend (Shift) stretches or starts a selection, a
// plain move drops it. The cursor stays within the day.
KeyCursor MoveCursor(KeyCursor cursor, CursorMove move, bool bExtend);
// The second of a grid line; line 96 is the day's last second.
int CellSecond(int iCell);
// The cell boundary at or below a second.
int CellOfSecond(int iSecond);
// What a key edit works on: the selection, or the quarter hour after the cursor
// (before it at the end of the day).
SecondRange KeyRange(const KeyCursor& cursor);
// Whether every second of [lo, hi] lies in armed time (periods widened to cells).
bool IsRangeArmed(const AlarmDefenceTime_t& periods, int iLo, int iHi);
// The drag a key edit stands for: Space arms, or disarms what is armed
// throughout; Delete disarms.
enum class KeyEdit { Toggle, Disarm };
DragState KeyEditDrag(const AlarmDefenceTime_t& periods, const KeyCursor& cursor, KeyEdit edit);

// --- Geometry of the bar and the ruler -------------------------------------------

// The hour lines 0..24 of a bar: i * W / 24, with the line at the right edge
// pulled one pixel in so that it stays visible.
int BarHourLineX(int iHour, int iWidth);

// The ruler is 20 pixels wider than the bar it labels (10 each side), so that the
// labels "0" and "24" fit over the ends of the bar. Its ticks use the bar's
// width w = ruler width - RulerMargin.
constexpr int RulerMargin = 20;
// Hour tick i (0..24): the bar's hour line, shifted by half the margin.
int RulerHourTickX(int iHour, int iBarWidth);
// Half-hour tick k (0..23), between hour ticks k and k + 1.
int RulerHalfHourTickX(int iHalfHour, int iBarWidth);
// Left edge of the label of hour i: centred on its tick, but kept inside the
// ruler (0 .. RulerMargin + w).
int RulerLabelX(int iHour, int iBarWidth, int iTextWidth);
// Below this bar width the ruler draws nothing: the labels would collide.
constexpr int RulerMinBarWidth = 201;
// Every how many hours the ruler writes a label, so that labels iTextWidth wide
// (the widest, "24") keep a gap between them: 1, 2, 3, 4, 6 or 12.
int RulerLabelStep(int iBarWidth, int iTextWidth);

// --- Day editors ---------------------------------------------------------------

// The form names its day editors "editor" followed by the day index (Sunday 0 ..
// Saturday 6); the last character names the day. -1 when it is not a digit of a
// day. The week gives each bar its day; this reads a name, for callers that only
// have the form.
int DayIndexFromObjectName(const QString& strName);
// A day's bit of a day mask (1 = Sunday ... 64 = Saturday), 0 for no day.
int DayBit(int iDay);
int DayBitFromObjectName(const QString& strName);

}  // namespace Tamsic::DefenceTimeMath
