// The alarm scheme store on real SQLite files in a temporary folder.
#include "tests/support/RawDatabase.h"

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include <lxl/DPrintLog.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(AlarmInfo)
Q_DECLARE_METATYPE(AlarmSchemeKey)

namespace {

// The schema as written down (without its tab runs), table by table.
// Tables added beside the specified ones (revisions of single schemes, the audit
// trail, week templates, the holiday calendar and the schemes' holiday bars).
const QStringList kAddedTables = {QStringLiteral("SchemeAudit"), QStringLiteral("SchemeRevision"), QStringLiteral("WeekTemplate"),
                                  QStringLiteral("HolidayGroup"), QStringLiteral("Holiday"),
                                  QStringLiteral("HolidayCalendarInfo"), QStringLiteral("SchemeHolidayBar")};

// Each entry pairs a table name with its create statement in compact form. newStoreSchema_data
// expands these into the text SQLite stores.
const char* const kSchema[][2] = {
    {"AlarmUniqueID", "create table if not exists AlarmUniqueID(AlarmUniqueID integer primary key autoincrement NOT NULL ,strEventSource VARCHAR[(1000)],AlarmType integer)"},
    {"AlarmBaseInfo", "create table if not exists AlarmBaseInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,bOpen bit,bOpenSound bit,bEmapTwinkle bit,SplitRow integer,SplitCloum integer,SplitCount integer,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade)"},
    {"AlarmSplitInfo", "create table if not exists AlarmSplitInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,windowID integer,bEnable bit,iCombine integer,X1 integer,X2 integer,Y1 integer,Y2 integer,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade)"},
    {"AlarmLinkVideoID", "create table if not exists AlarmLinkVideoID(AlarmLinkVideoID integer primary key autoincrement NOT NULL,strLinkDevID VARCHAR[(1000)])"},
    {"AlarmLinkVideoInfo", "create table if not exists AlarmLinkVideoInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,AlarmLinkVideoID integer,WindowID integer,bOpen bit,bRecord bit,Preposition integer,StreamType integer,Time integer,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade,foreign key(AlarmLinkVideoID) references AlarmLinkVideoID(AlarmLinkVideoID) on delete cascade on update cascade)"},
    {"AlarmLinkAlarmOutID", "create table if not exists AlarmLinkAlarmOutID(AlarmLinkAlarmOutID integer primary key autoincrement NOT NULL,strLinkAlarmID VARCHAR[(1000)])"},
    {"AlarmLinkDoorInfo", "create table if not exists AlarmLinkDoorInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,AlarmLinkDoorID integer,bAlwaysOpen bit,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade)"},
    {"AlarmLinkAlarmOutInfo", "create table if not exists AlarmLinkAlarmOutInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,AlarmLinkAlarmOutID integer,bAutoOpen bit,Time integer,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade,foreign key(AlarmLinkAlarmOutID) references AlarmLinkAlarmOutID(AlarmLinkAlarmOutID) on delete cascade on update cascade)"},
    {"BaseInfo", "create table if not exists BaseInfo(id integer primary key autoincrement NOT NULL,Version VARCHAR[(256)],ModifyTime VARCHAR[(256)])"},
    {"AlarmDefenceTimeInfo", "create table if not exists AlarmDefenceTimeInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,Day integer,Begin integer,End intger,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade);"},
};

// The text SQLite keeps for a create statement that carries the tab runs: four
// tabs after the opening parenthesis, after each top-level comma and before the
// closing parenthesis; SQLite itself writes "CREATE TABLE" for "create table if
// not exists" and drops the closing semicolon.
QString StoredSchemaText(const QString& compact)
{
    // Each expansion point gets four tab characters.
    const QString tabs(4, QLatin1Char('\t'));
    QString text;
    // Depth counts open parentheses, so commas inside "VARCHAR[(1000)]" or "foreign key(...)" sit
    // at depth 2 and are not treated as column separators.
    int depth = 0;
    // Only the first top-level parenthesis gets tabs after it. For example, "t(a integer,b bit)"
    // becomes "t(" plus tabs, "a integer," plus tabs, "b bit", tabs, then ")".
    bool opened = false;
    for (const QChar c : compact) {
        if (c == QLatin1Char('(')) {
            ++depth;
            text += c;
            if (depth == 1 && !opened) {
                text += tabs;
                opened = true;
            }
        } else if (c == QLatin1Char(')')) {
            // Depth 1 here means this is the closing parenthesis of the column list itself, which
            // gets tabs before it.
            if (depth == 1)
                text += tabs;
            --depth;
            text += c;
        } else if (c == QLatin1Char(',') && depth == 1) {
            // A comma at depth 1 separates column definitions, so it gets tabs after it.
            text += c + tabs;
        } else {
            text += c;
        }
    }
    // Only the AlarmDefenceTimeInfo statement ends with a semicolon, and SQLite does not keep it.
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    text.replace(QStringLiteral("create table if not exists "), QStringLiteral("CREATE TABLE "));
    return text;
}

// Group 1 captures the SQLite error text of a failed ExecOnce log line. The line starts with two
// fields that contain no spaces, followed by the fixed source path and function name.
const QRegularExpression kExecFailure(QStringLiteral(
    R"(^\S+ \S+ \[LOG\] \[\] AlarmCtrl\\AlarmSchemeData\\AlarmSchemeDatabaseParser:\d+ )"
    R"(AlarmSchemeDatabaseParser::ExecOnce: AlarmSchemeDatabaseParser ExecOnce failed, error = (.*)$)"));

AlarmDefenceWeek Week(const QList<AlarmDefenceTime_t>& days)
{
    AlarmDefenceWeek week;
    // Up to seven days are copied. A shorter list leaves the remaining days empty, so Week({{},
    // {{60, 120}}}) sets only index 1.
    for (int i = 0; i < 7 && i < days.size(); ++i)
        week[size_t(i)] = days[i];
    return week;
}

AlarmOutLink OutLink(const QString& id, bool bAutoOpen, int time)
{
    AlarmOutLink link;
    link.strLinkAlarmID = id;
    link.bAutoOpen = bAutoOpen;
    link.Time = time;
    return link;
}

AlarmDoorLink DoorLink(const QString& id, bool bAlwaysOpen)
{
    AlarmDoorLink link;
    link.strLinkDoorID = id;
    link.bAlwaysOpen = bAlwaysOpen;
    return link;
}

AlarmVideoLinkItem VideoItem(const QString& channel, int time)
{
    AlarmVideoLinkItem item;
    item.strLinkDevID = channel;
    // The fixed stream settings and flags mean two items differ only in channel and time.
    item.Preposition = 3;
    item.StreamType = 1;
    item.bOpen = true;
    item.bRecord = true;
    item.Time = time;
    return item;
}

// A split layout of rows x columns whose windows all differ from the default.
AlarmVideoLink Split(int rows, int columns, int count)
{
    AlarmVideoLink link;
    link.SplitRow = rows;
    link.SplitCloum = columns;
    link.SplitCount = count;
    // All MaxWindows windows are filled, not just rows times columns. This way AsLoaded's zeroing
    // of windows outside the layout shows up when records are compared.
    for (int i = 0; i < AlarmVideoLink::MaxWindows; ++i) {
        AlarmSplitWindow& window = link.windows[size_t(i)];
        // The values change with the index: even windows are enabled, iCombine cycles 0 to 2, and
        // the coordinates are offset by 0, 100, 200 and 300. No two windows look alike.
        window.bEnable = (i % 2) == 0;
        window.iCombine = i % 3;
        window.X1 = i;
        window.Y1 = i + 100;
        window.X2 = i + 200;
        window.Y2 = i + 300;
    }
    return link;
}

// What a load gives back for a saved record: windows outside the layout come
// back zeroed and video links beyond the window count are not read.
AlarmInfo AsLoaded(AlarmInfo info)
{
    AlarmVideoLink& link = info.videoLink;
    // The layout is multiplied in 64 bits and capped at MaxWindows. Split(9, 9, 81) gives 81,
    // which is capped, and outOfRangeRowsAreNotLoaded expects 64 stored rows for that layout.
    const qint64 layout = qMin<qint64>(qint64(link.SplitRow) * link.SplitCloum, AlarmVideoLink::MaxWindows);
    for (int i = 0; i < AlarmVideoLink::MaxWindows; ++i)
        if (i >= layout)
            link.windows[size_t(i)] = AlarmSplitWindow{false, 0, 0, 0, 0, 0};
    // Video links whose window key is negative or at least SplitCount are dropped. With SplitCount
    // 2, the link at window 3 goes.
    for (auto it = link.videoLinks.begin(); it != link.videoLinks.end();)
        it = (it.key() < 0 || it.key() >= link.SplitCount) ? link.videoLinks.erase(it) : it + 1;
    return info;
}

AlarmInfo FullRecord()
{
    AlarmInfo info;
    info.bOpen = true;
    info.bOpenSound = true;
    info.bEmapTwinkle = false;
    info.bSendEmail = true;
    // A 2x2 layout with links at windows 0 and 3 puts both links inside the count of 4.
    info.videoLink = Split(2, 2, 4);
    info.videoLink.videoLinks.insert(0, VideoItem(QStringLiteral("5001$1$0$1"), 30));
    info.videoLink.videoLinks.insert(3, VideoItem(QStringLiteral("5001$1$0$2"), 45));
    info.alarmOutLinks = {OutLink(QStringLiteral("9001$3$0$0"), true, 20),
                          OutLink(QStringLiteral("9002$3$0$0"), false, 43200)};
    info.doorLinks = {DoorLink(QStringLiteral("300101"), true), DoorLink(QStringLiteral("300102"), false)};
    // The week mixes empty days, one- and two-period days, and a day with six periods, so the load
    // must rebuild each day's list in full.
    info.defenceTimes = Week({{{0, 3599}, {7200, 86399}},
                              {},
                              {{900, 1800}},
                              {{0, 86399}},
                              {},
                              {{1, 2}, {10, 20}, {30, 40}, {50, 60}, {70, 80}, {90, 100}},
                              {}});
    return info;
}

}  // namespace

