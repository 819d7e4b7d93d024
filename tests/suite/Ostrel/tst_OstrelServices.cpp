/*
 * Exercises the shared client services: absolute paths and the database folder, the QSystem
 * settings singleton and the menu rights it sets, synchronous messages, recover-window queries,
 * and the access-control event lists and names. A local Receiver stands in for a module window: it
 * answers a QtMessageEvent with the sum of its two parameters and a recover command with a new
 * record. QSystem is one instance for the process, so each settings test Loads its own file first,
 * and QCommon::CheckMenuRight answers from the file loaded last. Environment variables are set
 * just around the call that reads them and unset right after, so rows do not leak into one
 * another.
 */
#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/OstrelPaths.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QRecoverSubWndBase.h>
#include <Ostrel/QSystem.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Answers host messages and recover-window queries the way module windows do.
class Receiver : public QObject
{
public:
    // The last message's code and both parameters, plus a count of how many messages arrived.
    unsigned int lastMessage = 0;
    long long lastW = 0;
    long long lastL = 0;
    int messages = 0;

protected:
    // Runs when an event is dispatched to this object. sendMessageIsSynchronous relies on it
    // having run before QtSendMessage returns.
    void customEvent(QEvent* event) override
    {
        if (event->type() == QtMessageEvent::EventType()) {
            auto* message = static_cast<QtMessageEvent*>(event);
            ++messages;
            lastMessage = message->Message();
            lastW = message->WParam();
            lastL = message->LParam();
            // The result is the sum of the parameters, so the sender can see it travel back. For
            // example, 5 + 0x100000000 gives 0x100000005, which needs 64 bits.
            message->SetResult(lastW + lastL);
        } else if (event->type() == QCustomCommandEvent::EventTypeValue) {
            auto* command = static_cast<QCustomCommandEvent*>(event);
            // Only the recover command that has a place for its result is answered. The record is
            // allocated here, and recoverQuery's unique_ptr takes ownership of it.
            if (command->iCommand == QCustomCommandEvent::CommandRecoverWindow && command->ppResult)
                *command->ppResult = new QRecoverSubWndBase(
                    command->iParam, MODULE_INDEX_ACS_EVENT_CONFIG, "QRecoverSubWndBase", true);
        }
    }
};

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly on its own truncates an existing file in Qt, so a rerun replaces old content.
    // Returns false on a failed open or a short write.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestOstrelServices : public QObject
{
    Q_OBJECT

private slots:
    void absolutePath_data();
    void absolutePath();
    void databaseDir_data();
    void databaseDir();
    void systemSettings_data();
    void systemSettings();
    void settingsSaveAndReload();
    void siteTimeZone();
    void settingsSaveKeepsTheOperatorsFile();
    void demoOperators_data();
    void demoOperators();
    void savingKeepsAnUnknownOperatorUnknown();
    void sendMessageIsSynchronous();
    void sendMessageToNothing();
    void recoverQuery();
    void eventLists();
    void eventNames_data();
    void eventNames();

private:
    QTemporaryDir m_dir;
};

void TestOstrelServices::absolutePath_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("expected");  // "<app>" stands for the application directory

    QTest::newRow("relative directory") << "a.db" << "Database/" << "<app>/Database/a.db";
    // A directory without a trailing slash still gets exactly one separator.
    QTest::newRow("directory without slash") << "a.db" << "Database" << "<app>/Database/a.db";
    QTest::newRow("absolute directory") << "a.db" << "/var/data/" << "/var/data/a.db";
    // An absolute file name ignores the directory altogether.
    QTest::newRow("absolute file wins") << "/tmp/x/a.db" << "Database/" << "/tmp/x/a.db";
    // "/var/data/c" joined with "../b/a.db" is cleaned to "/var/data/b/a.db".
    QTest::newRow("dots are cleaned") << "../b/a.db" << "/var/data/c" << "/var/data/b/a.db";
}

void TestOstrelServices::absolutePath()
{
    QFETCH(QString, fileName);
    QFETCH(QString, directory);
    QFETCH(QString, expected);
    // The application directory is only known at run time, so it is filled in here.
    expected.replace(QStringLiteral("<app>"), QCoreApplication::applicationDirPath());
    QCOMPARE(QGetAbsolutePath(fileName, directory), expected);
}

void TestOstrelServices::databaseDir_data()
{
    QTest::addColumn<QString>("environment");  // "<tmp>" stands for a temporary folder
    QTest::addColumn<QString>("expected");

    QTest::newRow("from the environment") << "<tmp>/data/db" << "<tmp>/data/db/";
    // With the variable unset, the folder is "Database/" beside the executable.
    QTest::newRow("default") << "" << "<app>/Database/";
}

