/*
 * Tests the kovara::appfolder helpers, each of which should take an application folder and give
 * back a fixed entry below it, joined with a forward slash. A data-driven case pairs each path
 * helper with its expected relative path. Each helper is wrapped in a std::function so that QTest
 * can carry it in a data column. Other cases check three things: the bare name helpers join to the
 * same paths, applicationDir ignores the working directory, and the skin helpers fall back to a
 * "./" prefix when no base is given.
 */
#include <KovaraAC/AppFolder.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

// Every file and folder the host, the main form, the upgrader and the tools share,
// below one application folder: a renamed entry here moves it for all of them at once.
class TestAppFolder : public QObject
{
    Q_OBJECT

private slots:
    void pathBelowFolder_data();
    void pathBelowFolder();
    void singleNamesJoinToThePaths();
    void programFolderNotWorkingDirectory();
    void skinIsRelativeUnlessBased();
};

using PathOf = std::function<QString(const QString&)>;
// Registers the std::function alias with the meta-type system; without it, addColumn<PathOf> and
// QFETCH could not store a helper in a row.
Q_DECLARE_METATYPE(PathOf)

void TestAppFolder::pathBelowFolder_data()
{
    namespace af = kovara::appfolder;
    QTest::addColumn<PathOf>("pathOf");
    QTest::addColumn<QString>("relative");

    // The explicit PathOf around each function gives the streamed value the column's exact type.
    QTest::newRow("tmp") << PathOf(af::tmpDir) << "Tmp";
    QTest::newRow("packet") << PathOf(af::packetDir) << "Tmp/Packet";
    QTest::newRow("packet upgrader") << PathOf(af::packetUpgraderDir) << "Tmp/Packet/Upgrade";
    QTest::newRow("upgrader") << PathOf(af::upgraderDir) << "Upgrade";
    QTest::newRow("conf") << PathOf(af::confDir) << "Conf";
    QTest::newRow("system conf") << PathOf(af::systemConfDir) << "Conf/System";
    QTest::newRow("settings") << PathOf(af::settingsFile) << "Conf/Settings.ini";
    QTest::newRow("cluster") << PathOf(af::clusterConfigFile) << "Conf/System/UpgradeServerCluster.xml";
    QTest::newRow("attribute key") << PathOf(af::attributeKeyFile) << "Conf/System/AttributeKey";
    QTest::newRow("release keys") << PathOf(af::releaseKeysFile) << "Conf/System/UpgradePublicKey";
    QTest::newRow("site") << PathOf(af::siteFile) << "Conf/System/Site.json";
    QTest::newRow("catalogue") << PathOf(af::solutionVersionFile) << "Conf/System/SolutionVersion.xml";
    QTest::newRow("log") << PathOf(af::logDir) << "Log";
    QTest::newRow("print log") << PathOf(af::printLogFile) << "Log/lxl.log";
    QTest::newRow("host log") << PathOf(af::hostLogFile) << "Log/KovaraAC.log";
    QTest::newRow("upgrade notice") << PathOf(af::upgradeNoticeFile) << "Log/UpgradeNotice";
    QTest::newRow("upgrader log") << PathOf(af::upgraderLogFile) << "Log/Upgrade.log";
    QTest::newRow("database") << PathOf(af::databaseDir) << "Database";
    // This is the only lowercase entry, and the comparison is case-sensitive.
    QTest::newRow("translations") << PathOf(af::translationsDir) << "translations";
}

void TestAppFolder::pathBelowFolder()
{
    QFETCH(PathOf, pathOf);
    QFETCH(QString, relative);
    // The space in the folder name checks that helpers join the text as given, with no quoting;
    // for the "tmp" row the expected value is "/opt/kovara client/Tmp".
    const QString appDir = QStringLiteral("/opt/kovara client");
    // The expected path is built with '/' on every platform, so the helpers must not use the
    // native separator.
    QCOMPARE(pathOf(appDir), appDir + QLatin1Char('/') + relative);
}

// The engine joins the single names with the native separator; they must name the
// same entries as the paths.
void TestAppFolder::singleNamesJoinToThePaths()
{
    namespace af = kovara::appfolder;
    const QString appDir = QStringLiteral("/app");
    // tmpDir("/app") must equal "/app/" plus tmpName(), and packetDir must nest under tmpDir the
    // same way, matching the "Tmp/Packet" row.
    QCOMPARE(appDir + QLatin1Char('/') + af::tmpName(), af::tmpDir(appDir));
    QCOMPARE(af::tmpDir(appDir) + QLatin1Char('/') + af::packetName(), af::packetDir(appDir));
    QCOMPARE(appDir + QLatin1Char('/') + af::clusterConfigRelativePath(), af::clusterConfigFile(appDir));
    QCOMPARE(appDir + QLatin1Char('/') + af::upgraderFolderName(), af::upgraderDir(appDir));
    // These names have no path helper checked here, so their text is pinned directly.
    QCOMPARE(af::backupName(), QStringLiteral("Backup"));
    QCOMPARE(af::installJournalName(), QStringLiteral("Install.journal"));
    QCOMPARE(af::installLockName(), QStringLiteral("Install.lock"));
    QCOMPARE(af::schemeStoreFileName(), QStringLiteral("AlarmScheme.db"));
    QCOMPARE(af::mailPasswordName(), QStringLiteral("MailPassword"));
}

void TestAppFolder::programFolderNotWorkingDirectory()
{
    // The working directory is process-wide; it is saved so it can be restored before the
    // comparison, because a failing QCOMPARE returns at once.
    const QString previous = QDir::currentPath();
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // Moving to a temporary folder makes any helper that relied on the working directory return
    // that folder instead of the executable's.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QString appDir = kovara::appfolder::applicationDir();
    QDir::setCurrent(previous);
    // applicationFilePath resolves the running test binary, so the expected value is the folder
    // holding it.
    QCOMPARE(appDir, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
}

void TestAppFolder::skinIsRelativeUnlessBased()
{
    namespace af = kovara::appfolder;
    // Without a base, skin paths are relative with "./" and a trailing slash, so skinFile is
    // skinDir followed by the name.
    QCOMPARE(af::skinDir(), QStringLiteral("./Skin/theme1/"));
    QCOMPARE(af::skinFile(QStringLiteral("AlarmCtrl/device.png")), QStringLiteral("./Skin/theme1/AlarmCtrl/device.png"));
    // With a base, the base and a slash take the place of "./".
    QCOMPARE(af::skinDir(QStringLiteral("/app")), QStringLiteral("/app/Skin/theme1/"));
    QCOMPARE(af::windowIconFile(), QStringLiteral("./app.ico"));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which applicationFilePath needs.
QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_AppFolder.moc"
