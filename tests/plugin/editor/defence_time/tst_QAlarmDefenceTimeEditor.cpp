/*
 * Drives the whole week editor as a user would. Before each test it is built at a fixed size,
 * shown and loaded with an empty week, and each day's bar is reached through the day editor named
 * "editor0" to "editor6". Pointer gestures reach a bar as hover, press, held move and release
 * events at pixels from SecondToPixel, keys go to a focused bar, and results are read back as the
 * day's periods. The tests cover the six-period refusal and its queued tip, linked days changing
 * together, the lock buttons and the detail dialog hand-off. They also cover a deleted day editor,
 * the ruler's alignment with Sunday's bar, the accessible text, and the clipboard.
 */
#include "plugin/editor/defence_time/DefenceTimeMath.h"
#include "tests/support/DefenceTimeFixture.h"
#include "plugin/editor/defence_time/QAlarmDayDetailEditor.h"
#include "plugin/editor/defence_time/QAlarmDayEditor.h"
#include "plugin/editor/defence_time/QAlarmDayItem.h"
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"

#include "plugin/editor/SchemeClipboard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace Tamsic::DefenceTimeMath;
using namespace kovara::test;

namespace {

// A second in the middle of the quarter hour that starts at cell: a press there
// covers exactly that cell, whatever pixel it lands on.
constexpr int Mid(int cell) { return cell + Q / 2; }

}  // namespace

class tst_QAlarmDefenceTimeEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mouseEditsDay_data();
    void mouseEditsDay();
    void seventhPeriodRefusedWithQueuedTip_data();
    void seventhPeriodRefusedWithQueuedTip();
    void linkedDaysChangeTogetherOrNot_data();
    void linkedDaysChangeTogetherOrNot();
    void locksAndBtnAll();
    void disabledEditorIgnoresMouse();
    void detailDialogHandOff_data();
    void detailDialogHandOff();
    void missingDayEditorIsSkipped();
    void rulerFollowsSundayBar_data();
    void rulerFollowsSundayBar();
    void keysEditDay_data();
    void keysEditDay();
    void keysOnLinkedDaysAndUpDown();
    void barReadsAsText();
    void dayAndWeekThroughTheClipboard();

private:
    QAlarmDayEditor* Day(int iDay) const;
    QAbstractButton* Button(const QString& name) const;
    AlarmDefenceTime_t PeriodsOf(int iDay) const;
    // Pointer gestures on a day's bar, at the pixel of a second (plus an overshoot
    // in pixels to go beyond an edge).
    int X(int iDay, int iSecond, int iOvershoot = 0) const;
    void Hover(int iDay, int iX);
    void Drag(int iDay, int iFromX, int iToX);

    // Rebuilt in init and destroyed in cleanup, so no editor state carries from one test to the
    // next.
    std::unique_ptr<QAlarmDefenceTimeEditor> m_editor;
};

void tst_QAlarmDefenceTimeEditor::init()
{
    m_editor = std::make_unique<QAlarmDefenceTimeEditor>();
    // A fixed size gives the bars a definite width, and the window must be exposed before that
    // width is used for pixel arithmetic.
    m_editor->resize(866, 437);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    // An empty week gives every day a known, unarmed start.
    AlarmDefenceWeek empty;
    m_editor->SetDefenceTime(&empty);
}

void tst_QAlarmDefenceTimeEditor::cleanup()
{
    m_editor.reset();
    // A tip left over from one test would make QToolTip::isVisible wrong in the next.
    QToolTip::hideText();
}

QAlarmDayEditor* tst_QAlarmDefenceTimeEditor::Day(int iDay) const
{
    // Day editors are looked up by object name with the day digit, 0 being Sunday as in
    // DayIndexFromObjectName; findChild returns null once that editor has been deleted.
    return m_editor->findChild<QAlarmDayEditor*>(QStringLiteral("editor%1").arg(iDay));
}

QAbstractButton* tst_QAlarmDefenceTimeEditor::Button(const QString& name) const
{
    return m_editor->findChild<QAbstractButton*>(name);
}

AlarmDefenceTime_t tst_QAlarmDefenceTimeEditor::PeriodsOf(int iDay) const
{
    AlarmDefenceTime_t periods;
    Day(iDay)->GetDefenceTime(periods);
    return periods;
}