class TestAlarmSchemeDatabaseParser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newStoreSchema_data();
    void newStoreSchema();
    void newStoreVersionRowWithoutLogLines();
    void reopeningLogsOnlyTheColumnAddition();
    void oldStoreGainsSendEmail();
    void indexesKeepTheSchemaReadable();
    void roundTrip_data();
    void roundTrip();
    void loadingEmptyStoreEmptiesTheMap();
    void saveDisarmsButKeepsSchemesTheMapLacks();
    void savedListsReplaceStoredOnes();
    void remove_data();
    void remove();
    void removalCascadesButKeepsNames();
    void missingNameRowsDropLinks();
    void outOfRangeRowsAreNotLoaded();
    void storeThatCannotOpen();
    void transactionDepth_data();
    void transactionDepth();
    void closeAndReopen();
    void failedStatementFailsTheWholeSave();
    void saveWaitsForAReaderToFinish();
    void saveThatCannotCommitRollsBack();
    void refusedCachedStatementIsLogged();

    void saveOfChanges_data();
    void saveOfChanges();
    void changesSinceARevision();
    void wholeMapWritesGiveRevisions();
    void loadThatStopsShortFails_data();
    void loadThatStopsShortFails();
    void saveOfChangesWhileLocked();
    void wholeTableLoadEqualsOneByOne_data();
    void wholeTableLoadEqualsOneByOne();
    void largeStoreLoadsAsOneReadDoes();

private:
    // The first save's scheme under key edited, and a second scheme added.
    static AlarmSchemeMap SchemesAfterEdit(const AlarmSchemeKey& key, const AlarmSchemeKey& added);
    // Checks with a store of its own that the file holds only the first save.
    void VerifyOnlyFirstSave(const AlarmSchemeKey& key);
    QString dbPath() const { return m_dir->filePath(QStringLiteral("AlarmScheme.db")); }
    QStringList logRecords() const { return lxl::DPrintLog::instance()->ReadRecords(); }

    // Each test gets a fresh folder from init(), so dbPath() names a new file every time.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAlarmSchemeDatabaseParser::init()
{
    // A new folder for every test means no store carries over between tests.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Log lines go into the test's own folder, so logRecords() sees only what this test wrote.
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir->filePath(QStringLiteral("lxl.log")));
}

void TestAlarmSchemeDatabaseParser::cleanup()
{
    // The log path is cleared before the folder is removed, because the log file lives inside that
    // folder.
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
    m_dir.reset();
}

void TestAlarmSchemeDatabaseParser::newStoreSchema_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("expected");
    // One data row is made for each specified table, with the text SQLite should hold after a
    // fresh store creates it.
    for (const auto& entry : kSchema) {
        QString expected = StoredSchemaText(QString::fromLatin1(entry[1]));
        // The migration runs on the new table too; SQLite writes the column after
        // the last column definition, before the key clause.
        if (QLatin1String(entry[0]) == QLatin1String("AlarmBaseInfo"))
            expected.replace(QStringLiteral("SplitCount integer,"),
                             QStringLiteral("SplitCount integer, bSendEmail bit,"));
        QTest::newRow(entry[0]) << QString::fromLatin1(entry[0]) << expected;
    }
}

void TestAlarmSchemeDatabaseParser::newStoreSchema()
{
    QFETCH(QString, table);
    QFETCH(QString, expected);

    { AlarmSchemeDatabaseParser store(dbPath()); QVERIFY(store.IsOpen()); }
    // The store is created and destroyed inside its own block, so its connection is closed before
    // the schema is read through a second connection.
    RawDatabase raw(dbPath());
    const QString stored =
        raw.value(QStringLiteral("select sql from sqlite_master where type = 'table' and name = '%1'").arg(table));
    QCOMPARE(stored, expected);
}

void TestAlarmSchemeDatabaseParser::newStoreVersionRowWithoutLogLines()
{
    {
        AlarmSchemeDatabaseParser store(dbPath());
        QVERIFY(store.IsOpen());
        QCOMPARE(store.DatabasePath(), dbPath());
        QCOMPARE(store.TransactionDepth(), 0);
    }
    RawDatabase raw(dbPath());
    // A new store writes exactly one BaseInfo row, with a version and no ModifyTime.
    QCOMPARE(raw.rows(QStringLiteral("select id, Version, ModifyTime from BaseInfo")),
             QStringList{QStringLiteral("1|V2.01.0|<null>")});
    // The specified tables, and beside them only the added ones old readers ignore.
    QStringList expectedTables = kAddedTables;
    for (const auto& entry : kSchema)
        expectedTables << QString::fromLatin1(entry[0]);
    expectedTables.sort();
    // sqlite_sequence is created by SQLite itself for autoincrement tables, so it is left out of
    // the comparison.
    QCOMPARE(raw.rows(QStringLiteral("select name from sqlite_master where type = 'table' and name != 'sqlite_sequence' order by name")),
             expectedTables);
    // Creating a store from nothing logs nothing, because the bSendEmail addition succeeds on the
    // tables it has just created.
    QCOMPARE(logRecords(), QStringList());
}

void TestAlarmSchemeDatabaseParser::reopeningLogsOnlyTheColumnAddition()
{
    { AlarmSchemeDatabaseParser first(dbPath()); }
    // The first opening creates the tables and logs nothing.
    QCOMPARE(logRecords(), QStringList());
    { AlarmSchemeDatabaseParser second(dbPath()); QVERIFY(second.IsOpen()); }

    // The second opening runs the column addition again. The addition fails because the column
    // already exists, and ExecOnce logs that failure, which is the only line logged.
    const QStringList records = logRecords();
    QCOMPARE(records.size(), 1);
    const QRegularExpressionMatch match = kExecFailure.match(records.first());
    QVERIFY2(match.hasMatch(), qPrintable(records.first()));
    QCOMPARE(match.captured(1), QStringLiteral("duplicate column name: bSendEmail"));

    // Still one version row after the second opening.
    RawDatabase raw(dbPath());
    // Opening the store again does not add a second version row.
    QCOMPARE(raw.rows(QStringLiteral("select id, Version from BaseInfo")),
             QStringList{QStringLiteral("1|V2.01.0")});
}

void TestAlarmSchemeDatabaseParser::oldStoreGainsSendEmail()
{
    {
        RawDatabase raw(dbPath());
        // A store as an older program left it: two tables, no bSendEmail column, and one scheme
        // row.
        QVERIFY(raw.exec(QStringLiteral(
            "create table AlarmUniqueID(AlarmUniqueID integer primary key autoincrement NOT NULL ,strEventSource VARCHAR[(1000)],AlarmType integer);"
            "create table AlarmBaseInfo(id integer primary key autoincrement NOT NULL,AlarmUniqueID integer,bOpen bit,bOpenSound bit,bEmapTwinkle bit,SplitRow integer,SplitCloum integer,SplitCount integer,foreign key(AlarmUniqueID) references AlarmUniqueID(AlarmUniqueID) on delete cascade on update cascade);"
            "insert into AlarmUniqueID(strEventSource, AlarmType) values('7$1$0$3', 10);"
            "insert into AlarmBaseInfo(AlarmUniqueID, bOpen, bOpenSound, bEmapTwinkle) values(1, 1, 1, 1);")));
    }
    AlarmSchemeDatabaseParser store(dbPath());
    QCOMPARE(logRecords(), QStringList());  // the column addition succeeded

    RawDatabase raw(dbPath());
    QCOMPARE(raw.value(QStringLiteral("select count(*) from pragma_table_info('AlarmBaseInfo') where name = 'bSendEmail'")),
             QStringLiteral("1"));
    // The added column is NULL in the existing row.
    QCOMPARE(raw.value(QStringLiteral("select ifnull(bSendEmail, 'null') from AlarmBaseInfo")), QStringLiteral("null"));

    AlarmSchemeMap map;
    // The older store gets the column from this opening, and the tables the store lacked are
    // created by it too, so the load succeeds.
    QCOMPARE(store.LoadAlarmSchemes(&map), 0);
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    QCOMPARE(map.keys(), QList<AlarmSchemeKey>{key});
    QVERIFY(map[key].bOpen);
    QVERIFY(map[key].bOpenSound);
    QVERIFY(map[key].bEmapTwinkle);
    // A NULL bSendEmail loads as false, while the other flags keep their stored values.
    QVERIFY(!map[key].bSendEmail);
}

