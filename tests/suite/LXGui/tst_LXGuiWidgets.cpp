/*
 * Drives the toolkit's switch button, message box, custom dialog and notification service through
 * real widgets and simulated mouse and key input under a QApplication. Modal calls are answered
 * from inside their own event loop by zero-delay timers queued before the blocking call, or, for
 * the message box, by queued answers that stand in for the dialog. The notification service is one
 * singleton shared across slots, so the slots clear its history or dismiss what they opened, and
 * QtTest's declaration order decides which slot sees what an earlier one left. Error notices are
 * read back through their text label and closed through their dismiss button.
 */
#include <LXGui/LXCustomDialog.h>
#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSwitchButton.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTimer>
#include <QtTest>

namespace {

// Presses the button called objectName in the modal dialog once it runs.
void PressInModalSoon(const QString& objectName)
{
    // A zero delay queues the lambda instead of running it now. It runs once the following call
    // has opened its modal dialog and is spinning that dialog's event loop, which is when
    // activeModalWidget can find it.
    QTimer::singleShot(0, [objectName] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        auto* button = modal->findChild<QAbstractButton*>(objectName);
        QVERIFY(button);
        button->click();
    });
}

}  // namespace

class TestLXGuiWidgets : public QObject
{
    Q_OBJECT

private slots:
    void switchSetToggle_data();
    void switchSetToggle();
    void switchClickAndSpace();
    void switchDisabledIgnoresInput();
    void messageBoxSeam();
    void messageBoxShown_data();
    void messageBoxShown();
    void customDialogButtons_data();
    void customDialogButtons();
    void customDialogSignalsDoNotClose();
    void customDialogCentralWidget();
    void customDialogCloseButton();
    void notifications();
    void errorNoticesStayUntilDismissed();
    void errorNoticesByKey();
    void errorNoticesTakeRoomInTheirArea();
};

void TestLXGuiWidgets::switchSetToggle_data()
{
    QTest::addColumn<bool>("initial");
    QTest::addColumn<bool>("target");
    QTest::addColumn<int>("emitted");

    QTest::newRow("off to on emits") << false << true << 1;
    QTest::newRow("on to off emits") << true << false << 1;
    QTest::newRow("off to off is silent") << false << false << 0;
    QTest::newRow("on to on is silent") << true << true << 0;
}

void TestLXGuiWidgets::switchSetToggle()
{
    QFETCH(bool, initial);
    QFETCH(bool, target);
    QFETCH(int, emitted);

    LXSwitchButton button;
    button.setToggle(initial);
    // The spy is attached after the initial state is set, so only the change under test is
    // counted.
    QSignalSpy spy(&button, &LXSwitchButton::toggled);
    button.setToggle(target);
    QCOMPARE(button.isToggled(), target);
    QCOMPARE(spy.count(), emitted);
    // The toggled signal carries the new state as its first argument.
    if (emitted)
        QCOMPARE(spy.first().first().toBool(), target);
}

void TestLXGuiWidgets::switchClickAndSpace()
{
    LXSwitchButton button;
    button.show();
    // Waiting for exposure makes the simulated click land on a mapped widget.
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy spy(&button, &LXSwitchButton::toggled);

    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(button.isToggled());
    // Focus is given before Space, as a keyboard user would have it. The click above switched the
    // button on, and Space switches it back off.
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Space);
    QVERIFY(!button.isToggled());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).first().toBool(), true);
    QCOMPARE(spy.at(1).first().toBool(), false);
}

void TestLXGuiWidgets::switchDisabledIgnoresInput()
{
    LXSwitchButton button;
    button.setEnabled(false);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy spy(&button, &LXSwitchButton::toggled);
    // Neither a click nor Space may change the state or emit the signal.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::keyClick(&button, Qt::Key_Space);
    QVERIFY(!button.isToggled());
    QCOMPARE(spy.count(), 0);
    // The disabled look is painted, not skipped.
    QVERIFY(!button.grab().isNull());
}

