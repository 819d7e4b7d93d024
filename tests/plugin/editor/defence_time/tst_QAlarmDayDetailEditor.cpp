/*
 * Drives the day detail dialog, where a day's periods are typed as begin and end times in six
 * numbered rows and the days to apply them to are chosen with check boxes. The tests type into
 * rows through BeginField and EndField, then read the merged result with GetDefenceTime, or load
 * periods with SetDefenceTime and read the fields back. OK is pressed from a zero-delay timer
 * while exec runs, and the messages the shared LXMessageNotify singleton recorded are then
 * compared. Day boxes, Check All, and the language-dependent row labels are checked on the
 * constructed dialog.
 */
#include "plugin/editor/defence_time/QAlarmDayDetailEditor.h"

#include <LXGui/LXMessageNotify.h>
#include <Ostrel/QSystem.h>

#include <QCheckBox>
#include <QLabel>
#include <QTimeEdit>
#include <QtTest>

namespace {

constexpr int H = 3600;

using Rows = QList<QPair<QTime, QTime>>;

// Periods keep the order of the given pairs.
AlarmDefenceTime_t Periods(std::initializer_list<QPair<int, int>> list)
{
    return AlarmDefenceTime_t(list);
}

// Rows are numbered from 1, so row r takes pair r - 1; rows beyond the list keep their initial
// time.
void TypeRows(QAlarmDayDetailEditor& dialog, const Rows& rows)
{
    for (int row = 1; row <= rows.size(); ++row) {
        dialog.BeginField(row)->setTime(rows.at(row - 1).first);
        dialog.EndField(row)->setTime(rows.at(row - 1).second);
    }
}

LXMessageNotify& Notify()
{
    return LXSingleton<LXMessageNotify>::Instance();
}

}  // namespace

class tst_QAlarmDayDetailEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void rowsMerge_data();
    void rowsMerge();
    void okChecksRows_data();
    void okChecksRows();
    void periodsFillRows_data();
    void periodsFillRows();
    void dayBoxesAndCheckAll();
    void rowLabelsByLanguage_data();
    void rowLabelsByLanguage();
};

void tst_QAlarmDayDetailEditor::init()
{
    // The singleton's recorded notifications outlive a test, so they are cleared first, leaving
    // ShownNotifications with only the current test's.
    Notify().ClearShownNotifications();
}

void tst_QAlarmDayDetailEditor::rowsMerge_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<AlarmDefenceTime_t>("periods");
    QTest::newRow("touching rows join")
        << Rows{{QTime(8, 0), QTime(12, 0)}, {QTime(12, 0), QTime(18, 0)}}
        << Periods({{8 * H, 18 * H}});
    QTest::newRow("a row inside another")
        << Rows{{QTime(8, 0), QTime(12, 0)}, {QTime(10, 0), QTime(11, 0)}}
        << Periods({{8 * H, 12 * H}});
    QTest::newRow("equal begin and end is ignored")
        << Rows{{QTime(9, 0), QTime(9, 0)}} << AlarmDefenceTime_t();
    QTest::newRow("untouched rows give nothing") << Rows{} << AlarmDefenceTime_t();
    // Rows are sorted by begin, and seconds survive: 08:07:30 is 29250 and 23:59:59 is 86399.
    QTest::newRow("rows come out ascending, to the second")
        << Rows{{QTime(14, 0), QTime(23, 59, 59)}, {QTime(8, 7, 30), QTime(8, 10)}}
        << Periods({{29250, 29400}, {14 * H, 86399}});
    // A row whose end precedes its begin is dropped here; reporting it is left to the OK button.
    QTest::newRow("a reversed row counts for nothing")
        << Rows{{QTime(10, 0), QTime(9, 0)}, {QTime(11, 0), QTime(12, 0)}}
        << Periods({{11 * H, 12 * H}});
}

void tst_QAlarmDayDetailEditor::rowsMerge()
{
    QFETCH(Rows, rows);
    QAlarmDayDetailEditor dialog;
    TypeRows(dialog, rows);
    // Seeded with a period no row produces, so the comparison proves GetDefenceTime replaces the
    // list instead of appending to it.
    AlarmDefenceTime_t periods = Periods({{1, 2}});
    QCOMPARE(dialog.GetDefenceTime(periods), 0);
    QTEST(periods, "periods");
}

void tst_QAlarmDayDetailEditor::okChecksRows_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("notifications");
    QTest::newRow("row 1 ends before it begins")
        << Rows{{QTime(10, 0), QTime(9, 0)}} << int(QDialog::Rejected)
        << QStringList{QStringLiteral("At 1 row, the end time is earlier than the start time.")};
    // Row 2 has equal times and passes, row 3 is the first reversed one and is the only row
    // reported, though row 4 is reversed too.
    QTest::newRow("the first bad row is named")
        << Rows{{QTime(8, 0), QTime(9, 0)}, {QTime(9, 0), QTime(9, 0)},
                {QTime(12, 0), QTime(11, 0)}, {QTime(12, 0), QTime(11, 0)}}
        << int(QDialog::Rejected)
        << QStringList{QStringLiteral("At 3 row, the end time is earlier than the start time.")};
    // Equal begin and end do not count as reversed, so OK accepts and nothing is notified.
    QTest::newRow("equal times pass") << Rows{{QTime(9, 0), QTime(9, 0)}} << int(QDialog::Accepted)
                                      << QStringList();
}