void TestOstrelServices::databaseDir()
{
    QFETCH(QString, environment);
    QFETCH(QString, expected);
    QVERIFY(m_dir.isValid());
    environment.replace(QStringLiteral("<tmp>"), m_dir.path());
    expected.replace(QStringLiteral("<tmp>"), m_dir.path());
    expected.replace(QStringLiteral("<app>"), QCoreApplication::applicationDirPath());

    if (environment.isEmpty())
        qunsetenv("KOVARA_DATA_DIR");
    else
        qputenv("KOVARA_DATA_DIR", environment.toUtf8());
    const QString path = QGetDatabaseDirPath();
    // Cleared at once, so later tests do not see this row's value.
    qunsetenv("KOVARA_DATA_DIR");
    QCOMPARE(path, expected);
    QVERIFY(QDir(path).exists());
}

void TestOstrelServices::systemSettings_data()
{
    QTest::addColumn<QByteArray>("ini");  // empty: no file
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("mailEnabled");
    QTest::addColumn<QStringList>("mail");
    QTest::addColumn<bool>("systemRight");

    // Without a file: mode 1, language "en", mail off, no entries, and right 32768 granted.
    QTest::newRow("no file gives defaults") << QByteArray() << 1 << "en" << false << QStringList()
                                            << true;
    // "zh_CN" comes back lower-cased. The comma-separated Entries become two list items, and
    // listing 32768 in DeniedRights takes that right away.
    QTest::newRow("all keys")
        << QByteArray("[System]\nMode=4\nLanguage=zh_CN\n[Mail]\nEnabled=true\n"
                      "Entries=ops@example.com, guard@example.com\n"
                      "[Operator]\nDeniedRights=32768, 4\n")
        << 4 << "zh_cn" << true << QStringList{"ops@example.com", "guard@example.com"} << false;
    QTest::newRow("one mail entry") << QByteArray("[Mail]\nEnabled=true\nEntries=ops@example.com\n")
                                    << 1 << "en" << true << QStringList{"ops@example.com"} << true;
    // Denying only 4 leaves 32768 granted.
    QTest::newRow("other rights denied") << QByteArray("[Operator]\nDeniedRights=4\n") << 1 << "en"
                                         << false << QStringList() << true;
}

void TestOstrelServices::systemSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, mode);
    QFETCH(QString, language);
    QFETCH(bool, mailEnabled);
    QFETCH(QStringList, mail);
    QFETCH(bool, systemRight);

    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("Settings.ini"));
    QFile::remove(path);
    if (!ini.isEmpty())
        QVERIFY(WriteFile(path, ini));

    // Load replaces everything that an earlier test loaded into the shared instance.
    QSystem* system = QSystem::GetInstance();
    QVERIFY(system->Load(path));
    QCOMPARE(system->GetMode(), mode);
    QCOMPARE(system->GetLanguage(), language);
    QCOMPARE(system->IsMailEnabled(), mailEnabled);
    QCOMPARE(system->GetMailList(), mail);
    // 32768 is the right that the rows deny. Right 1 is denied in no row and must stay granted.
    QCOMPARE(QCommon::CheckMenuRight(32768), systemRight);
    QVERIFY(QCommon::CheckMenuRight(1));
}

void TestOstrelServices::settingsSaveAndReload()
{
    const QString path = m_dir.filePath(QStringLiteral("Saved.ini"));
    QFile::remove(path);
    QSystem* system = QSystem::GetInstance();
    // Loading a path that does not exist succeeds with defaults, and Save then writes to that
    // path.
    QVERIFY(system->Load(path));
    system->SetMailEnabled(true);
    system->SetMailList({QStringLiteral("ops@example.com")});
    system->SetDeniedRights({32768});
    system->SetMode(4);
    QVERIFY(system->Save());

    // Changed only in memory, so the reload has to bring true back from the file.
    system->SetMailEnabled(false);
    QVERIFY(system->Load(path));
    QCOMPARE(system->IsMailEnabled(), true);
    QCOMPARE(system->GetMailList(), QStringList{QStringLiteral("ops@example.com")});
    QCOMPARE(system->GetMode(), 4);
    // The saved denied list takes effect again after the reload.
    QVERIFY(!QCommon::CheckMenuRight(32768));
    QVERIFY(system->Load(m_dir.filePath(QStringLiteral("absent.ini"))));
}