void TestLXGuiWidgets::messageBoxSeam()
{
    // Clearing first keeps queued answers and recorded questions from another slot out of this
    // one.
    LXMessageBox::ResetSeams();
    // Queued answers are handed out in the order they were set: first 0x2000, then Ok. Nothing
    // presses a button here, so a real dialog would wait forever; both calls returning shows the
    // queue answered in its place.
    LXMessageBox::SetNextAnswer(0x2000);
    LXMessageBox::SetNextAnswer(LXMessageBox::Ok);
    QCOMPARE(LXMessageBox::ShowInformation(nullptr, QStringLiteral("Prompt"),
                                           QStringLiteral("Edit now?"), 0x2400),
             0x2000);
    QCOMPARE(LXMessageBox::ShowInformation(nullptr, QStringLiteral("Prompt"),
                                           QStringLiteral("Again?"), 0x2400),
             int(LXMessageBox::Ok));
    // Each call is recorded with its title, text and button flags, even when a queued answer stood
    // in for the dialog.
    const QList<LXMessageBox::Question> asked = LXMessageBox::AskedQuestions();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).strTitle, QStringLiteral("Prompt"));
    QCOMPARE(asked.at(0).strText, QStringLiteral("Edit now?"));
    QCOMPARE(asked.at(0).iButtons, 0x2400);
    // Resetting also empties the record of questions.
    LXMessageBox::ResetSeams();
    QVERIFY(LXMessageBox::AskedQuestions().isEmpty());
}

void TestLXGuiWidgets::messageBoxShown_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");  // button object name; empty: press Escape
    QTest::addColumn<int>("expected");

    // Each button's object name is btn followed by its flag in hex, and pressing it returns that
    // flag. For example, 0x2400 holds 0x2000 and 0x400, which gives buttons btn2000 and btn400.
    QTest::newRow("confirm") << 0x2400 << "btn400" << 0x400;
    QTest::newRow("decline") << 0x2400 << "btn2000" << 0x2000;
    QTest::newRow("cancel bit declines") << 0x400400 << "btn400000" << 0x400000;
    // Escape closes the dialog without any button, so the call returns 0.
    QTest::newRow("escape answers nothing") << 0x2400 << "" << 0;
}

void TestLXGuiWidgets::messageBoxShown()
{
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, expected);

    // With no queued answer, ShowInformation opens a real dialog and blocks until the timer queued
    // just before it presses a button or Escape.
    LXMessageBox::ResetSeams();
    if (press.isEmpty()) {
        QTimer::singleShot(0, [] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
    } else {
        PressInModalSoon(press);
    }
    QCOMPARE(LXMessageBox::ShowInformation(nullptr, QStringLiteral("Prompt"),
                                           QStringLiteral("Question"), buttons),
             expected);
}

void TestLXGuiWidgets::customDialogButtons_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("cancel");

    // 0x400400 is 0x400 plus 0x400000. Per the rows, the first bit alone gives only OK, the second
    // alone gives only Cancel, and no bits give neither.
    QTest::newRow("ok and cancel") << 0x400400 << true << true;
    QTest::newRow("ok only") << 0x400 << true << false;
    QTest::newRow("cancel only") << 0x400000 << false << true;
    QTest::newRow("none") << 0 << false << false;
}

void TestLXGuiWidgets::customDialogButtons()
{
    QFETCH(int, flags);
    QFETCH(bool, ok);
    QFETCH(bool, cancel);

    LXCustomDialog dialog(flags, nullptr, 1);
    // GetButton returns null for any button the flags did not ask for.
    QCOMPARE(dialog.GetButton(LXCustomDialog::OkButton) != nullptr, ok);
    QCOMPARE(dialog.GetButton(LXCustomDialog::CancelButton) != nullptr, cancel);
}