int tst_QAlarmDefenceTimeEditor::X(int iDay, int iSecond, int iOvershoot) const
{
    // Uses the bar's current width, so the pixel is the one the bar converts back to that second
    // on a press.
    return SecondToPixel(iSecond, Day(iDay)->Display()->width()) + iOvershoot;
}

void tst_QAlarmDefenceTimeEditor::Hover(int iDay, int iX)
{
    QWidget* bar = Day(iDay)->Display();
    // No button is held, so this is a plain hover at mid-height.
    QMouseEvent move(QEvent::MouseMove, QPointF(iX, bar->height() / 2), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
}

void tst_QAlarmDefenceTimeEditor::Drag(int iDay, int iFromX, int iToX)
{
    QWidget* bar = Day(iDay)->Display();
    const int y = bar->height() / 2;
    // The hover comes first, so the bar has seen the pointer at the press point before the press,
    // as with a real mouse.
    Hover(iDay, iFromX);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(iFromX, y));
    // A click sends no move at all, so press and release on one pixel stay a single-cell click.
    if (iToX != iFromX) {
        // QTest's own move only places the cursor; a drag needs the button held.
        QMouseEvent move(QEvent::MouseMove, QPointF(iToX, y), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(iToX, y));
}

void tst_QAlarmDefenceTimeEditor::mouseEditsDay_data()
{
    QTest::addColumn<AlarmDefenceTime_t>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("overshoot");
    QTest::addColumn<AlarmDefenceTime_t>("after");
    const AlarmDefenceTime_t none;
    QTest::newRow("click on empty time draws its quarter hour")
        << none << Mid(8 * H) << Mid(8 * H) << 0 << Periods({{8 * H, 8 * H + Q}});
    // A press on an armed cell erases, so only the cell from 09:00 is cut out and the period
    // splits around it.
    QTest::newRow("click on an armed cell erases it")
        << Periods({{8 * H, 10 * H}}) << Mid(9 * H) << Mid(9 * H) << 0
        << Periods({{8 * H, 9 * H}, {9 * H + Q, 10 * H}});
    QTest::newRow("drag to the right edge")
        << none << Mid(22 * H) << 86399 << 0 << Periods({{22 * H, 86399}});
    // 40 pixels past the right edge clamps to 86399, just like a drag onto the edge.
    QTest::newRow("drag beyond the right edge")
        << none << Mid(22 * H) << 86399 << 40 << Periods({{22 * H, 86399}});
    QTest::newRow("drag to the left edge")
        << none << Mid(2 * H) << 0 << 0 << Periods({{0, 2 * H + Q}});
    QTest::newRow("drag beyond the left edge")
        << none << Mid(2 * H) << 0 << -40 << Periods({{0, 2 * H + Q}});
    QTest::newRow("erase in a period's middle splits it")
        << Periods({{8 * H, 18 * H}}) << Mid(12 * H) << Mid(12 * H + 3 * Q) << 0
        << Periods({{8 * H, 12 * H}, {13 * H, 18 * H}});
    // Starting on an unarmed cell draws only the dragged range, which stops short of both periods,
    // so all three stay apart.
    QTest::newRow("drawing over a gap joins")
        << Periods({{8 * H, 10 * H}, {13 * H, 18 * H}}) << Mid(11 * H) << Mid(12 * H) << 0
        << Periods({{8 * H, 10 * H}, {11 * H, 12 * H + Q}, {13 * H, 18 * H}});
    // The press lands in the cell just after the first period ends, and the drawn range reaches
    // into the second period, so everything merges into one.
    QTest::newRow("drag from a period's edge cell over the gap joins")
        << Periods({{8 * H, 10 * H}, {13 * H, 18 * H}}) << Mid(10 * H) << Mid(12 * H + 3 * Q)
        << 0 << Periods({{8 * H, 18 * H}});
    QTest::newRow("off-grid period kept beside a new cell")
        << Periods({{29250, 29400}}) << Mid(9 * H) << Mid(9 * H) << 0
        << Periods({{29250, 29400}, {9 * H, 9 * H + Q}});
    QTest::newRow("off-grid period erased by a click on its cell")
        << Periods({{29250, 29400}}) << Mid(8 * H) << Mid(8 * H) << 0 << none;
}

void tst_QAlarmDefenceTimeEditor::mouseEditsDay()
{
    QFETCH(AlarmDefenceTime_t, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, overshoot);
    Day(1)->SetDefenceTime(before);

    // Both ends are converted on Monday's bar, and the overshoot is added in pixels after
    // conversion so it can leave the bar.
    Drag(1, X(1, from), X(1, to, overshoot));

    QTEST(PeriodsOf(1), "after");
    // After a release the mode is draw until the pointer moves again.
    QVERIFY(!Day(1)->Drag().bErase);
    QVERIFY(!Day(1)->Drag().bDragging);
    // Tuesday is not linked, so a Monday drag must leave it alone.
    QCOMPARE(PeriodsOf(2), AlarmDefenceTime_t());
}

void tst_QAlarmDefenceTimeEditor::seventhPeriodRefusedWithQueuedTip_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("a seventh period") << Mid(20 * H) << Mid(21 * H);
    QTest::newRow("a split of the sixth") << Mid(10 * H + 2 * Q) << Mid(10 * H + 2 * Q);
}

