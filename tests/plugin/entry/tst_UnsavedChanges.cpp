// The main form with the real event page on the demo site: before quit, restart,
// reload, the upgrade hand-off or closing the window end a page with unsaved
// schemes, it asks Save / Discard / Cancel, and does what the answer says. Looking
// at doors and events alone is no change and asks nothing.
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "tests/support/DeviceTreeDriver.h"
#include "tests/support/MainFormUnderTest.h"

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
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kovara::test;

namespace {

// Main Entrance of the demo site's Lobby Controller, and the event armed on it.
const QString kMainEntrance = QStringLiteral("1001$1$0$100101");
const int kForcedDoorOpen = AlarmSchemeCommon::ACSAlarmEvent.first();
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

QWidget* PageOf(QMainWindow* window)
{
    return window->findChild<QWidget*>(QStringLiteral("ACSEventSchemeEditor"));
}

QAbstractButton* ButtonOf(QWidget* page, const QString& name)
{
    return page->findChild<QAbstractButton*>(name);
}

// A row of the visible event list, found by the event's name.
QAbstractButton* EventRow(QWidget* page, int iType)
{
    const QString name = QCommon::GetAlarmNameByType(iType);
    for (QPushButton* row : page->findChildren<QPushButton*>())
        if (row->inherits("QAlarmListItem") && row->text() == name && row->isVisible())
            return row;
    return nullptr;
}

// The operator shows an event of a door: the door in the tree, its group, its row.
bool ShowEvent(QWidget* page, const QString& door, const QString& group, int iType)
{
    auto* tree = page->findChild<SKVRComponent::GroupTreeCtrl*>();
    if (!tree || !OperatorClick(tree, door))
        return false;
    ButtonOf(page, group)->click();
    QAbstractButton* row = EventRow(page, iType);
    if (!row)
        return false;
    row->click();
    return true;
}

LXSwitchButton* OpenSwitch(QWidget* page)
{
    return page->findChild<LXSwitchButton*>(QStringLiteral("btnOpenStatus"));
}

bool ArmEvent(QWidget* page)
{
    if (!ShowEvent(page, QStringLiteral("Main Entrance"), QStringLiteral("btnAlarm"), kForcedDoorOpen))
        return false;
    QTest::mouseClick(OpenSwitch(page), Qt::LeftButton);
    return OpenSwitch(page)->isToggled();
}

// Doors, groups, events, tabs and a controller's alarm inputs, touching nothing.
bool Browse(QWidget* page)
{
    const QList<QPair<QString, QList<int>>> groups = {
        {QStringLiteral("btnAlarm"), AlarmSchemeCommon::ACSAlarmEvent},
        {QStringLiteral("btnAbnormal"), AlarmSchemeCommon::ACSAbnormalEvent},
        {QStringLiteral("btnNormal"), AlarmSchemeCommon::ACSNormalEvent},
    };
    for (const QString& door : {QStringLiteral("Main Entrance"), QStringLiteral("Loading Dock")}) {
        for (const auto& group : groups) {
            for (int iType : group.second.mid(0, 3)) {
                if (!ShowEvent(page, door, group.first, iType))
                    return false;
                for (const char* tab : {"btnAlarmOut", "btnDefTime", "btnNotify"})
                    ButtonOf(page, QLatin1String(tab))->click();
            }
        }
    }
    auto* tree = page->findChild<SKVRComponent::GroupTreeCtrl*>();
    if (!OperatorClick(tree, QStringLiteral("Lobby Controller")))
        return false;
    auto* inputs = page->findChild<QTreeWidget*>(QStringLiteral("treeAlarmIn"));
    const QList<QTreeWidgetItem*> found =
        inputs->findItems(QStringLiteral("Lobby Alarm In 2"), Qt::MatchExactly | Qt::MatchRecursive);
    if (found.size() != 1)
        return false;
    inputs->setCurrentItem(found.first());
    return OperatorClick(tree, QStringLiteral("Main Entrance"));
}

QList<QMessageBox::StandardButton> Answers(const QList<int>& buttons)
{
    QList<QMessageBox::StandardButton> answers;
    for (int button : buttons)
        answers << QMessageBox::StandardButton(button);
    return answers;
}

// What the page holds armed under the Main Entrance event, read back from its store.
bool StoredArmed(const QString& dbPath)
{
    AlarmSchemeDatabaseParser reader(dbPath);
    AlarmSchemeMap map;
    reader.LoadAlarmSchemes(&map);
    const auto found = map.constFind(qMakePair(kMainEntrance, kForcedDoorOpen));
    return found != map.constEnd() && found->bOpen;
}

}  // namespace

