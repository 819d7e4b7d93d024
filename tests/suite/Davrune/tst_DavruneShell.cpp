// The main-form stand-in, loaded as the host loads it: each menu choice ends
// RunShell with its exit action, and RunShell can run again after a reload.
#include "install/InstallNotice.h"
#include "tests/support/MainFormUnderTest.h"

#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSingleton.h>

#include <LXPluginAPI/IWidget.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Once the main window shows: answers any message box with `answer`, then triggers
// each action in turn (an empty name closes the window instead). The caller keeps
// the driver until RunShell has returned.
std::unique_ptr<QTimer> driveShell(const QStringList& actions, QMessageBox::StandardButton answer,
                                   QStringList* titles)
{
    auto timer = std::make_unique<QTimer>();
    auto pending = std::make_shared<QStringList>(actions);
    QTimer* ticker = timer.get();
    QObject::connect(ticker, &QTimer::timeout, [=] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QAbstractButton* button = box->button(answer);
            button ? button->click() : box->accept();
            return;
        }
        if (pending->isEmpty())
            return;
        QMainWindow* window = kovara::test::MainFormUnderTest::visibleWindow();
        if (!window)
            return;
        if (titles && titles->isEmpty())
            *titles << window->windowTitle();
        const QString name = pending->takeFirst();
        if (name.isEmpty())
            window->close();
        else if (auto* action = window->findChild<QAction*>(name))
            // Queued, so that this driver keeps ticking while the action runs a message box.
            QTimer::singleShot(0, action, &QAction::trigger);
    });
    timer->start(50);
    // A case that goes wrong must fail, not hang: close whatever is left.
    QTimer::singleShot(20000, timer.get(), [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::closeAllWindows();
    });
    return timer;
}

}  // namespace

class TestDavruneShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void exitActions_data();
    void exitActions();
    void runsAgainAfterReload();
    void welcomeShowsWithoutModules();
    void lastUpgradeIsToldOnce();
    void checkForUpdatesOpensTheUpgradeDialog();
    void siteProblemsAreShown();

private:
    kovara::test::MainFormUnderTest m_mainForm{QStringLiteral(DAVRUNE_PLUGIN)};
    LXPluginAPI::IWidget* m_shell = nullptr;
};

void TestDavruneShell::initTestCase()
{
    m_shell = m_mainForm.shell();
    QVERIFY2(m_shell, qPrintable(m_mainForm.errorString()));
}

void TestDavruneShell::cleanup()
{
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Tmp")).removeRecursively();
}

void TestDavruneShell::exitActions_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("downloadWaiting");
    QTest::addColumn<int>("expected");

    QTest::newRow("restart") << QStringList{"actionRestart"} << false << 1;
    QTest::newRow("reload") << QStringList{"actionReload"} << false << 3;
    QTest::newRow("quit") << QStringList{"actionQuit"} << false << 0;
    QTest::newRow("window closed") << QStringList{""} << false << 0;
    QTest::newRow("upgrade with a download waiting") << QStringList{"actionUpgrade"} << true << 2;
    QTest::newRow("upgrade without a download stays open")
        << QStringList{"actionUpgrade", "actionQuit"} << false << 0;
}

void TestDavruneShell::exitActions()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, downloadWaiting);
    QFETCH(int, expected);

    if (downloadWaiting)
        QVERIFY(QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/Tmp/Packet")));

    QStringList titles;
    const auto driver = driveShell(actions, QMessageBox::Yes, &titles);
    QCOMPARE(m_shell->RunShell("Kovara-AC"), expected);
    QCOMPARE(titles, QStringList{QStringLiteral("Kovara-AC")});
}

void TestDavruneShell::runsAgainAfterReload()
{
    auto driver = driveShell({QStringLiteral("actionReload")}, QMessageBox::Yes, nullptr);
    QCOMPARE(m_shell->RunShell("Kovara-AC"), 3);
    driver = driveShell({QStringLiteral("actionRestart")}, QMessageBox::Yes, nullptr);
    QCOMPARE(m_shell->RunShell("Kovara-AC"), 1);
}

void TestDavruneShell::welcomeShowsWithoutModules()
{
    // Beside this test there is no plugin folder: the main form has no module page.
    int modules = -1;
    bool welcomeVisible = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QMainWindow* window = kovara::test::MainFormUnderTest::visibleWindow();
        if (!window)
            return;
        probe.stop();
        if (auto* list = window->findChild<QListWidget*>(QStringLiteral("moduleList")))
            modules = list->count();
        if (auto* welcome = window->findChild<QLabel*>(QStringLiteral("welcomeLabel")))
            welcomeVisible = welcome->isVisibleTo(window);
        window->close();
    });
    probe.start(50);
    QTimer::singleShot(20000, &probe, [] { QApplication::closeAllWindows(); });
    QCOMPARE(m_shell->RunShell("Kovara-AC"), 0);
    QCOMPARE(modules, 0);
    QVERIFY(welcomeVisible);
}