void tst_QAlarmDefenceTimeEditor::seventhPeriodRefusedWithQueuedTip()
{
    QFETCH(int, from);
    QFETCH(int, to);
    AlarmDefenceTime_t six = SixPeriods();
    // The sixth period is set to 10:00 to 11:00, so the click row erases a cell from its middle
    // and would split it into a seventh.
    six.replace(5, qMakePair(10 * H, 11 * H));
    Day(1)->SetDefenceTime(six);
    QSignalSpy tips(Day(1), &QAlarmDayEditor::SignalInternalShowTip);

    Drag(1, X(1, from), X(1, to));

    QCOMPARE(PeriodsOf(1), six);
    QCOMPARE(tips.count(), 1);
    // The tip's text is the signal's second argument, and its first is a global point.
    QCOMPARE(tips.at(0).at(1).toString(), QStringLiteral("6 regions at most."));
    const int width = Day(1)->Display()->width();
    // The expected point is the release pixel moved to the pixel of its own second, at the bar's
    // top, mapped to global coordinates.
    const int releaseX = SecondToPixel(PixelToSecond(X(1, to), width), width);
    const QPoint releasePoint = Day(1)->Display()->mapToGlobal(QPoint(releaseX, 0));
    QCOMPARE(tips.at(0).at(0).toPoint(), releasePoint);
    // The tip waits for the event queue: not shown while the mouse was handled.
    QVERIFY(!QToolTip::isVisible());
    QCoreApplication::processEvents();
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("6 regions at most."));
}

void tst_QAlarmDefenceTimeEditor::linkedDaysChangeTogetherOrNot_data()
{
    QTest::addColumn<AlarmDefenceTime_t>("monday");
    QTest::addColumn<bool>("changed");
    QTest::newRow("Monday refuses: neither changes") << SixPeriods() << false;
    QTest::newRow("both accept: both change") << Periods({{H, 2 * H}}) << true;
}

void tst_QAlarmDefenceTimeEditor::linkedDaysChangeTogetherOrNot()
{
    QFETCH(AlarmDefenceTime_t, monday);
    QFETCH(bool, changed);
    const AlarmDefenceTime_t sunday = Periods({{13 * H, 14 * H}});
    Day(0)->SetDefenceTime(sunday);
    Day(1)->SetDefenceTime(monday);
    // Checking btn0 and btn1 links Sunday and Monday for editing.
    QTest::mouseClick(Button(QStringLiteral("btn0")), Qt::LeftButton);
    QTest::mouseClick(Button(QStringLiteral("btn1")), Qt::LeftButton);
    QSignalSpy sundayTips(Day(0), &QAlarmDayEditor::SignalInternalShowTip);
    QSignalSpy mondayTips(Day(1), &QAlarmDayEditor::SignalInternalShowTip);

    // Mid-drag Monday previews Sunday's drag; the unlinked Tuesday does not.
    const int from = X(0, Mid(20 * H));
    QWidget* bar = Day(0)->Display();
    Hover(0, from);
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(from, 5));
    // While the button is held, Monday's edit source is Sunday's editor, so Monday can preview the
    // same stroke.
    QCOMPARE(Day(1)->EditSource(), Day(0));
    QVERIFY(!Day(2)->EditSource());
    // Released in the cell from 21:00, so the drawn range runs from 20:00 to the grid line after
    // 21:00.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(X(0, Mid(21 * H)), 5));

    const auto drawn = qMakePair(20 * H, 21 * H + Q);
    AlarmDefenceTime_t sundayAfter = sunday;
    AlarmDefenceTime_t mondayAfter = monday;
    if (changed) {
        sundayAfter.append(drawn);
        mondayAfter.append(drawn);
    }
    QCOMPARE(PeriodsOf(0), sundayAfter);
    QCOMPARE(PeriodsOf(1), mondayAfter);
    QCOMPARE(PeriodsOf(2), AlarmDefenceTime_t());
    QCOMPARE(sundayTips.count(), 0);
    // Only the refusing day shows the tip, and Sunday, though it accepted, is left unchanged with
    // it.
    QCOMPARE(mondayTips.count(), changed ? 0 : 1);
    // Monday's link to Sunday's edit is dropped after the release.
    QVERIFY(!Day(1)->EditSource());
}

