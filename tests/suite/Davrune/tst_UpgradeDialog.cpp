// "Check for Updates…" against the local upgrade server on 127.0.0.1, with the real
// engine, the real 7z and real files: the offer, every failure told as a sentence with
// its reason and written to the readable log, a download whose bar reaches 100 only at
// its end, cancelling and closing mid-way, sizes from a reply that are no sane number.
#include "host/HostLog.h"
#include "suite/Davrune/UpgradeDialog.h"
#include "suite/Davrune/UpgradeStartupCheck.h"
#include "tests/support/FileTree.h"
#include "tests/support/UpgradeTestSupport.h"
#include "tools/upgrade_server/UpgradeServer.h"

#include <KovaraAC/HostLog.h>
#include <KovaraAC/ModuleCatalogue.h>
#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSingleton.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::EngineUnderTest;
using kovara::test::FileTree;
using kovara::tools::UpgradeServer;

// Drives UpgradeDialog and UpgradeStartupCheck against an UpgradeServer started per test in a
// temporary directory, then asserts on the dialog's widgets, on its session's failure code and
// reason, on the log file and on what is left under the application directory. Each test builds a
// Site, adds its 7z packages, then calls prepare, which starts the server and writes the client
// files; only after that is a DialogUnderTest built, because its engine reads that directory. The
// checked helper runs the check and polls the status label, and later steps poll button states
// with QTRY under the same time limit. In the _data functions, a fault keyword picks which part of
// the setup is broken, and the metatype declaration lets UpgradeFailureReason serve as a QFETCH
// column.
Q_DECLARE_METATYPE(UpgradeFailureReason)

namespace {

// The server is given this key, and prepare writes it into the client's cluster file by default;
// checkFailures writes a different key to make the server refuse.
const char kAccessKey[] = "dialog-access-key";
// Shared by checked and by every QTRY wait, so a step that hangs fails after a minute instead of
// stalling the run.
constexpr int kStepTimeoutMs = 60000;

// Both modules are installed at 1.0 with release 20260101, Core in state 1 and Extra in state 2. A
// Site whose server release is also 20260101 offers nothing, while 20261201 offers both; the
// download test checks that states 1 and 2 carry over.
const QByteArray kCatalogue = "<Solution><SolutionS>"
                              "<Solution id=\"Core\" name=\"Core module\"><Version>1.0</Version>"
                              "<ReleaseDate>20260101</ReleaseDate><State>1</State><Desc>core</Desc><Size>0</Size></Solution>"
                              "<Solution id=\"Extra\" name=\"Extra module\"><Version>1.0</Version>"
                              "<ReleaseDate>20260101</ReleaseDate><State>2</State><Desc>extra</Desc><Size>0</Size></Solution>"
                              "</SolutionS></Solution>";

// A client's application directory, a package folder and the server serving it.
struct Site
{
    // Only configures and constructs the server: nothing listens and no client files exist until
    // prepare runs. The package folder is created before the server is built on options pointing
    // at it.
    explicit Site(const std::string& releaseDate, const QByteArray& catalogue = kCatalogue)
        : installed(catalogue)
    {
        kovara::tools::UpgradeServerOptions options;
        options.key = kAccessKey;
        options.packageDir = root.filePath(QStringLiteral("packages"));
        options.releaseDate = releaseDate;
        QDir().mkpath(options.packageDir);
        server = std::make_unique<UpgradeServer>(options);
    }

    QString app() const { return root.filePath(QStringLiteral("app")); }

    // Stops at the first failing step: start the server, write the installed catalogue, link the
    // system 7z into the app directory, then write the cluster file with the server's address. The
    // server must be started first because its address goes into that file. Passing a different
    // accessKey yields a client the server refuses.
    bool prepare(const QString& accessKey = QString::fromLatin1(kAccessKey))
    {
        if (!server->start() || !kovara::test::writeFileTree(app(), {{"Conf/System/SolutionVersion.xml", installed}})
            || !QFile::link(kovara::test::systemSevenZip(), app() + QStringLiteral("/7z")))
            return false;
        return kovara::test::writeLocalClusterFile(app(), server->address(), accessKey);
    }

    // Writes the content into staging-<name>, then packs that directory into packages/<name>. The
    // packages must be there before the check, since the server serves from that folder.
    bool addPackage(const QString& name, const FileTree& content)
    {
        const QString staging = root.filePath(QStringLiteral("staging-") + name);
        return kovara::test::writeFileTree(staging, content)
               && kovara::test::make7z(staging, root.filePath(QStringLiteral("packages/")) + name);
    }