void TestAlarmSchemeDatabaseParser::indexesKeepTheSchemaReadable()
{
    // The lookup indexes are additions only: every table keeps its statement,
    // and a store written with them opens without any new failure.
    AlarmSchemeMap map;
    map[AlarmSchemeKey(QStringLiteral("7$1$0$3"), 10)] = FullRecord();
    { AlarmSchemeDatabaseParser store(dbPath()); QCOMPARE(store.SaveAlarmSchemes(map), 0); }
    RawDatabase raw(dbPath());
    // Index rows with NULL sql are the ones SQLite makes itself for keys. Only indexes that were
    // created explicitly are listed.
    const QStringList indexed = raw.rows(QStringLiteral(
        "select tbl_name from sqlite_master where type = 'index' and sql is not null order by tbl_name"));
    QVERIFY2(indexed.contains(QStringLiteral("AlarmUniqueID")), qPrintable(indexed.join(',')));
    QVERIFY2(indexed.contains(QStringLiteral("AlarmDefenceTimeInfo")), qPrintable(indexed.join(',')));
    // One lookup index is dropped, so the store reopens without it.
    QVERIFY(raw.exec(QStringLiteral("drop index AlarmUniqueID_Key")));

    AlarmSchemeDatabaseParser reopened(dbPath());
    AlarmSchemeMap loaded;
    QCOMPARE(reopened.LoadAlarmSchemes(&loaded), 0);
    QCOMPARE(loaded.size(), 1);
    // The reopening logs only the failed column addition. Having or lacking the index adds no
    // failure line.
    QCOMPARE(logRecords().size(), 1);  // only the column addition of the reopening
}

void TestAlarmSchemeDatabaseParser::roundTrip_data()
{
    QTest::addColumn<AlarmInfo>("saved");
    QTest::addColumn<AlarmInfo>("expected");

    const AlarmInfo full = FullRecord();
    // Every row's expected record is the saved one put through AsLoaded, except where a row
    // changes it further.
    QTest::newRow("every part") << full << AsLoaded(full);

    AlarmInfo defaults;
    QTest::newRow("default record") << defaults << AsLoaded(defaults);

    AlarmInfo emptyDays = full;
    emptyDays.defenceTimes = AlarmDefenceWeek();
    QTest::newRow("no periods on any day") << emptyDays << AsLoaded(emptyDays);

    AlarmInfo below = full;
    // A 7x9 layout gives 63 windows, just under the cap, and the link at window 62 is the last one
    // inside the count.
    below.videoLink = Split(7, 9, 63);
    below.videoLink.videoLinks.insert(62, VideoItem(QStringLiteral("5003$1$0$9"), 5));
    QTest::newRow("split of 63 windows") << below << AsLoaded(below);

    AlarmInfo at = full;
    // An 8x8 layout reaches the cap exactly, and window 63 is the last one kept.
    at.videoLink = Split(8, 8, 64);
    at.videoLink.videoLinks.insert(63, VideoItem(QStringLiteral("5003$1$0$9"), 5));
    QTest::newRow("split of 64 windows") << at << AsLoaded(at);

    AlarmInfo over = full;
    // A 9x9 layout asks for 81 windows, but only the capped number comes back.
    over.videoLink = Split(9, 9, 81);
    QTest::newRow("split of 81 windows keeps 64") << over << AsLoaded(over);

    AlarmInfo beyondCount = full;
    beyondCount.videoLink.SplitCount = 2;  // window 3 lies beyond the count
    QTest::newRow("video link beyond the count") << beyondCount << AsLoaded(beyondCount);

    AlarmInfo duplicates = full;
    // Two doors with the same id and two outputs with the same id each load back as one link.
    duplicates.doorLinks = {DoorLink(QStringLiteral("41"), true), DoorLink(QStringLiteral("41"), false)};
    duplicates.alarmOutLinks = {OutLink(QStringLiteral("9001$3$0$0"), true, 10),
                                OutLink(QStringLiteral("9001$3$0$0"), false, 99)};
    // Only the values of the later element of each pair survive.
    AlarmInfo collapsed = AsLoaded(duplicates);
    collapsed.doorLinks = {DoorLink(QStringLiteral("41"), false)};
    collapsed.alarmOutLinks = {OutLink(QStringLiteral("9001$3$0$0"), false, 99)};
    QTest::newRow("repeated ids collapse to the later element") << duplicates << collapsed;

    AlarmInfo textDoor = full;
    // The door id column is declared integer, so a text id comes back as "0".
    textDoor.doorLinks = {DoorLink(QStringLiteral("front"), true)};
    AlarmInfo zeroDoor = AsLoaded(textDoor);
    zeroDoor.doorLinks = {DoorLink(QStringLiteral("0"), true)};
    QTest::newRow("door id that is no number") << textDoor << zeroDoor;
}

void TestAlarmSchemeDatabaseParser::roundTrip()
{
    QFETCH(AlarmInfo, saved);
    QFETCH(AlarmInfo, expected);

    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    // A second scheme is saved beside the first, so the load has to keep the rows of the two
    // schemes apart.
    const AlarmSchemeKey other(QStringLiteral("7$1$0$-1"), 22);
    AlarmSchemeMap map;
    map[key] = saved;
    map[other] = FullRecord();
    {
        AlarmSchemeDatabaseParser store(dbPath());
        QCOMPARE(store.SaveAlarmSchemes(map), 0);
        QCOMPARE(store.TransactionDepth(), 0);
    }
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap loaded;
    // The map is filled with a stale entry first, to show that a load replaces the map's contents
    // instead of merging into them.
    loaded[AlarmSchemeKey(QStringLiteral("stale"), 1)] = AlarmInfo();
    QCOMPARE(store.LoadAlarmSchemes(&loaded), 0);
    // QMap orders the keys by source text. "7$1$0$-1" sorts before "7$1$0$3" because '-' comes
    // before '3'.
    QCOMPARE(loaded.keys(), (QList<AlarmSchemeKey>{other, key}));
    QVERIFY2(loaded[key] == expected, qPrintable(FirstDifference(loaded[key], expected)));
    QVERIFY2(loaded[other] == AsLoaded(FullRecord()),
             qPrintable(FirstDifference(loaded[other], AsLoaded(FullRecord()))));
    QCOMPARE(store.TransactionDepth(), 0);
    // The one log line comes from the failed column addition when the store opens the second time.
    QCOMPARE(logRecords().size(), 1);  // only the column addition of the second opening

    RawDatabase raw(dbPath());
    // The save stamps ModifyTime in the yyyy/M/d hh:mm:ss form.
    QVERIFY(QDateTime::fromString(raw.value(QStringLiteral("select ModifyTime from BaseInfo")),
                                  QStringLiteral("yyyy/M/d hh:mm:ss")).isValid());
    // Each of the two schemes stores at most MaxWindows split rows.
    QVERIFY(raw.count(QStringLiteral("AlarmSplitInfo")) <= 2 * AlarmVideoLink::MaxWindows);
}

void TestAlarmSchemeDatabaseParser::loadingEmptyStoreEmptiesTheMap()
{
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap map;
    map[AlarmSchemeKey(QStringLiteral("1$1$0$1"), 10)] = FullRecord();
    // A load from an empty store clears the map instead of leaving the old entry in it.
    QCOMPARE(store.LoadAlarmSchemes(&map), 0);
    QVERIFY(map.isEmpty());
    // Without a map to fill, the load answers -1.
    QCOMPARE(store.LoadAlarmSchemes(nullptr), -1);
}

void TestAlarmSchemeDatabaseParser::saveDisarmsButKeepsSchemesTheMapLacks()
{
    const AlarmSchemeKey kept(QStringLiteral("7$1$0$3"), 10);
    const AlarmSchemeKey dropped(QStringLiteral("7$1$0$4"), 11);
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap map;
    map[kept] = FullRecord();
    map[dropped] = FullRecord();
    QCOMPARE(store.SaveAlarmSchemes(map), 0);

    map.remove(dropped);
    // Leaving a key out of a whole-map save does not delete it. The scheme stays stored but is
    // disarmed.
    QCOMPARE(store.SaveAlarmSchemes(map), 0);

    AlarmSchemeMap loaded;
    QCOMPARE(store.LoadAlarmSchemes(&loaded), 0);
    QCOMPARE(loaded.keys(), (QList<AlarmSchemeKey>{kept, dropped}));
    QVERIFY(loaded[kept].bOpen);
    // Only bOpen changes for the scheme that was left out. Its links and periods load back as they
    // were saved.
    AlarmInfo disarmed = AsLoaded(FullRecord());
    disarmed.bOpen = false;
    QVERIFY2(loaded[dropped] == disarmed, qPrintable(FirstDifference(loaded[dropped], disarmed)));
}