void tst_QAlarmDefenceTimeEditor::locksAndBtnAll()
{
    QAbstractButton* all = Button(QStringLiteral("btnAll"));
    QVERIFY(all->property("ImgLock").toBool());
    for (int day = 0; day < 7; ++day) {
        QVERIFY2(!all->isChecked(), qPrintable(QStringLiteral("day %1").arg(day)));
        QTest::mouseClick(Button(QStringLiteral("btn%1").arg(day)), Qt::LeftButton);
    }
    // btnAll follows the day buttons and is checked only once all seven are.
    QVERIFY(all->isChecked());

    QTest::mouseClick(Button(QStringLiteral("btn4")), Qt::LeftButton);
    QVERIFY(!all->isChecked());

    // Clicking btnAll while unchecked checks every day button, and clicking it again unchecks them
    // all.
    QTest::mouseClick(all, Qt::LeftButton);
    for (int day = 0; day < 7; ++day)
        QVERIFY(Button(QStringLiteral("btn%1").arg(day))->isChecked());
    QTest::mouseClick(all, Qt::LeftButton);
    for (int day = 0; day < 7; ++day)
        QVERIFY(!Button(QStringLiteral("btn%1").arg(day))->isChecked());
}

void tst_QAlarmDefenceTimeEditor::disabledEditorIgnoresMouse()
{
    const AlarmDefenceTime_t armed = Periods({{8 * H, 10 * H}});
    Day(3)->SetDefenceTime(armed);
    m_editor->setEnabled(false);
    // No SignalEditStart is expected either, so a disabled editor never begins an edit.
    QSignalSpy starts(Day(3), &QAlarmDayEditor::SignalEditStart);

    Drag(3, X(3, Mid(12 * H)), X(3, Mid(14 * H)));
    Drag(3, X(3, Mid(9 * H)), X(3, Mid(9 * H)));

    QCOMPARE(PeriodsOf(3), armed);
    QCOMPARE(starts.count(), 0);
    // The periods still show: the armed colour is on the bar.
    const QImage bar = Day(3)->Display()->grab().toImage();
    QCOMPARE(bar.pixelColor(X(3, Mid(9 * H)), bar.height() / 2), QColor("#3AAA24"));
}

void tst_QAlarmDefenceTimeEditor::detailDialogHandOff_data()
{
    QTest::addColumn<int>("checkedDays");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("changedDays");
    // The dialog is opened on Wednesday (bit 8) with row 1 typed as 09:00-17:00.
    QTest::newRow("own day only") << 8 << true << 8;
    QTest::newRow("own plus others") << (8 | 2 | 32) << true << (8 | 2 | 32);
    // Wednesday unchecked: only the checked days take the typed period, and Wednesday keeps its
    // own.
    QTest::newRow("only others") << (1 | 64) << true << (1 | 64);
    QTest::newRow("no day") << 0 << true << 0;
    // Cancel discards both the rows and the checks, even with every day checked.
    QTest::newRow("cancel") << 127 << false << 0;
}