// The host or the upgrader leaves a notice when an upgrade was undone or refused;
// the main form shows it at its next start, once.
void TestDavruneShell::lastUpgradeIsToldOnce()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    QVERIFY(kovara::install::postInstallNotice(appDir, kovara::install::InstallNotice::RolledBack));
    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    notify.ClearShownNotifications();
    for (int run = 0; run < 2; ++run) {
        const auto driver = driveShell({QString()}, QMessageBox::Yes, nullptr);
        QCOMPARE(m_shell->RunShell("Kovara-AC"), 0);
    }
    // An undone upgrade is a failure notice: it stays until the operator has read it.
    // (This folder has no site file, which has failure notices of its own.)
    const QStringList told =
        notify.ShownErrorNotifications().filter(QStringLiteral("previous version has been restored"));
    QCOMPARE(told.size(), 1);
    QDir(appDir + QStringLiteral("/Log")).removeRecursively();
}

// System > Check for Updates... opens the upgrade dialog, which checks at once; here
// no upgrade server is configured beside the test, and the dialog says so.
void TestDavruneShell::checkForUpdatesOpensTheUpgradeDialog()
{
    QString status;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("statusLabel"));
            if (dialog->objectName() != QLatin1String("UpgradeDialog") || !label
                || label->text().startsWith(QStringLiteral("Checking")))
                return;
            status = label->text();
            dialog->reject();
            return;
        }
        QMainWindow* window = kovara::test::MainFormUnderTest::visibleWindow();
        if (!window)
            return;
        if (status.isEmpty()) {
            if (auto* action = window->findChild<QAction*>(QStringLiteral("actionCheckForUpdates")))
                QTimer::singleShot(0, action, &QAction::trigger);
        } else {
            probe.stop();
            window->close();
        }
    });
    probe.start(50);
    QTimer::singleShot(20000, &probe, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        QApplication::closeAllWindows();
    });
    QCOMPARE(m_shell->RunShell("Kovara-AC"), 0);
    QVERIFY2(status.contains(QStringLiteral("list of installed modules")) || status.contains(QStringLiteral("No upgrade server")),
             qPrintable(status));
}

namespace {

QStringList OpenNoticeTexts()
{
    QStringList texts;
    for (QWidget* notice : LXSingleton<LXMessageNotify>::Instance().OpenErrorNotices())
        texts << notice->findChild<QLabel*>(QStringLiteral("lblNoticeText"))->text();
    return texts;
}

}  // namespace

// A damaged site file is said on screen, at start as when it changes while the
// client runs, in a notice that stays until dismissed or until the file is mended.
void TestDavruneShell::siteProblemsAreShown()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString site = dir.filePath(QStringLiteral("Site.json"));
    const auto write = [&site](const QByteArray& bytes) {
        QFile file(site);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(R"({"devices": [{"id": 11, "name": "Lobby Controller", "type": 12})"));
    qputenv("KOVARA_SITE", QFile::encodeName(site));
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();

    QStringList atStart;
    QStringList mended;
    QStringList damaged;
    int step = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        QMainWindow* window = kovara::test::MainFormUnderTest::visibleWindow();
        if (!window)
            return;
        const QStringList open = OpenNoticeTexts();
        if (step == 0 && !open.isEmpty()) {
            atStart = open;
            write(R"({"devices": [{"id": 11, "name": "Lobby Controller", "type": 12}]})");
            step = 1;
        } else if (step == 1 && open.isEmpty()) {
            mended = open;
            write(R"({"devices": [{"id": "eleven", "name": "Lobby Controller", "type": 12}]})");
            step = 2;
        } else if (step == 2 && !open.isEmpty()) {
            damaged = open;
            probe.stop();
            window->close();
        }
    });
    probe.start(50);
    QTimer::singleShot(30000, &probe, [] { QApplication::closeAllWindows(); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file .*Site\\.json could not be loaded: "));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file .*Site\\.json could not be loaded: "));
    QCOMPARE(m_shell->RunShell("Kovara-AC"), 0);
    qunsetenv("KOVARA_SITE");

    QCOMPARE(atStart.size(), 1);
    QVERIFY2(atStart.first().startsWith(QStringLiteral("The site file %1 could not be read: ")
                                            .arg(QDir::toNativeSeparators(site))),
             qPrintable(atStart.first()));
    QVERIFY2(atStart.first().contains(QStringLiteral("No devices can be shown")), qPrintable(atStart.first()));
    QCOMPARE(step, 2);
    // Mended, the notice went, and the operator learnt how to see what the file adds.
    QCOMPARE(LXSingleton<LXMessageNotify>::Instance().ShownNotifications(),
             QStringList{QStringLiteral("The site file %1 is in use again. Devices it adds are shown "
                                        "after System > Reload.").arg(QDir::toNativeSeparators(site))});
    QCOMPARE(damaged.size(), 1);
    QVERIFY2(damaged.first().contains(QStringLiteral(
                 "device 1 (Lobby Controller): the id \"eleven\" is not a positive whole number. "
                 "The devices shown are those of its last good version")),
             qPrintable(damaged.first()));
    // The window that showed them is gone, and its notices with it.
    QVERIFY(OpenNoticeTexts().isEmpty());
}

QTEST_MAIN(TestDavruneShell)
#include "tst_DavruneShell.moc"