void TestAlarmSchemeDatabaseParser::savedListsReplaceStoredOnes()
{
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap map;
    map[key] = FullRecord();
    QCOMPARE(store.SaveAlarmSchemes(map), 0);

    AlarmInfo shorter = FullRecord();
    // The second save stores one output, no doors, one video link fewer and a single period on day
    // index 1. Each stored list has to shrink to match.
    shorter.alarmOutLinks = {OutLink(QStringLiteral("9003$3$0$0"), true, 7)};
    shorter.doorLinks.clear();
    shorter.videoLink.videoLinks.remove(0);
    shorter.defenceTimes = Week({{}, {{60, 120}}});
    map[key] = shorter;
    QCOMPARE(store.SaveAlarmSchemes(map), 0);

    AlarmSchemeMap loaded;
    QCOMPARE(store.LoadAlarmSchemes(&loaded), 0);
    QVERIFY2(loaded[key] == AsLoaded(shorter), qPrintable(FirstDifference(loaded[key], AsLoaded(shorter))));
    RawDatabase raw(dbPath());
    // The save reuses the scheme's key row and base row instead of adding new ones.
    QCOMPARE(raw.count(QStringLiteral("AlarmUniqueID")), 1);
    QCOMPARE(raw.count(QStringLiteral("AlarmBaseInfo")), 1);
    // Only the four windows of the 2x2 layout are stored, so there are four split rows.
    QCOMPARE(raw.count(QStringLiteral("AlarmSplitInfo")), 4);
}

void TestAlarmSchemeDatabaseParser::remove_data()
{
    QTest::addColumn<bool>("except");
    QTest::addColumn<QList<AlarmSchemeKey>>("keys");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("remaining");

    // Each key pairs an event source with a type. The remaining rows are written as "source|type".
    const AlarmSchemeKey a(QStringLiteral("1$1$0$1"), 10);
    const AlarmSchemeKey b(QStringLiteral("1$1$0$2"), 10);
    const AlarmSchemeKey unknown(QStringLiteral("9$1$0$9"), 10);
    QTest::newRow("remove listed") << false << QList<AlarmSchemeKey>{a} << 0
                                   << QStringList{"1$1$0$1|11", "1$1$0$2|10"};
    // The type must match as well, so only the type 11 row goes and the type 10 row with the same
    // source stays.
    QTest::newRow("remove matches type too") << false << QList<AlarmSchemeKey>{{a.first, 11}} << 0
                                             << QStringList{"1$1$0$1|10", "1$1$0$2|10"};
    QTest::newRow("remove unknown") << false << QList<AlarmSchemeKey>{unknown} << 0
                                    << QStringList{"1$1$0$1|10", "1$1$0$1|11", "1$1$0$2|10"};
    // Removing with an empty list fails with -1 and removes nothing.
    QTest::newRow("remove empty list") << false << QList<AlarmSchemeKey>{} << -1
                                       << QStringList{"1$1$0$1|10", "1$1$0$1|11", "1$1$0$2|10"};
    // The except-form keeps only the listed keys that exist. The unknown key changes nothing.
    QTest::newRow("except listed") << true << QList<AlarmSchemeKey>{b, unknown} << 0
                                   << QStringList{"1$1$0$2|10"};
    // Removing everything except an empty list removes every scheme, and the answer is 0.
    QTest::newRow("except empty list") << true << QList<AlarmSchemeKey>{} << 0 << QStringList{};
}

void TestAlarmSchemeDatabaseParser::remove()
{
    QFETCH(bool, except);
    QFETCH(QList<AlarmSchemeKey>, keys);
    QFETCH(int, result);
    QFETCH(QStringList, remaining);

    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap map;
    map[AlarmSchemeKey(QStringLiteral("1$1$0$1"), 10)] = FullRecord();
    map[AlarmSchemeKey(QStringLiteral("1$1$0$1"), 11)] = FullRecord();
    map[AlarmSchemeKey(QStringLiteral("1$1$0$2"), 10)] = FullRecord();
    QCOMPARE(store.SaveAlarmSchemes(map), 0);

    QCOMPARE(except ? store.RemoveAlarmSchemesExcept(keys) : store.RemoveAlarmSchemes(keys), result);
    RawDatabase raw(dbPath());
    QCOMPARE(raw.rows(QStringLiteral("select strEventSource, AlarmType from AlarmUniqueID order by 1, 2")), remaining);
    // The base rows go together with their key rows, so their count follows the remaining keys.
    QCOMPARE(raw.count(QStringLiteral("AlarmBaseInfo")), remaining.size());
    // None of the cases logs anything, including removals of unknown keys or with empty lists.
    QCOMPARE(logRecords(), QStringList());
}

void TestAlarmSchemeDatabaseParser::removalCascadesButKeepsNames()
{
    const AlarmSchemeKey gone(QStringLiteral("1$1$0$1"), 10);
    const AlarmSchemeKey kept(QStringLiteral("1$1$0$2"), 10);
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap map;
    map[gone] = FullRecord();
    map[kept] = FullRecord();
    QCOMPARE(store.SaveAlarmSchemes(map), 0);
    RawDatabase raw(dbPath());
    // The removed scheme's id is read first, so its child rows can be counted per table.
    const QString goneId = raw.value(QStringLiteral(
        "select AlarmUniqueID from AlarmUniqueID where strEventSource = '1$1$0$1'"));
    const QStringList children = {"AlarmBaseInfo",     "AlarmSplitInfo",        "AlarmLinkVideoInfo",
                                  "AlarmLinkDoorInfo", "AlarmLinkAlarmOutInfo", "AlarmDefenceTimeInfo"};
    // Each child table must first hold rows of the scheme, so that the zero counts after the
    // removal really show a cascade.
    for (const QString& table : children)
        QVERIFY2(raw.value(QStringLiteral("select count(*) from %1 where AlarmUniqueID = %2").arg(table, goneId)).toInt() > 0,
                 qPrintable(table));
    // The link name tables are referenced by the link rows, not by the scheme, so they are counted
    // to show the removal leaves them alone.
    const int videoNames = raw.count(QStringLiteral("AlarmLinkVideoID"));
    const int outputNames = raw.count(QStringLiteral("AlarmLinkAlarmOutID"));

    // The removal runs on the store's own connection while the raw connection stays open to count
    // rows.
    QCOMPARE(store.RemoveAlarmSchemes({gone}), 0);

    for (const QString& table : children) {
        QCOMPARE(raw.value(QStringLiteral("select count(*) from %1 where AlarmUniqueID = %2").arg(table, goneId)),
                 QStringLiteral("0"));
        QVERIFY2(raw.count(table) > 0, qPrintable(table));  // the other scheme keeps its rows
    }
    QCOMPARE(raw.count(QStringLiteral("AlarmLinkVideoID")), videoNames);
    QCOMPARE(raw.count(QStringLiteral("AlarmLinkAlarmOutID")), outputNames);
}

void TestAlarmSchemeDatabaseParser::missingNameRowsDropLinks()
{
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap map;
    map[key] = FullRecord();
    QCOMPARE(store.SaveAlarmSchemes(map), 0);
    {
        // A plain connection does not enforce the foreign keys, so the link rows stay.
        RawDatabase raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("delete from AlarmLinkAlarmOutID where strLinkAlarmID = '9001$3$0$0';"
                                        "delete from AlarmLinkVideoID where strLinkDevID = '5001$1$0$2';")));
    }
    AlarmSchemeMap loaded;
    QCOMPARE(store.LoadAlarmSchemes(&loaded), 0);
    AlarmInfo expected = AsLoaded(FullRecord());
    // The deleted output name matches the first output link, so that link drops out of the load.
    expected.alarmOutLinks.removeFirst();
    // The deleted video name is the channel of the link at window 3.
    expected.videoLink.videoLinks.remove(3);
    QVERIFY2(loaded[key] == expected, qPrintable(FirstDifference(loaded[key], expected)));
}

void TestAlarmSchemeDatabaseParser::outOfRangeRowsAreNotLoaded()
{
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmInfo info;
    // An 81-window layout is saved so that all capped window rows exist before the odd rows are
    // added.
    info.videoLink = Split(9, 9, 81);
    AlarmSchemeMap map;
    map[AlarmSchemeKey(QStringLiteral("7$1$0$3"), 10)] = info;
    QCOMPARE(store.SaveAlarmSchemes(map), 0);
    {
        RawDatabase raw(dbPath());
        // With the cap applied, the 9x9 layout stores 64 split rows.
        QCOMPARE(raw.count(QStringLiteral("AlarmSplitInfo")), 64);
        // Window 64 and window -1 lie outside the windows. Days 0 and 8 lie outside 1 to 7. The
        // two day-2 rows have Begin after End or a negative Begin.
        QVERIFY(raw.exec(QStringLiteral(
            "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, X1) values(1, 64, 1, 5);"
            "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, X1) values(1, -1, 1, 5);"
            "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 0, 1, 2);"
            "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 8, 1, 2);"
            "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 2, 5, 4);"
            "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 2, -1, 4);"
            "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 7, 4, 4);")));
    }
    AlarmSchemeMap loaded;
    QCOMPARE(store.LoadAlarmSchemes(&loaded), 0);
    AlarmInfo expected = AsLoaded(info);
    // Only the day 7 row with Begin equal to End loads, and it goes into index 6. Days 1 to 7 map
    // to indexes 0 to 6, and an equal start and end is accepted.
    expected.defenceTimes[6].append(qMakePair(4, 4));
    const AlarmInfo& actual = loaded.first();
    QVERIFY2(actual == expected, qPrintable(FirstDifference(actual, expected)));
}

