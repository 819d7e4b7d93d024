// Opening stores that older clients wrote: each is brought up to this client's
// schema by its stored version and its columns, and a schema that cannot be made
// is a failed open.
#include "tests/support/RawDatabase.h"

#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "schemes/store/AlarmSchemeSchema.h"

#include <lxl/DPrintLog.h>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The key table in the shape older stores have it; kOneScheme's first insert into it gets key 1
// from the autoincrement.
const char* const kKeyTable =
    "create table AlarmUniqueID(AlarmUniqueID integer primary key autoincrement NOT NULL ,strEventSource VARCHAR[(1000)],AlarmType integer);";
// AlarmBaseInfo as the first stores made it, without bSendEmail.
const char* const kFirstBaseTable =
    "create table AlarmBaseInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,bOpen bit,bOpenSound bit,bEmapTwinkle bit,SplitRow integer,SplitCloum integer,SplitCount integer,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade);";
// Appended after kFirstBaseTable to make a store that already has the column, so the opening's own
// addition of it fails and is logged as kDuplicateColumn.
const char* const kSendEmailColumn = "alter table AlarmBaseInfo add bSendEmail bit;";
const char* const kVersionTable =
    "create table BaseInfo(id integer primary key autoincrement NOT NULL,Version VARCHAR[(256)],ModifyTime VARCHAR[(256)]);";
// One scheme whose AlarmBaseInfo row points at key 1 and leaves bSendEmail unset, so the load at
// the end shows how a migrated row reads.
const char* const kOneScheme =
    "insert into AlarmUniqueID(strEventSource, AlarmType) values('7$1$0$3', 10);"
    "insert into AlarmBaseInfo(AlarmUniqueID, bOpen, bOpenSound, bEmapTwinkle) values(1, 1, 0, 1);";

const QString kDuplicateColumn = QStringLiteral("duplicate column name: bSendEmail");

}  // namespace

// Each case gets its own temporary directory from init, holding both the store file and the log
// file, so neither carries over between cases.
class TestAlarmSchemeMigration : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void versionOrder_data();
    void versionOrder();
    void storeOfVersion_data();
    void storeOfVersion();
    void failedCreateIsAFailedOpen();

private:
    QString dbPath() const { return m_dir->filePath(QStringLiteral("AlarmScheme.db")); }
    QStringList logRecords() const { return lxl::DPrintLog::instance()->ReadRecords(); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAlarmSchemeMigration::init()
{
    // A fresh directory each case: the store file inside does not exist yet, so every case writes
    // its store from nothing.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir->filePath(QStringLiteral("lxl.log")));
}

void TestAlarmSchemeMigration::cleanup()
{
    // The log path is cleared before the directory it points into is deleted.
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
    m_dir.reset();
}

void TestAlarmSchemeMigration::versionOrder_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    // Only the sign is checked: versionOrder maps any negative result to -1 and any positive one
    // to 1.
    QTest::addColumn<int>("order");

    QTest::newRow("same") << "V2.01.0" << "V2.01.0" << 0;
    QTest::newRow("leading zero is a number") << "V2.1.0" << "V2.01.0" << 0;
    // Each part is compared as a number: 10 against 9 gives 1, where comparing the text would put
    // '1' before '9'.
    QTest::newRow("minor by number, not text") << "V2.10.0" << "V2.9.0" << 1;
    QTest::newRow("patch") << "V2.01.0" << "V2.01.1" << -1;
    QTest::newRow("major") << "V3.00.0" << "V2.99.9" << 1;
    // A missing or malformed version sorts before every well-formed one, even V0.0.0, and two such
    // compare equal, as the last row shows.
    QTest::newRow("none before every version") << "" << "V0.0.0" << -1;
    QTest::newRow("malformed before every version") << "2.01.0" << "V0.0.0" << -1;
    QTest::newRow("trailing text is malformed") << "V2.01.0x" << "V2.01.0" << -1;
    QTest::newRow("two without a version") << "" << "garbage" << 0;
}

void TestAlarmSchemeMigration::versionOrder()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, order);
    const int compared = AlarmSchemeSchema::CompareSchemaVersions(left, right);
    QCOMPARE(compared < 0 ? -1 : (compared > 0 ? 1 : 0), order);
}

