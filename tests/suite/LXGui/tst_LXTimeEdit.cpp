// The toolkit's time edit on the real widget: what is typed lands as typed, or is
// refused where the operator sees it.
#include <LXGui/LXTimeEdit.h>

#include <QLineEdit>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

class TestLXTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function and every data row. Each row therefore
    // starts from a freshly built window, with no focus, selection or refusal left over.
    void init();
    void cleanup();
    void typing_data();
    void typing();
    void returnFinishesTyping();
    void stepping_data();
    void stepping();
    void tabSelectsTheWholeTime();
    void shortFormat();

private:
    // A window with the field and a line edit to take the focus away.
    QWidget* m_window = nullptr;
    LXTimeEdit* m_field = nullptr;
    QLineEdit* m_other = nullptr;
};

void TestLXTimeEdit::init()
{
    m_window = new QWidget;
    auto* layout = new QVBoxLayout(m_window);
    m_field = new LXTimeEdit(m_window);
    // H:mm:ss shows 8:00 as 8:00:00, with the hour at position 0, the minutes at 2 to 3 and the
    // seconds at 5 to 6. The selections and cursor positions below rely on this.
    m_field->setDisplayFormat(QStringLiteral("H:mm:ss"));
    m_other = new QLineEdit(m_window);
    layout->addWidget(m_field);
    layout->addWidget(m_other);
    m_window->show();
    // The window must be active because focus, which the tests move, only goes to widgets of the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestLXTimeEdit::cleanup()
{
    // Deleting the window also deletes the field and the line edit, since they are its children.
    delete m_window;
    m_window = nullptr;
}

// before: what is selected when typing starts. "all" (Ctrl+A), "emptied" (all
// selected and deleted), "hour" or "minutes" (that part selected, as a double
// click does), "end" (the cursor after the text). "\b" in keys is Backspace.
void TestLXTimeEdit::typing_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");    // the text while the field has the focus
    QTest::addColumn<QTime>("finished");   // its time once the focus has left
    QTest::addColumn<bool>("refused");

    const QTime eight(8, 0);
    QTest::newRow("all selected, a whole time") << eight << "all" << "7:30:00" << "7:30:00" << QTime(7, 30) << false;
    QTest::newRow("emptied, a whole time") << eight << "emptied" << "12:00:00" << "12:00:00" << QTime(12, 0) << false;
    QTest::newRow("emptied midnight, noon") << QTime(0, 0) << "emptied" << "12:00:00" << "12:00:00" << QTime(12, 0) << false;
    QTest::newRow("hour selected, a whole time") << eight << "hour" << "7:30:00" << "7:30:00" << QTime(7, 30) << false;
    QTest::newRow("hour selected, a digit") << eight << "hour" << "9" << "9:00:00" << QTime(9, 0) << false;
    QTest::newRow("minutes selected") << eight << "minutes" << "45" << "8:45:00" << QTime(8, 45) << false;
    QTest::newRow("hours only") << eight << "all" << "7" << "7" << QTime(7, 0) << false;
    QTest::newRow("hours and minutes") << eight << "all" << "7:30" << "7:30" << QTime(7, 30) << false;
    QTest::newRow("a one-digit minute") << eight << "all" << "7:5" << "7:5" << QTime(7, 5) << false;
    QTest::newRow("ending in a colon") << eight << "all" << "7:30:" << "7:30:" << QTime(7, 30) << false;
    QTest::newRow("the last second") << eight << "all" << "23:59:59" << "23:59:59" << QTime(23, 59, 59) << false;
    // From the end of 8:00:00, two Backspaces leave 8:00:, and typing 30 fills the seconds.
    QTest::newRow("backspace then digits") << eight << "end" << "\b\b30" << "8:00:30" << QTime(8, 0, 30) << false;
    // Refused rows show what survives. Typing 2 then 4 keeps only 2, since 24 is not an hour, and
    // the field finishes at 2:00:00.
    QTest::newRow("hour 24 refused") << eight << "all" << "24" << "2" << QTime(2, 0) << true;
    QTest::newRow("minute 60 refused") << eight << "all" << "7:60" << "7:6" << QTime(7, 6) << true;
    QTest::newRow("letters refused") << eight << "all" << "ab" << "8:00:00" << eight << true;
    QTest::newRow("a fourth part refused") << eight << "all" << "7:30:00:00" << "7:30:00" << QTime(7, 30) << true;
    QTest::newRow("two colons refused") << eight << "all" << "7::30" << "7:30" << QTime(7, 30) << true;
    QTest::newRow("three digits refused") << eight << "all" << "123" << "12" << QTime(12, 0) << true;
    // With the cursor after the full seconds, there is no place for another digit.
    QTest::newRow("typing over a full part refused") << eight << "end" << "1" << "8:00:00" << eight << true;
    // An emptied field that loses focus goes back to the time it had before.
    QTest::newRow("left empty: the last time again") << eight << "emptied" << "" << "" << eight << true;
}

void TestLXTimeEdit::typing()
{
    QFETCH(QTime, start);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QTime, finished);
    QFETCH(bool, refused);

    m_field->setTime(start);
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
    // The inner line edit carries the text, cursor and selection that the rows set up.
    QLineEdit* edit = m_field->findChild<QLineEdit*>();
    if (before == QLatin1String("end"))
        edit->setCursorPosition(edit->text().size());
    else if (before == QLatin1String("hour"))
        edit->setSelection(0, 1);
    else if (before == QLatin1String("minutes"))
        edit->setSelection(2, 2);
    else
        QTest::keyClick(m_field, Qt::Key_A, Qt::ControlModifier);
    if (before == QLatin1String("emptied"))
        QTest::keyClick(m_field, Qt::Key_Delete);

    QTest::keyClicks(m_field, keys);
    QCOMPARE(edit->text(), shown);
    // A refusal while typing shows a tooltip whose text includes the sample 7:30:00.
    if (m_field->property("refused").toBool())
        QVERIFY(QToolTip::isVisible() && QToolTip::text().contains(QStringLiteral("7:30:00")));

    m_other->setFocus();
    QTRY_VERIFY(!m_field->hasFocus());
    QCOMPARE(m_field->time(), finished);
    // Once focus leaves, the text is rewritten in the full format from the final time.
    QCOMPARE(edit->text(), finished.toString(QStringLiteral("H:mm:ss")));
    // Refused where it was typed or as the focus left; the frame stays red a moment.
    QCOMPARE(m_field->property("refused").toBool(), refused);
}