void TestOstrelServices::siteTimeZone()
{
    const QString path = m_dir.filePath(QStringLiteral("Site.ini"));
    // The spaces around the zone name are trimmed away.
    QVERIFY(WriteFile(path, QByteArray("[Site]\nTimeZone= Asia/Shanghai \n")));
    QSystem* system = QSystem::GetInstance();
    QVERIFY(system->Load(path));
    QCOMPARE(system->GetSiteTimeZone(), QStringLiteral("Asia/Shanghai"));
    // Without the key the site keeps the client's own zone.
    QVERIFY(system->Load(m_dir.filePath(QStringLiteral("absent.ini"))));
    // A file without the key clears the zone; nothing is kept from the file loaded before.
    QCOMPARE(system->GetSiteTimeZone(), QString());
}

// Saving changes the values, not the file the operator keeps: the template's
// comments and order stay, and an empty list is no "@Invalid()".
void TestOstrelServices::settingsSaveKeepsTheOperatorsFile()
{
    // The template file is named by the SETTINGS_TEMPLATE macro, and its bytes are the baseline
    // for the comparison below.
    QFile source(QStringLiteral(SETTINGS_TEMPLATE));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray original = source.readAll();
    const QString path = m_dir.filePath(QStringLiteral("Template.ini"));
    QFile::remove(path);
    QVERIFY(WriteFile(path, original));
    QSystem* system = QSystem::GetInstance();
    QVERIFY(system->Load(path));
    system->SetLanguage(QStringLiteral("zh_cn"));
    system->SetMailList({});
    QVERIFY(system->Save());

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    // Only the language line differs, so writing the empty mail list left the file's own mail line
    // exactly as it was.
    QCOMPARE(text, QByteArray(original).replace("Language=en", "Language=zh_cn"));
    QVERIFY(!text.contains("@Invalid()"));
}

void TestOstrelServices::demoOperators_data()
{
    QTest::addColumn<QString>("environment");  // KOVARA_OPERATOR; empty: unset
    QTest::addColumn<QString>("name");         // [Operator] Name; empty: none
    QTest::addColumn<QString>("signedIn");
    QTest::addColumn<bool>("systemRight");
    QTest::addColumn<bool>("otherRight");

    // With no environment value, [Operator] Name picks the operator. Admin's DeniedRights is
    // empty, so both rights hold.
    QTest::newRow("the file's operator, every right") << "" << "admin" << "admin" << true << true;
    QTest::newRow("the file's operator, no system configuration")
        << "" << "viewer" << "viewer" << false << true;
    // KOVARA_OPERATOR overrides the Name in the file.
    QTest::newRow("the environment chooses") << "viewer" << "admin" << "viewer" << false << true;
    // An operator missing from [Operators] is refused both checked rights rather than given all of
    // them.
    QTest::newRow("an operator the file does not list holds no right")
        << "intruder" << "admin" << "intruder" << false << false;
    // As a settings path, "x/../admin" would lead to admin's key. It is taken as an unknown name
    // and gets no right, even though "x" is listed.
    QTest::newRow("a name that would leave its group") << "x/../admin" << "" << "x/../admin" << false
                                                       << false;
    // With no name from either source, both checked rights hold.
    QTest::newRow("no name: the single operator's rights") << "" << "" << "" << true << true;
}

void TestOstrelServices::demoOperators()
{
    QFETCH(QString, environment);
    QFETCH(QString, name);
    QFETCH(QString, signedIn);
    QFETCH(bool, systemRight);
    QFETCH(bool, otherRight);

    // "x" is listed so that the path row has a group it could reach if the name were split on
    // slashes.
    QByteArray ini("[Operators]\nadmin\\DeniedRights=\nviewer\\DeniedRights=32768\n"
                   "x\\DeniedRights=\n");
    if (!name.isEmpty())
        ini += "[Operator]\nName=" + name.toUtf8() + "\n";
    const QString path = m_dir.filePath(QStringLiteral("Operators.ini"));
    QFile::remove(path);
    QVERIFY(WriteFile(path, ini));
    if (environment.isEmpty())
        qunsetenv("KOVARA_OPERATOR");
    else
        qputenv("KOVARA_OPERATOR", environment.toUtf8());
    QSystem* system = QSystem::GetInstance();
    // Load is where KOVARA_OPERATOR is read, so the result is kept and the variable cleared before
    // any check can return early.
    const bool loaded = system->Load(path);
    qunsetenv("KOVARA_OPERATOR");
    QVERIFY(loaded);

    QCOMPARE(system->GetOperator(), signedIn);
    QCOMPARE(QCommon::CheckMenuRight(32768), systemRight);
    QCOMPARE(QCommon::CheckMenuRight(4), otherRight);
}

