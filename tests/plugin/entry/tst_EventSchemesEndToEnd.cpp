// The operator's whole flow in the main form with the real event page on the demo
// site: a door picked in the device tree, an event armed, a period drawn on a day
// bar, an alarm output linked, the scheme copied to another door, Save. Another
// process then reads exactly those schemes, and the store file shows them to plain
// SQL. A save the store refuses is told, and the edits survive until a retry.
#include "schemes/model/EventSource.h"
#include "tests/support/DeviceTreeDriver.h"
#include "tests/support/DayBarDriver.h"
#include "tests/support/MainFormUnderTest.h"
#include "tests/support/RawDatabase.h"

#include <LXGui/LXCustomDialog.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSingleton.h>
#include <LXGui/LXSwitchButton.h>
#include <LXPluginAPI/IWidget.h>
#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QCommon.h>
#include <SKVR/GroupTreeCtrl.h>
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>

using namespace kovara::test;

namespace {

const QString kMainEntrance = QStringLiteral("1001$1$0$100101");
const QString kLoadingDock = QStringLiteral("1002$1$0$100201");
const qint64 kLobbyAlarmOut1 = 100106;
const int kForcedDoorOpen = AlarmSchemeCommon::EventForcedDoorOpen;
const int kMonday = 1;
const QString kSaved = QStringLiteral("Event schemes saved.");
// A failed save's notice starts so; the reason follows in words.
const QString kNotSaved = QStringLiteral("The event schemes could not be saved");

// The notices with a failed save's reason cut off, to compare them as a list.
QStringList Shortened(QStringList notices)
{
    for (QString& notice : notices)
        if (notice.startsWith(kNotSaved))
            notice = kNotSaved;
    return notices;
}
const char* const kPrintSchemes = "--print-schemes";

// One line per scheme that is not at its defaults, in key order: what a reader of
// the store sees, whichever process it runs in.
QStringList Describe(const AlarmSchemeMap& map)
{
    QStringList lines;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const AlarmInfo& info = it.value();
        if (AlarmSchemeCommon::IsAlarmInfoDefault(&info))
            continue;
        QStringList outs;
        for (const AlarmOutLink& link : info.alarmOutLinks)
            outs << QStringLiteral("%1/%2/%3").arg(link.strLinkAlarmID).arg(link.bAutoOpen).arg(link.Time);
        QStringList days;
        for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day) {
            QStringList periods;
            for (const auto& period : info.defenceTimes[size_t(day)])
                periods << QStringLiteral("%1-%2").arg(period.first).arg(period.second);
            days << periods.join(QLatin1Char(','));
        }
        lines << QStringLiteral("%1|%2 open=%3 notify=%4%5%6 outs=[%7] week=[%8]")
                     .arg(it.key().first)
                     .arg(it.key().second)
                     .arg(info.bOpen)
                     .arg(info.bOpenSound)
                     .arg(info.bEmapTwinkle)
                     .arg(info.bSendEmail)
                     .arg(outs.join(QLatin1Char(' ')), days.join(QLatin1Char(';')));
    }
    return lines;
}

// What a fresh scheme manager reads from the store now.
QStringList ReadWithNewManager()
{
    AlarmSchemeManager::ReleaseInstance();
    AlarmSchemeMap map;
    const int result = AlarmSchemeManager::Instance()->GetSchemeStore()->LoadAlarmSchemes(&map);
    AlarmSchemeManager::ReleaseInstance();
    return result == 0 ? Describe(map) : QStringList{QStringLiteral("load failed: %1").arg(result)};
}

QAbstractButton* ButtonOf(QWidget* page, const char* name)
{
    return page->findChild<QAbstractButton*>(QLatin1String(name));
}

LXSwitchButton* OpenSwitch(QWidget* page)
{
    return page->findChild<LXSwitchButton*>(QStringLiteral("btnOpenStatus"));
}

// The first child of within that is a className, e.g. a plugin class this test
// knows by name only.
QWidget* ChildOfClass(QWidget* within, const char* className)
{
    for (QWidget* child : within->findChildren<QWidget*>())
        if (child->inherits(className))
            return child;
    return nullptr;
}