class tst_UnsavedChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void asksBeforeEndingThePage_data();
    void asksBeforeEndingThePage();
    void cancelKeepsThePage_data();
    void cancelKeepsThePage();
    void failedSaveKeepsTheClientRunning();

private:
    using Script = std::function<void(QMainWindow*, QWidget*)>;
    // Runs the main form with the plugin folder of the build; script runs once the
    // page shows. Every question box is answered from answers, oldest first (Discard
    // when none is left, so an unexpected question cannot keep the client running),
    // and its text recorded. Returns RunShell's exit action.
    int Run(const Script& script, QList<QMessageBox::StandardButton> answers, QStringList& asked);

    QString DbPath() const { return m_dir.filePath(QStringLiteral("AlarmScheme.db")); }

    QTemporaryDir m_dir;
    // The details of every question asked, as the operator reads them under it.
    QStringList m_details;
    MainFormUnderTest m_mainForm{QStringLiteral(DAVRUNE_PLUGIN)};
    LXPluginAPI::IWidget* m_shell = nullptr;
};

void tst_UnsavedChanges::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("KOVARA_DATA_DIR", m_dir.path().toUtf8());
    qputenv("KOVARA_SITE", QByteArrayLiteral(DEMO_SITE));
    m_shell = m_mainForm.shell();
    QVERIFY2(m_shell, qPrintable(m_mainForm.errorString()));
}

void tst_UnsavedChanges::init()
{
    m_details.clear();
    AlarmSchemeManager::ReleaseInstance();
    QFile::remove(DbPath());
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
}

void tst_UnsavedChanges::cleanup()
{
    AlarmSchemeManager::ReleaseInstance();
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Tmp")).removeRecursively();
}

int tst_UnsavedChanges::Run(const Script& script, QList<QMessageBox::StandardButton> answers,
                            QStringList& asked)
{
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Check for Updates: once its check has ended (no upgrade server here), the
        // operator chooses Install and Restart, as after a finished download.
        if (modal && modal->objectName() == QLatin1String("UpgradeDialog")) {
            auto* status = modal->findChild<QLabel*>(QStringLiteral("statusLabel"));
            if (status && !status->text().startsWith(QStringLiteral("Checking")))
                QMetaObject::invokeMethod(modal, "OnInstall");
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        asked << box->text();
        m_details << box->informativeText();
        const QMessageBox::StandardButton answer =
            answers.isEmpty() ? QMessageBox::Discard : answers.takeFirst();
        QAbstractButton* button = box->button(answer);
        button ? button->click() : box->reject();
    });
    answerer.start(20);

    bool started = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QMainWindow* window = MainFormUnderTest::visibleWindow();
        if (!window || started)
            return;
        started = true;
        driver.stop();
        int added = 0;
        QMetaObject::invokeMethod(window, "LoadClientPlugins", Q_RETURN_ARG(int, added),
                                  Q_ARG(QString, QStringLiteral(SOLUTIONS_DIR)));
        QWidget* page = PageOf(window);
        if (added != 1 || !page || !QTest::qWaitForWindowExposed(window)) {
            QVERIFY(false);
            window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
            return;
        }
        script(window, page);
    });
    driver.start(20);
    // A case that goes wrong must fail, not hang.
    QTimer::singleShot(60000, &driver, [&] {
        answers = {QMessageBox::Discard, QMessageBox::Discard};
        QApplication::closeAllWindows();
    });
    return m_shell->RunShell("Kovara-AC");
}

void tst_UnsavedChanges::asksBeforeEndingThePage_data()
{
    using Button = QList<int>;  // the answers, QMessageBox::StandardButton each
    QTest::addColumn<QString>("edit");            // "", "arm" or "browse"
    QTest::addColumn<QString>("action");          // an action's name; empty closes the window
    QTest::addColumn<Button>("answers");
    QTest::addColumn<int>("questions");           // question boxes shown
    QTest::addColumn<int>("exitAction");
    QTest::addColumn<bool>("stored");             // the armed event reached the store

    const Button none;
    QTest::newRow("nothing changed: quit") << "" << "actionQuit" << none << 0 << 0 << false;
    QTest::newRow("only browsing: quit") << "browse" << "actionQuit" << none << 0 << 0 << false;
    QTest::newRow("only browsing: window closed") << "browse" << "" << none << 0 << 0 << false;
    QTest::newRow("quit, discard") << "arm" << "actionQuit" << Button{QMessageBox::Discard}
                                   << 1 << 0 << false;
    QTest::newRow("quit, save") << "arm" << "actionQuit" << Button{QMessageBox::Save} << 1
                                << 0 << true;
    QTest::newRow("window closed, save") << "arm" << "" << Button{QMessageBox::Save} << 1 << 0
                                         << true;
    QTest::newRow("restart, discard") << "arm" << "actionRestart"
                                      << Button{QMessageBox::Discard} << 1 << 1 << false;
    QTest::newRow("reload, save") << "arm" << "actionReload" << Button{QMessageBox::Save} << 1
                                  << 3 << true;
    // System > Upgrade asks about the installation first, then about the page.
    QTest::newRow("upgrade, save") << "arm" << "actionUpgrade"
                                   << Button{QMessageBox::Yes, QMessageBox::Save} << 2 << 2
                                   << true;
    QTest::newRow("install from the upgrade dialog, discard")
        << "arm" << "actionCheckForUpdates" << Button{QMessageBox::Discard} << 1 << 2 << false;
}

