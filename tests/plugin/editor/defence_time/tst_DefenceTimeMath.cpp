/*
 * Data-driven Qt Test cases for the pure functions behind the defence-time bar. They cover
 * converting between seconds of the day and pixels, snapping to the quarter-hour grid, hit
 * testing, and the drag edit that draws or erases a range in a day's periods. They also cover
 * boundary merging, the geometry of hour lines, ruler ticks and labels, day lookup from an object
 * name, and the second ranges of keyboard cells. Each *_data slot adds columns and named rows, and
 * the slot of the same name fetches them and compares one call per row with QTEST. No widget is
 * built, so QTEST_APPLESS_MAIN runs the whole class without an application object.
 */
#include "plugin/editor/defence_time/DefenceTimeMath.h"
#include "tests/support/DefenceTimeFixture.h"

#include <QtTest>

using namespace Tamsic::DefenceTimeMath;
using namespace kovara::test;


class tst_DefenceTimeMath : public QObject
{
    Q_OBJECT

private slots:
    void secondToPixel_data();
    void secondToPixel();
    void pixelToSecond_data();
    void pixelToSecond();
    void snap_data();
    void snap();
    void armedUnderPointer_data();
    void armedUnderPointer();
    void editPeriods_data();
    void editPeriods();
    void mergeByBoundaryCount_data();
    void mergeByBoundaryCount();
    void barHourLines_data();
    void barHourLines();
    void rulerTicks_data();
    void rulerTicks();
    void rulerLabels_data();
    void rulerLabels();
    void dayFromObjectName_data();
    void dayFromObjectName();
    void rulerLabelStep_data();
    void rulerLabelStep();
    void keyRange_data();
    void keyRange();
};

void tst_DefenceTimeMath::secondToPixel_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pixel");
    QTest::newRow("start of the day") << 0 << 504 << 0;
    // Half the day gives half the width: 504 / 2 = 252.
    QTest::newRow("noon") << 12 * H << 504 << 252;
    // The next row makes 86399 the full width, so the expected values scale by width / 86399:
    // 08:00 is 28800 s, and 28800 * 504 / 86399 = 168.002, truncated to 168.
    QTest::newRow("08:00 truncates") << 8 * H << 504 << 168;
    QTest::newRow("last second is the right edge") << 86399 << 504 << 504;
    // Seconds outside 0..86399 are clamped, so 86400 and -1 land on the bar's edges rather than
    // off them.
    QTest::newRow("past the day clamps") << 86400 << 504 << 504;
    QTest::newRow("negative clamps") << -1 << 504 << 0;
    // A zero width gives pixel 0 for any second instead of dividing by zero.
    QTest::newRow("empty bar") << 12 * H << 0 << 0;
}

void tst_DefenceTimeMath::secondToPixel()
{
    QFETCH(int, second);
    QFETCH(int, width);
    QTEST(SecondToPixel(second, width), "pixel");
}

void tst_DefenceTimeMath::pixelToSecond_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("second");
    QTest::newRow("left edge") << 0 << 504 << 0;
    // 170 * 86399 / 504 = 29142.4, truncated to 29142, which is 08:05:42 and so inside the quarter
    // hour from 08:00; the snap and editPeriods rows reuse this second as a press in that cell.
    QTest::newRow("inside 08:00-08:15") << 170 << 504 << 29142;
    QTest::newRow("right edge") << 504 << 504 << 86399;
    // Pixels outside the bar clamp to 0 and 86399, so a drag past either edge still reaches the
    // day's first or last second.
    QTest::newRow("beyond the right edge") << 544 << 504 << 86399;
    QTest::newRow("beyond the left edge") << -40 << 504 << 0;
    QTest::newRow("empty bar") << 10 << 0 << 0;
}

void tst_DefenceTimeMath::pixelToSecond()
{
    QFETCH(int, x);
    QFETCH(int, width);
    QTEST(PixelToSecond(x, width), "second");
}