SKVRComponent::GroupTreeCtrl* TreeIn(QWidget* within)
{
    return within ? within->findChild<SKVRComponent::GroupTreeCtrl*>() : nullptr;
}

bool ShowDoorEvent(QWidget* page, const QString& door, int iType)
{
    if (!OperatorClick(TreeIn(page->findChild<QWidget*>(QStringLiteral("wndDevTree"))), door))
        return false;
    ButtonOf(page, "btnAlarm")->click();
    const QString name = QCommon::GetAlarmNameByType(iType);
    for (QPushButton* row : page->findChildren<QPushButton*>())
        if (row->inherits("QAlarmListItem") && row->text() == name && row->isVisible()) {
            row->click();
            return true;
        }
    return false;
}

// A drag with the button held along a day bar, as the operator draws.
// Monday's bar: the whole day erased first (a new scheme is armed all day), then
// 08:00 to 18:00 drawn.
bool DrawMondayPeriod(QWidget* page)
{
    ButtonOf(page, "btnDefTime")->click();
    QWidget* bar = DayBar(page, kMonday);
    if (!bar || bar->width() < 48)
        return false;
    const int width = bar->width();
    DragOnBar(bar, 1, width - 1);
    DragOnBar(bar, width * 8 / 24 + 1, width * 18 / 24 - 1);
    return true;
}

bool LinkAlarmOut(QWidget* page, const QString& output)
{
    ButtonOf(page, "btnAlarmOut")->click();
    return OperatorCheck(TreeIn(ChildOfClass(page, "QAlarmOutEditor")), output, true);
}

bool CopyTo(QWidget* page, const QString& door)
{
    QTest::mouseClick(ButtonOf(page, "btnCopyTo"), Qt::LeftButton);
    auto* popup = qobject_cast<LXCustomDialog*>(ChildOfClass(page, "ACSEventCopyToPopup"));
    if (!popup || !OperatorCheck(TreeIn(popup), door, true))
        return false;
    popup->GetButton(LXCustomDialog::OkButton)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !ChildOfClass(page, "ACSEventCopyToPopup");
}

// The second process: prints what a fresh scheme manager reads, one line each.
int PrintSchemes(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    for (const QString& line : ReadWithNewManager())
        out << line << '\n';
    return 0;
}

}  // namespace

class tst_EventSchemesEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void operatorsFlowIsStored();
    void refusedSaveIsToldAndRetried();

private:
    using Script = std::function<void(QMainWindow*, QWidget*)>;
    // Runs the main form with the build's plugin folder; script runs once the page
    // shows. Question boxes are recorded and answered Discard. RunShell's answer.
    int Run(const Script& script, QStringList& asked);
    QString DbPath() const { return m_dir.filePath(QStringLiteral("AlarmScheme.db")); }

    QTemporaryDir m_dir;
    MainFormUnderTest m_mainForm{QStringLiteral(DAVRUNE_PLUGIN)};
    LXPluginAPI::IWidget* m_shell = nullptr;
};

void tst_EventSchemesEndToEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("KOVARA_DATA_DIR", m_dir.path().toUtf8());
    qputenv("KOVARA_SITE", QByteArrayLiteral(DEMO_SITE));
    m_shell = m_mainForm.shell();
    QVERIFY2(m_shell, qPrintable(m_mainForm.errorString()));
}

void tst_EventSchemesEndToEnd::init()
{
    AlarmSchemeManager::ReleaseInstance();
    QFile::remove(DbPath());
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
}

void tst_EventSchemesEndToEnd::cleanup()
{
    AlarmSchemeManager::ReleaseInstance();
}

int tst_EventSchemesEndToEnd::Run(const Script& script, QStringList& asked)
{
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked << box->text();
            QAbstractButton* discard = box->button(QMessageBox::Discard);
            discard ? discard->click() : box->reject();
        }
    });
    answerer.start(20);
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QMainWindow* window = MainFormUnderTest::visibleWindow();
        if (!window)
            return;
        driver.stop();
        int added = 0;
        QMetaObject::invokeMethod(window, "LoadClientPlugins", Q_RETURN_ARG(int, added),
                                  Q_ARG(QString, QStringLiteral(SOLUTIONS_DIR)));
        QWidget* page = window->findChild<QWidget*>(QStringLiteral("ACSEventSchemeEditor"));
        if (added == 1 && page && QTest::qWaitForWindowExposed(window))
            script(window, page);
        else
            QVERIFY(false);
        window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
    });
    driver.start(20);
    // A case that goes wrong must fail, not hang.
    QTimer::singleShot(60000, &driver, [] { QApplication::closeAllWindows(); });
    return m_shell->RunShell("Kovara-AC");
}