void tst_QAlarmDayDetailEditor::okChecksRows()
{
    QFETCH(Rows, rows);
    QAlarmDayDetailEditor dialog;
    TypeRows(dialog, rows);
    // exec blocks in its own event loop, and this zero-delay timer fires inside that loop to press
    // OK, so exec returns the dialog's verdict.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.GetButton(LXCustomDialog::OkButton)->click();
    });
    QTEST(dialog.exec(), "result");
    QTEST(Notify().ShownNotifications(), "notifications");
}

void tst_QAlarmDayDetailEditor::periodsFillRows_data()
{
    QTest::addColumn<AlarmDefenceTime_t>("periods");
    QTest::addColumn<QStringList>("shown");
    // Untouched rows show midnight in the fields' H:mm:ss form.
    const QString none = QStringLiteral("0:00:00");
    AlarmDefenceTime_t six;
    QStringList sixShown;
    for (int i = 0; i < 6; ++i) {
        six.append(qMakePair(2 * i * H, 2 * i * H + H));
        sixShown << QStringLiteral("%1:00:00").arg(2 * i) << QStringLiteral("%1:00:00").arg(2 * i + 1);
    }
    QTest::newRow("six periods fill six rows") << six << sixShown;
    AlarmDefenceTime_t seven = six;
    seven.append(qMakePair(20 * H, 21 * H));
    QStringList untouched;
    for (int i = 0; i < 12; ++i)
        untouched << none;
    // Seven periods do not fit six rows, and then none is shown, not even the first six.
    QTest::newRow("seven are not shown") << seven << untouched;
    QStringList two = untouched;
    two[0] = QStringLiteral("8:07:30");
    two[1] = QStringLiteral("8:10:00");
    two[2] = QStringLiteral("22:00:00");
    two[3] = QStringLiteral("23:59:59");
    QTest::newRow("the rest stay at midnight")
        << Periods({{29250, 29400}, {22 * H, 86399}}) << two;
}

void tst_QAlarmDayDetailEditor::periodsFillRows()
{
    QFETCH(AlarmDefenceTime_t, periods);
    QAlarmDayDetailEditor dialog;
    dialog.SetDefenceTime(periods);
    QStringList shown;
    for (int row = 1; row <= 6; ++row)
        shown << dialog.BeginField(row)->text() << dialog.EndField(row)->text();
    QTEST(shown, "shown");
    // There is no seventh row, so BeginField returns null.
    QVERIFY(!dialog.BeginField(7));
}

void tst_QAlarmDayDetailEditor::dayBoxesAndCheckAll()
{
    QAlarmDayDetailEditor dialog;
    dialog.show();
    auto* all = dialog.findChild<QCheckBox*>(QStringLiteral("chkAll"));
    const QStringList names{"chkSunday",   "chkMonday", "chkTuesday", "chkWednesday",
                            "chkThursday", "chkFriday", "chkSaturday"};
    QList<QCheckBox*> days;
    for (const QString& name : names)
        days << dialog.findChild<QCheckBox*>(name);

    // Opened for Wednesday: only WED, "Check All" partly checked.
    dialog.SetCheckedDays(8);
    // Day bits start at 1 for Sunday, so 8 is Wednesday, the fourth box.
    QCOMPARE(days.at(3)->text(), QStringLiteral("WED"));
    for (int day = 0; day < 7; ++day)
        QCOMPARE(days.at(day)->isChecked(), day == 3);
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);

    for (int day : {0, 1, 2, 4, 5, 6})
        QTest::mouseClick(days.at(day), Qt::LeftButton);
    QCOMPARE(all->checkState(), Qt::Checked);
    // All seven days checked give 127, bits 1 through 64.
    QCOMPARE(dialog.GetCheckedDays(), 127);

    // "Check All" clears all when all were checked, and checks all otherwise.
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(dialog.GetCheckedDays(), 0);
    QCOMPARE(all->checkState(), Qt::Unchecked);
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(dialog.GetCheckedDays(), 127);
    QCOMPARE(all->checkState(), Qt::Checked);
    // With only some days checked, Check All checks every day rather than clearing.
    dialog.SetCheckedDays(2 | 64);
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(dialog.GetCheckedDays(), 127);

    QTest::mouseClick(days.at(5), Qt::LeftButton);
    QCOMPARE(all->checkState(), Qt::PartiallyChecked);
    // Unchecking Friday clears only bit 32 and leaves Check All partly checked.
    QCOMPARE(dialog.GetCheckedDays(), 127 & ~32);
}

void tst_QAlarmDayDetailEditor::rowLabelsByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("row1");
    QTest::addColumn<QString>("row6");
    QTest::newRow("English") << "en" << "Section 1" << "Section 6";
    QTest::newRow("Chinese runs on") << "zh_cn" << "Section1" << "Section6";
    // Only the exact code zh_cn selects the run-on labels; zh_CN gets the spaced form.
    QTest::newRow("the code is case-sensitive") << "zh_CN" << "Section 1" << "Section 6";
}

void tst_QAlarmDayDetailEditor::rowLabelsByLanguage()
{
    QFETCH(QString, language);
    // Row labels are fixed when the dialog is built, so the language is switched only around the
    // constructor and restored at once for the tests that follow.
    const QString saved = QSystem::GetInstance()->GetLanguage();
    QSystem::GetInstance()->SetLanguage(language);
    QAlarmDayDetailEditor dialog;
    QSystem::GetInstance()->SetLanguage(saved);
    QTEST(dialog.findChild<QLabel*>(QStringLiteral("label_1"))->text(), "row1");
    QTEST(dialog.findChild<QLabel*>(QStringLiteral("label_6"))->text(), "row6");
}

QTEST_MAIN(tst_QAlarmDayDetailEditor)
#include "tst_QAlarmDayDetailEditor.moc"