void tst_DefenceTimeMath::snap_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("up");
    QTest::newRow("midnight") << 0 << 0 << 0;
    // Any second past a grid line snaps up to the next line, even a single second.
    QTest::newRow("first second") << 1 << 0 << Q;
    QTest::newRow("on the grid") << 8 * H << 8 * H << 8 * H;
    QTest::newRow("middle of a quarter hour") << 29142 << 8 * H << 8 * H + Q;
    QTest::newRow("last grid line") << 85500 << 85500 << 85500;
    // 85501 is past the last grid line; SnapUp cannot reach 86400, so it stops at 86399, the day's
    // last second.
    QTest::newRow("last cell ends at 23:59:59") << 85501 << 85500 << 86399;
    QTest::newRow("last second") << 86399 << 85500 << 86399;
}

void tst_DefenceTimeMath::snap()
{
    QFETCH(int, second);
    QTEST(SnapDown(second), "down");
    QTEST(SnapUp(second), "up");
}

void tst_DefenceTimeMath::armedUnderPointer_data()
{
    QTest::addColumn<AlarmDefenceTime_t>("periods");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("armed");
    // A period that both starts and ends between grid lines, inside the cell that begins at 08:00.
    const AlarmDefenceTime_t offGrid = Periods({{29250, 29400}});  // 08:07:30-08:10:00
    // The hit test widens a period to the whole cells it touches, closed at both ends, so the
    // cell's first and last seconds both count as armed while one second outside does not.
    QTest::newRow("off-grid period hit at its cell's start") << offGrid << 8 * H << true;
    QTest::newRow("off-grid period hit at its cell's end") << offGrid << 8 * H + Q << true;
    QTest::newRow("just before the cell") << offGrid << 8 * H - 1 << false;
    QTest::newRow("just after the cell") << offGrid << 8 * H + Q + 1 << false;
    QTest::newRow("empty day") << AlarmDefenceTime_t() << 8 * H << false;
}

void tst_DefenceTimeMath::armedUnderPointer()
{
    QFETCH(AlarmDefenceTime_t, periods);
    QFETCH(int, second);
    QTEST(IsSecondArmed(periods, second), "armed");
}

