/*
 * Tests lxl::DPrintLog, a process-wide instance that appends one formatted record per Log call to
 * a file. init points it at a fresh logs/test.log in a temporary directory and cleanup resets it
 * to the default path. Records are expected to hold a time stamp, a level tag, the module, the
 * source file's base name and line, the function and the printf-style message.
 */
#include <lxl/DPrintLog.h>

#include <QTemporaryDir>
#include <QtTest>

class TestDPrintLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneRecordPerCall_data();
    void oneRecordPerCall();
    void appendsInOrder();
    void defaultFileIsUnderTheApplicationDirectory();

private:
    QTemporaryDir m_dir;
};

void TestDPrintLog::init()
{
    QVERIFY(m_dir.isValid());
    // Writes append, so without this removal records from earlier rows and test functions would
    // still be read back.
    QFile::remove(m_dir.filePath(QStringLiteral("logs/test.log")));
    lxl::DPrintLog::instance()->SetLogFilePath(m_dir.filePath(QStringLiteral("logs/test.log")));
}

void TestDPrintLog::cleanup()
{
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
}

void TestDPrintLog::oneRecordPerCall_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("expectedTail");

    QTest::newRow("error") << int(lxl::LOG_ERROR)
                           << "[ERROR] [Store] store.cpp:42 Open: open failed: code 14 (db)";
    QTest::newRow("info") << int(lxl::LOG_INFO)
                          << "[INFO] [Store] store.cpp:42 Open: open failed: code 14 (db)";
    // A level outside the known ones is written with the tag [LOG].
    QTest::newRow("unknown level") << 99
                                   << "[LOG] [Store] store.cpp:42 Open: open failed: code 14 (db)";
}

void TestDPrintLog::oneRecordPerCall()
{
    QFETCH(int, level);
    QFETCH(QString, expectedTail);

    QVERIFY(lxl::DPrintLog::instance()->Log("/src/schemes/store/store.cpp", 42, "Open", "Store", level,
                                            "open failed: code %d (%s)", 14, "db"));
    const QStringList records = lxl::DPrintLog::instance()->ReadRecords();
    QCOMPARE(records.size(), 1);
    QVERIFY2(records.first().endsWith(expectedTail), qPrintable(records.first()));
    // The record starts with its time stamp.
    QVERIFY(QDateTime::fromString(records.first().left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                .isValid());
}

void TestDPrintLog::appendsInOrder()
{
    lxl::DPrintLog* log = lxl::DPrintLog::instance();
    // LXL_LOG fills in the file, line and function of the call site, which the tst_DPrintLog.cpp:
    // check below relies on.
    QVERIFY(LXL_LOG("T", lxl::LOG_DEBUG, "first"));
    // A message with line breaks still makes one record.
    QVERIFY(LXL_LOG("T", lxl::LOG_WARN, "second\nline %s", "two"));
    QVERIFY(LXL_LOG("T", lxl::LOG_ERROR, "%s", "third"));

    const QStringList records = log->ReadRecords();
    QCOMPARE(records.size(), 3);
    QVERIFY(records.at(0).endsWith(QStringLiteral(": first")));
    // The line break is stored as a backslash and n, which keeps the record on one line.
    QVERIFY(records.at(1).endsWith(QStringLiteral(": second\\nline two")));
    QVERIFY(records.at(2).endsWith(QStringLiteral(": third")));
    QVERIFY(records.at(0).contains(QStringLiteral("tst_DPrintLog.cpp:")));
}

void TestDPrintLog::defaultFileIsUnderTheApplicationDirectory()
{
    // An empty path selects the default file under the application directory.
    lxl::DPrintLog::instance()->SetLogFilePath(QString());
    QCOMPARE(lxl::DPrintLog::instance()->LogFilePath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Log/lxl.log"));
}

QTEST_GUILESS_MAIN(TestDPrintLog)
#include "tst_DPrintLog.moc"