void tst_EventSchemesEndToEnd::operatorsFlowIsStored()
{
    QStringList done;
    QStringList notices;
    QStringList asked;
    const int result = Run(
        [&](QMainWindow*, QWidget* page) {
            if (!ShowDoorEvent(page, QStringLiteral("Main Entrance"), kForcedDoorOpen))
                return;
            done << QStringLiteral("shown");
            QTest::mouseClick(OpenSwitch(page), Qt::LeftButton);
            if (OpenSwitch(page)->isToggled())
                done << QStringLiteral("armed");
            if (DrawMondayPeriod(page))
                done << QStringLiteral("drawn");
            if (LinkAlarmOut(page, QStringLiteral("Lobby Alarm Out 1")))
                done << QStringLiteral("linked");
            if (CopyTo(page, QStringLiteral("Loading Dock")))
                done << QStringLiteral("copied");
            QTest::mouseClick(ButtonOf(page, "btnSave"), Qt::LeftButton);
            notices = LXSingleton<LXMessageNotify>::Instance().ShownNotifications();
        },
        asked);
    QCOMPARE(done, (QStringList{"shown", "armed", "drawn", "linked", "copied"}));
    // The copy tells how many it copied; the save that it worked.
    QCOMPARE(notices, (QStringList{QStringLiteral("Copied to 1 door(s) or input(s)."), kSaved}));
    QCOMPARE(result, 0);
    QCOMPARE(asked, QStringList{});  // saved: nothing left to ask about

    // A fresh scheme manager in this process, and another process, read the same.
    const QStringList read = ReadWithNewManager();
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPrintSchemes)});
    QVERIFY(other.waitForFinished(60000));
    QCOMPARE(other.exitCode(), 0);
    const QStringList printed =
        QString::fromUtf8(other.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(printed, read);

    // Exactly the two doors' schemes, one the copy of the other.
    QCOMPARE(read.size(), 2);
    QVERIFY2(read.at(0).startsWith(kMainEntrance + QStringLiteral("|10 ")), qPrintable(read.at(0)));
    QVERIFY2(read.at(1).startsWith(kLoadingDock + QStringLiteral("|10 ")), qPrintable(read.at(1)));
    QCOMPARE(read.at(1).section(QLatin1Char(' '), 1), read.at(0).section(QLatin1Char(' '), 1));
    const QString link = EventSource::AlarmOutLinkId(kLobbyAlarmOut1);
    QVERIFY2(read.at(0).contains(QStringLiteral(" open=1 notify=000 outs=[%1/1/20] ").arg(link)),
             qPrintable(read.at(0)));
    // Monday holds one period of about 08:00 to 18:00, snapped to quarter hours;
    // every other day is armed all day.
    const QStringList week = read.at(0).section(QStringLiteral("week=["), 1).chopped(1).split(QLatin1Char(';'));
    QCOMPARE(week.size(), 7);
    for (int day = 0; day < 7; ++day)
        if (day != kMonday)
            QCOMPARE(week.at(day), QStringLiteral("0-86399"));
    const QStringList monday = week.at(kMonday).split(QLatin1Char('-'));
    QCOMPARE(monday.size(), 2);
    QVERIFY2(qAbs(monday.at(0).toInt() - 8 * 3600) <= 900, qPrintable(week.at(kMonday)));
    QVERIFY2(qAbs(monday.at(1).toInt() - 18 * 3600) <= 900, qPrintable(week.at(kMonday)));

    // The file itself, through a plain connection.
    RawDatabase raw(DbPath());
    QVERIFY(raw.isOpen());
    QCOMPARE(raw.rows(QStringLiteral(
                 "select u.strEventSource, u.AlarmType from AlarmUniqueID u join AlarmBaseInfo b "
                 "on b.AlarmUniqueID = u.AlarmUniqueID where b.bOpen = 1 order by u.strEventSource")),
             (QStringList{kMainEntrance + QStringLiteral("|10"), kLoadingDock + QStringLiteral("|10")}));
    QCOMPARE(raw.rows(QStringLiteral(
                 "select u.strEventSource, o.strLinkAlarmID, i.bAutoOpen, i.Time from AlarmLinkAlarmOutInfo i "
                 "join AlarmUniqueID u on u.AlarmUniqueID = i.AlarmUniqueID "
                 "join AlarmLinkAlarmOutID o on o.AlarmLinkAlarmOutID = i.AlarmLinkAlarmOutID "
                 "order by u.strEventSource")),
             (QStringList{kMainEntrance + QLatin1Char('|') + link + QStringLiteral("|1|20"),
                          kLoadingDock + QLatin1Char('|') + link + QStringLiteral("|1|20")}));
    // The store's Day column holds the day's mask bit (Monday 2).
    const QString mondayRow = QStringLiteral("|%1|%2|%3")
                                  .arg(AlarmDefenceTime::DayMaskBit(kMonday))
                                  .arg(monday.at(0), monday.at(1));
    QCOMPARE(raw.rows(QStringLiteral(
                 "select u.strEventSource, d.Day, d.Begin, d.End from AlarmDefenceTimeInfo d "
                 "join AlarmUniqueID u on u.AlarmUniqueID = d.AlarmUniqueID "
                 "where u.AlarmType = 10 and not (d.Begin = 0 and d.End = 86399) "
                 "order by u.strEventSource")),
             (QStringList{kMainEntrance + mondayRow, kLoadingDock + mondayRow}));
}

