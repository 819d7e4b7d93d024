// Two clients on one store: this test's page, and a second process running the
// real page on the same database folder. A save writes only what its page
// changed, never over the other client's change without the conflict question,
// and a page takes in what the other saved.

#include "plugin/editor/ACSEventSchemeEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "tests/support/SchemePageDriver.h"
#include "tests/support/SiteFixture.h"

#include <LXGui/LXMessageNotify.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QSystem.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kovara::test;

namespace {

const char* const kClient = "--client";
const QString kMainEntrance = QStringLiteral("11$1$0$1101");
const QString kSideDoor = QStringLiteral("11$1$0$1102");

// The site, the page and its services of one client process.
struct Client
{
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
    ~Client()
    {
        page.reset();
        AlarmSchemeManager::ReleaseInstance();
    }

    SKVRLogic::SiteDeviceManager manager;
    std::unique_ptr<SKVRModel::ACSTreeExpandService> expand;
    std::unique_ptr<ACSEventSchemeEditor> page;
    SchemePageDriver driver;
};

// The second process: opens the page, does the actions ("arm X:t", "sound X:t"),
// saves, and exits 0 when the save went through.
int RunClient(int argc, char** argv)
{
    QApplication app(argc, argv);
    Client client(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        const QString action = QString::fromLocal8Bit(argv[i]);
        const QString eventAt = action.section(QLatin1Char(' '), 1);
        if (!client.driver.Show(eventAt))
            return 3;
        if (action.startsWith(QLatin1String("arm")))
            QTest::mouseClick(client.driver.OpenSwitch(), Qt::LeftButton);
        else if (action.startsWith(QLatin1String("sound")))
            QTest::mouseClick(client.driver.SoundSwitch(), Qt::LeftButton);
    }
    return client.page->SaveSchemes() ? 0 : 4;
}

}  // namespace

class tst_TwoClients : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savesOfDifferentDoorsBothSurvive();
    void sameDoorGoesThroughTheQuestion_data();
    void sameDoorGoesThroughTheQuestion();
    void otherClientsSaveIsTakenInWithoutSaving();

private:
    QString DbPath() const { return m_dir.filePath(QStringLiteral("data/AlarmScheme.db")); }
    QString SitePath() const { return m_dir.filePath(QStringLiteral("site.json")); }
    // The other client's whole run; its exit code.
    int OtherClient(const QStringList& actions);
    AlarmSchemeMap Stored() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Client> m_client;
};

void tst_TwoClients::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("KOVARA_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    QVERIFY(WriteSite(SitePath(), EditorSite()));
}

void tst_TwoClients::init()
{
    AlarmSchemeManager::ReleaseInstance();
    QFile::remove(DbPath());
    QSystem::GetInstance()->SetMode(1);
    m_client = std::make_unique<Client>(SitePath());
    QVERIFY(QTest::qWaitForWindowExposed(m_client->page.get()));
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
}

void tst_TwoClients::cleanup()
{
    m_client.reset();
}

int tst_TwoClients::OtherClient(const QStringList& actions)
{
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(),
                QStringList{QString::fromLatin1(kClient), SitePath()} + actions);
    if (!other.waitForFinished(60000))
        return -1;
    return other.exitStatus() == QProcess::NormalExit ? other.exitCode() : -2;
}

AlarmSchemeMap tst_TwoClients::Stored() const
{
    AlarmSchemeMap map;
    AlarmSchemeDatabaseParser(DbPath()).LoadAlarmSchemes(&map);
    return map;
}