void tst_UnsavedChanges::asksBeforeEndingThePage()
{
    QFETCH(QString, edit);
    QFETCH(QString, action);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(int, exitAction);
    QFETCH(bool, stored);

    if (action == QLatin1String("actionUpgrade"))
        QVERIFY(QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/Tmp/Packet")));
    bool edited = false;
    QStringList asked;
    const int result = Run(
        [&](QMainWindow* window, QWidget* page) {
            edited = edit.isEmpty() || (edit == QLatin1String("arm") ? ArmEvent(page) : Browse(page));
            if (action.isEmpty())
                window->close();
            else
                window->findChild<QAction*>(action)->trigger();
        },
        Answers(answers), asked);
    QVERIFY(edited);
    QCOMPARE(result, exitAction);
    QCOMPARE(asked.size(), questions);
    if (questions > 0)
        QVERIFY2(asked.last().contains(QStringLiteral("not been saved")), qPrintable(asked.last()));
    // The question names what changed.
    if (questions > 0 && edit == QLatin1String("arm"))
        QVERIFY2(m_details.last().contains(QStringLiteral("Main Entrance")), qPrintable(m_details.last()));
    QCOMPARE(StoredArmed(DbPath()), stored);
}

void tst_UnsavedChanges::cancelKeepsThePage_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("quit") << "actionQuit";
    QTest::newRow("restart") << "actionRestart";
    QTest::newRow("reload") << "actionReload";
    QTest::newRow("install from the upgrade dialog") << "actionCheckForUpdates";
    QTest::newRow("window closed") << "";
}

// Cancel leaves the client running with the page as it was; the later Quit asks again.
void tst_UnsavedChanges::cancelKeepsThePage()
{
    QFETCH(QString, action);

    bool armed = false;
    bool kept = false;
    QStringList asked;
    const int result = Run(
        [&](QMainWindow* window, QWidget* page) {
            armed = ArmEvent(page);
            if (action.isEmpty())
                window->close();
            else
                window->findChild<QAction*>(action)->trigger();
            kept = window->isVisible() && PageOf(window) == page && OpenSwitch(page)->isToggled()
                   && ButtonOf(page, QStringLiteral("btnAlarm"))->isChecked();
            window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
        },
        {QMessageBox::Cancel, QMessageBox::Discard}, asked);
    QVERIFY(armed);
    QVERIFY(kept);
    QCOMPARE(result, 0);
    QCOMPARE(asked.size(), 2);
    QVERIFY(!StoredArmed(DbPath()));
}

// Save that the store refuses: the notice shows, the client keeps running with the
// edits, and Save at the next question stores them.
void tst_UnsavedChanges::failedSaveKeepsTheClientRunning()
{
    bool armed = false;
    bool running = false;
    QStringList notices;
    QStringList asked;
    const int result = Run(
        [&](QMainWindow* window, QWidget* page) {
            armed = ArmEvent(page);
            auto* store = dynamic_cast<SqliteAlarmSchemeStore*>(AlarmSchemeManager::Instance()->GetSchemeStore());
            // Refuses every write, as a read-only file does, whoever runs the test.
            if (!store || store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = ON")) != 0)
                armed = false;
            window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
            running = window->isVisible() && OpenSwitch(page)->isToggled();
            notices = LXSingleton<LXMessageNotify>::Instance().ShownErrorNotifications();
            if (store)
                store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = OFF"));
            window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
        },
        {QMessageBox::Save, QMessageBox::Save}, asked);
    QVERIFY(armed);
    QVERIFY(running);
    QCOMPARE(Shortened(notices), QStringList{kNotSaved});
    QCOMPARE(result, 0);
    QCOMPARE(asked.size(), 2);
    QVERIFY(StoredArmed(DbPath()));
}

QTEST_MAIN(tst_UnsavedChanges)
#include "tst_UnsavedChanges.moc"