void TestLXGuiWidgets::customDialogSignalsDoNotClose()
{
    LXCustomDialog dialog(0x400400, nullptr, 1);
    dialog.SetTitle(QStringLiteral("Time Editor"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Time Editor"));
    QCOMPARE(dialog.GetTitle(), QStringLiteral("Time Editor"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QSignalSpy okSpy(&dialog, &LXCustomDialog::SignalOkButtonClicked);
    QSignalSpy cancelSpy(&dialog, &LXCustomDialog::SignalCancelButtonClicked);
    // Each click emits its own signal exactly once.
    QTest::mouseClick(dialog.GetButton(LXCustomDialog::OkButton), Qt::LeftButton);
    QTest::mouseClick(dialog.GetButton(LXCustomDialog::CancelButton), Qt::LeftButton);
    QCOMPARE(okSpy.count(), 1);
    QCOMPARE(cancelSpy.count(), 1);
    // The owner decides: the buttons alone leave the dialog open.
    QVERIFY(dialog.isVisible());

    // A typical owner accepts on OK; the modal run then returns 1.
    connect(&dialog, &LXCustomDialog::SignalOkButtonClicked, &dialog, &QDialog::accept);
    // Because the timer is parented to the dialog, its lambda is dropped if the dialog goes first.
    // It fires inside exec()'s loop, and the connected accept() ends the run with
    // QDialog::Accepted, which is 1.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.GetButton(LXCustomDialog::OkButton)->click(); });
    QCOMPARE(dialog.exec(), 1);
}

void TestLXGuiWidgets::customDialogCentralWidget()
{
    LXCustomDialog dialog(0x400, nullptr, 0);
    QWidget* central = dialog.GetCentralWidget();
    QVERIFY(central);
    // The central widget starts without a layout; the check after the adds shows a layout exists
    // by then, made by AddCentralWidget.
    QVERIFY(!central->layout());

    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    dialog.AddCentralWidget(first);
    dialog.AddCentralWidget(second);
    QCOMPARE(first->parentWidget(), central);
    QCOMPARE(second->parentWidget(), central);
    // Widgets are placed in the layout in the order they were added.
    QVERIFY(central->layout()->indexOf(first) < central->layout()->indexOf(second));
}

void TestLXGuiWidgets::customDialogCloseButton()
{
    // Only with LXDialog::CloseButton in the third argument does the dialog carry a button named
    // btnClose.
    LXCustomDialog withClose(0x400400, nullptr, LXDialog::CloseButton);
    auto* close = withClose.findChild<QAbstractButton*>(QStringLiteral("btnClose"));
    QVERIFY(close);
    QTimer::singleShot(0, close, [close] { close->click(); });
    // Pressing it ends the modal run with 0, the value of QDialog::Rejected.
    QCOMPARE(withClose.exec(), 0);

    LXCustomDialog plain(0x400400, nullptr, 0);
    QVERIFY(!plain.findChild<QAbstractButton*>(QStringLiteral("btnClose")));
}

void TestLXGuiWidgets::notifications()
{
    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    // Instance returns the same object on every call, so what one slot leaves behind is seen by
    // the next. ClearShownNotifications empties the recorded history.
    QCOMPARE(&notify, &LXSingleton<LXMessageNotify>::Instance());
    notify.ClearShownNotifications();

    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    notify.AddTextNotification(QStringLiteral("At 2 row, the end time is earlier than the start time."));
    // QPointer turns null once the notice widget is deleted, and the wait below relies on that.
    QPointer<QWidget> first = notify.CurrentNotice();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(qobject_cast<QLabel*>(first.data())->text(),
             QStringLiteral("At 2 row, the end time is earlier than the start time."));

    // A second notice replaces the first.
    notify.AddTextNotification(QStringLiteral("You do not have system config right."));
    QVERIFY(notify.CurrentNotice() != first.data());
    // The replaced notice is expected to be destroyed, not necessarily at once, within 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!first, 10000);
    // The history keeps both texts in order, even after the first notice is gone.
    QCOMPARE(notify.ShownNotifications(),
             QStringList({QStringLiteral("At 2 row, the end time is earlier than the start time."),
                          QStringLiteral("You do not have system config right.")}));
}

namespace {

// Collects the text of each notice's lblNoticeText label, in the order of the given list.
QStringList NoticeTexts(const QList<QWidget*>& notices)
{
    QStringList texts;
    for (QWidget* notice : notices)
        texts << notice->findChild<QLabel*>(QStringLiteral("lblNoticeText"))->text();
    return texts;
}

}  // namespace

void TestLXGuiWidgets::errorNoticesStayUntilDismissed()
{
    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    // Only the history is cleared; the slot expects no error notice to be open yet.
    notify.ClearShownNotifications();
    // Without an area of their own they float over the active window.
    QWidget window;
    window.resize(500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    notify.AddErrorNotification(QStringLiteral("The event schemes could not be saved: The disk is full."));
    notify.AddErrorNotification(QStringLiteral("The site file could not be read."));
    // The same failure again is not stacked twice.
    notify.AddErrorNotification(QStringLiteral("The event schemes could not be saved: The disk is full."));
    // The repeated failure is not shown twice but ends up last. It was added first, and now it
    // follows the site-file notice.
    QCOMPARE(NoticeTexts(notify.OpenErrorNotices()),
             QStringList({QStringLiteral("The site file could not be read."),
                          QStringLiteral("The event schemes could not be saved: The disk is full.")}));
    // The history still counts all three calls, duplicate included, and keeps error notices apart
    // from passing ones.
    QCOMPARE(notify.ShownErrorNotifications().size(), 3);
    QVERIFY(notify.ShownNotifications().isEmpty());

    // Longer than a passing notice lives, drawn inside the window's lower right corner.
    QTest::qWait(4500);
    // After 4.5 seconds both notices are still open.
    QList<QWidget*> open = notify.OpenErrorNotices();
    QCOMPARE(open.size(), 2);
    for (QWidget* notice : open) {
        QVERIFY(notice->isVisible());
        // window() being the test window shows the notices are widgets inside it, not separate
        // top-level windows.
        QCOMPARE(notice->window(), &window);
        const QRect inWindow(notice->mapTo(&window, QPoint(0, 0)), notice->size());
        QVERIFY(window.rect().contains(inWindow));
        // A right edge past the middle, beyond x 250 in a 500-pixel window, puts each notice in
        // the right half.
        QVERIFY(inWindow.right() > window.width() / 2);
    }
    // The corner follows the window.
    window.resize(800, 600);
    // The old height was 400, so a top edge below 400 can only come from the notice moving with
    // the resized window; QTRY waits for that relayout.
    QTRY_VERIFY(open.last()->mapTo(&window, QPoint(0, 0)).y() > 400);

    auto* close = open.first()->findChild<QAbstractButton*>(QStringLiteral("btnCloseNotice"));
    QVERIFY(close);
    QCOMPARE(close->toolTip(), QStringLiteral("Dismiss"));
    QTest::mouseClick(close, Qt::LeftButton);
    // The first open notice is the site-file one. Dismissing it updates the list at once, with no
    // wait.
    QCOMPARE(NoticeTexts(notify.OpenErrorNotices()),
             QStringList{QStringLiteral("The event schemes could not be saved: The disk is full.")});
    notify.OpenErrorNotices().first()->findChild<QAbstractButton*>(QStringLiteral("btnCloseNotice"))->click();
    // Dismissing the last notice leaves none open.
    QVERIFY(notify.OpenErrorNotices().isEmpty());
}

// In the area a window keeps for them, notices push its content aside: the button
// below stays where it can be pressed.
void TestLXGuiWidgets::errorNoticesTakeRoomInTheirArea()
{
    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* area = new QWidget(&window);
    // A Maximum vertical policy keeps the area from growing past its size hint, so it stays flat
    // while empty. The page, given stretch 1, takes the rest of the height.
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* page = new QWidget(&window);
    auto* save = new QPushButton(QStringLiteral("Save"), page);
    save->move(10, 10);
    column->addWidget(area);
    column->addWidget(page, 1);
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Once the area is set, error notices go into it instead of floating over the window.
    notify.SetNotificationArea(area);

    notify.AddErrorNotification(QStringLiteral("The event schemes could not be saved: The store file is read-only."));
    QWidget* notice = notify.OpenErrorNotices().value(0);
    QVERIFY(notice);
    // The area grows to make room for the notice, and QTRY waits for the layout to catch up.
    QTRY_VERIFY(area->height() > 20);
    const QRect noticeRect(notice->mapTo(&window, QPoint(0, 0)), notice->size());
    const QRect saveRect(save->mapTo(&window, QPoint(0, 0)), save->size());
    QVERIFY(notice->isVisible());
    QVERIFY(!noticeRect.intersects(saveRect));
    // More than 400 of the 500 pixels means the notice spans the area's width instead of sitting
    // in a corner.
    QVERIFY(noticeRect.width() > 400);

    notice->findChild<QAbstractButton*>(QStringLiteral("btnCloseNotice"))->click();
    // With its only notice dismissed, the area shrinks back to zero height.
    QTRY_COMPARE(area->height(), 0);
    // Otherwise the singleton would keep pointing at area, which is destroyed with window when the
    // slot returns.
    notify.SetNotificationArea(nullptr);
}

// A notice about one thing (the site file) is replaced by the next about it, and
// closed when the cause has gone; other notices stay.
void TestLXGuiWidgets::errorNoticesByKey()
{
    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Nothing is cleared first. The slot relies on errorNoticesStayUntilDismissed, declared and
    // therefore run just before it, having dismissed all of its own notices.
    notify.AddErrorNotification(QStringLiteral("Store unreadable."));
    // A keyed notice replaces the open one with the same key. So the second site text displaces
    // the first, while the unkeyed store notice stays.
    notify.AddErrorNotification(QStringLiteral("Site: unterminated string."), QStringLiteral("site"));
    notify.AddErrorNotification(QStringLiteral("Site: device 2 has no id."), QStringLiteral("site"));
    QCOMPARE(NoticeTexts(notify.OpenErrorNotices()),
             QStringList({QStringLiteral("Store unreadable."), QStringLiteral("Site: device 2 has no id.")}));
    notify.CloseErrorNotification(QStringLiteral("site"));
    // Closing a key that has no open notice changes nothing.
    notify.CloseErrorNotification(QStringLiteral("nothing of that key"));
    QCOMPARE(NoticeTexts(notify.OpenErrorNotices()), QStringList{QStringLiteral("Store unreadable.")});
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestLXGuiWidgets)
#include "tst_LXGuiWidgets.moc"
