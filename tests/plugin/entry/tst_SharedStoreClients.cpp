// Two clients on one shared PostgreSQL store: this test's page, and a second
// process running the real page against the same database, each with its own
// settings. Saves of different doors both survive, the same door goes through
// the conflict question, a save is heard at once without polling, a server that
// dies in a save loses no edit, and every change is in the audit trail.
#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/editor/ACSEventSchemeEditor.h"
#include "plugin/editor/history/SchemeHistoryDialog.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/store/PgSchemeStore.h"
#include "bench/common/PostgresServer.h"
#include "tests/support/SchemePageDriver.h"
#include "tests/support/SiteFixture.h"

#include <LXGui/LXCustomDialog.h>
#include <LXGui/LXMessageNotify.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QSystem.h>
#include <lxl/DPrintLog.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <thread>

using namespace kovara::test;
using kovara::bench::PostgresServer;

namespace {

// Passed as argv[1] to run this executable as the second client. OtherClient follows it with the
// settings path and the site path, so RunClient reads them from argv[2] and argv[3] and the
// actions from argv[4] on.
const char* const kClient = "--client";
// Store keys that the checks pair with a scheme index, as in qMakePair(kMainEntrance, 10), to look
// up entries in AlarmSchemeMap and in the page's document.
const QString kMainEntrance = QStringLiteral("11$1$0$1101");
const QString kSideDoor = QStringLiteral("11$1$0$1102");
const QString kLoadingDock = QStringLiteral("12$1$0$1201");

// Both tests and pages go through this one process-wide instance, which is why init clears its
// shown notifications before each test.
LXMessageNotify& Notify()
{
    return LXSingleton<LXMessageNotify>::Instance();
}

// The site, the page and its services of one client process.
struct Client
{
    // The site is loaded before ACSTreeExpandService is built on the manager. LogicServices is
    // pointed at both before the page is created and given Init, so the page finds this client's
    // site. show() lets init wait for exposure and lets driver clicks reach visible widgets.
    explicit Client(const QString& sitePath)
    {
        manager.Load(sitePath);
        expand = std::make_unique<SKVRModel::ACSTreeExpandService>(&manager);
        Tamsic::LogicServices::Instance().deviceManager = &manager;
        Tamsic::LogicServices::Instance().acsTreeExpand = expand.get();
        page = std::make_unique<ACSEventSchemeEditor>();
        page->Init(nullptr);
        page->show();
        driver.SetPage(page.get());
    }
    // The page goes first, then the AlarmSchemeManager singleton is released, so the next Client,
    // or the next test's, starts with a fresh manager.
    ~Client()
    {
        page.reset();
        AlarmSchemeManager::ReleaseInstance();
    }

    // Members are destroyed in reverse order, so expand, which holds a pointer to manager, is gone
    // before manager is.
    SKVRLogic::SiteDeviceManager manager;
    std::unique_ptr<SKVRModel::ACSTreeExpandService> expand;
    std::unique_ptr<ACSEventSchemeEditor> page;
    SchemePageDriver driver;
};

// Settings that put a client on the shared store, signed in as operatorName.
bool WriteSettings(const QString& path, const QString& connection, const QString& operatorName)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = "[Store]\nBackend=postgresql\nConnection=" + connection.toUtf8() +
                            "\n\n[Operator]\nName=" + operatorName.toUtf8() + "\n\n[Operators]\n" +
                            operatorName.toUtf8() + "\\DeniedRights=\n";
    return file.write(text) == text.size();
}