void TestOstrelServices::savingKeepsAnUnknownOperatorUnknown()
{
    const QString path = m_dir.filePath(QStringLiteral("Unknown.ini"));
    QFile::remove(path);
    QVERIFY(WriteFile(path, "[Operator]\nName=intruder\n[Operators]\nadmin\\DeniedRights=\n"));
    QSystem* system = QSystem::GetInstance();
    QVERIFY(system->Load(path));
    system->SetMailEnabled(true);
    QVERIFY(system->Save());
    // After the save and reload, the unknown operator still holds neither right. The save did not
    // list it with empty DeniedRights, which would have granted both.
    QVERIFY(system->Load(path));
    QVERIFY(system->IsMailEnabled());
    QVERIFY(!QCommon::CheckMenuRight(32768));
    QVERIFY(!QCommon::CheckMenuRight(1));
}

void TestOstrelServices::sendMessageIsSynchronous()
{
    Receiver receiver;
    // 0x100000000 is one past the 32-bit range, so a parameter cut to 32 bits would lose it.
    const long long result = QCommon::QtSendMessage(&receiver, QtMessageEvent::MessageOpenMailSettings,
                                                    5, 0x100000000LL);
    // Delivered before the call returned, with both 64-bit parameters intact.
    QCOMPARE(receiver.messages, 1);
    // 22 is the value of MessageOpenMailSettings as this test pins it.
    QCOMPARE(receiver.lastMessage, 22u);
    QCOMPARE(receiver.lastW, 5LL);
    QCOMPARE(receiver.lastL, 0x100000000LL);
    QCOMPARE(result, 5LL + 0x100000000LL);
}

void TestOstrelServices::sendMessageToNothing()
{
    // A null target gives 0 without delivering anything.
    QCOMPARE(QCommon::QtSendMessage(nullptr, 22, 0, 0), 0LL);

    // A target on another thread is not sent to.
    QThread thread;
    Receiver receiver;
    receiver.moveToThread(&thread);
    // The receiver belongs to a thread that was never started. The send returns 0 without
    // delivering, and does not block or queue.
    QCOMPARE(QCommon::QtSendMessage(&receiver, 22, 1, 1), 0LL);
    QCOMPARE(receiver.messages, 0);
}

void TestOstrelServices::recoverQuery()
{
    Receiver page;
    // The query returns the record that the receiver created, and the caller owns it.
    std::unique_ptr<QRecoverSubWndBase> record(QQueryRecoverSubWnd(&page, 7));
    QVERIFY(record);
    QCOMPARE(record->GetWndId(), 7);
    // 12 is the module index that MODULE_INDEX_ACS_EVENT_CONFIG gives, as pinned here.
    QCOMPARE(int(record->GetModuleIndex()), 12);
    QCOMPARE(record->GetClassName(), QByteArray("QRecoverSubWndBase"));
    QVERIFY(record->IsVisible());

    QObject silent;
    // An object that ignores the command gives null, and so does a null target.
    QVERIFY(!QQueryRecoverSubWnd(&silent, 7));
    QVERIFY(!QQueryRecoverSubWnd(nullptr, 7));
}

void TestOstrelServices::eventLists()
{
    using namespace AlarmSchemeCommon;
    const QList<QList<int>> lists{ACSAlarmEvent, ACSAbnormalEvent, ACSNormalEvent};
    QSet<int> seen;
    for (const QList<int>& list : lists) {
        // Each list holds 5 to 12 types, and no type appears twice, either within a list or across
        // lists.
        QVERIFY(list.size() >= 5 && list.size() <= 12);
        for (int type : list) {
            QVERIFY2(!seen.contains(type), "a type is in two lists or twice in one");
            seen.insert(type);
        }
    }
    // Type 2 is named "External Alarm" below but is in no list, while 22 is an alarm event.
    QVERIFY(!seen.contains(2));
    QVERIFY(ACSAlarmEvent.contains(22));
}

void TestOstrelServices::eventNames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("external alarm") << 2 << "External Alarm";
    QTest::newRow("device scoped") << 22 << "Device Tamper";
    QTest::newRow("forced door") << int(AlarmSchemeCommon::EventForcedDoorOpen) << "Door Forced Open";
    QTest::newRow("valid card") << int(AlarmSchemeCommon::EventValidCard) << "Valid Card";
    // A type without a name falls back to "Unknown Event (N)".
    QTest::newRow("unknown") << 9999 << "Unknown Event (9999)";
}

void TestOstrelServices::eventNames()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QCOMPARE(QCommon::GetAlarmNameByType(type), name);

    // Every listed type has a name of its own.
    using namespace AlarmSchemeCommon;
    // Runs once per row and makes sure that no listed type falls back to the unknown name.
    for (int listed : ACSAlarmEvent + ACSAbnormalEvent + ACSNormalEvent)
        QVERIFY(!QCommon::GetAlarmNameByType(listed).startsWith(QStringLiteral("Unknown")));
}

QTEST_GUILESS_MAIN(TestOstrelServices)
#include "tst_OstrelServices.moc"