void tst_DefenceTimeMath::editPeriods_data()
{
    QTest::addColumn<AlarmDefenceTime_t>("periods");
    QTest::addColumn<bool>("erase");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<AlarmDefenceTime_t>("result");
    const int changed = int(EditOutcome::Changed);
    const AlarmDefenceTime_t none;
    const AlarmDefenceTime_t offGrid = Periods({{29250, 29400}});

    // Press and release at the same second cover SnapDown to SnapUp of it, so 29142 becomes 08:00
    // up to the next grid line.
    QTest::newRow("click in a quarter hour draws the cell")
        << none << false << 29142 << 29142 << changed << Periods({{8 * H, 8 * H + Q}});
    // On a grid line SnapDown equals SnapUp, so the range is empty, the outcome is Unchanged and
    // the result is left empty.
    QTest::newRow("click exactly on the grid changes nothing")
        << none << false << 8 * H << 8 * H << int(EditOutcome::Unchanged) << none;
    // With erase set, the cell around 29142 is cut off the start of the stored period and the rest
    // is kept.
    QTest::newRow("click on an armed cell erases it")
        << Periods({{8 * H, 10 * H}}) << true << 29142 << 29142 << changed
        << Periods({{8 * H + Q, 10 * H}});
    // Anchor and position are ordered before snapping, so the low end snaps down and the high end
    // snaps up whichever way the drag went: 08:00:01 to 10:00:01 becomes 08:00 to the grid line
    // after 10:00.
    QTest::newRow("drag leftwards is the same range")
        << none << false << 10 * H + 1 << 8 * H + 1 << changed << Periods({{8 * H, 10 * H + Q}});
    // The high end is capped at 86399, matching SnapUp.
    QTest::newRow("drag to the right edge ends at 86399")
        << none << false << 22 * H << 86399 << changed << Periods({{22 * H, 86399}});
    QTest::newRow("drag to the left edge starts at 0")
        << none << false << 2 * H + 1 << 0 << changed << Periods({{0, 2 * H + Q}});
    // Snapped, the drag runs from 09:00 to past 13:00, overlapping both periods, so all three
    // merge into one.
    QTest::newRow("drawing over a gap joins")
        << Periods({{8 * H, 10 * H}, {13 * H, 18 * H}}) << false << 9 * H + 1 << 13 * H + 1
        << changed << Periods({{8 * H, 18 * H}});
    // A drawn range that only touches a stored period at one end joins it instead of forming a
    // second period.
    QTest::newRow("drawing from a period's end extends it")
        << Periods({{8 * H, 10 * H}}) << false << 10 * H << 11 * H << changed
        << Periods({{8 * H, 11 * H}});
    QTest::newRow("drawing up to a period's start extends it")
        << Periods({{8 * H, 10 * H}}) << false << 7 * H << 8 * H << changed
        << Periods({{7 * H, 10 * H}});
    QTest::newRow("drawing apart keeps both in order")
        << Periods({{13 * H, 14 * H}}) << false << 8 * H << 9 * H << changed
        << Periods({{8 * H, 9 * H}, {13 * H, 14 * H}});
    // Erasing from the middle turns one period into two, with the erased range's ends as the new
    // boundaries.
    QTest::newRow("erasing inside a period splits it")
        << Periods({{8 * H, 18 * H}}) << true << 12 * H << 13 * H << changed
        << Periods({{8 * H, 12 * H}, {13 * H, 18 * H}});
    QTest::newRow("erasing over a start cuts it back")
        << Periods({{8 * H, 10 * H}}) << true << 7 * H << 9 * H << changed
        << Periods({{9 * H, 10 * H}});
    QTest::newRow("erasing over an end cuts it back")
        << Periods({{8 * H, 10 * H}}) << true << 9 * H << 11 * H << changed
        << Periods({{8 * H, 9 * H}});
    QTest::newRow("erasing over a whole period drops it")
        << Periods({{8 * H, 10 * H}, {12 * H, 13 * H}}) << true << 7 * H << 11 * H << changed
        << Periods({{12 * H, 13 * H}});
    // The snapped range from the end of the off-grid period's cell to 09:00 does not overlap it,
    // so the off-grid period keeps its own seconds and comes first in the sorted result.
    QTest::newRow("off-grid period kept by a drag that does not touch it")
        << offGrid << false << 8 * H + Q << 9 * H << changed
        << Periods({{29250, 29400}, {8 * H + Q, 9 * H}});
    // Drawing the whole cell covers the off-grid period, so it is absorbed into the cell's bounds.
    QTest::newRow("off-grid period taken in by a drag over it")
        << offGrid << false << 29142 << 29142 << changed << Periods({{8 * H, 8 * H + Q}});
    QTest::newRow("off-grid period erased by a click on its cell")
        << offGrid << true << 29142 << 29142 << changed << none;
    // An edit that would leave more than six periods yields TooManyPeriods and writes no result.
    QTest::newRow("six periods refuse a seventh")
        << SixPeriods() << false << 20 * H << 21 * H << int(EditOutcome::TooManyPeriods) << none;
    // With the first period lengthened, a click erases a cell from its middle, which would split
    // it and make a seventh period.
    AlarmDefenceTime_t sixLong = SixPeriods();
    sixLong.replace(0, qMakePair(0, H));
    QTest::newRow("six periods refuse a split")
        << sixLong << true << Q + 1 << Q + 1 << int(EditOutcome::TooManyPeriods) << none;
    AlarmDefenceTime_t joined = SixPeriods();
    joined.replace(0, qMakePair(0, 2 * H + Q));
    joined.removeAt(1);
    // The drawn range bridges the first two stored periods, so the count falls to five and the
    // edit is allowed even at the limit.
    QTest::newRow("six periods may join two")
        << SixPeriods() << false << Q << 2 * H << changed << joined;
    // A zero-length period yields one boundary instead of two (see mergeByBoundaryCount), so the
    // boundary list has an odd count and the edit stops with OddBoundaries.
    QTest::newRow("a zero-length stored period spoils the walk")
        << Periods({{H, H}}) << false << 8 * H << 9 * H << int(EditOutcome::OddBoundaries) << none;
}

void tst_DefenceTimeMath::editPeriods()
{
    QFETCH(AlarmDefenceTime_t, periods);
    QFETCH(bool, erase);
    QFETCH(int, anchor);
    QFETCH(int, position);
    DragState drag;
    drag.bErase = erase;
    drag.iAnchor = anchor;
    drag.iPosition = position;
    AlarmDefenceTime_t result;
    QTEST(int(EditPeriods(periods, drag, result)), "outcome");
    QTEST(result, "result");
}