// The second process: settings, site, then the actions ("arm X:t", "sound X:t");
// saves, and exits 0 when the save went through.
int RunClient(int argc, char** argv)
{
    QApplication app(argc, argv);
    QSystem::GetInstance()->Load(QString::fromLocal8Bit(argv[2]));
    Client client(QString::fromLocal8Bit(argv[3]));
    for (int i = 4; i < argc; ++i) {
        const QString action = QString::fromLocal8Bit(argv[i]);
        if (!client.driver.Show(action.section(QLatin1Char(' '), 1)))
            return 3;
        if (action.startsWith(QLatin1String("arm")))
            QTest::mouseClick(client.driver.OpenSwitch(), Qt::LeftButton);
        else if (action.startsWith(QLatin1String("sound")))
            QTest::mouseClick(client.driver.SoundSwitch(), Qt::LeftButton);
    }
    return client.page->SaveSchemes() ? 0 : 4;
}

}  // namespace

class tst_SharedStoreClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesOfDifferentDoorsBothSurvive();
    void sameDoorGoesThroughTheQuestion_data();
    void sameDoorGoesThroughTheQuestion();
    void otherClientsSaveIsHeardAtOnce();
    void serverThatDiesInASaveLosesNoEdit();
    void auditOfASaveAndACopy();

private:
    QString SitePath() const { return m_dir.filePath(QStringLiteral("site.json")); }
    QString OtherSettings() const { return m_dir.filePath(QStringLiteral("other.ini")); }
    int OtherClient(const QStringList& actions);
    // Reads the database itself through a store built afresh on each call, so it reports what was
    // written and not what the page holds.
    AlarmSchemeMap Stored() const;

    QTemporaryDir m_dir;
    PostgresServer m_server;
    QString m_connection;
    // Incremented in init, so each test gets a fresh database (site_1, site_2, and so on).
    // serverThatDiesInASaveLosesNoEdit rebuilds the current name from it.
    int m_iDatabases = 0;
    // Reset in cleanup. Its destructor releases the scheme manager before init makes the next one.
    std::unique_ptr<Client> m_client;
};

// Skips the whole class when PostgresServer reports a reason. The server and the site file are set
// up once and shared by every test.
void tst_SharedStoreClients::initTestCase()
{
    const QString missing = PostgresServer::MissingReason();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_server.Start(&error), qPrintable(error));
    QVERIFY(WriteSite(SitePath(), EditorSite()));
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir.filePath(QStringLiteral("lxl.log")));
}

void tst_SharedStoreClients::init()
{
    // Both settings files point at the same new database. This process signs in as admin and the
    // other as viewer, the name the change notification must show. Settings are loaded and the old
    // manager released before the Client is built.
    m_connection = m_server.CreateDatabase(QStringLiteral("site_%1").arg(++m_iDatabases));
    const QString mine = m_dir.filePath(QStringLiteral("mine.ini"));
    QVERIFY(WriteSettings(mine, m_connection, QStringLiteral("admin")));
    QVERIFY(WriteSettings(OtherSettings(), m_connection, QStringLiteral("viewer")));
    QVERIFY(QSystem::GetInstance()->Load(mine));
    AlarmSchemeManager::ReleaseInstance();
    m_client = std::make_unique<Client>(SitePath());
    QVERIFY(QTest::qWaitForWindowExposed(m_client->page.get()));
    // Cleared after the page is exposed, so notifications from start-up don't count toward any
    // test's checks.
    Notify().ClearShownNotifications();
}

void tst_SharedStoreClients::cleanup()
{
    m_client.reset();
}

// Starts this same executable in client mode. Returns its exit code, -1 when it hasn't finished
// within 60 s, and -2 when it crashed. waitForFinished blocks this thread, so anything the server
// sends to this page is handled only after the call returns.
int tst_SharedStoreClients::OtherClient(const QStringList& actions)
{
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(kClient), OtherSettings(), SitePath()} + actions);
    if (!other.waitForFinished(60000))
        return -1;
    return other.exitStatus() == QProcess::NormalExit ? other.exitCode() : -2;
}

AlarmSchemeMap tst_SharedStoreClients::Stored() const
{
    AlarmSchemeMap map;
    PgSchemeStore(m_connection, QString(), PgSchemeStore::Options{false}).LoadAlarmSchemes(&map);
    return map;
}