void TestAlarmSchemeDatabaseParser::storeThatCannotOpen()
{
    // The folder does not exist, so the store cannot open.
    const QString path = m_dir->filePath(QStringLiteral("missing/folder/AlarmScheme.db"));
    AlarmSchemeDatabaseParser store(path);
    QVERIFY(!store.IsOpen());
    // DatabasePath is empty when no store is open.
    QCOMPARE(store.DatabasePath(), QString());

    AlarmSchemeMap map;
    map[AlarmSchemeKey(QStringLiteral("1$1$0$1"), 10)] = FullRecord();
    QCOMPARE(store.SaveAlarmSchemes(map), -1);
    QCOMPARE(store.LoadAlarmSchemes(&map), -1);
    // A failed load leaves the map untouched, unlike a load from an empty store, which clears it.
    QCOMPARE(map.size(), 1);  // left alone
    QCOMPARE(store.RemoveAlarmSchemes({map.firstKey()}), -1);
    QCOMPARE(store.RemoveAlarmSchemesExcept({}), -1);
    QCOMPARE(store.ExecOnce(QStringLiteral("select 1")), -1);
    // Begin and commit give no answer. Only the rollback reports -1.
    store.BeginTransaction();
    store.CommitTransaction();
    QCOMPARE(store.RollbackTransaction(), -1);
    // The failed opening creates no file.
    QVERIFY(!QFileInfo::exists(path));
    // None of the refused calls logs a line.
    QCOMPARE(logRecords(), QStringList());
}

void TestAlarmSchemeDatabaseParser::transactionDepth_data()
{
    // Each letter stands for one call, applied in order.
    QTest::addColumn<QString>("steps");  // B begin, C commit, R rollback, W write a key row
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("visibleRows");  // key rows another connection sees

    // While the transaction is open, the row is invisible to another connection.
    QTest::newRow("open pair") << "BW" << 1 << 0;
    QTest::newRow("closed pair") << "BWC" << 0 << 1;
    QTest::newRow("inner commit keeps the transaction") << "BBWC" << 1 << 0;
    QTest::newRow("outer commit writes") << "BBWCC" << 0 << 1;
    QTest::newRow("three levels") << "BBBWCCC" << 0 << 1;
    // One rollback undoes every level at once and brings the depth back to 0.
    QTest::newRow("rollback undoes every level") << "BBWR" << 0 << 0;
    QTest::newRow("after rollback a new pair works") << "BBWRBWC" << 0 << 1;
    // A commit with nothing open keeps the depth at 0, and the pair that follows still writes.
    QTest::newRow("an unmatched commit does not go below zero") << "CBWC" << 0 << 1;
    QTest::newRow("after an unmatched commit a pair still holds back") << "CBW" << 1 << 0;
}

void TestAlarmSchemeDatabaseParser::transactionDepth()
{
    QFETCH(QString, steps);
    QFETCH(int, depth);
    QFETCH(int, visibleRows);

    AlarmSchemeDatabaseParser store(dbPath());
    int written = 0;
    // Unknown letters are ignored by the switch.
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'B': store.BeginTransaction(); break;
        case 'C': store.CommitTransaction(); break;
        case 'R': QCOMPARE(store.RollbackTransaction(), 0); break;
        case 'W':
            // Each write uses a new source number, so every inserted key row is distinct.
            QCOMPARE(store.ExecOnce(QStringLiteral("insert into AlarmUniqueID(strEventSource, AlarmType) values('%1$1$0$1', 10)").arg(++written)),
                     0);
            break;
        }
    }
    QCOMPARE(store.TransactionDepth(), depth);
    // A second connection counts only committed rows.
    RawDatabase raw(dbPath());
    QCOMPARE(raw.count(QStringLiteral("AlarmUniqueID")), visibleRows);
}

void TestAlarmSchemeDatabaseParser::closeAndReopen()
{
    AlarmSchemeDatabaseParser store(dbPath());
    // After closing, the store answers as one that never opened.
    store.CloseDatabase();
    QVERIFY(!store.IsOpen());
    AlarmSchemeMap map;
    QCOMPARE(store.LoadAlarmSchemes(&map), -1);
    // Reopening the same path succeeds.
    QCOMPARE(store.OpenDatabase(dbPath()), 0);
    QCOMPARE(store.OpenDatabase(QStringLiteral("/elsewhere.db")), 0);  // already open: unchanged
    QCOMPARE(store.DatabasePath(), dbPath());
    map[AlarmSchemeKey(QStringLiteral("1$1$0$1"), 10)] = FullRecord();
    QCOMPARE(store.SaveAlarmSchemes(map), 0);
    AlarmSchemeMap loaded;
    QCOMPARE(store.LoadAlarmSchemes(&loaded), 0);
    QCOMPARE(loaded.size(), 1);
}

AlarmSchemeMap TestAlarmSchemeDatabaseParser::SchemesAfterEdit(const AlarmSchemeKey& key,
                                                               const AlarmSchemeKey& added)
{
    AlarmSchemeMap map;
    map[key] = FullRecord();
    // The edit changes the first scheme's bOpen and its outputs, and adds a second scheme, so any
    // leaked part of a failed save would show in VerifyOnlyFirstSave.
    map[key].bOpen = false;
    map[key].alarmOutLinks.clear();
    map[added] = FullRecord();
    return map;
}

void TestAlarmSchemeDatabaseParser::VerifyOnlyFirstSave(const AlarmSchemeKey& key)
{
    // The check uses a connection of its own, so it sees only what is committed to the file.
    AlarmSchemeDatabaseParser reader(dbPath());
    AlarmSchemeMap loaded;
    QCOMPARE(reader.LoadAlarmSchemes(&loaded), 0);
    QCOMPARE(loaded.keys(), QList<AlarmSchemeKey>{key});
    const AlarmInfo expected = AsLoaded(FullRecord());
    QVERIFY2(loaded[key] == expected, qPrintable(FirstDifference(loaded[key], expected)));
}

// A store that refuses writes (here: set query-only, as a read-only file does)
// must not answer success for a save that wrote nothing, nor keep half of it.
void TestAlarmSchemeDatabaseParser::failedStatementFailsTheWholeSave()
{
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    const AlarmSchemeKey added(QStringLiteral("7$1$0$4"), 11);
    AlarmSchemeDatabaseParser store(dbPath());
    QCOMPARE(store.SaveAlarmSchemes({{key, FullRecord()}}), 0);

    // The query-only setting is applied on the store's own connection through ExecOnce.
    QCOMPARE(store.ExecOnce(QStringLiteral("PRAGMA query_only = ON")), 0);
    // The save answers -1 and the depth drops back to 0, so no transaction is left half open.
    QCOMPARE(store.SaveAlarmSchemes(SchemesAfterEdit(key, added)), -1);
    QCOMPARE(store.TransactionDepth(), 0);
    // The SQLite refusal is written to the log.
    QVERIFY(logRecords().join('\n').contains(QStringLiteral("attempt to write a readonly database")));
    VerifyOnlyFirstSave(key);

    // Nothing is stuck: once the store can write again, the same save goes through.
    QCOMPARE(store.ExecOnce(QStringLiteral("PRAGMA query_only = OFF")), 0);
    QCOMPARE(store.SaveAlarmSchemes(SchemesAfterEdit(key, added)), 0);
    AlarmSchemeMap loaded;
    QCOMPARE(store.LoadAlarmSchemes(&loaded), 0);
    QCOMPARE(loaded.keys(), (QList<AlarmSchemeKey>{key, added}));
    // The retried save went through, so the first scheme is now disarmed.
    QVERIFY(!loaded[key].bOpen);
}

// Another process reading the file holds a lock the commit needs; a save waits
// for it rather than failing at once.
void TestAlarmSchemeDatabaseParser::saveWaitsForAReaderToFinish()
{
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    AlarmSchemeDatabaseParser store(dbPath());
    RawDatabase reader(dbPath());
    // Inside this transaction, the count takes a read lock that the save's commit has to wait for.
    QVERIFY(reader.exec(QStringLiteral("begin")));
    QCOMPARE(reader.count(QStringLiteral("AlarmUniqueID")), 0);  // holds the read lock
    // The reader commits after 300 ms, and the save has to wait at least that long for the lock.
    std::thread finish([&reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        reader.exec(QStringLiteral("commit"));
    });
    // The save runs on this thread while the other thread still holds the read lock.
    const int saved = store.SaveAlarmSchemes({{key, FullRecord()}});
    finish.join();
    QCOMPARE(saved, 0);
    // The file now holds the save that waited, and only that save.
    VerifyOnlyFirstSave(key);
}