void tst_QAlarmDefenceTimeEditor::detailDialogHandOff()
{
    QFETCH(int, checkedDays);
    QFETCH(bool, accept);
    QFETCH(int, changedDays);
    const AlarmDefenceTime_t before = Periods({{8 * H, 10 * H}});
    AlarmDefenceWeek week;
    week.fill(before);
    m_editor->SetDefenceTime(&week);

    int shownDays = -1;
    AlarmDefenceTime_t shownPeriods;
    QString title;
    // Clicking btnDetail runs the dialog's modal loop, and this zero-delay timer fires inside it
    // to read what the dialog opened with, edit row 1, set the days and close it.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = Day(3)->findChild<QAlarmDayDetailEditor*>();
        QVERIFY(dialog);
        shownDays = dialog->GetCheckedDays();
        dialog->GetDefenceTime(shownPeriods);
        title = dialog->GetTitle();
        dialog->BeginField(1)->setTime(QTime(9, 0));
        dialog->EndField(1)->setTime(QTime(17, 0));
        dialog->SetCheckedDays(checkedDays);
        dialog->GetButton(accept ? LXCustomDialog::OkButton : LXCustomDialog::CancelButton)->click();
    });
    QTest::mouseClick(Day(3)->findChild<QAbstractButton*>(QStringLiteral("btnDetail")),
                      Qt::LeftButton);

    // The dialog opens with only its own day checked and with that day's current periods.
    QCOMPARE(shownDays, 8);
    QCOMPARE(shownPeriods, before);
    QCOMPARE(title, QStringLiteral("Time Editor"));
    // No dialog remains as a child of the day editor once it has closed.
    QVERIFY(!Day(3)->findChild<QAlarmDayDetailEditor*>());
    for (int day = 0; day < 7; ++day) {
        const bool bChanged = changedDays & (1 << day);
        QCOMPARE(PeriodsOf(day), bChanged ? Periods({{9 * H, 17 * H}}) : before);
    }
}

void tst_QAlarmDefenceTimeEditor::missingDayEditorIsSkipped()
{
    AlarmDefenceWeek week;
    week.fill(Periods({{H, 2 * H}}));
    // Deleting Wednesday's editor leaves the week editor with a gap in its days.
    delete Day(3);
    m_editor->SetDefenceTime(&week);
    // 0x7F sets all seven day bits; the missing day is skipped.
    m_editor->OnCopySettingToOthers(0x7F, Periods({{H, 3 * H}}));

    AlarmDefenceWeek read;
    read.fill(Periods({{5, 6}}));
    // The read week is seeded so the check shows every entry is overwritten; the missing day comes
    // back empty and the call still returns 0.
    QCOMPARE(m_editor->GetDefenceTime(&read), 0);
    for (int day = 0; day < 7; ++day)
        QCOMPARE(read[day], day == 3 ? AlarmDefenceTime_t() : Periods({{H, 3 * H}}));
    // A null week is rejected with -1.
    QCOMPARE(m_editor->GetDefenceTime(nullptr), -1);

    // Linked drags go on without the missing day.
    QTest::mouseClick(Button(QStringLiteral("btnAll")), Qt::LeftButton);
    Drag(0, X(0, Mid(20 * H)), X(0, Mid(20 * H)));
    // Saturday, past the missing Wednesday, still receives the cell drawn on Sunday.
    QCOMPARE(PeriodsOf(6), Periods({{H, 3 * H}, {20 * H, 20 * H + Q}}));
}

void tst_QAlarmDefenceTimeEditor::rulerFollowsSundayBar_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1100;
    QTest::newRow("narrow") << 560;
}

void tst_QAlarmDefenceTimeEditor::rulerFollowsSundayBar()
{
    QFETCH(int, width);
    m_editor->resize(width, 437);
    QCoreApplication::processEvents();

    QWidget* bar = Day(0)->Display();
    const QPoint barTopLeft = bar->mapTo(m_editor.get(), QPoint(0, 0));
    const QRect ruler = m_editor->Ruler()->geometry();
    // The ruler is as wide as the bar plus RulerMargin and 23 pixels tall.
    QCOMPARE(ruler.width(), bar->width() + RulerMargin);
    QCOMPARE(ruler.height(), 23);
    // The ruler's hour ticks fall on the bar's hour lines.
    QCOMPARE(ruler.x() + RulerHourTickX(13, bar->width()), barTopLeft.x() + BarHourLineX(13, bar->width()));
    // QRect::bottom is y + height - 1, so this leaves one empty pixel row between the ruler and
    // the bar.
    QCOMPARE(ruler.bottom() + 2, barTopLeft.y());
}

