// The holiday calendar windows offscreen, on a real store: groups and holidays
// edited and saved, the rules they keep, another client's save, an import that
// shows before it adds, and the holiday editor's note and checks.
#include "plugin/holidays/HolidayCalendarDialog.h"
#include "plugin/holidays/HolidayEditDialog.h"
#include "plugin/holidays/HolidayImportDialog.h"
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"
#include "tests/support/ScheduleFixture.h"

#include <LXGui/LXMessageBox.h>
#include <lxl/DPrintLog.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace ScheduleFixture;
using Tamsic::HolidayCalendarDialog;

namespace {

// A scheme key with event type 10. init stores a scheme for it along with a holiday plan, which is
// why deleting the first group later reports one scheme that uses it.
const AlarmSchemeKey kDoor(QStringLiteral("7$1$0$3"), 10);

// The two events use the line endings iCalendar expects. Group 0 already holds a yearly Christmas,
// so importing this file into it finds one duplicate and adds only the one-off Golden Week.
QByteArray IcsFile()
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nX-WR-CALNAME:Public holidays\r\n"
           "BEGIN:VEVENT\r\nUID:1\r\nDTSTART;VALUE=DATE:20281225\r\nDTEND;VALUE=DATE:20281227\r\n"
           "RRULE:FREQ=YEARLY\r\nSUMMARY:Christmas Day\r\nEND:VEVENT\r\n"
           "BEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:20261001\r\nDTEND;VALUE=DATE:20261008\r\n"
           "SUMMARY:Golden Week\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

}  // namespace

// Each test gets a fresh folder and a store seeded by init. The dialogs read and save through that
// store, and any message box is answered by the LXMessageBox seam instead of waiting for an
// operator.
class TestHolidayCalendarDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsTheStoredCalendar();
    void editsAndSavesWhole();
    void refusesWhatTheRulesForbid();
    void askesBeforeDeletingAGroupInUse();
    void anotherClientsSaveIsNotOverwritten();
    void importShowsWhatItAdds();
    void damagedImportAddsNothing();
    void holidayEditor_data();
    void holidayEditor();

private:
    // The store file sits inside the per-test folder. anotherClientsSaveIsNotOverwritten opens a
    // second store on this same path.
    QString dbPath() const { return m_dir->filePath(QStringLiteral("AlarmScheme.db")); }
    // Returns the text of the most recent question the seam recorded, or an empty string when none
    // was asked.
    QString LastMessage() const
    {
        const auto asked = LXMessageBox::AskedQuestions();
        return asked.isEmpty() ? QString() : asked.last().strText;
    }

    // Held by pointer so init can make a new folder each time. The store is also held by pointer
    // so cleanup can close it before the folder goes.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SqliteAlarmSchemeStore> m_store;
};

void TestHolidayCalendarDialog::init()
{
    // Each test gets a new temporary folder, so no store file or log carries over from the
    // previous test.
    m_dir = std::make_unique<QTemporaryDir>();
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir->filePath(QStringLiteral("lxl.log")));
    m_store = std::make_unique<SqliteAlarmSchemeStore>(dbPath());
    HolidayCalendar calendar = SiteCalendar();
    // Group ids are cleared before the first save. The three groups seeded here end up with ids
    // that let editsAndSavesWhole expect id 4 for the next group it adds.
    for (HolidayGroup& group : calendar.groups)
        group.iId = 0;
    HolidayCalendarSaveResult saved;
    // This is the calendar's first save. editsAndSavesWhole relies on it leaving revision 1, so
    // that one more save gives revision 2.
    QCOMPARE(m_store->SaveHolidayCalendar(calendar, &saved), int(SchemeSaveDone));
    SchemeSaveRequest request;
    // Stores kDoor's scheme with a default AlarmInfo, together with the plan below, so that a
    // scheme has a plan on a holiday group.
    request.writes.append(SchemeWrite{kDoor, std::make_shared<AlarmInfo>(), 0});
    SchemeHolidayPlans plans;
    plans[kDoor] = Bars(QStringLiteral("1:none"));
    SchemeSaveResult result;
    QCOMPARE(m_store->SaveSchemeChangesWithPlans(request, plans, &result), int(SchemeSaveDone));
    LXMessageBox::ResetSeams();
}