// A lock held beyond the wait: the save answers failure and leaves the file as it
// was (not an open transaction that closing the store later throws away).
void TestAlarmSchemeDatabaseParser::saveThatCannotCommitRollsBack()
{
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    const AlarmSchemeKey added(QStringLiteral("7$1$0$4"), 11);
    AlarmSchemeDatabaseParser store(dbPath());
    QCOMPARE(store.SaveAlarmSchemes({{key, FullRecord()}}), 0);
    {
        // This reader keeps its lock for the whole save, longer than the store waits.
        RawDatabase reader(dbPath());
        QVERIFY(reader.exec(QStringLiteral("begin")));
        QCOMPARE(reader.count(QStringLiteral("AlarmUniqueID")), 1);
        // The save fails, and its transaction is rolled back, so the depth is back at 0.
        QCOMPARE(store.SaveAlarmSchemes(SchemesAfterEdit(key, added)), -1);
        QCOMPARE(store.TransactionDepth(), 0);
        QVERIFY(reader.exec(QStringLiteral("commit")));
    }
    VerifyOnlyFirstSave(key);
    // Once the lock is gone, the same save succeeds.
    QCOMPARE(store.SaveAlarmSchemes(SchemesAfterEdit(key, added)), 0);
    RawDatabase after(dbPath());
    // Two key rows are present: the edited scheme and the added one.
    QCOMPARE(after.count(QStringLiteral("AlarmUniqueID")), 2);
}

// A statement SQLite refuses to compile is logged like one that fails to run.
void TestAlarmSchemeDatabaseParser::refusedCachedStatementIsLogged()
{
    const AlarmSchemeKey key(QStringLiteral("7$1$0$3"), 10);
    AlarmSchemeDatabaseParser store(dbPath());
    QCOMPARE(store.SaveAlarmSchemes({{key, FullRecord()}}), 0);
    // A store whose statements are compiled only after the table is gone.
    AlarmSchemeDatabaseParser reopened(dbPath());
    RawDatabase raw(dbPath());
    // The table is dropped after the second store opened, so that store's prepared statements hit
    // the missing table.
    QVERIFY(raw.exec(QStringLiteral("drop table AlarmDefenceTimeInfo")));
    AlarmSchemeMap loaded;
    // The load's answer is not checked here. The test only looks at the logged error text.
    reopened.LoadAlarmSchemes(&loaded);
    QVERIFY2(logRecords().join('\n').contains(QStringLiteral("no such table: AlarmDefenceTimeInfo")),
             qPrintable(logRecords().join('\n')));
}

// --- Revisions: saves of single schemes between two clients ------------------------

namespace {

SchemeRecord Shared(const AlarmInfo& info)
{
    // The record is wrapped as shared const data, the form a SchemeRecord holds.
    return std::make_shared<const AlarmInfo>(info);
}

AlarmInfo Armed(bool bSound = false)
{
    // Every other field keeps its default, so only armed and sound tell records apart.
    AlarmInfo info;
    info.bOpen = true;
    info.bOpenSound = bSound;
    return info;
}

}  // namespace

void TestAlarmSchemeDatabaseParser::saveOfChanges_data()
{
    // Actions are "verb door", separated by commas. "arm" and "sound" write an armed record, with
    // sound for "sound", and any other verb writes no record, which removes the scheme.
    QTest::addColumn<QString>("other");     // what the other client did first
    QTest::addColumn<QString>("mine");      // what this client writes
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("stored"); // "door=state" after both

    // The stored start for both: door 1 armed, door 2 armed, both at revision 1.
    QTest::newRow("a new scheme") << "" << "arm 3" << int(SchemeSaveDone)
                                  << QStringList{"1=armed", "2=armed", "3=armed"};
    QTest::newRow("another door than the other client's")
        << "sound 2" << "sound 1" << int(SchemeSaveDone)
        << QStringList{"1=armed+sound", "2=armed+sound"};
    QTest::newRow("the door the other client changed")
        << "sound 1" << "remove 1" << int(SchemeSaveConflict)
        << QStringList{"1=armed+sound", "2=armed"};
    // The other client removed door 2. This save conflicts on door 2, so door 3 is not written
    // either, and only door 1 remains.
    QTest::newRow("a conflict writes none of the save")
        << "remove 2" << "arm 3,sound 2" << int(SchemeSaveConflict) << QStringList{"1=armed"};
    QTest::newRow("removing a stored scheme") << "" << "remove 1" << int(SchemeSaveDone)
                                              << QStringList{"2=armed"};
    // A removal by the other client counts as a change, so writing the same door afterwards
    // conflicts.
    QTest::newRow("a scheme the other client removed and this one changes")
        << "remove 2" << "arm 2" << int(SchemeSaveConflict) << QStringList{"1=armed"};
}

void TestAlarmSchemeDatabaseParser::saveOfChanges()
{
    QFETCH(QString, other);
    QFETCH(QString, mine);
    QFETCH(int, code);
    QFETCH(QStringList, stored);

    // The door number is the fourth $-field of the source, and the type is always 10.
    const auto keyOf = [](const QString& door) {
        return AlarmSchemeKey(QStringLiteral("1$1$0$%1").arg(door), 10);
    };
    // Each write carries the revision of its key as the given client read it. A stale revision is
    // what SaveSchemeChanges reports as a conflict.
    const auto requestFor = [&](const QString& actions, const StoredSchemes& read) {
        SchemeSaveRequest request;
        for (const QString& action : actions.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString verb = action.section(QLatin1Char(' '), 0, 0);
            const AlarmSchemeKey key = keyOf(action.section(QLatin1Char(' '), 1));
            SchemeRecord record;
            if (verb == QLatin1String("arm"))
                record = Shared(Armed());
            else if (verb == QLatin1String("sound"))
                record = Shared(Armed(true));
            request.writes << SchemeWrite{key, record, read.schemes.value(key).revision};
        }
        return request;
    };

    {
        AlarmSchemeDatabaseParser first(dbPath());
        // The first whole-map save stores doors 1 and 2 at revision 1.
        QCOMPARE(first.SaveAlarmSchemes({{keyOf("1"), Armed()}, {keyOf("2"), Armed()}}), 0);
    }
    AlarmSchemeDatabaseParser mineStore(dbPath());
    AlarmSchemeDatabaseParser otherStore(dbPath());
    StoredSchemes readByMine;
    StoredSchemes readByOther;
    QCOMPARE(mineStore.LoadStoredSchemes(&readByMine), 0);
    QCOMPARE(otherStore.LoadStoredSchemes(&readByOther), 0);
    // Both clients read the same state before either writes.
    QCOMPARE(readByMine.storeRevision, int64_t(1));

    SchemeSaveResult result;
    // The other client saves first, from its own read, so its write moves the store to revision 2.
    if (!other.isEmpty())
        QCOMPARE(otherStore.SaveSchemeChanges(requestFor(other, readByOther), &result),
                 int(SchemeSaveDone));
    QCOMPARE(mineStore.SaveSchemeChanges(requestFor(mine, readByMine), &result), code);
    QCOMPARE(mineStore.TransactionDepth(), 0);
    if (code == SchemeSaveConflict) {
        // What the other client stored, and its revision, for the conflict question.
        const AlarmSchemeKey clash = keyOf(other.section(QLatin1Char(' '), 1));
        QVERIFY(result.conflicts.contains(clash));
        // A conflict reports the other client's revision, 2, for the clashing key.
        QCOMPARE(result.conflicts.value(clash).revision, int64_t(2));
        // The record is null when the other client removed the scheme.
        QCOMPARE(bool(result.conflicts.value(clash).record), !other.startsWith(QLatin1String("remove")));
    } else {
        QVERIFY(result.conflicts.isEmpty());
        // A successful save gives revision 2 when it is the only save, and 3 after the other
        // client's save.
        QCOMPARE(result.revision, other.isEmpty() ? int64_t(2) : int64_t(3));
    }

    AlarmSchemeMap map;
    // A fresh store reads back what both saves left in the file.
    QCOMPARE(AlarmSchemeDatabaseParser(dbPath()).LoadAlarmSchemes(&map), 0);
    QStringList states;
    // Each state is written as "door=armed" or "door=disarmed", with "+sound" added. Removed
    // schemes do not appear at all.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        states << it.key().first.section(QLatin1Char('$'), 3) + QLatin1Char('=') +
                      (it->bOpen ? QStringLiteral("armed") : QStringLiteral("disarmed")) +
                      (it->bOpenSound ? QStringLiteral("+sound") : QString());
    QCOMPARE(states, stored);
}