// --- The keyboard --------------------------------------------------------------

void tst_QAlarmDefenceTimeEditor::keysEditDay_data()
{
    QTest::addColumn<AlarmDefenceTime_t>("before");
    // One letter a key: R/L right and left, H/E Home and End, lower case with
    // Shift held; _ Space, D Delete.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<AlarmDefenceTime_t>("after");

    const AlarmDefenceTime_t none;
    // A freshly loaded day has its cursor at cell 0, so Space alone arms the first quarter hour
    // after midnight.
    QTest::newRow("space arms the quarter hour at the cursor") << none << "_" << Periods({{0, Q}});
    QTest::newRow("moved by four, then space") << none << "RRRR_" << Periods({{H, H + Q}});
    QTest::newRow("shift selects an hour") << none << "RRRRrrrr_" << Periods({{H, 2 * H}});
    QTest::newRow("a selection leftwards") << none << "RRRRRRRRllll_" << Periods({{H, 2 * H}});
    // End puts the cursor on cell 96, whose range is the day's last cell, ending at 86399.
    QTest::newRow("end, then space: the day's last quarter")
        << none << "E_" << Periods({{86400 - Q, 86399}});
    QTest::newRow("shift and end select the whole day") << none << "e_" << Periods({{0, 86399}});
    // Space toggles: a selection armed throughout is disarmed, and anything else is armed in full.
    QTest::newRow("space on time armed throughout disarms it")
        << Periods({{0, 2 * H}}) << "RRRRrrrr_" << Periods({{0, H}});
    QTest::newRow("space over armed and empty time arms it all")
        << Periods({{0, H}}) << "rrrrrrrr_" << Periods({{0, 2 * H}});
    // Delete always disarms, here splitting the period around 01:00 to 02:00.
    QTest::newRow("delete disarms the selection")
        << Periods({{0, 4 * H}}) << "RRRRrrrrD" << Periods({{0, H}, {2 * H, 4 * H}});
    QTest::newRow("delete on empty time changes nothing") << none << "RRD" << none;
    // Four shifted moves leave the cursor at cell 4, and a plain Right moves it to 5 and drops the
    // anchor, so only cell 5 is armed.
    QTest::newRow("a plain move drops the selection") << none << "rrrrR_" << Periods({{5 * Q, 6 * Q}});
    // Left at cell 0 stays at cell 0.
    QTest::newRow("left at midnight stays") << none << "LLL_" << Periods({{0, Q}});
    QTest::newRow("a seventh period is refused")
        << SixPeriods() << "RRRR_" << SixPeriods();
}

void tst_QAlarmDefenceTimeEditor::keysEditDay()
{
    QFETCH(AlarmDefenceTime_t, before);
    QFETCH(QString, keys);
    QFETCH(AlarmDefenceTime_t, after);

    AlarmDefenceWeek week;
    week[1] = before;
    m_editor->SetDefenceTime(&week);
    QWidget* bar = Day(1)->Display();
    bar->setFocus();
    // Lower case means Shift is held, and any letter not matched above, here D, becomes Delete.
    for (const QChar key : keys) {
        const QChar upper = key.toUpper();
        const Qt::Key code = upper == 'R' ? Qt::Key_Right
                           : upper == 'L' ? Qt::Key_Left
                           : upper == 'H' ? Qt::Key_Home
                           : upper == 'E' ? Qt::Key_End
                           : upper == '_' ? Qt::Key_Space
                                          : Qt::Key_Delete;
        QTest::keyClick(bar, code, key.isLower() ? Qt::ShiftModifier : Qt::NoModifier);
    }
    QCOMPARE(PeriodsOf(1), after);
}

