// startUpgrade starts <applicationDir>/Upgrade/Upgrade; the test puts a recording
// script there, beside its own executable, for the cases that need one.
#include "tests/support/LogCapture.h"
#include <KovaraAC/Upgrade.h>

#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>


namespace {

// Both the arguments and missingProgram cases write or remove the file at this path, so they share
// it. initTestCase creates its directory and cleanupTestCase deletes that directory with
// everything in it.
QString upgraderPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Upgrade/Upgrade");
}

}  // namespace

class TestStartUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void arguments_data();
    void arguments();
    void missingProgram();

private:
    // Holds args.txt, the script's record of its arguments. It lives for the whole test, so every
    // data row uses the same record path.
    QTemporaryDir m_work;
};

void TestStartUpgrade::initTestCase()
{
    QVERIFY(m_work.isValid());
    // Without the Upgrade directory beside the executable, script.open in arguments would fail.
    QVERIFY(QDir().mkpath(QFileInfo(upgraderPath()).absolutePath()));
}

void TestStartUpgrade::cleanupTestCase()
{
    // Removes the script and its directory, so nothing is left beside the test executable after
    // the run.
    QDir(QFileInfo(upgraderPath()).absolutePath()).removeRecursively();
}

void TestStartUpgrade::arguments_data()
{
    QTest::addColumn<QString>("tmpDirOverride");
    QTest::addColumn<QString>("expectedFirst");

    const QString appDir = QCoreApplication::applicationDirPath();
    // With no override, startUpgrade is expected to pass the application directory plus "Tmp". For
    // example, an application directory of /opt/t gives "/opt/t/Tmp".
    QTest::newRow("empty override") << QString() << appDir + QDir::separator() + QStringLiteral("Tmp");
    // The space checks that the path arrives as the single argument $1 rather than being split.
    QTest::newRow("override passed unchanged") << QStringLiteral("/var/tmp/some where/Tmp")
                                               << QStringLiteral("/var/tmp/some where/Tmp");
}

void TestStartUpgrade::arguments()
{
    QFETCH(QString, tmpDirOverride);
    QFETCH(QString, expectedFirst);

    const QString record = m_work.filePath(QStringLiteral("args.txt"));
    // Drops the previous row's record; otherwise waitFor below would succeed at once on a stale
    // file.
    QFile::remove(record);
    QFile script(upgraderPath());
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script writes $1 and $2 on separate lines to a .part file and then renames it. The
    // record therefore appears only once it is complete, and waitFor never sees half of it.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s\\n' \"$1\" \"$2\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(record)
                     .toUtf8());
    script.close();
    // The file gets the owner's execute bit so that it can be started as a program.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));

    kovara::test::LogCapture log;
    QVERIFY(CUpgrade::startUpgrade(tmpDirOverride));
    QVERIFY(log.messages().isEmpty());

    // The started program may not have run by the time startUpgrade returns, so the test polls for
    // up to 30 seconds.
    QVERIFY(kovara::test::waitFor([&] { return QFile::exists(record); }, 30000));
    QFile args(record);
    QVERIFY(args.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'));
    // QStringList::value returns an empty string for a missing line, so a short record fails the
    // comparison instead of crashing.
    QCOMPARE(lines.value(0), expectedFirst);
    QCOMPARE(lines.value(1), QCoreApplication::applicationFilePath());
}

void TestStartUpgrade::missingProgram()
{
    // With no program to start, the failure shows both as the false return and as exactly one
    // debug message.
    QFile::remove(upgraderPath());
    kovara::test::LogCapture log;
    QVERIFY(!CUpgrade::startUpgrade(QString()));
    QCOMPARE(log.messages(QtDebugMsg), QStringList{QStringLiteral("start upgrade failed!")});
}

QTEST_GUILESS_MAIN(TestStartUpgrade)
#include "tst_StartUpgrade.moc"