void TestAlarmSchemeDatabaseParser::changesSinceARevision()
{
    const AlarmSchemeKey one(QStringLiteral("1$1$0$1"), 10);
    const AlarmSchemeKey two(QStringLiteral("1$1$0$2"), 10);
    AlarmSchemeDatabaseParser reader(dbPath());
    AlarmSchemeDatabaseParser writer(dbPath());
    StoredSchemes read;
    QCOMPARE(reader.LoadStoredSchemes(&read), 0);
    // An empty store is at revision 0.
    QCOMPARE(read.storeRevision, int64_t(0));

    SchemeSaveResult result;
    // The first save stores both keys at revision 1.
    QCOMPARE(writer.SaveSchemeChanges({{{one, Shared(Armed()), 0}, {two, Shared(Armed()), 0}}, {}, {}},
                                      &result),
             int(SchemeSaveDone));
    // Removing two with its current revision, 1, moves the store to revision 2.
    QCOMPARE(writer.SaveSchemeChanges({{{two, nullptr, 1}}, {}, {}}, &result), int(SchemeSaveDone));

    StoredSchemes changes;
    // The changes since revision 0 list both keys, one at revision 1 and two at revision 2.
    QCOMPARE(reader.ReadSchemeChanges(read.storeRevision, &changes), 0);
    QCOMPARE(changes.storeRevision, int64_t(2));
    QCOMPARE(changes.schemes.keys(), (QList<AlarmSchemeKey>{one, two}));
    QCOMPARE(changes.schemes.value(one).revision, int64_t(1));
    QVERIFY(changes.schemes.value(one).record && changes.schemes.value(one).record->bOpen);
    // The removal reads as no record, at the revision that removed it.
    QCOMPARE(changes.schemes.value(two).revision, int64_t(2));
    QVERIFY(!changes.schemes.value(two).record);

    // Nothing has changed since revision 2, but the store revision is still reported.
    QCOMPARE(reader.ReadSchemeChanges(2, &changes), 0);
    QVERIFY(changes.schemes.isEmpty());
    QCOMPARE(changes.storeRevision, int64_t(2));
    // A new load knows the removed scheme's revision too.
    QCOMPARE(reader.LoadStoredSchemes(&read), 0);
    QCOMPARE(read.schemes.value(two).revision, int64_t(2));
    QVERIFY(!read.schemes.value(two).record);
}

// Writes through the whole-map operations tell revision-keeping clients too.
void TestAlarmSchemeDatabaseParser::wholeMapWritesGiveRevisions()
{
    const AlarmSchemeKey one(QStringLiteral("1$1$0$1"), 10);
    const AlarmSchemeKey two(QStringLiteral("1$1$0$2"), 10);
    AlarmSchemeDatabaseParser store(dbPath());
    QCOMPARE(store.SaveAlarmSchemes({{one, Armed()}, {two, Armed()}}), 0);
    // Leaving two out of the map disarms it at revision 2.
    QCOMPARE(store.SaveAlarmSchemes({{one, Armed(true)}}), 0);  // disarms two
    QCOMPARE(store.RemoveAlarmSchemes({one}), 0);

    StoredSchemes read;
    QCOMPARE(store.LoadStoredSchemes(&read), 0);
    // Each whole-map call is one revision: save 1, save 2, removal 3.
    QCOMPARE(read.storeRevision, int64_t(3));
    QCOMPARE(read.schemes.value(one).revision, int64_t(3));
    QVERIFY(!read.schemes.value(one).record);
    QCOMPARE(read.schemes.value(two).revision, int64_t(2));
    // Two still has a stored record, now disarmed.
    QVERIFY(!read.schemes.value(two).record->bOpen);
}

void TestAlarmSchemeDatabaseParser::loadThatStopsShortFails_data()
{
    QTest::addColumn<QString>("fault");

    QTest::newRow("another program holds the store") << "locked";
    QTest::newRow("a damaged page among the rows") << "damaged";
}