void tst_QAlarmDefenceTimeEditor::keysOnLinkedDaysAndUpDown()
{
    Button(QStringLiteral("btn1"))->click();
    Button(QStringLiteral("btn2"))->click();
    QWidget* monday = Day(1)->Display();
    monday->setFocus();
    // Right moves the cursor to cell 1, Shift+Right selects cells 1 to 2, and Space arms that
    // quarter hour.
    QTest::keyClick(monday, Qt::Key_Right);
    QTest::keyClick(monday, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(monday, Qt::Key_Space);
    // A key stroke on a linked day changes every linked day, as a mouse stroke does.
    QCOMPARE(PeriodsOf(1), Periods({{Q, 2 * Q}}));
    QCOMPARE(PeriodsOf(2), Periods({{Q, 2 * Q}}));
    QCOMPARE(PeriodsOf(3), AlarmDefenceTime_t());

    // Down goes to Tuesday with the cursor where it was.
    QTest::keyClick(monday, Qt::Key_Down);
    QVERIFY(Day(2)->Display()->hasFocus());
    // The cursor cell carries over: Tuesday's cursor is at 2, where Monday's was after the shifted
    // move.
    QCOMPARE(Day(2)->Cursor().iCell, 2);
    QTest::keyClick(Day(2)->Display(), Qt::Key_Up);
    // A second Up, from Monday, reaches Sunday.
    QTest::keyClick(Day(1)->Display(), Qt::Key_Up);
    QVERIFY(Day(0)->Display()->hasFocus());
}

void tst_QAlarmDefenceTimeEditor::barReadsAsText()
{
    AlarmDefenceWeek week;
    week[1] = Periods({{8 * H, 12 * H}, {13 * H, 18 * H}});
    week[2] = AlarmDefenceTime::WholeDay();
    m_editor->SetDefenceTime(&week);
    const auto spoken = [this](int day) {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(Day(day)->Display());
        return bar ? bar->text(QAccessible::Name) : QString();
    };
    // Each armed period is read in 24-hour times, and the periods are joined by "and".
    QCOMPARE(spoken(1), QStringLiteral("Monday: armed 08:00 to 12:00 and 13:00 to 18:00"));
    // A whole-day period reads as "armed all day", and an empty day as "not armed".
    QCOMPARE(spoken(2), QStringLiteral("Tuesday: armed all day"));
    QCOMPARE(spoken(0), QStringLiteral("Sunday: not armed"));
}

void tst_QAlarmDefenceTimeEditor::dayAndWeekThroughTheClipboard()
{
    AlarmDefenceWeek week;
    week[1] = Periods({{8 * H, 18 * H}});
    m_editor->SetDefenceTime(&week);
    QWidget* monday = Day(1)->Display();
    monday->setFocus();
    QTest::keyClick(monday, Qt::Key_C, Qt::ControlModifier);
    // Both forms: ours, and text a person reads.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Copying puts the editor's own MIME type on the clipboard.
    QVERIFY(data->hasFormat(QString::fromLatin1(Tamsic::SchemeClipboard::MimeType)));
    // The plain-text form is the short day name with an en dash between the two times.
    QCOMPARE(data->text(), QStringLiteral("Mon 08:00\u201318:00"));

    QSignalSpy edited(m_editor.get(), &QAlarmDefenceTimeEditor::SignalWeekEdited);
    // Pasting onto Wednesday applies the copied day and emits SignalWeekEdited once.
    QTest::keyClick(Day(3)->Display(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(PeriodsOf(3), Periods({{8 * H, 18 * H}}));
    QCOMPARE(edited.count(), 1);

    // Something that is not a valid day under our type pastes nothing.
    auto* bogus = new QMimeData;
    // 90000 is past the 86400 seconds of a day, so the payload does not parse as a valid day.
    bogus->setData(QString::fromLatin1(Tamsic::SchemeClipboard::MimeType),
                   R"({"kovara":1,"kind":"day","day":[[0,90000]]})");
    // QClipboard takes ownership of the QMimeData passed to setMimeData, so the test does not
    // delete it.
    QGuiApplication::clipboard()->setMimeData(bogus);
    QTest::keyClick(Day(4)->Display(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(PeriodsOf(4), AlarmDefenceTime_t());
    // A refused paste emits no further SignalWeekEdited.
    QCOMPARE(edited.count(), 1);
}

QTEST_MAIN(tst_QAlarmDefenceTimeEditor)
#include "tst_QAlarmDefenceTimeEditor.moc"
