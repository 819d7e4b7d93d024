// The host's message handler: which messages reach the readable log file, the form
// of a record (UTF-8, one line per record), the bound on the file's size, and that
// every message still reaches the handler installed before it.
#include "host/HostLog.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

namespace {

Q_LOGGING_CATEGORY(lcOurs, "kovara.test", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTheirs, "qt.test", QtInfoMsg)

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestHostLog : public QObject
{
    Q_OBJECT

private slots:
    void whatBelongsInTheFile_data();
    void whatBelongsInTheFile();
    void recordForm();
    void fileKeepsReadableLinesAndPassesEverythingOn();
    void fileIsBounded();
};

void TestHostLog::whatBelongsInTheFile_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<bool>("kept");

    QTest::newRow("a warning of Qt's") << int(QtWarningMsg) << QByteArray("qt.qpa.xcb") << true;
    QTest::newRow("a warning of the default category") << int(QtWarningMsg) << QByteArray("default") << true;
    QTest::newRow("an error") << int(QtCriticalMsg) << QByteArray("default") << true;
    QTest::newRow("our information") << int(QtInfoMsg) << QByteArray("kovara.upgrade") << true;
    QTest::newRow("Qt's information") << int(QtInfoMsg) << QByteArray("qt.network") << false;
    QTest::newRow("a name that only begins alike") << int(QtInfoMsg) << QByteArray("kovarax.upgrade") << false;
    // The engine's fixed lines: protocol traces for stderr, not for the operator's file.
    QTest::newRow("the engine's debug lines") << int(QtDebugMsg) << QByteArray("default") << false;
    QTest::newRow("our debug lines") << int(QtDebugMsg) << QByteArray("kovara.upgrade") << false;
}

void TestHostLog::whatBelongsInTheFile()
{
    QFETCH(int, type);
    QFETCH(QByteArray, category);
    QFETCH(bool, kept);
    QCOMPARE(kovara::host::belongsInLogFile(QtMsgType(type), category.constData()), kept);
}

void TestHostLog::recordForm()
{
    const QDateTime time(QDate(2026, 12, 15), QTime(9, 5, 7, 42));
    QCOMPARE(kovara::host::formatLogRecord(time, QtWarningMsg, "kovara.upgrade", QString::fromUtf8("门禁 Café")),
             QByteArray("2026-12-15 09:05:07.042 WARNING kovara.upgrade: \xE9\x97\xA8\xE7\xA6\x81 Caf\xC3\xA9\n"));
    QCOMPARE(kovara::host::formatLogRecord(time, QtCriticalMsg, "default", QStringLiteral("first\r\nsecond\n")),
             QByteArray("2026-12-15 09:05:07.042 ERROR: first\n    second\n"));
}

void TestHostLog::fileKeepsReadableLinesAndPassesEverythingOn()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Log/KovaraAC.log"));
    kovara::test::LogCapture before;
    kovara::host::installLogFile(path);
    qCInfo(lcOurs) << "check done:" << QString::fromUtf8("门禁");
    qCInfo(lcTheirs) << "not for the file";
    qDebug() << "retcode line";
    qWarning("a warning");
    kovara::host::removeLogFile();

    const QList<QByteArray> lines = readAll(path).split('\n');
    QCOMPARE(lines.size(), 3);  // two records and the end of the last line
    QVERIFY2(lines.at(0).endsWith(" INFO kovara.test: check done: \"\xE9\x97\xA8\xE7\xA6\x81\""), lines.at(0).constData());
    QVERIFY2(lines.at(1).endsWith(" WARNING: a warning"), lines.at(1).constData());
    // The handler before it saw everything, the lines the file leaves out too.
    QCOMPARE(before.messages().size(), 4);
    QVERIFY(before.messages().contains(QStringLiteral("retcode line")));
}

void TestHostLog::fileIsBounded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KovaraAC.log"));
    kovara::test::LogCapture quiet;
    kovara::host::installLogFile(path);
    const QString line(1000, QLatin1Char('x'));
    const int records = int(kovara::host::kMaxLogFileBytes / 1000) + 50;
    for (int i = 0; i < records; ++i)
        qWarning("%d %s", i, qPrintable(line));
    kovara::host::removeLogFile();

    QVERIFY(QFileInfo(path).size() <= kovara::host::kMaxLogFileBytes);
    QVERIFY(QFileInfo(path + QStringLiteral(".1")).size() <= kovara::host::kMaxLogFileBytes);
    QVERIFY(QFileInfo(path + QStringLiteral(".1")).size() > kovara::host::kMaxLogFileBytes / 2);
    // The newest record is in the file, the older ones beside it.
    QVERIFY(readAll(path).contains(QByteArray::number(records - 1) + ' '));
    QVERIFY(readAll(path + QStringLiteral(".1")).contains(" WARNING: 0 xxx"));
}

QTEST_GUILESS_MAIN(TestHostLog)
#include "tst_HostLog.moc"