// Fewer schemes than the store holds must never pass for the store: a save of
// them would write over what the load missed.
void TestAlarmSchemeDatabaseParser::loadThatStopsShortFails()
{
    QFETCH(QString, fault);

    AlarmSchemeMap map;
    // Four hundred full schemes make the periods table span several leaf pages.
    for (int door = 1; door <= 400; ++door)
        map.insert(AlarmSchemeKey(QStringLiteral("1$1$0$%1").arg(door), 10), FullRecord());
    {
        AlarmSchemeDatabaseParser store(dbPath());
        QCOMPARE(store.SaveAlarmSchemes(map), 0);
    }
    std::unique_ptr<RawDatabase> holder;
    if (fault == QLatin1String("locked")) {
        holder = std::make_unique<RawDatabase>(dbPath());
        // An exclusive lock held by another connection keeps the store from reading at all.
        QVERIFY(holder->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else {
        // Garbage over the pages that hold the periods of the schemes read last
        // (the audit rows written after them fill the end of the file): those
        // b-tree pages no longer parse.
        QStringList pages;
        qint64 pageSize = 0;
        {
            RawDatabase raw(dbPath());
            // The dbstat table lists each page of a b-tree. The four highest-numbered leaf pages
            // of the periods table are taken.
            pages = raw.rows(QStringLiteral("select pageno from dbstat where name = 'AlarmDefenceTimeInfo' and "
                                            "pagetype = 'leaf' order by pageno desc limit 4"));
            pageSize = raw.value(QStringLiteral("pragma page_size")).toLongLong();
        }
        // The test depends on finding four such pages.
        QCOMPARE(pages.size(), 4);
        QFile file(dbPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        for (const QString& page : qAsConst(pages)) {
            // Page numbers start at 1, so a page starts at (pageno - 1) * pageSize bytes. For
            // example, page 10 with a page size of 4096 starts at byte 36864.
            QVERIFY(file.seek((page.toLongLong() - 1) * pageSize));
            QVERIFY(file.write(QByteArray(int(pageSize), char(0xA5))) == pageSize);
        }
        file.close();
    }

    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap loaded;
    // The failed load leaves the map empty instead of holding the schemes read before the fault.
    QCOMPARE(store.LoadAlarmSchemes(&loaded), -1);
    QVERIFY(loaded.isEmpty());
    StoredSchemes stored;
    // The revision-keeping load fails the same way.
    QCOMPARE(store.LoadStoredSchemes(&stored), -1);
    QVERIFY(stored.schemes.isEmpty());
    // No transaction is left open after the failure.
    QCOMPARE(store.TransactionDepth(), 0);
}

void TestAlarmSchemeDatabaseParser::saveOfChangesWhileLocked()
{
    const AlarmSchemeKey key(QStringLiteral("1$1$0$1"), 10);
    AlarmSchemeDatabaseParser store(dbPath());
    RawDatabase holder(dbPath());
    QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    SchemeSaveResult result;
    // A lock gives SchemeSaveFailed, not a conflict, along with error text.
    QCOMPARE(store.SaveSchemeChanges({{{key, Shared(Armed()), 0}}, {}, {}}, &result),
             int(SchemeSaveFailed));
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(store.TransactionDepth(), 0);
    // Once the lock is released, the same request succeeds.
    QVERIFY(holder.exec(QStringLiteral("ROLLBACK")));
    QCOMPARE(store.SaveSchemeChanges({{{key, Shared(Armed()), 0}}, {}, {}}, &result),
             int(SchemeSaveDone));
}

// --- Loading whole tables at once ----------------------------------------------------

void TestAlarmSchemeDatabaseParser::wholeTableLoadEqualsOneByOne_data()
{
    QTest::addColumn<QStringList>("rows");  // SQL run on a store that holds two full schemes

    QTest::newRow("as saved") << QStringList();
    // The two saved schemes took key ids 1 and 2, so the repeated key row becomes id 3, and its
    // rows must not replace those of id 1.
    QTest::newRow("a key row repeated: the first one's rows count")
        << QStringList{"insert into AlarmUniqueID(strEventSource, AlarmType) values('1$1$0$1', 10)",
                       "insert into AlarmBaseInfo(AlarmUniqueID, bOpen) values(3, 0)",
                       "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(3, 2, 5, 6)"};
    // A key row with a NULL source is added beside the saved ones.
    QTest::newRow("a key without a source") << QStringList{
        "insert into AlarmUniqueID(strEventSource, AlarmType) values(null, 10)"};
    // A second base row is added for scheme 1, and the earlier one stays in force.
    QTest::newRow("two base rows: the first counts")
        << QStringList{"insert into AlarmBaseInfo(AlarmUniqueID, bOpen, bOpenSound, SplitRow) values(1, 0, 0, 9)"};
    // Days 0 and 8, a reversed period and a negative start are the kinds of rows the loads drop.
    // Scheme 2 also gains a valid period on day 1.
    QTest::newRow("periods out of range, reversed, of day 0 and 8")
        << QStringList{"insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 0, 1, 2)",
                       "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 8, 1, 2)",
                       "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 3, 9, 2)",
                       "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(1, 3, -1, 2)",
                       "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(2, 1, 100, 200)"};
    // Output name 999 does not exist, and the second output has no name id at all.
    QTest::newRow("an output whose name row is gone, one without an id")
        << QStringList{"insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time) values(1, 999, 1, 30)",
                       "insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time) values(2, null, 1, 30)"};
    // A text door id and a NULL door id are added to scheme 1.
    QTest::newRow("door ids as text and null")
        << QStringList{"insert into AlarmLinkDoorInfo(AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen) values(1, 'x7', 1)",
                       "insert into AlarmLinkDoorInfo(AlarmUniqueID, AlarmLinkDoorID, bAlwaysOpen) values(1, null, 0)"};
    // Window 70 lies beyond both the layout and the cap, and window 3 is repeated with a different
    // X1.
    QTest::newRow("split windows beyond the layout and 64, repeated ones")
        << QStringList{"insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, X1) values(1, 70, 1, 5)",
                       "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, X1) values(1, 3, 1, 77)",
                       "insert into AlarmSplitInfo(AlarmUniqueID, windowID, bEnable, X1) values(1, -1, 1, 5)"};
    // Window 9 lies beyond the count, video name 999 does not exist, and scheme 2 gains a link at
    // window 1.
    QTest::newRow("video links beyond the count, unnamed after named")
        << QStringList{"insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, Time) values(1, 1, 9, 5)",
                       "insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, Time) values(1, 999, 0, 5)",
                       "insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, Time) values(2, 1, 1, 8)"};
    // These rows name scheme 77, which does not exist, or no scheme at all.
    QTest::newRow("rows of no scheme")
        << QStringList{"insert into AlarmBaseInfo(AlarmUniqueID, bOpen) values(77, 1)",
                       "insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(null, 1, 1, 2)"};
}

// The load that reads each table once gives what the scheme-by-scheme load gives,
// whatever odd rows other programs left in the tables.
void TestAlarmSchemeDatabaseParser::wholeTableLoadEqualsOneByOne()
{
    QFETCH(QStringList, rows);
    {
        AlarmSchemeDatabaseParser store(dbPath());
        QCOMPARE(store.SaveAlarmSchemes({{AlarmSchemeKey(QStringLiteral("1$1$0$1"), 10), FullRecord()},
                                         {AlarmSchemeKey(QStringLiteral("1$1$0$2"), 11), FullRecord()}}),
                 0);
    }
    {
        RawDatabase raw(dbPath());
        // Foreign keys are turned off, so rows that name absent keys or names are accepted.
        QVERIFY(raw.exec(QStringLiteral("PRAGMA foreign_keys = OFF")));
        for (const QString& sql : qAsConst(rows))
            QVERIFY2(raw.exec(sql), qPrintable(sql));
    }
    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap whole;
    AlarmSchemeMap oneByOne;
    QCOMPARE(store.LoadAlarmSchemes(&whole), 0);
    // The scheme-by-scheme load is the reference that the whole-table load is compared with.
    QCOMPARE(store.LoadAlarmSchemesOneByOne(&oneByOne), 0);
    QCOMPARE(whole.keys(), oneByOne.keys());
    for (auto it = whole.cbegin(); it != whole.cend(); ++it)
        QVERIFY2(it.value() == oneByOne.value(it.key()), qPrintable(it.key().first));
    StoredSchemes stored;
    QCOMPARE(store.LoadStoredSchemes(&stored), 0);
    // The revision-keeping load must give the same records as well.
    for (auto it = oneByOne.cbegin(); it != oneByOne.cend(); ++it)
        QVERIFY(*stored.schemes.value(it.key()).record == it.value());
}

// A store large enough to be read in two parts at once loads what one read gives:
// the same records and revisions, removed schemes included, with odd rows at
// either end and keys made in the reverse of their order.
void TestAlarmSchemeDatabaseParser::largeStoreLoadsAsOneReadDoes()
{
    // The store holds 1000 schemes more than ReadAlongsideFrom, so it is large enough to be read
    // in two parts at once.
    const int count = AlarmSchemeDatabaseParser::ReadAlongsideFrom + 1000;
    const auto keyOf = [count](int i) {
        // The first source field falls as i rises, so later writes get keys counting down, and
        // types cycle from 10 to 12.
        return AlarmSchemeKey(QStringLiteral("%1$1$0$%2").arg(count - i).arg(i % 4), 10 + i % 3);
    };
    {
        AlarmSchemeDatabaseParser store(dbPath());
        SchemeSaveRequest first;
        SchemeSaveRequest second;
        // The first third goes into one request and the rest into another, giving two revisions.
        // The records vary in bOpen, output time and day 1 periods.
        for (int i = 0; i < count; ++i) {
            AlarmInfo info = FullRecord();
            info.bOpen = i % 2 == 0;
            info.alarmOutLinks[0].Time = i % 5;
            if (i % 3 == 0)
                info.defenceTimes[1] = {qMakePair(i % 100, 1000)};
            (i < count / 3 ? first : second).writes.append({keyOf(i), Shared(info), 0});
        }
        SchemeSaveResult result;
        QCOMPARE(store.SaveSchemeChanges(first, &result), int(SchemeSaveDone));
        const int64_t firstRevision = result.revision;
        QCOMPARE(store.SaveSchemeChanges(second, &result), int(SchemeSaveDone));
        SchemeSaveRequest removal;
        // Every 500th key from index 7 is removed, using the revision of the save that wrote it.
        for (int i = 7; i < count; i += 500)
            removal.writes.append({keyOf(i), nullptr, i < count / 3 ? firstRevision : result.revision});
        QCOMPARE(store.SaveSchemeChanges(removal, &result), int(SchemeSaveDone));
    }
    {
        RawDatabase raw(dbPath());
        QVERIFY(raw.exec(QStringLiteral("PRAGMA foreign_keys = OFF")));
        // At both the lowest and the highest key id, rows with an unknown output, an unknown video
        // name and day 9 are added. None of them should load.
        for (const char* end : {"min", "max"}) {
            const QString id = QStringLiteral("(select %1(AlarmUniqueID) from AlarmUniqueID)").arg(end);
            for (const QString& sql :
                 {QStringLiteral("insert into AlarmLinkAlarmOutInfo(AlarmUniqueID, AlarmLinkAlarmOutID, bAutoOpen, Time) values(%1, 999, 1, 30)"),
                  QStringLiteral("insert into AlarmLinkVideoInfo(AlarmUniqueID, AlarmLinkVideoID, WindowID, Time) values(%1, 999, 0, 5)"),
                  QStringLiteral("insert into AlarmDefenceTimeInfo(AlarmUniqueID, Day, Begin, End) values(%1, 9, 1, 2)")})
                QVERIFY2(raw.exec(sql.arg(id)), qPrintable(sql));
        }
        // A second key row of the first and of the last key, armed otherwise: the
        // first key row counts.
        for (const char* end : {"min", "max"}) {
            // The key row at each end is copied, so the copy takes the next free id.
            QVERIFY(raw.exec(QStringLiteral("insert into AlarmUniqueID(strEventSource, AlarmType) select strEventSource, AlarmType from AlarmUniqueID where AlarmUniqueID = (select %1(AlarmUniqueID) from AlarmUniqueID)").arg(end)));
            // The copy gets an armed base row with SplitRow 7, which must not replace the first
            // key row's record.
            QVERIFY(raw.exec(QStringLiteral("insert into AlarmBaseInfo(AlarmUniqueID, bOpen, SplitRow) values((select max(AlarmUniqueID) from AlarmUniqueID), 1, 7)")));
        }
    }

    AlarmSchemeDatabaseParser store(dbPath());
    AlarmSchemeMap whole;
    QCOMPARE(store.LoadAlarmSchemes(&whole), 0);
    StoredSchemes changes;
    QCOMPARE(store.ReadSchemeChanges(0, &changes), 0);
    StoredSchemes stored;
    QCOMPARE(store.LoadStoredSchemes(&stored), 0);

    // The removed count is ceil((count - 7) / 500). With a count of 1007, that is (1000 + 499) /
    // 500 = 2, for indexes 7 and 507.
    QCOMPARE(whole.size(), count - (count - 7 + 499) / 500);
    // A full load and the changes since 0 must agree on the store revision and the keys, removed
    // ones included.
    QCOMPARE(stored.storeRevision, changes.storeRevision);
    QCOMPARE(stored.schemes.keys(), changes.schemes.keys());
    for (auto it = stored.schemes.cbegin(); it != stored.schemes.cend(); ++it) {
        const StoredScheme expected = changes.schemes.value(it.key());
        QCOMPARE(it->revision, expected.revision);
        // Removed keys have no record and are missing from the whole-map load.
        QCOMPARE(bool(it->record), whole.contains(it.key()));
        if (it->record)
            QVERIFY2(*it->record == whole.value(it.key()), qPrintable(it.key().first));
    }

    // A whole-map save reads what the store held the same way, for its audit rows.
    AlarmSchemeMap changed = whole;
    // Flipping sound on the first and last keys touches both ends of the split read.
    const QList<AlarmSchemeKey> ends{whole.firstKey(), whole.lastKey()};
    for (const AlarmSchemeKey& key : ends)
        changed[key].bOpenSound = !changed[key].bOpenSound;
    QCOMPARE(store.SaveAlarmSchemes(changed), 0);
    SchemeAuditQuery query;
    // The audit query is limited to the two changed sources.
    query.sources = QStringList{ends.at(0).first, ends.at(1).first};
    QVector<SchemeAuditEntry> entries;
    QCOMPARE(store.ReadSchemeAudit(query, &entries), 0);
    int found = 0;
    for (const SchemeAuditEntry& entry : qAsConst(entries)) {
        // Only entries that share the first entry's revision are checked, so entries from the
        // earlier revision-keeping saves are left out.
        if (entry.revision != entries.first().revision)
            continue;
        QVERIFY2(ends.contains(entry.key), qPrintable(entry.key.first));
        // The before record must equal what the whole-map load gave, and the after record must
        // equal the changed map.
        QVERIFY(entry.before && *entry.before == whole.value(entry.key));
        QVERIFY(entry.after && *entry.after == changed.value(entry.key));
        ++found;
    }
    // Exactly the two changed keys are audited at that revision.
    QCOMPARE(found, 2);
}

QTEST_GUILESS_MAIN(TestAlarmSchemeDatabaseParser)
#include "tst_AlarmSchemeDatabaseParser.moc"