// Both pages open; the other client saves Side Door, this one Main Entrance: the
// other's save survives, and this page now shows it.
void tst_TwoClients::savesOfDifferentDoorsBothSurvive()
{
    QCOMPARE(OtherClient({QStringLiteral("arm Side Door:10")}), 0);
    QVERIFY(m_client->driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(m_client->page->SaveSchemes());

    const AlarmSchemeMap stored = Stored();
    QVERIFY(stored.value(qMakePair(kSideDoor, 10)).bOpen);
    QVERIFY(stored.value(qMakePair(kMainEntrance, 10)).bOpen);
    QVERIFY(m_client->page->Document()->IsArmed(qMakePair(kSideDoor, 10)));
    QVERIFY(!m_client->page->HasUnsavedChanges());
    QVERIFY2(LXSingleton<LXMessageNotify>::Instance().ShownNotifications().last().contains(
                 QStringLiteral("changed by another client")),
             qPrintable(LXSingleton<LXMessageNotify>::Instance().ShownNotifications().join('|')));
}

void tst_TwoClients::sameDoorGoesThroughTheQuestion_data()
{
    QTest::addColumn<QString>("answer");   // escape, cancel, keep, take
    QTest::addColumn<bool>("saved");       // SaveSchemes' answer
    QTest::addColumn<bool>("storedSound"); // the store's Main Entrance:10 afterwards
    QTest::addColumn<bool>("pageSound");   // this page's afterwards
    QTest::addColumn<bool>("unsaved");

    // The other client stores it armed with sound; this page arms it without.
    QTest::newRow("Escape writes nothing") << "escape" << false << true << false << true;
    QTest::newRow("Cancel writes nothing") << "cancel" << false << true << false << true;
    QTest::newRow("keeping this page's") << "keep" << true << false << false << false;
    QTest::newRow("taking the stored one") << "take" << true << true << true << false;
}

void tst_TwoClients::sameDoorGoesThroughTheQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, saved);
    QFETCH(bool, storedSound);
    QFETCH(bool, pageSound);
    QFETCH(bool, unsaved);

    QCOMPARE(OtherClient({QStringLiteral("arm Main Entrance:10"), QStringLiteral("sound Main Entrance:10"),
                          QStringLiteral("arm Side Door:11")}),
             0);
    QVERIFY(m_client->driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(m_client->driver.Arm(QStringLiteral("Loading Dock:10")));

    QStringList listed;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("SchemeConflictDialog"))
            return;
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("tblConflicts"));
        for (int row = 0; table && row < table->rowCount(); ++row)
            listed << table->item(row, 0)->text() + QLatin1Char('|') + table->item(row, 1)->text();
        if (answer == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (answer == QLatin1String("cancel"))
            dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        else if (answer == QLatin1String("keep"))
            dialog->findChild<QPushButton*>(QStringLiteral("btnKeepMine"))->click();
        else
            dialog->findChild<QPushButton*>(QStringLiteral("btnTakeStored"))->click();
    });
    QCOMPARE(m_client->page->SaveSchemes(), saved);

    // Only the door both changed is asked about.
    QCOMPARE(listed, QStringList{QStringLiteral("Lobby Controller \u203a Main Entrance|") +
                                 QCommon::GetAlarmNameByType(10)});
    const AlarmSchemeMap stored = Stored();
    QCOMPARE(stored.value(qMakePair(kMainEntrance, 10)).bOpenSound, storedSound);
    QVERIFY(stored.value(qMakePair(kMainEntrance, 10)).bOpen);
    QCOMPARE(m_client->page->Document()->Record(qMakePair(kMainEntrance, 10)).bOpenSound, pageSound);
    QCOMPARE(m_client->page->HasUnsavedChanges(), unsaved);
    // The other client's other change is never lost, whatever the answer.
    QVERIFY(stored.value(qMakePair(kSideDoor, 11)).bOpen);
    // Loading Dock was no conflict: saved unless the question was declined.
    QCOMPARE(stored.value(qMakePair(QStringLiteral("12$1$0$1201"), 10)).bOpen, saved);
}

// Without saving anything itself, the page learns what the other client saved
// within a few seconds.
void tst_TwoClients::otherClientsSaveIsTakenInWithoutSaving()
{
    QVERIFY(m_client->driver.Show(QStringLiteral("Side Door:10")));
    QVERIFY(!m_client->driver.OpenSwitch()->isToggled());
    QCOMPARE(OtherClient({QStringLiteral("arm Side Door:10")}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_client->driver.OpenSwitch()->isToggled(), 10000);
    QVERIFY(!m_client->page->HasUnsavedChanges());
}

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kClient) == 0)
        return RunClient(argc, argv);
    QApplication app(argc, argv);
    tst_TwoClients test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TwoClients.moc"