    // The bytes prepare writes as the client's installed SolutionVersion.xml.
    QByteArray installed;
    // Holds app, packages and the staging folders. It is declared before server, so the server is
    // destroyed before this directory is removed.
    QTemporaryDir root;
    std::unique_ptr<UpgradeServer> server;
};

// The dialog with an engine of the test's application directory.
struct DialogUnderTest
{
    // fixedFreeSpace is handed to the engine unchanged, and the dialog takes ownership of the
    // engine. Widgets are found by object name, so a renamed one leaves its pointer null. show()
    // is needed for the isVisible checks on child widgets to mean anything.
    explicit DialogUnderTest(const QString& app, qint64 fixedFreeSpace = -1)
    {
        auto engine = std::make_unique<EngineUnderTest>(app);
        engine->fixedFreeSpace = fixedFreeSpace;
        dialog = std::make_unique<UpgradeDialog>(app, std::move(engine));
        status = dialog->findChild<QLabel*>(QStringLiteral("statusLabel"));
        table = dialog->findChild<QTableWidget*>(QStringLiteral("moduleTable"));
        progress = dialog->findChild<QProgressBar*>(QStringLiteral("progressBar"));
        download = dialog->findChild<QPushButton*>(QStringLiteral("downloadButton"));
        cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        install = dialog->findChild<QPushButton*>(QStringLiteral("installButton"));
        checkAgain = dialog->findChild<QPushButton*>(QStringLiteral("checkAgainButton"));
        log = dialog->findChild<QLabel*>(QStringLiteral("logLabel"));
        dialog->show();
    }
    // Fails when any lookup returned null, so a renamed widget fails the test here rather than
    // causing a null dereference later.
    bool complete() const { return status && table && progress && download && cancel && install && checkAgain && log; }
    // The sentence the dialog gives for the session's failure.
    QString failureText() const
    {
        // Builds the sentence with the dialog's own FailureText from the session's failure and
        // module name, so tests compare the status prefix against exactly what the dialog
        // composes.
        const UpgradeSession& session = *dialog->session();
        return UpgradeDialog::FailureText(session.failure(), session.moduleName(session.failure().module));
    }

    std::unique_ptr<UpgradeDialog> dialog;
    QLabel* status = nullptr;
    QTableWidget* table = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* download = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* install = nullptr;
    QPushButton* checkAgain = nullptr;
    QLabel* log = nullptr;
};

// Checks and waits until the offer (or a failure) shows.
bool checked(DialogUnderTest& under)
{
    // Lets events run in 20 ms waits while the status still begins with "Checking". It returns
    // false only if the check is still running when kStepTimeoutMs runs out.
    under.dialog->CheckForUpdates();
    QElapsedTimer clock;
    clock.start();
    while (under.status->text().startsWith(QStringLiteral("Checking")) && clock.elapsed() < kStepTimeoutMs)
        QTest::qWait(20);
    return !under.status->text().startsWith(QStringLiteral("Checking"));
}

}  // namespace

class TestUpgradeDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void upToDate();
    void readableLogHasTheReason();
    void sizesThatAreNoSaneNumber();
    void checkFailures_data();
    void checkFailures();
    void downloadsWithProgressThenInstalls();
    void downloadFailures_data();
    void downloadFailures();
    void cancelAndCloseMidDownload_data();
    void cancelAndCloseMidDownload();
    void startupCheckTellsOnlyOfAnUpgrade_data();
    void startupCheckTellsOnlyOfAnUpgrade();
};

// Both addPackage and prepare depend on 7z, so its absence fails once here instead of in every
// test.
void TestUpgradeDialog::initTestCase()
{
    QVERIFY2(!kovara::test::systemSevenZip().isEmpty(), "7z is needed (p7zip-full)");
    kovara::test::useRandomAttributeKey();
}