void tst_DefenceTimeMath::mergeByBoundaryCount_data()
{
    QTest::addColumn<AlarmDefenceTime_t>("periods");
    QTest::addColumn<QList<int>>("boundaries");
    // The result is the sorted boundaries of the union, each consecutive pair being one merged
    // period; an empty day gives an empty list.
    QTest::newRow("nothing") << AlarmDefenceTime_t() << QList<int>();
    QTest::newRow("touching merge") << Periods({{100, 200}, {200, 300}}) << QList<int>{100, 300};
    QTest::newRow("nested merge") << Periods({{100, 400}, {200, 300}}) << QList<int>{100, 400};
    // Duplicate periods collapse instead of doubling the boundaries.
    QTest::newRow("the same period twice") << Periods({{100, 200}, {100, 200}})
                                           << QList<int>{100, 200};
    QTest::newRow("unordered come out ascending") << Periods({{500, 600}, {100, 200}})
                                                  << QList<int>{100, 200, 500, 600};
    // Start and end coincide, so only one boundary survives; editPeriods reports this odd count as
    // OddBoundaries.
    QTest::newRow("zero length leaves one boundary") << Periods({{100, 100}}) << QList<int>{100};
}

void tst_DefenceTimeMath::mergeByBoundaryCount()
{
    QFETCH(AlarmDefenceTime_t, periods);
    QTEST(MergeByBoundaryCount(periods), "boundaries");
}

void tst_DefenceTimeMath::barHourLines_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    QTest::newRow("0") << 0 << 504 << 0;
    // 504 / 24 = 21 pixels per hour.
    QTest::newRow("1") << 1 << 504 << 21;
    // 24 * 21 would be 504, one past the last pixel column, so the final line is drawn at width -
    // 1.
    QTest::newRow("24 pulled inside") << 24 << 504 << 503;
    // 250 / 24 = 10.4, truncated to 10.
    QTest::newRow("1 on a narrow bar") << 1 << 250 << 10;
}

void tst_DefenceTimeMath::barHourLines()
{
    QFETCH(int, hour);
    QFETCH(int, width);
    QTEST(BarHourLineX(hour, width), "x");
}

void tst_DefenceTimeMath::rulerTicks_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("hourX");
    QTest::addColumn<int>("halfX");
    // The ruler's ticks sit half the margin right of the bar's own lines.
    QTest::newRow("first") << 504 << 0 << 10 << 20;
    // The bar's noon line at 252, plus 10, gives 262.
    QTest::newRow("noon") << 504 << 12 << 262 << 272;
    QTest::newRow("last hour, last half") << 504 << 23 << 493 << 503;
    // Half past 1 on a 250-wide bar is 1.5 * 250 / 24 = 15.6, truncated to 15, plus 10 gives 25.
    QTest::newRow("narrow bar") << 250 << 1 << 20 << 25;
}

void tst_DefenceTimeMath::rulerTicks()
{
    QFETCH(int, barWidth);
    QFETCH(int, hour);
    QTEST(RulerHourTickX(hour, barWidth), "hourX");
    QTEST(RulerHalfHourTickX(hour, barWidth), "halfX");
    // Hour 24 is in no row, so the tick after the last hour is checked to follow the bar's
    // pulled-in last line by the same half-margin offset.
    QCOMPARE(RulerHourTickX(24, barWidth), BarHourLineX(24, barWidth) + RulerMargin / 2);
}

void tst_DefenceTimeMath::rulerLabels_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("x");
    // The label is centred on its tick: 10 - 6 / 2 = 7.
    QTest::newRow("0 centred on its tick") << 0 << 6 << 7;
    QTest::newRow("12 centred on its tick") << 12 << 12 << 256;
    // Centring 30 pixels of text on tick 10 would start at -5, so the label is clamped to 0.
    QTest::newRow("wide 0 kept at the left edge") << 0 << 30 << 0;
    QTest::newRow("24 centred") << 24 << 12 << 508;
    // A 30-wide label at the end would run past the ruler, so it is right-aligned against the
    // ruler's end instead.
    QTest::newRow("wide 24 right-aligned") << 24 << 30 << 494;
}