void TestLXTimeEdit::returnFinishesTyping()
{
    m_field->setTime(QTime(8, 0));
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
    QTest::keyClick(m_field, Qt::Key_A, Qt::ControlModifier);
    // The time follows the text while it is one.
    QTest::keyClicks(m_field, QStringLiteral("17:4"));
    // The time follows the text keystroke by keystroke, so 17:4 already reads as 17:04.
    QCOMPARE(m_field->time(), QTime(17, 4));
    QTest::keyClicks(m_field, QStringLiteral("5:"));
    QCOMPARE(m_field->time(), QTime(17, 45));
    QCOMPARE(m_field->text(), QStringLiteral("17:45:"));
    // Return completes the partial text to 17:45:00 without leaving the field and without a
    // refusal.
    QTest::keyClick(m_field, Qt::Key_Return);
    QCOMPARE(m_field->time(), QTime(17, 45));
    QCOMPARE(m_field->text(), QStringLiteral("17:45:00"));
    QVERIFY(!m_field->property("refused").toBool());
}

// Up and Down step the part the cursor is in, and stop at the ends of the day.
void TestLXTimeEdit::stepping_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("key");
    QTest::addColumn<QTime>("expected");
    QTest::addColumn<QString>("selected");

    QTest::newRow("hour up") << QTime(8, 0) << 0 << int(Qt::Key_Up) << QTime(9, 0) << "9";
    // Position 3 lies inside the minutes and 6 inside the seconds. Stepping carries between parts:
    // minute up from 8:59 gives 9:00, and second down from 8:00:00 borrows to 7:59:59.
    QTest::newRow("minute up") << QTime(8, 59) << 3 << int(Qt::Key_Up) << QTime(9, 0) << "00";
    QTest::newRow("second down") << QTime(8, 0) << 6 << int(Qt::Key_Down) << QTime(7, 59, 59) << "59";
    // At the ends of the day it clamps rather than wraps: hour up from 23:30 stops at 23:59:59,
    // and minute down from 0:00:30 stops at 0:00.
    QTest::newRow("stops at the last second") << QTime(23, 30) << 0 << int(Qt::Key_Up) << QTime(23, 59, 59) << "23";
    QTest::newRow("stops at midnight") << QTime(0, 0, 30) << 3 << int(Qt::Key_Down) << QTime(0, 0) << "00";
    // PageUp steps the part by ten, so the hour goes from 8 to 18.
    QTest::newRow("page up steps ten") << QTime(8, 0) << 0 << int(Qt::Key_PageUp) << QTime(18, 0) << "18";
}

void TestLXTimeEdit::stepping()
{
    QFETCH(QTime, start);
    QFETCH(int, cursor);
    QFETCH(int, key);
    QFETCH(QTime, expected);
    QFETCH(QString, selected);

    m_field->setTime(start);
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
    QLineEdit* edit = m_field->findChild<QLineEdit*>();
    edit->setCursorPosition(cursor);
    QTest::keyClick(m_field, Qt::Key(key));
    QCOMPARE(m_field->time(), expected);
    // The stepped part stays selected, as the expected text in each row shows.
    QCOMPARE(edit->selectedText(), selected);
}

void TestLXTimeEdit::tabSelectsTheWholeTime()
{
    m_field->setTime(QTime(8, 0));
    m_other->setFocus();
    QTRY_VERIFY(m_other->hasFocus());
    // Backtab from the line edit moves focus back to the field, which comes before it in the tab
    // chain.
    QTest::keyClick(m_other, Qt::Key_Backtab);
    QTRY_VERIFY(m_field->hasFocus());
    // Arriving by keyboard selects the whole time, so typing replaces it.
    QCOMPARE(m_field->findChild<QLineEdit*>()->selectedText(), QStringLiteral("8:00:00"));
    QTest::keyClicks(m_field, QStringLiteral("12:00:00"));
    // Tab leaves the field rather than walking its parts.
    QTest::keyClick(m_field, Qt::Key_Tab);
    QTRY_VERIFY(m_other->hasFocus());
    QCOMPARE(m_field->time(), QTime(12, 0));
}

// A format without seconds takes no third part.
void TestLXTimeEdit::shortFormat()
{
    // HH pads the hour to two digits, so 7:30 shows as 07:30.
    m_field->setDisplayFormat(QStringLiteral("HH:mm"));
    m_field->setTime(QTime(8, 0));
    m_field->setFocus();
    QTRY_VERIFY(m_field->hasFocus());
    QTest::keyClick(m_field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(m_field, QStringLiteral("7:30:15"));
    // The third part is refused at once, while still typing.
    QVERIFY(m_field->property("refused").toBool());
    QTest::keyClick(m_field, Qt::Key_Return);
    // Return keeps the hours and minutes that were typed.
    QCOMPARE(m_field->time(), QTime(7, 30));
    QCOMPARE(m_field->text(), QStringLiteral("07:30"));
}

QTEST_MAIN(TestLXTimeEdit)
#include "tst_LXTimeEdit.moc"