void TestUpgradeDialog::upToDate()
{
    // The server release equals the installed 20260101, so the check offers nothing.
    Site site("20260101");
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"core", "v2"}}));
    QVERIFY(site.addPackage(QStringLiteral("Extra.7z"), {{"extra", "v2"}}));
    QVERIFY(site.prepare());
    DialogUnderTest under(site.app());
    QVERIFY(under.complete());
    QVERIFY(checked(under));
    QCOMPARE(under.status->text(), QStringLiteral("The client is up to date."));
    QVERIFY(!under.table->isVisible());
    QVERIFY(!under.download->isEnabled());
    // Checking again asks the server once more.
    QVERIFY(under.checkAgain->isEnabled());
    // The count is taken before the click, so the comparison proves exactly one further request.
    const size_t queries = site.server->queries().size();
    under.checkAgain->click();
    // The second check has ended once the session can no longer cancel and Check Again is enabled
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(!under.dialog->session()->canCancel() && under.checkAgain->isEnabled(), kStepTimeoutMs);
    QCOMPARE(site.server->queries().size(), queries + 1);
    QCOMPARE(under.status->text(), QStringLiteral("The client is up to date."));
}

// The dialog points to a log the operator can open, and that log holds the reason in
// UTF-8: here a module whose name is Chinese, missing from the server's list.
void TestUpgradeDialog::readableLogHasTheReason()
{
    const QByteArray installed = "<Solution><SolutionS>"
                                 "<Solution id=\"Core\" name=\"Core module\"><Version>1.0</Version>"
                                 "<ReleaseDate>20260101</ReleaseDate><State>1</State></Solution>"
                                 "<Solution id=\"\xE9\x97\xA8\xE7\xA6\x81\" name=\"\xE9\x97\xA8\xE7\xA6\x81\">"
                                 "<Version>1.0</Version><ReleaseDate>20260101</ReleaseDate><State>1</State></Solution>"
                                 "</SolutionS></Solution>";
    // Only Core gets a package, so the second installed module is not in the server's list and the
    // check fails with ModuleNotOffered.
    Site site("20261201", installed);
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"core", "v2"}}));
    QVERIFY(site.prepare());
    const QString logFile = kovara::host::hostLogFile(site.app());
    // Installed before the dialog so the check's warning reaches the file, and removed right after
    // so nothing more is written into this Site's temporary directory.
    kovara::host::installLogFile(logFile);
    DialogUnderTest under(site.app());
    QVERIFY(checked(under));
    kovara::host::removeLogFile();

    QCOMPARE(under.dialog->session()->failure().reason, UpgradeFailureReason::ModuleNotOffered);
    QVERIFY2(under.status->text().contains(QString::fromUtf8("\xE9\x97\xA8\xE7\xA6\x81")), qPrintable(under.status->text()));
    QVERIFY(under.log->isVisible());
    // The label shows the path with native separators and HTML-escaped, so the expected text is
    // converted the same way.
    QVERIFY2(under.log->text().contains(QDir::toNativeSeparators(logFile).toHtmlEscaped()), qPrintable(under.log->text()));
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Matches the whole line, level, category and code 8 included, up to its newline.
    QVERIFY2(text.contains("WARNING kovara.upgrade: Check for updates failed: an installed module is missing from "
                           "the server's list (module \xE9\x97\xA8\xE7\xA6\x81) [code 8]\n"),
             text.constData());
    // Only readable lines: the engine's protocol lines stay on stderr.
    QVERIFY(!text.contains("getUpdateModuleInfo failed"));
}

// A "Size" of 1e300 once made the dialog wider than any screen; such sizes show as
// unknown, and a sane small one in kilobytes.
void TestUpgradeDialog::sizesThatAreNoSaneNumber()
{
    Site site("20261201");
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"core", "v2"}}));
    QVERIFY(site.addPackage(QStringLiteral("Extra.7z"), {{"extra", "v2"}}));
    QVERIFY(site.prepare());
    // Core's size is the string "1e300" and Extra's is "0.25". The expected cells, "unknown" and
    // "256 kB", mean the second is read in megabytes: 0.25 × 1024 = 256. A single unknown size
    // makes the total unknown in the status line.
    site.server->setVersionReply(
        R"({"value": {"upgrade": [)"
        R"({"ID": "Core", "OutUrl": "${SERVER}/packages/Core.7z", "IconUrl": "i.png", "ReleaseDate": 20261201,)"
        R"( "Size": "1e300", "Version": "2.0", "Desc": "Faster start"},)"
        R"({"ID": "Extra", "OutUrl": "${SERVER}/packages/Extra.7z", "IconUrl": "i.png", "ReleaseDate": 20261201,)"
        R"( "Size": "0.25", "Version": "2.0", "Desc": "Extra notes"}]}})");
    DialogUnderTest under(site.app());
    QVERIFY(checked(under));
    QCOMPARE(under.table->rowCount(), 2);
    // Column 4 is the size column.
    QCOMPARE(under.table->item(0, 4)->text(), QStringLiteral("unknown"));
    QCOMPARE(under.table->item(1, 4)->text(), QStringLiteral("256 kB"));
    QCOMPARE(under.status->text(), QStringLiteral("2 module(s) can be upgraded; the download size is not known."));
    // Both the current width and the minimum size hint are checked, because a layout can start
    // narrow and still demand a wider minimum.
    QVERIFY2(under.dialog->width() < 1000, qPrintable(QString::number(under.dialog->width())));
    QVERIFY2(under.dialog->minimumSizeHint().width() < 1000, qPrintable(QString::number(under.dialog->minimumSizeHint().width())));
    // The notes of the module selected.
    auto* notes = under.dialog->findChild<QPlainTextEdit*>(QStringLiteral("notesView"));
    QVERIFY(notes);
    // Before any selection, the notes show the first row's Desc.
    QCOMPARE(notes->toPlainText(), QStringLiteral("Faster start"));
    under.table->selectRow(1);
    QCOMPARE(notes->toPlainText(), QStringLiteral("Extra notes"));
}