void TestHolidayCalendarDialog::cleanup()
{
    LXMessageBox::ResetSeams();
    // The store is released before the log path is cleared and the folder is deleted, so the
    // database file is closed before its folder is removed.
    m_store.reset();
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
    m_dir.reset();
}

void TestHolidayCalendarDialog::showsTheStoredCalendar()
{
    HolidayCalendarDialog dialog(m_store.get());
    QVERIFY(dialog.Load());
    dialog.show();
    auto* groups = dialog.findChild<QListWidget*>(QStringLiteral("listGroups"));
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableHolidays"));
    QVERIFY(groups && table);
    // Three seeded groups, the first holding four holidays; "(4)" is that count. The label reads 3
    // out of the 16-group limit that refusesWhatTheRulesForbid runs into.
    QCOMPARE(groups->count(), 3);
    QCOMPARE(groups->item(0)->text(), QStringLiteral("Public holidays (4)"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelGroupCount"))->text(), QStringLiteral("3 of 16 groups"));
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("Christmas"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("12-25 – 12-26"));
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("Every year from 2024"));
    QCOMPARE(table->item(3, 1)->text(), QStringLiteral("2027-02-06 – 2027-02-12"));
    QCOMPARE(table->item(3, 2)->text(), QStringLiteral("Once"));
    QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("labelLeapNote"))->text().contains(QStringLiteral("28 February")));
    QVERIFY(!dialog.IsModified());
}

void TestHolidayCalendarDialog::editsAndSavesWhole()
{
    HolidayCalendarDialog dialog(m_store.get());
    QVERIFY(dialog.Load());
    // The name is trimmed: the stored group is "Harvest" without the spaces. The new group becomes
    // current at index 3, after the three seeded groups.
    QVERIFY(dialog.AddGroup(QStringLiteral("  Harvest  ")));
    QCOMPARE(dialog.CurrentGroup(), 3);
    QVERIFY(dialog.AddHoliday(Day(QStringLiteral("Harvest Day"), QDate(2026, 9, 20), QDate(2026, 9, 21), true)));
    dialog.SelectGroup(1);
    // Group 1 holds two holidays; deleting row 1 leaves one, which is what the reload checks.
    QVERIFY(dialog.DeleteHoliday(1));  // the summer shutdown
    QVERIFY(dialog.RenameGroup(2, QStringLiteral("Open days")));
    QVERIFY(dialog.IsModified());
    QVERIFY(dialog.Save());
    QVERIFY(!dialog.IsModified());

    HolidayCalendar stored;
    QCOMPARE(m_store->LoadHolidayCalendar(&stored), 0);
    // Revision 1 from init, plus this dialog's single save, gives 2.
    QCOMPARE(stored.revision, int64_t(2));
    QCOMPARE(stored.groups.size(), 4);
    QCOMPARE(stored.groups.at(3).strName, QStringLiteral("Harvest"));
    QCOMPARE(stored.groups.at(3).iId, 4);
    QCOMPARE(stored.groups.at(3).holidays.value(0).strName, QStringLiteral("Harvest Day"));
    QCOMPARE(stored.groups.at(1).holidays.size(), 1);
    QCOMPARE(stored.groups.at(2).strName, QStringLiteral("Open days"));
}

void TestHolidayCalendarDialog::refusesWhatTheRulesForbid()
{
    HolidayCalendarDialog dialog(m_store.get());
    QVERIFY(dialog.Load());
    // Each refusal tells the operator why, in a box the seam answers.
    for (int i = 0; i < 3; ++i)
        LXMessageBox::SetNextAnswer(LXMessageBox::Ok);
    // The duplicate check ignores case: "PUBLIC holidays" clashes with the seeded "Public
    // holidays".
    QVERIFY(!dialog.AddGroup(QStringLiteral("PUBLIC holidays")));
    QCOMPARE(LastMessage(), QStringLiteral("There is a group called PUBLIC holidays already."));
    QVERIFY(!dialog.AddGroup(QStringLiteral("   ")));
    QCOMPARE(LastMessage(), QStringLiteral("Give the group a name."));
    // This starts from 3 groups and adds i = 3..15, which is 13 more, reaching the limit of 16.
    // The next add is refused and the add button is disabled.
    for (int i = 3; i < HolidayCalendar::MaxHolidayGroups; ++i)
        QVERIFY(dialog.AddGroup(QStringLiteral("Group %1").arg(i)));
    QVERIFY(!dialog.AddGroup(QStringLiteral("One too many")));
    QCOMPARE(LastMessage(), QStringLiteral("A site has at most 16 holiday groups."));
    QCOMPARE(dialog.Calendar().groups.size(), HolidayCalendar::MaxHolidayGroups);
    QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnAddGroup"))->isEnabled());
}

