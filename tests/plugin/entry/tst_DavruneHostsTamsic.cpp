// The main-form stand-in hosting the real plugin: the module page shows in the
// navigation, and ending the main form tears the plugin down cleanly, again and
// again.
#include "tests/support/MainFormUnderTest.h"

#include <LXPluginAPI/IWidget.h>
#include <Ostrel/QSystem.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

namespace {

// What the main window showed once the plugins were loaded.
struct Seen
{
    int added = -1;
    QStringList titles;
    QString currentPage;
    bool welcomeVisible = true;
    bool pageBesideList = false;
    QPointer<QWidget> page;
    // The System menu's entries, " (off)" after those the operator cannot use.
    QStringList systemMenu;
};

}  // namespace

class TestDavruneHostsTamsic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsThePluginPage();
    void offersThePluginsSystemMenuEntries();

private:
    Seen runOnce();

    kovara::test::MainFormUnderTest m_mainForm{QStringLiteral(DAVRUNE_PLUGIN)};
    LXPluginAPI::IWidget* m_shell = nullptr;
};

void TestDavruneHostsTamsic::initTestCase()
{
    m_shell = m_mainForm.shell();
    QVERIFY2(m_shell, qPrintable(m_mainForm.errorString()));
}

Seen TestDavruneHostsTamsic::runOnce()
{
    Seen seen;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QMainWindow* window = kovara::test::MainFormUnderTest::visibleWindow();
        if (!window)
            return;
        driver.stop();
        // Without the plugin folder of the build, RunShell found no module.
        if (window->findChild<QListWidget*>(QStringLiteral("moduleList"))->count() != 0) {
            window->close();
            return;
        }
        QMetaObject::invokeMethod(window, "LoadClientPlugins", Q_RETURN_ARG(int, seen.added),
                                  Q_ARG(QString, QStringLiteral(SOLUTIONS_DIR)));
        auto* list = window->findChild<QListWidget*>(QStringLiteral("moduleList"));
        auto* stack = window->findChild<QStackedWidget*>(QStringLiteral("pageStack"));
        auto* welcome = window->findChild<QLabel*>(QStringLiteral("welcomeLabel"));
        if (!list || !stack || !welcome) {
            window->close();
            return;
        }
        for (int row = 0; row < list->count(); ++row)
            seen.titles << list->item(row)->text();
        seen.page = stack->currentWidget();
        seen.currentPage = QString::fromLatin1(seen.page->metaObject()->className());
        seen.welcomeVisible = welcome->isVisibleTo(window);
        seen.pageBesideList = seen.page->parentWidget() == stack
                              && stack->geometry().left() >= list->geometry().right();
        if (auto* menu = window->findChild<QMenu*>(QStringLiteral("menuSystem")))
            for (QAction* entry : menu->actions())
                if (!entry->isSeparator())
                    seen.systemMenu << entry->text().remove(QLatin1Char('&')) +
                                           (entry->isEnabled() ? QString() : QStringLiteral(" (off)"));
        window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
    });
    driver.start(50);
    // A case that goes wrong must fail, not hang.
    QTimer::singleShot(30000, &driver, [] { QApplication::closeAllWindows(); });
    const int action = m_shell->RunShell("Kovara-AC");
    if (action != 0)
        seen.added = -100 - action;
    return seen;
}

void TestDavruneHostsTamsic::showsThePluginPage()
{
    // Twice: the second run loads the plugin again after the first unloaded it.
    for (int run = 0; run < 2; ++run) {
        const Seen seen = runOnce();
        QCOMPARE(seen.added, 1);
        QCOMPARE(seen.titles, QStringList{QStringLiteral("EVENT_CFG-MODULE")});
        QCOMPARE(seen.currentPage, QStringLiteral("ACSEventSchemeEditor"));
        QVERIFY(!seen.welcomeVisible);
        QVERIFY(seen.pageBesideList);
        QVERIFY(!seen.page);  // gone with the main form, before the plugin was unloaded
    }
}

void TestDavruneHostsTamsic::offersThePluginsSystemMenuEntries()
{
    // The holidays need the system configuration right, as the mail settings do;
    // the site view needs none.
    QSystem* system = QSystem::GetInstance();
    const QList<long> denied = system->GetDeniedRights();
    const QStringList common{QStringLiteral("Restart"), QStringLiteral("Reload"),
                             QStringLiteral("Check for Updates..."), QStringLiteral("Upgrade")};
    system->SetDeniedRights({});
    const QStringList admin = runOnce().systemMenu;
    QCOMPARE(admin, (common + QStringList{QStringLiteral("Mail Settings..."), QStringLiteral("Holidays…"),
                                          QStringLiteral("Site at a Glance…"), QStringLiteral("Audit Trail…"),
                                          QStringLiteral("Quit")}));
    system->SetDeniedRights({32768});
    const QStringList viewer = runOnce().systemMenu;
    system->SetDeniedRights(denied);
    QCOMPARE(viewer, (common + QStringList{QStringLiteral("Mail Settings... (off)"), QStringLiteral("Holidays… (off)"),
                                           QStringLiteral("Site at a Glance…"), QStringLiteral("Audit Trail…"),
                                           QStringLiteral("Quit")}));
}

QTEST_MAIN(TestDavruneHostsTamsic)
#include "tst_DavruneHostsTamsic.moc"