void TestUpgradeDialog::checkFailures_data()
{
    // Each row gives a fault keyword, the engine's code as an int and the reason expected beside
    // it.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<UpgradeFailureReason>("reason");
    QTest::newRow("no server configured") << "no-cluster-file" << int(UpgradeOpReadConfigFailed)
                                          << UpgradeFailureReason::ServerConfigUnreadable;
    QTest::newRow("server down") << "server-down" << int(UpgradeOpNetworkFailed)
                                 << UpgradeFailureReason::ServerUnreachable;
    QTest::newRow("wrong token") << "wrong-key" << int(UpgradeOpNetworkFailed) << UpgradeFailureReason::ServerRefused;
    QTest::newRow("bad reply") << "bad-reply" << int(UpgradeOpNetworkFailed) << UpgradeFailureReason::ReplyMalformed;
    QTest::newRow("installed module the server lacks") << "unknown-module" << int(UpgradeOpModuleInfoFailed)
                                                       << UpgradeFailureReason::ModuleNotOffered;
}

void TestUpgradeDialog::checkFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(UpgradeFailureReason, reason);
    Site site("20261201");
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"core", "v2"}}));
    // Without Extra.7z, the installed Extra module is missing from what the server offers, which
    // gives ModuleNotOffered.
    if (fault != QLatin1String("unknown-module"))
        QVERIFY(site.addPackage(QStringLiteral("Extra.7z"), {{"extra", "v2"}}));
    QVERIFY(site.prepare(fault == QLatin1String("wrong-key") ? QStringLiteral("another key")
                                                              : QString::fromLatin1(kAccessKey)));
    // The cluster file is removed after prepare, so the rest of the app stays in place and only
    // reading the configuration fails.
    if (fault == QLatin1String("no-cluster-file"))
        QVERIFY(QFile::remove(site.app() + QStringLiteral("/Conf/System/UpgradeServerCluster.xml")));
    // The server is stopped after prepare, so the written address points at nothing listening.
    if (fault == QLatin1String("server-down"))
        site.server->stop();
    // A truncated JSON reply.
    if (fault == QLatin1String("bad-reply"))
        site.server->setVersionReply("{\"ModuleList\": [");

    DialogUnderTest under(site.app());
    QVERIFY(checked(under));
    // The code as the engine gives it, and the reason beside it, in words.
    QCOMPARE(int(under.dialog->session()->failure().code), code);
    QCOMPARE(under.dialog->session()->failure().reason, reason);
    QVERIFY2(under.status->text().startsWith(QStringLiteral("The check for updates failed. ") + under.failureText()),
             qPrintable(under.status->text()));
    QVERIFY(under.log->isVisible());
    // The log label names the log file the operator should open.
    QVERIFY(under.log->text().contains(QStringLiteral("KovaraAC.log")));
    QVERIFY(!under.download->isEnabled());
    QVERIFY(under.checkAgain->isEnabled());
}