// The other client saves Side Door first, so this page saves on top of a store that changed under
// it. Both doors must end up armed, and the page must also show Side Door with nothing left
// unsaved.
void tst_SharedStoreClients::savesOfDifferentDoorsBothSurvive()
{
    QCOMPARE(OtherClient({QStringLiteral("arm Side Door:10")}), 0);
    QVERIFY(m_client->driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(m_client->page->SaveSchemes());
    const AlarmSchemeMap stored = Stored();
    QVERIFY(stored.value(qMakePair(kSideDoor, 10)).bOpen);
    QVERIFY(stored.value(qMakePair(kMainEntrance, 10)).bOpen);
    QVERIFY(m_client->page->Document()->IsArmed(qMakePair(kSideDoor, 10)));
    QVERIFY(!m_client->page->HasUnsavedChanges());
}

void tst_SharedStoreClients::sameDoorGoesThroughTheQuestion_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("storedSound");
    QTest::addColumn<bool>("unsaved");

    // Cancel makes SaveSchemes return false and leaves the other client's sound on. Keep writes
    // this page's version, which never turned sound on. Take leaves the stored version and loads
    // it into the page.
    QTest::newRow("Cancel writes nothing") << "cancel" << false << true << true;
    QTest::newRow("keeping this page's") << "keep" << true << false << false;
    QTest::newRow("taking the stored one") << "take" << true << true << false;
}

void tst_SharedStoreClients::sameDoorGoesThroughTheQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    QFETCH(bool, storedSound);
    QFETCH(bool, unsaved);

    // The page's unsaved arm and the other client's saved arm plus sound touch the same key, so
    // this page's save must ask.
    QVERIFY(m_client->driver.Arm(QStringLiteral("Main Entrance:10")));
    QCOMPARE(OtherClient({QStringLiteral("arm Main Entrance:10"), QStringLiteral("sound Main Entrance:10")}), 0);
    QStringList listed;
    // The zero-delay timer fires inside the dialog's event loop, which runs during SaveSchemes
    // below. If no conflict dialog is up, it does nothing, listed stays empty and the next compare
    // fails.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("SchemeConflictDialog"))
            return;
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tblConflicts"));
        for (int row = 0; table && row < table->rowCount(); ++row)
            listed << table->item(row, 0)->text();
        const char* button = answer == QLatin1String("cancel") ? "btnCancel"
                             : answer == QLatin1String("keep") ? "btnKeepMine"
                                                               : "btnTakeStored";
        dialog->findChild<QPushButton*>(QLatin1String(button))->click();
    });
    QCOMPARE(m_client->page->SaveSchemes(), saved);
    // Exactly one conflicting row, named as controller › door.
    QCOMPARE(listed, QStringList{QStringLiteral("Lobby Controller \u203a Main Entrance")});
    QCOMPARE(Stored().value(qMakePair(kMainEntrance, 10)).bOpenSound, storedSound);
    QCOMPARE(m_client->page->HasUnsavedChanges(), unsaved);
}