void TestHolidayCalendarDialog::askesBeforeDeletingAGroupInUse()
{
    HolidayCalendarDialog dialog(m_store.get());
    QVERIFY(dialog.Load());
    // With No as the answer, the group in use stays. The count is still 3 afterwards.
    LXMessageBox::SetNextAnswer(LXMessageBox::No);
    QVERIFY(!dialog.DeleteGroup(0));
    QCOMPARE(LastMessage(), QStringLiteral("1 scheme has a plan for Public holidays: on its dates it will follow "
                                           "its weekday again. Delete the group?"));
    QCOMPARE(dialog.Calendar().groups.size(), 3);
    LXMessageBox::SetNextAnswer(LXMessageBox::Yes);
    QVERIFY(dialog.DeleteGroup(0));
    // A group no scheme uses goes without a question.
    const int asked = LXMessageBox::AskedQuestions().size();
    // After the first deletion, the group that was at index 1 is now at 0. No scheme plans on it,
    // so the number of recorded questions does not change. This leaves 1 of the original 3 groups.
    QVERIFY(dialog.DeleteGroup(0));
    QCOMPARE(LXMessageBox::AskedQuestions().size(), asked);
    QCOMPARE(dialog.Calendar().groups.size(), 1);
}

void TestHolidayCalendarDialog::anotherClientsSaveIsNotOverwritten()
{
    HolidayCalendarDialog dialog(m_store.get());
    QVERIFY(dialog.Load());
    QVERIFY(dialog.AddGroup(QStringLiteral("Mine")));
    {
        SqliteAlarmSchemeStore other(dbPath());
        HolidayCalendar theirs;
        QCOMPARE(other.LoadHolidayCalendar(&theirs), 0);
        theirs.groups.append(HolidayGroup{0, QStringLiteral("Theirs"), {}});
        HolidayCalendarSaveResult result;
        QCOMPARE(other.SaveHolidayCalendar(theirs, &result), int(SchemeSaveDone));
    }
    LXMessageBox::SetNextAnswer(LXMessageBox::Ok);
    // The other save raised the stored revision, so this save is refused and nothing is written
    // over it. The dialog then shows the stored calendar, with "Theirs" last, and counts as
    // unmodified.
    QVERIFY(!dialog.Save());
    QVERIFY(LastMessage().startsWith(QStringLiteral("Someone else changed the holiday calendar")));
    QCOMPARE(dialog.Calendar().groups.last().strName, QStringLiteral("Theirs"));
    QVERIFY(!dialog.IsModified());
}