void TestUpgradeDialog::downloadsWithProgressThenInstalls()
{
    Site site("20261201");
    // Core holds 3 MiB, so its download lasts long enough to report several progress values; Extra
    // is tiny.
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"Solutions/libCore.so", QByteArray(3 << 20, 'c')}}));
    QVERIFY(site.addPackage(QStringLiteral("Extra.7z"), {{"Solutions/libExtra.so", "extra v2"}}));
    QVERIFY(site.prepare());
    DialogUnderTest under(site.app());
    QVERIFY(checked(under));
    QCOMPARE(under.table->rowCount(), 2);
    QCOMPARE(under.table->item(0, 0)->text(), QStringLiteral("Core module"));
    QCOMPARE(under.table->item(0, 1)->text(), QStringLiteral("1.0"));
    QVERIFY(under.download->isEnabled());

    QList<int> values;
    // Records every value the bar takes, so the test sees the whole course of the download and not
    // just its end state.
    connect(under.progress, &QProgressBar::valueChanged, this, [&](int value) { values << value; });
    QSignalSpy install(under.dialog.get(), &UpgradeDialog::InstallRequested);
    under.download->click();
    QTRY_VERIFY_WITH_TIMEOUT(under.install->isEnabled(), kStepTimeoutMs);
    QVERIFY(!values.isEmpty());
    // The last value is 100, 100 appears exactly once, and the values never decrease: the bar
    // neither goes back nor reaches 100 early.
    QCOMPARE(values.last(), 100);
    QCOMPARE(values.count(100), 1);
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));

    // The downloaded packages are unpacked under Tmp/Packet in the application directory.
    const FileTree packet = kovara::test::readFileTree(site.app() + QStringLiteral("/Tmp/Packet"));
    QCOMPARE(packet.value("Solutions/libExtra.so"), QByteArray("extra v2"));
    // The catalogue the upgrade installs: the new releases, each module keeping its state.
    QVector<ModuleVersion> upgraded;
    // Reads the catalogue inside the unpacked packet, not the installed one.
    QVERIFY(kovara::upgrade::readModuleVersions(kovara::upgrade::solutionVersionFile(site.app() + QStringLiteral("/Tmp/Packet")),
                                                upgraded));
    QCOMPARE(upgraded.size(), 2);
    QCOMPARE(upgraded.at(0).releaseDate, qint64(20261201));
    QCOMPARE(upgraded.at(0).state, 1);
    QCOMPARE(upgraded.at(1).state, 2);

    // Install emits InstallRequested once and hides the dialog.
    under.install->click();
    QCOMPARE(install.count(), 1);
    QVERIFY(!under.dialog->isVisible());
}

void TestUpgradeDialog::downloadFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<UpgradeFailureReason>("reason");
    // Each row gives a fault keyword, the engine's code as an int and the reason expected beside
    // it.
    QTest::newRow("corrupt package") << "corrupt" << int(UpgradeOpUnpackFailed) << UpgradeFailureReason::UnpackFailed;
    QTest::newRow("package unlike its checksum") << "checksum" << int(UpgradeOpNetworkFailed)
                                                 << UpgradeFailureReason::ChecksumMismatch;
    QTest::newRow("not enough space") << "space" << int(UpgradeOpTestCanUpgradeFailed)
                                      << UpgradeFailureReason::NotEnoughSpace;
}

void TestUpgradeDialog::downloadFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(UpgradeFailureReason, reason);
    Site site("20261201");
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"core", "v2"}}));
    QVERIFY(site.addPackage(QStringLiteral("Extra.7z"), {{"extra", "v2"}}));
    QVERIFY(site.prepare());
    // Used by both the corrupt row and the checksum row.
    const QString core = site.root.filePath(QStringLiteral("packages/Core.7z"));
    if (fault == QLatin1String("corrupt")) {
        // Not an archive, but exactly what the server describes.
        QFile::remove(core);
        // Written before the check, so the offer describes these bytes.
        QVERIFY(kovara::test::writeFileTree(site.root.filePath(QStringLiteral("packages")), {{"Core.7z", "not an archive"}}));
    }
    // The space row fixes the engine's free space at 1, which is too little for the packages;
    // every other row passes -1.
    DialogUnderTest under(site.app(), fault == QLatin1String("space") ? 1 : -1);
    QVERIFY(checked(under));
    if (fault == QLatin1String("checksum")) {
        // Appended after the check, so the offer describes the original file and the downloaded
        // bytes no longer match it.
        QFile file(core);
        QVERIFY(file.open(QIODevice::Append));
        file.write("tampered");
    }
    under.download->click();
    // Download becomes enabled again once the failed attempt has ended.
    QTRY_VERIFY_WITH_TIMEOUT(under.download->isEnabled(), kStepTimeoutMs);
    QCOMPARE(int(under.dialog->session()->failure().code), code);
    QCOMPARE(under.dialog->session()->failure().reason, reason);
    QVERIFY2(under.status->text().startsWith(QStringLiteral("The download failed. ") + under.failureText()),
             qPrintable(under.status->text()));
    QVERIFY(under.log->isVisible());
    QVERIFY(!under.install->isEnabled());
    QVERIFY(!under.progress->isVisible());
    // A failed download leaves no Tmp directory behind.
    QVERIFY(!QFileInfo::exists(site.app() + QStringLiteral("/Tmp")));
}