// No polling: the store is told by the server, and the page names who saved.
void tst_SharedStoreClients::otherClientsSaveIsHeardAtOnce()
{
    // Fails if any timer on the page runs at exactly 3000 ms. Timers at other intervals pass.
    for (const QTimer* timer : m_client->page->findChildren<QTimer*>())
        QVERIFY2(timer->interval() != 3000, "the page asks the shared store every few seconds");
    QVERIFY(m_client->driver.Show(QStringLiteral("Side Door:10")));
    QVERIFY(!m_client->driver.OpenSwitch()->isToggled());
    // Loading Dock:11 is a local unsaved edit that the incoming change must not overwrite.
    QVERIFY(m_client->driver.Arm(QStringLiteral("Loading Dock:11")));  // an edit of its own stays
    QCOMPARE(OtherClient({QStringLiteral("arm Side Door:10"), QStringLiteral("arm Main Entrance:12")}), 0);
    // The scheme is shown again so the switch reflects the document. QTRY spins the event loop for
    // up to 2 s, because the server's notice can only be handled after OtherClient returns.
    QVERIFY(m_client->driver.Show(QStringLiteral("Side Door:10")));
    QTRY_VERIFY_WITH_TIMEOUT(m_client->driver.OpenSwitch()->isToggled(), 2000);
    QVERIFY(m_client->page->Document()->IsArmed(qMakePair(kMainEntrance, 12)));
    QVERIFY(m_client->page->Document()->IsChanged(qMakePair(kLoadingDock, 11)));
    // (Without a translation loaded, the plural reads "scheme(s)".)
    const QString expected = QStringLiteral("2 scheme(s) changed by operator viewer on %1 were taken into the page.")
                                 .arg(QSysInfo::machineHostName());
    // "2 scheme(s)" stands for Side Door:10 and Main Entrance:12. The host name is this machine's
    // because the other process runs here. On failure, every shown notification is printed, joined
    // by "|".
    QTRY_VERIFY2_WITH_TIMEOUT(Notify().ShownNotifications().contains(expected),
                              qPrintable(Notify().ShownNotifications().join(QLatin1Char('|'))), 2000);
}

// The server dies while a save runs: nothing of it is stored, the edits stay on
// the page and say why; once the server is back, Save simply works.
void tst_SharedStoreClients::serverThatDiesInASaveLosesNoEdit()
{
    QVERIFY(m_client->driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(m_client->driver.Arm(QStringLiteral("Side Door:10")));
    // Same name init produced, since m_iDatabases wasn't incremented since.
    const QString database = QStringLiteral("site_%1").arg(m_iDatabases);
    QString error;
    // The trigger sleeps 2 s for each row inserted into SchemeAudit, so the save is still inside
    // the store when the killer thread stops the server after 700 ms.
    QVERIFY2(m_server.Exec(database,
                           {QStringLiteral("create function slow_audit() returns trigger language plpgsql as $$ "
                                           "begin perform pg_sleep(2); return new; end $$"),
                            QStringLiteral("create trigger slow_audit before insert on SchemeAudit for each row "
                                           "execute function slow_audit()")},
                           &error),
             qPrintable(error));
    std::thread killer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        m_server.Stop(true);
    });
    // Blocks the main thread while the killer runs. join comes before any check, so a failing
    // QVERIFY can't return with the thread still joinable.
    const bool saved = m_client->page->SaveSchemes();
    killer.join();
    QVERIFY(!saved);
    QVERIFY(m_client->page->HasUnsavedChanges());
    QVERIFY(m_client->page->Document()->IsChanged(qMakePair(kMainEntrance, 10)));
    // The most recent error notice must say both that the save failed and that edits weren't lost.
    const QString notice = Notify().ShownErrorNotifications().last();
    QVERIFY2(notice.contains(QStringLiteral("could not be saved")) && notice.contains(QStringLiteral("lost")),
             qPrintable(notice));

    // The trigger is dropped after the restart, or the save at the end would sleep again.
    QVERIFY2(m_server.Start(&error), qPrintable(error));
    QVERIFY2(m_server.Exec(database, {QStringLiteral("drop trigger slow_audit on SchemeAudit")}, &error),
             qPrintable(error));
    // Neither edit reached the database, although the server died partway through the save.
    QVERIFY(Stored().isEmpty());
    // Waits up to 15 s for the page to report the store reachable before saving again.
    QTRY_VERIFY_WITH_TIMEOUT(Notify().ShownNotifications().contains(
                                 QStringLiteral("The shared scheme store can be reached again.")),
                             15000);
    QVERIFY(m_client->page->SaveSchemes());
    QVERIFY(Stored().value(qMakePair(kMainEntrance, 10)).bOpen);
    QVERIFY(Stored().value(qMakePair(kSideDoor, 10)).bOpen);
}