void TestHolidayCalendarDialog::importShowsWhatItAdds()
{
    const QString path = m_dir->filePath(QStringLiteral("holidays.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(IcsFile());
    file.close();

    HolidayCalendarDialog dialog(m_store.get());
    QVERIFY(dialog.Load());
    // Selecting group 0 makes the plan target that existing group rather than a new one, so
    // bNewGroup is false.
    dialog.SelectGroup(0);
    HolidayCalendarDialog::ImportPlan plan;
    QVERIFY(dialog.PlanImport(path, &plan));
    QCOMPARE(plan.strGroup, QStringLiteral("Public holidays"));
    QVERIFY(!plan.bNewGroup);
    QCOMPARE(plan.preview.added.size(), 1);
    QCOMPARE(plan.preview.duplicates.size(), 1);

    // The preview dialog is built only from the plan. The calendar still holds 4 holidays until
    // ApplyImport runs.
    Tamsic::HolidayImportDialog preview(plan.strGroup, plan.bNewGroup, plan.preview, plan.skipped);
    QCOMPARE(preview.Summary(),
             QStringLiteral("1 holiday will be added to the group Public holidays; 1 already there, 0 left out."));
    QCOMPARE(preview.RowCount(), 2);
    QVERIFY(preview.CanAdd());
    QCOMPARE(dialog.Calendar().groups.at(0).holidays.size(), 4);  // nothing added yet

    QVERIFY(dialog.ApplyImport(plan));
    QCOMPARE(dialog.Calendar().groups.at(0).holidays.size(), 5);
    QCOMPARE(dialog.Calendar().groups.at(0).holidays.last().strName, QStringLiteral("Golden Week"));

    // The same file again adds nothing.
    QVERIFY(dialog.PlanImport(path, &plan));
    QVERIFY(plan.preview.added.isEmpty());
    QVERIFY(!Tamsic::HolidayImportDialog(plan.strGroup, false, plan.preview, plan.skipped).CanAdd());
}

void TestHolidayCalendarDialog::damagedImportAddsNothing()
{
    const QString path = m_dir->filePath(QStringLiteral("broken.ics"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Cutting the file to 200 bytes ends it part-way through its content, so it can no longer be
    // read as a calendar.
    file.write(IcsFile().left(200));
    file.close();
    HolidayCalendarDialog dialog(m_store.get());
    QVERIFY(dialog.Load());
    HolidayCalendarDialog::ImportPlan plan;
    LXMessageBox::SetNextAnswer(LXMessageBox::Ok);
    // Planning fails, and the message names the file, gives a reason, and ends by saying nothing
    // was imported. The calendar stays unmodified.
    QVERIFY(!dialog.PlanImport(path, &plan));
    QVERIFY2(LastMessage().startsWith(QStringLiteral("broken.ics is not a calendar that can be imported: ")),
             qPrintable(LastMessage()));
    QVERIFY(LastMessage().endsWith(QStringLiteral("Nothing was imported.")));
    QVERIFY(!dialog.IsModified());
}

void TestHolidayCalendarDialog::holidayEditor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("everyYear");
    QTest::addColumn<bool>("leapNote");
    QTest::addColumn<QString>("problem");
    // An empty problem means the editor accepts. The leap note shows only when the last day of
    // February's leap year repeats every year.
    QTest::newRow("one day") << "Labour Day" << QDate(2026, 5, 1) << QDate(2026, 5, 1) << false << false << "";
    QTest::newRow("29 February every year") << "Leap Day" << QDate(2028, 2, 29) << QDate(2028, 2, 29) << true << true
                                            << "";
    QTest::newRow("29 February once") << "Leap Day" << QDate(2028, 2, 29) << QDate(2028, 2, 29) << false << false
                                      << "";
    QTest::newRow("no name") << " " << QDate(2026, 5, 1) << QDate(2026, 5, 1) << false << false
                             << "Give the holiday a name.";
    // The first and last days here lie more than a year apart counted inclusively, which a yearly
    // holiday may not.
    QTest::newRow("a yearly range too long") << "Long" << QDate(2026, 3, 1) << QDate(2027, 3, 1) << true << false
                                             << "A holiday that repeats every year lasts less than a year.";
}

void TestHolidayCalendarDialog::holidayEditor()
{
    QFETCH(QString, name);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, everyYear);
    QFETCH(bool, leapNote);
    QFETCH(QString, problem);
    Tamsic::HolidayEditDialog editor;
    // Showing the editor is needed for isVisible to report the note as visible. A widget whose
    // window was never shown is never visible.
    editor.show();
    editor.findChild<QLineEdit*>(QStringLiteral("editName"))->setText(name);
    editor.findChild<QDateEdit*>(QStringLiteral("dateFirst"))->setDate(first);
    editor.findChild<QDateEdit*>(QStringLiteral("dateLast"))->setDate(last);
    editor.findChild<QCheckBox*>(QStringLiteral("checkEveryYear"))->setChecked(everyYear);
    QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("labelLeapNote"))->isVisible(), leapNote);
    // accept() runs the checks. On a problem, the label holds its text and the result is not
    // Accepted. Without a problem, the label is empty and the dialog accepts.
    editor.accept();
    QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("labelProblem"))->text(), problem);
    QCOMPARE(editor.result() == QDialog::Accepted, problem.isEmpty());
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The English plural forms come from the module's translation, as in the client.
    QTranslator english;
    // Without the translation, the run ends with 1 rather than comparing untranslated texts such
    // as "1 holiday will be added".
    if (!english.load(QStringLiteral(APP_TRANSLATIONS_DIR "/Tamsic_en.qm")))
        return 1;
    QCoreApplication::installTranslator(&english);
    TestHolidayCalendarDialog test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_HolidayCalendarDialog.moc"