// The store refuses writes (as a read-only file does, whoever runs the test): Save
// tells the operator, the edits stay on the page, and Save after the fault is gone
// stores them.
void tst_EventSchemesEndToEnd::refusedSaveIsToldAndRetried()
{
    bool edited = false;
    bool kept = false;
    QStringList notices;
    QStringList asked;
    const int result = Run(
        [&](QMainWindow*, QWidget* page) {
            if (!ShowDoorEvent(page, QStringLiteral("Main Entrance"), kForcedDoorOpen))
                return;
            QTest::mouseClick(OpenSwitch(page), Qt::LeftButton);
            edited = OpenSwitch(page)->isToggled() && LinkAlarmOut(page, QStringLiteral("Lobby Alarm Out 1"));
            auto* store = dynamic_cast<SqliteAlarmSchemeStore*>(AlarmSchemeManager::Instance()->GetSchemeStore());
            if (!store || store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = ON")) != 0) {
                edited = false;
                return;
            }
            QTest::mouseClick(ButtonOf(page, "btnSave"), Qt::LeftButton);
            // The operator looks at another door and comes back: the edits are there.
            kept = ShowDoorEvent(page, QStringLiteral("Loading Dock"), kForcedDoorOpen)
                   && !OpenSwitch(page)->isToggled()
                   && ShowDoorEvent(page, QStringLiteral("Main Entrance"), kForcedDoorOpen)
                   && OpenSwitch(page)->isToggled();
            store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = OFF"));
            QTest::mouseClick(ButtonOf(page, "btnSave"), Qt::LeftButton);
            notices = LXSingleton<LXMessageNotify>::Instance().ShownErrorNotifications() +
                      LXSingleton<LXMessageNotify>::Instance().ShownNotifications();
        },
        asked);
    QVERIFY(edited);
    QVERIFY(kept);
    QCOMPARE(Shortened(notices), (QStringList{kNotSaved, kSaved}));
    QCOMPARE(result, 0);
    QCOMPARE(asked, QStringList{});
    const QStringList read = ReadWithNewManager();
    QCOMPARE(read.size(), 1);
    QVERIFY2(read.at(0).startsWith(kMainEntrance + QStringLiteral("|10 open=1 ")), qPrintable(read.at(0)));
    QVERIFY2(read.at(0).contains(EventSource::AlarmOutLinkId(kLobbyAlarmOut1)), qPrintable(read.at(0)));
}

// Run with --print-schemes, the program is the second process of the flow above.
int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], kPrintSchemes) == 0)
        return PrintSchemes(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_EventSchemesEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_EventSchemesEndToEnd.moc"