// A save writes one audit row per changed scheme, a copy-to one per target, with
// the page's operator; History shows them in words.
void tst_SharedStoreClients::auditOfASaveAndACopy()
{
    // The first save gives one audit row for Main Entrance with sound on. The copy to Loading Dock
    // and Side Door, saved next, gives one row per target.
    QVERIFY(m_client->driver.Arm(QStringLiteral("Main Entrance:10")));
    QTest::mouseClick(m_client->driver.SoundSwitch(), Qt::LeftButton);
    QVERIFY(m_client->page->SaveSchemes());
    QTest::mouseClick(m_client->driver.Button(QStringLiteral("btnCopyTo")), Qt::LeftButton);
    ACSEventCopyToPopup* popup = m_client->page->CopyToPopup();
    QVERIFY(popup);
    QVERIFY(OperatorCheck(popup->GetTree(), QStringLiteral("Loading Dock"), true));
    QVERIFY(OperatorCheck(popup->GetTree(), QStringLiteral("Side Door"), true));
    popup->GetButton(LXCustomDialog::OkButton)->click();
    // Runs pending deferred deletions before the second save.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_client->page->SaveSchemes());

    QVector<SchemeAuditEntry> audit;
    // ReadSchemeAudit returns 0 on success. A default SchemeAuditQuery is expected to return all
    // three rows here.
    QCOMPARE(AlarmSchemeManager::Instance()->GetSchemeStore()->ReadSchemeAudit(SchemeAuditQuery(), &audit), 0);
    QStringList rows;
    // Each row reads key, index, operator, origin, then "sound" when the after-state has sound on,
    // else "-". "sound" on the copy targets shows the copy carried Main Entrance's sound setting.
    for (const SchemeAuditEntry& entry : qAsConst(audit))
        rows << QStringLiteral("%1:%2 %3 %4 %5")
                    .arg(entry.key.first)
                    .arg(entry.key.second)
                    .arg(entry.author.operatorName, entry.origin, entry.after && entry.after->bOpenSound ? "sound" : "-");
    // Sorted so the check doesn't depend on the order the store returns rows in.
    rows.sort();
    QCOMPARE(rows, (QStringList{QStringLiteral("11$1$0$1101:10 admin page sound"),
                                QStringLiteral("11$1$0$1102:10 admin page sound"),
                                QStringLiteral("12$1$0$1201:10 admin page sound")}));
    QCOMPARE(audit.at(0).revision, audit.at(1).revision);  // the copy is one save

    // The History of Loading Dock: the copy, in words.
    QVERIFY(m_client->driver.Show(QStringLiteral("Loading Dock:10")));
    QStringList shown;
    // Reads the modal History dialog's rows as operator|source|change, then accepts it so the
    // click below returns.
    QTimer::singleShot(0, this, [&shown] {
        auto* dialog = qobject_cast<SchemeHistoryDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const auto& row : dialog->Rows())
            shown << row.operatorName + QLatin1Char('|') + row.sourceName + QLatin1Char('|') + row.change;
        dialog->accept();
    });
    QTest::mouseClick(m_client->driver.Button(QStringLiteral("btnHistory")), Qt::LeftButton);
    // Only the copy touched Loading Dock, so its History has a single row.
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("admin|Warehouse Controller \u203a Loading Dock|added: armed;")),
             qPrintable(shown.first()));
}

int main(int argc, char** argv)
{
    // argc >= 4 guarantees that argv[2] and argv[3] exist for RunClient. Any other command line
    // runs the tests.
    if (argc >= 4 && qstrcmp(argv[1], kClient) == 0)
        return RunClient(argc, argv);
    QApplication app(argc, argv);
    tst_SharedStoreClients test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SharedStoreClients.moc"