void TestAlarmSchemeMigration::storeOfVersion_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("versionAfter");
    QTest::addColumn<QStringList>("logged");

    // first is the schema of the first stores, withColumn the same with bSendEmail added, and
    // current the version an opening writes over older or unreadable ones.
    const QString first = QLatin1String(kKeyTable) + QLatin1String(kFirstBaseTable);
    const QString withColumn = first + QLatin1String(kSendEmailColumn);
    const QString current = QStringLiteral("V2.01.0");

    // No BaseInfo at all: the opening makes the table and writes current into row 1, and adding
    // bSendEmail succeeds, so nothing is logged.
    QTest::newRow("before versions were written") << first << current << QStringList();
    QTest::newRow("version table without a row")
        << first + QLatin1String(kVersionTable) << current << QStringList();
    QTest::newRow("row without a version")
        << first + QLatin1String(kVersionTable) + QStringLiteral("insert into BaseInfo(id) values(1);")
        << current << QStringList();
    QTest::newRow("malformed version")
        << first + QLatin1String(kVersionTable) + QStringLiteral("insert into BaseInfo(id, Version) values(1, 'two');")
        << current << QStringList();
    // The column is added whatever the stored version; here it exists, so the addition fails and
    // is logged, and the opening still goes on and raises the version.
    QTest::newRow("older version, column already added")
        << withColumn + QLatin1String(kVersionTable) + QStringLiteral("insert into BaseInfo(id, Version) values(1, 'V2.00.9');")
        << current << QStringList{kDuplicateColumn};
    // The opening has always tried the addition and logged its failure.
    QTest::newRow("current version")
        << withColumn + QLatin1String(kVersionTable) + QStringLiteral("insert into BaseInfo(id, Version) values(1, 'V2.01.0');")
        << current << QStringList{kDuplicateColumn};
    // A current version alone does not skip the addition: the column is added again, and since
    // that succeeds nothing is logged.
    QTest::newRow("current version that lost its column")
        << first + QLatin1String(kVersionTable) + QStringLiteral("insert into BaseInfo(id, Version) values(1, 'V2.01.0');")
        << current << QStringList();
    // A newer client's version is never written over: it would take its
    // migrations for undone.
    QTest::newRow("newer version is kept")
        << withColumn + QLatin1String(kVersionTable) + QStringLiteral("insert into BaseInfo(id, Version) values(1, 'V2.02.0');")
        << "V2.02.0" << QStringList{kDuplicateColumn};
}

void TestAlarmSchemeMigration::storeOfVersion()
{
    QFETCH(QString, written);
    QFETCH(QString, versionAfter);
    QFETCH(QStringList, logged);
    {
        // The raw connection is closed at the end of this block, before the store opens the same
        // file.
        RawDatabase raw(dbPath());
        QVERIFY(raw.exec(written + QLatin1String(kOneScheme)));
    }
    AlarmSchemeDatabaseParser store(dbPath());
    QVERIFY(store.IsOpen());

    QStringList errors;
    // Records of failed statements are cut down to the error text; any other record is kept whole,
    // so an unexpected record makes the comparison fail.
    static const QRegularExpression failure(QStringLiteral("ExecOnce failed, error = (.*)$"));
    for (const QString& record : logRecords()) {
        const QRegularExpressionMatch match = failure.match(record);
        errors << (match.hasMatch() ? match.captured(1) : record);
    }
    QCOMPARE(errors, logged);

    RawDatabase raw(dbPath());
    // RawDatabase joins a row's columns with '|', so the one BaseInfo row must read 1| followed by
    // the expected version.
    QCOMPARE(raw.rows(QStringLiteral("select id, Version from BaseInfo")),
             QStringList{QStringLiteral("1|") + versionAfter});
    QCOMPARE(raw.value(QStringLiteral("select count(*) from pragma_table_info('AlarmBaseInfo') where name = 'bSendEmail'")),
             QStringLiteral("1"));
    // Every later addition is there too.
    QCOMPARE(raw.value(QStringLiteral("select count(*) from sqlite_master where name in ('AlarmDefenceTimeInfo', 'SchemeRevision', 'WeekTemplate', 'HolidayGroup')")),
             QStringLiteral("4"));

    AlarmSchemeMap map;
    // 0 is a successful load; the map must hold only kOneScheme's scheme, with bSendEmail false
    // though no writer set it.
    QCOMPARE(store.LoadAlarmSchemes(&map), 0);
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    QCOMPARE(map.keys(), QList<AlarmSchemeKey>{key});
    QVERIFY(map[key].bOpen);
    QVERIFY(!map[key].bOpenSound);
    QVERIFY(map[key].bEmapTwinkle);
    QVERIFY(!map[key].bSendEmail);
}

void TestAlarmSchemeMigration::failedCreateIsAFailedOpen()
{
    // An index that holds a table's name: "create table if not exists" of that
    // table fails, and the opening must not go on with the rest.
    {
        RawDatabase raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("create table Other(x integer); create index AlarmSplitInfo on Other(x);")));
    }
    AlarmSchemeDatabaseParser store(dbPath());
    // The opening fails because its create of AlarmSplitInfo cannot run while an index holds that
    // name.
    QVERIFY(!store.IsOpen());
    const QStringList records = logRecords();
    // The failure is the last record and names the table; on a mismatch the message shows every
    // record.
    QVERIFY2(!records.isEmpty() && records.last().contains(QStringLiteral("AlarmSplitInfo")),
             qPrintable(records.join(QLatin1Char('\n'))));
    AlarmSchemeMap map;
    QVERIFY(store.LoadAlarmSchemes(&map) != 0);

    // Nothing of the half-made schema was kept.
    RawDatabase raw(dbPath());
    // Only tables are listed, so the index named AlarmSplitInfo is not among them; any table the
    // opening made would be.
    QCOMPARE(raw.rows(QStringLiteral("select name from sqlite_master where type = 'table' order by name")),
             QStringList{QStringLiteral("Other")});
}

QTEST_GUILESS_MAIN(TestAlarmSchemeMigration)
#include "tst_AlarmSchemeMigration.moc"
