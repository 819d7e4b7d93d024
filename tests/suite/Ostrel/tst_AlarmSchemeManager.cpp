// The scheme manager of the shared services: the default rule for records and
// the process-wide store in the database directory.
#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/AlarmSchemeManager.h>

#include <AlarmScheme/AlarmInfo.h>
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"

#include <lxl/DPrintLog.h>

#include <QTemporaryDir>
#include <QtTest>

// Registers AlarmInfo with the meta-type system, so that QTest::addColumn<AlarmInfo> and QFETCH
// can carry whole records in the data rows below.
Q_DECLARE_METATYPE(AlarmInfo)

class TestAlarmSchemeManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void isAlarmInfoDefault_data();
    void isAlarmInfoDefault();
    void storeLivesInTheDatabaseDirectory();
    void savedSchemesSurviveANewManager();

private:
    // Holds the data directory and the log file for the whole test case, and is removed with the
    // test object after cleanupTestCase has run.
    QTemporaryDir m_dir;
};

void TestAlarmSchemeManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before any manager exists, so the store that the first Instance() opens lands in the
    // "data" folder here; storeLivesInTheDatabaseDirectory checks this exact path.
    qputenv("KOVARA_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir.filePath(QStringLiteral("lxl.log")));
}

void TestAlarmSchemeManager::cleanupTestCase()
{
    // Drops the process-wide manager, and with it the store that writes into the temporary
    // directory, before the directory is removed.
    AlarmSchemeManager::ReleaseInstance();
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
}

void TestAlarmSchemeManager::isAlarmInfoDefault_data()
{
    QTest::addColumn<AlarmInfo>("info");
    QTest::addColumn<bool>("isDefault");

    // Each row starts from a default-constructed record and changes one field, so a false result
    // ties the check to that one field.
    const AlarmInfo defaults;
    QTest::newRow("default") << defaults << true;

    AlarmInfo changed = defaults;
    changed.bOpen = true;
    QTest::newRow("armed") << changed << false;
    changed = defaults;
    changed.bSendEmail = true;
    QTest::newRow("mail") << changed << false;
    changed = defaults;
    changed.alarmOutLinks.append(AlarmOutLink());
    QTest::newRow("alarm output") << changed << false;
    changed = defaults;
    changed.doorLinks.append(AlarmDoorLink());
    QTest::newRow("door link") << changed << false;
    changed = defaults;
    // Empties the periods of the day at index 4 only. The defaults must hold periods there, since
    // the row expects this to count as a change.
    changed.defenceTimes[4].clear();
    QTest::newRow("a day without periods") << changed << false;
    changed = defaults;
    changed.videoLink.SplitCount = 1;
    QTest::newRow("split count") << changed << false;

    // As the store reads an untouched record back: windows outside the layout zeroed.
    changed = defaults;
    for (AlarmSplitWindow& window : changed.videoLink.windows)
        window = AlarmSplitWindow{false, 0, 0, 0, 0, 0};
    QTest::newRow("unused windows zeroed") << changed << true;
}

void TestAlarmSchemeManager::isAlarmInfoDefault()
{
    QFETCH(AlarmInfo, info);
    QFETCH(bool, isDefault);
    QCOMPARE(AlarmSchemeCommon::IsAlarmInfoDefault(&info), isDefault);
    // A null record counts as default; this is checked once per row.
    QVERIFY(AlarmSchemeCommon::IsAlarmInfoDefault(nullptr));
}

void TestAlarmSchemeManager::storeLivesInTheDatabaseDirectory()
{
    const std::shared_ptr<AlarmSchemeManager> manager = AlarmSchemeManager::Instance();
    QVERIFY(manager);
    // While a pointer to the manager is held, a second Instance() returns the same object.
    QCOMPARE(AlarmSchemeManager::Instance(), manager);
    // The manager's store is the SQLite store; look at it behind the interface.
    auto* sqliteStore = dynamic_cast<SqliteAlarmSchemeStore*>(manager->GetSchemeStore());
    QVERIFY(sqliteStore);
    AlarmSchemeDatabaseParser* store = &sqliteStore->Parser();
    QVERIFY(store);
    QVERIFY(store->IsOpen());
    // AlarmScheme.db sits directly under the folder that KOVARA_DATA_DIR named in initTestCase.
    QCOMPARE(store->DatabasePath(), m_dir.filePath(QStringLiteral("data/AlarmScheme.db")));
}

void TestAlarmSchemeManager::savedSchemesSurviveANewManager()
{
    const AlarmSchemeKey key(QStringLiteral("1001$1$0$100101"), 10);
    AlarmSchemeMap map;
    map[key].bOpen = true;
    map[key].bOpenSound = true;
    QCOMPARE(AlarmSchemeManager::Instance()->GetSchemeStore()->SaveAlarmSchemes(map), 0);

    // A weak pointer keeps nothing alive, so expiring after ReleaseInstance shows that no other
    // owner held the first manager.
    std::weak_ptr<AlarmSchemeManager> first = AlarmSchemeManager::Instance();
    AlarmSchemeManager::ReleaseInstance();
    QVERIFY(first.expired());  // the store of the first manager is closed

    AlarmSchemeMap loaded;
    // The new manager reopens the same file, and the map saved through the old one comes back with
    // its one key and both flags set.
    QCOMPARE(AlarmSchemeManager::Instance()->GetSchemeStore()->LoadAlarmSchemes(&loaded), 0);
    QCOMPARE(loaded.keys(), QList<AlarmSchemeKey>{key});
    QVERIFY(loaded[key].bOpen);
    QVERIFY(loaded[key].bOpenSound);
}

QTEST_GUILESS_MAIN(TestAlarmSchemeManager)
#include "tst_AlarmSchemeManager.moc"