void TestUpgradeDialog::cancelAndCloseMidDownload_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("cancel") << false;
    QTest::newRow("close") << true;
}

void TestUpgradeDialog::cancelAndCloseMidDownload()
{
    QFETCH(bool, close);
    Site site("20261201");
    // Core holds 1 MiB, so its transfer is still open while the server holds it.
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"core", QByteArray(1 << 20, 'c')}}));
    QVERIFY(site.addPackage(QStringLiteral("Extra.7z"), {{"extra", "v2"}}));
    QVERIFY(site.prepare());
    DialogUnderTest under(site.app());
    QVERIFY(checked(under));
    // The server holds package transfers, and waitUntilHeld confirms the download is under way
    // before cancel or close is tried.
    site.server->holdPackagesAt(1000);
    under.download->click();
    QVERIFY(site.server->waitUntilHeld(kStepTimeoutMs));
    QVERIFY(under.cancel->isEnabled());
    if (close) {
        under.dialog->close();  // returns once the download has ended
        QVERIFY(!under.dialog->isVisible());
    } else {
        under.cancel->click();
        QTRY_VERIFY_WITH_TIMEOUT(under.download->isEnabled(), kStepTimeoutMs);
        QVERIFY2(under.status->text().contains(QStringLiteral("cancelled")), qPrintable(under.status->text()));
        // The progress bar is hidden again after a cancel.
        QVERIFY(!under.progress->isVisible());
    }
    // Released only after the cancel or close, so the held transfer can end; Tmp must then
    // disappear.
    site.server->releasePackages();
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(site.app() + QStringLiteral("/Tmp")), kStepTimeoutMs);
}

void TestUpgradeDialog::startupCheckTellsOnlyOfAnUpgrade_data()
{
    // The server's release, whether it is left running, and whether the user should be told.
    QTest::addColumn<QByteArray>("serverRelease");
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<bool>("told");
    QTest::newRow("upgrade available") << QByteArray("20261201") << true << true;
    QTest::newRow("up to date") << QByteArray("20260101") << true << false;
    // A failed startup check stays silent: no notification, and Finished reports false.
    QTest::newRow("server down") << QByteArray("20261201") << false << false;
}

void TestUpgradeDialog::startupCheckTellsOnlyOfAnUpgrade()
{
    QFETCH(QByteArray, serverRelease);
    QFETCH(bool, serverUp);
    QFETCH(bool, told);
    Site site(serverRelease.toStdString());
    QVERIFY(site.addPackage(QStringLiteral("Core.7z"), {{"core", "v2"}}));
    QVERIFY(site.addPackage(QStringLiteral("Extra.7z"), {{"extra", "v2"}}));
    QVERIFY(site.prepare());
    if (!serverUp)
        site.server->stop();
    // The notifier is a singleton shared by every row, so earlier notifications are cleared before
    // counting this check's.
    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    notify.ClearShownNotifications();

    UpgradeStartupCheck check(site.app(), std::make_unique<EngineUnderTest>(site.app()));
    QSignalSpy finished(&check, &UpgradeStartupCheck::Finished);
    QVERIFY(check.Start());
    QVERIFY(finished.wait(kStepTimeoutMs));
    // Finished's first argument tells whether the user was told.
    QCOMPARE(finished.at(0).at(0).toBool(), told);
    QCOMPARE(notify.ShownNotifications().size(), told ? 1 : 0);

    // A settings file with CheckAtStart=true makes IsWanted true, and a path to a file that
    // doesn't exist gives false.
    QVERIFY(kovara::test::writeFileTree(site.app(), {{"Conf/Settings.ini", "[Upgrade]\nCheckAtStart=true\n"}}));
    QVERIFY(UpgradeStartupCheck::IsWanted(site.app() + QStringLiteral("/Conf/Settings.ini")));
    QVERIFY(!UpgradeStartupCheck::IsWanted(site.app() + QStringLiteral("/Conf/None.ini")));
}

QTEST_MAIN(TestUpgradeDialog)
#include "tst_UpgradeDialog.moc"