void tst_DefenceTimeMath::rulerLabels()
{
    QFETCH(int, hour);
    QFETCH(int, textWidth);
    QTEST(RulerLabelX(hour, 504, textWidth), "x");
}

void tst_DefenceTimeMath::dayFromObjectName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("bit");
    // The trailing digit is the day, starting at 0 for Sunday, and the bit is 1 << day.
    QTest::newRow("Sunday") << "editor0" << 0 << 1;
    QTest::newRow("Wednesday") << "editor3" << 3 << 8;
    QTest::newRow("Saturday") << "editor6" << 6 << 64;
    // A digit past 6, no digit at all, or an empty name each give day -1 and bit 0.
    QTest::newRow("no eighth day") << "editor7" << -1 << 0;
    QTest::newRow("no digit") << "QAlarmDayEditor" << -1 << 0;
    QTest::newRow("empty") << "" << -1 << 0;
}

void tst_DefenceTimeMath::dayFromObjectName()
{
    QFETCH(QString, name);
    QTEST(DayIndexFromObjectName(name), "day");
    QTEST(DayBitFromObjectName(name), "bit");
}

void tst_DefenceTimeMath::rulerLabelStep_data()
{
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("step");

    QTest::newRow("a wide bar labels every hour") << 960 << 14 << 1;
    QTest::newRow("the page's bar: every second hour") << 240 << 12 << 2;
    // These rows fit a need of the text width plus four pixels per labelled hour: 432 / 24 = 18 =
    // 14 + 4 just fits every hour, while 431 falls short and moves to every second hour.
    QTest::newRow("just room for every hour") << 432 << 14 << 1;
    QTest::newRow("one pixel short of every hour") << 431 << 14 << 2;
    // At 8.375 pixels per hour even four hours make only 33.5, under 30 + 4, so the step grows to
    // 6.
    QTest::newRow("a narrow bar: every sixth hour") << 201 << 30 << 6;
    // The step stops growing at 12, even though labels still do not fit.
    QTest::newRow("no room at all") << 24 << 40 << 12;
}

void tst_DefenceTimeMath::rulerLabelStep()
{
    QFETCH(int, barWidth);
    QFETCH(int, textWidth);
    QTEST(RulerLabelStep(barWidth, textWidth), "step");
}

void tst_DefenceTimeMath::keyRange_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");

    // Cells count quarter hours from midnight, so cell 4 is 3600 to 4500; an anchor of -1 means no
    // selection, and the range is the cursor's own cell.
    QTest::newRow("the quarter after the cursor") << 4 << -1 << 3600 << 4500;
    QTest::newRow("at midnight") << 0 << -1 << 0 << 900;
    // Cell 96 is the end of the day, so its range is the day's last cell, ending at 86399 rather
    // than 86400.
    QTest::newRow("at the end of the day, the last quarter") << 96 << -1 << 85500 << 86399;
    QTest::newRow("a selection rightwards") << 8 << 4 << 3600 << 7200;
    // Cursor and anchor are ordered first, so both directions cover cells 4 to 8.
    QTest::newRow("a selection leftwards") << 4 << 8 << 3600 << 7200;
    QTest::newRow("a selection to the end") << 96 << 0 << 0 << 86399;
    // An anchor equal to the cursor selects nothing and falls back to the cursor's own cell, as
    // with no anchor.
    QTest::newRow("an empty selection is the cursor's quarter") << 5 << 5 << 4500 << 5400;
}

void tst_DefenceTimeMath::keyRange()
{
    QFETCH(int, cell);
    QFETCH(int, anchor);
    const SecondRange range = KeyRange(KeyCursor{cell, anchor});
    QTEST(range.iLo, "lo");
    QTEST(range.iHi, "hi");
    // CellOfSecond must undo CellSecond for every cell in the rows, including 96.
    QCOMPARE(CellOfSecond(CellSecond(cell)), cell);
}

QTEST_APPLESS_MAIN(tst_DefenceTimeMath)
#include "tst_DefenceTimeMath.moc"
