// Draws the upgrade dialog at each step to PNG files without a display, against a
// local upgrade server with two packages: checking, the offer, a download held half
// way, the finished download, up to date, a failed check, and an offer whose sizes
// are no sane numbers.
//
//   kovara-grab-upgrade-dialog [--out-dir dir]

#include "host/upgrade/config/ServerClusterInfo.h"
#include "suite/Davrune/UpgradeDialog.h"
#include "tools/upgrade_server/UpgradeServer.h"

#include <KovaraAC/AppFolder.h>
#include <KovaraAC/ModuleCatalogue.h>
#include <KovaraAC/Upgrade.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

const char kAccessKey[] = "grab-access-key";

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A 7z package holding one file of the given size (incompressible, so the download
// takes as long as its size says).
bool writePackage(const QString& dir, const QString& name, int bytes)
{
    QTemporaryDir staging;
    QByteArray content(bytes, '\0');
    QRandomGenerator generator{quint32(bytes)};
    for (char& byte : content)
        byte = char(generator.generate() & 0xFF);
    if (!writeFile(staging.filePath(QStringLiteral("Solutions/lib") + name + QStringLiteral(".so")), content))
        return false;
    QProcess sevenZip;
    sevenZip.setWorkingDirectory(staging.path());
    sevenZip.start(QStringLiteral("7z"), {QStringLiteral("a"), QStringLiteral("-bd"),
                                          dir + QLatin1Char('/') + name + QStringLiteral(".7z"), QStringLiteral(".")});
    return sevenZip.waitForFinished(60000) && sevenZip.exitCode() == 0;
}

// The engine of the demo's application directory instead of the tool's own.
class DemoEngine : public CUpgrade
{
public:
    explicit DemoEngine(const QString& appDir) { setAppDir(appDir); }
};

bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption outDirOption(QStringLiteral("out-dir"), QStringLiteral("Where the PNGs go."),
                                          QStringLiteral("dir"), QStringLiteral(KOVARA_DEFAULT_OUT_DIR));
    parser.addOption(outDirOption);
    parser.process(app);
    const QString outDir = parser.value(outDirOption);

    // The key of the encrypted server file: a throw-away one for this run. The server
    // is named "test", which the engine asks over plain HTTP.
    QByteArray key(32, '\0');
    for (char& byte : key)
        byte = char(QRandomGenerator::global()->generate() & 0xFF);
    qputenv("KOVARA_ATTRIBUTE_KEY", key.toHex());

    QTemporaryDir root;
    const QString appDir = root.filePath(QStringLiteral("app"));
    const QString packages = root.filePath(QStringLiteral("packages"));
    QDir().mkpath(packages);
    if (!writePackage(packages, QStringLiteral("Tamsic"), 6 << 20) || !writePackage(packages, QStringLiteral("Davrune"), 1 << 20)
        || !writeFile(kovara::upgrade::solutionVersionFile(appDir),
                      "<Solution><SolutionS>"
                      "<Solution id=\"Davrune\" name=\"Main window\"><Version>1.0.0</Version><ReleaseDate>20261215</ReleaseDate>"
                      "<State>1</State><Desc>The main window and its menus</Desc><Size>0</Size></Solution>"
                      "<Solution id=\"Tamsic\" name=\"Event configuration\"><Version>1.0.0</Version><ReleaseDate>20261215</ReleaseDate>"
                      "<State>1</State><Desc>The event configuration page</Desc><Size>0</Size></Solution>"
                      "</SolutionS></Solution>")
        || !QFile::link(QStandardPaths::findExecutable(QStringLiteral("7z")), appDir + QStringLiteral("/7z"))) {
        std::fputs("kovara-grab-upgrade-dialog: cannot lay out the demo (is 7z installed?)\n", stderr);
        return 1;
    }

    kovara::tools::UpgradeServerOptions options;
    options.key = kAccessKey;
    options.packageDir = packages;
    options.releaseDate = "20270110";
    options.moduleVersion = "1.1.0";
    kovara::tools::UpgradeServer server(options);
    ServerClusterInfo cluster;
    cluster.prefix = QStringLiteral("/api");
    cluster.path = QStringLiteral("/upgrade/version");
    cluster.key = QString::fromLatin1(kAccessKey);
    cluster.currServerIndex = 0;
    if (!server.start()) {
        std::fputs("kovara-grab-upgrade-dialog: the local upgrade server does not start\n", stderr);
        return 1;
    }
    cluster.servers = {{QStringLiteral("test"), QString::fromStdString(server.address())}};
    const QString clusterFile = kovara::appfolder::clusterConfigFile(appDir);
    kovara::upgrade::saveServerClusterInfo(cluster, clusterFile);

    QFile skin(kovara::appfolder::skinDir(QStringLiteral(KOVARA_APP_DIR_PATH)) + QStringLiteral("Davrune.qss"));
    const QString styleSheet = skin.open(QIODevice::ReadOnly) ? QString::fromUtf8(skin.readAll()) : QString();
    QStringList written;
    auto grab = [&](UpgradeDialog& dialog, const QString& name) {
        QApplication::processEvents();
        const QString path = QDir(outDir).filePath(QStringLiteral("upgrade-dialog-%1.png").arg(name));
        if (dialog.grab().save(path))
            written << path;
    };

    // A check that has ended, drawn as it ended.
    auto busy = [](const UpgradeDialog& dialog) { return isBusyUpgradeState(dialog.session()->state()); };
    auto checkAndGrab = [&](const QString& name) {
        UpgradeDialog dialog(appDir, std::make_unique<DemoEngine>(appDir));
        dialog.setStyleSheet(styleSheet);
        dialog.show();
        dialog.CheckForUpdates();
        waitFor([&] { return !busy(dialog); });
        grab(dialog, name);
    };

    {
        UpgradeDialog dialog(appDir, std::make_unique<DemoEngine>(appDir));
        dialog.setStyleSheet(styleSheet);
        dialog.show();
        dialog.CheckForUpdates();
        grab(dialog, QStringLiteral("checking"));
        UpgradeSession* session = dialog.session();
        waitFor([&] { return !busy(dialog); });
        grab(dialog, QStringLiteral("offer"));
        server.holdPackagesAt(4 << 20);
        session->download();
        server.waitUntilHeld(60000);
        // Long enough for the speed and the time left to be known.
        waitFor([&] { return session->transfer().bytesDone >= (4 << 20) && session->secondsLeft() >= 0; });
        grab(dialog, QStringLiteral("downloading"));
        server.releasePackages();
        waitFor([&] { return session->canInstall(); });
        grab(dialog, QStringLiteral("downloaded"));
    }
    {
        // The downloaded catalogue installed: nothing newer is left on the server.
        QFile::remove(kovara::upgrade::solutionVersionFile(appDir));
        QFile::copy(kovara::upgrade::solutionVersionFile(kovara::appfolder::packetDir(appDir)),
                    kovara::upgrade::solutionVersionFile(appDir));
        checkAndGrab(QStringLiteral("up-to-date"));
    }
    {
        // A reply whose sizes are no sane numbers, and notes longer than their field.
        const QString catalogue = kovara::upgrade::solutionVersionFile(appDir);
        QFile::remove(catalogue);
        writeFile(catalogue, "<Solution><SolutionS>"
                             "<Solution id=\"Davrune\" name=\"Main window\"><Version>1.1.0</Version><ReleaseDate>20261215</ReleaseDate>"
                             "<State>1</State></Solution>"
                             "<Solution id=\"Tamsic\" name=\"Event configuration\"><Version>1.1.0</Version><ReleaseDate>20261215</ReleaseDate>"
                             "<State>1</State></Solution></SolutionS></Solution>");
        server.setVersionReply(
            R"({"value": {"upgrade": [)"
            R"({"ID": "Davrune", "OutUrl": "${SERVER}/packages/Davrune.7z", "IconUrl": "i.png", "ReleaseDate": 20270301,)"
            R"( "Size": "1e300", "Version": "1.2.0", "Desc": "The main window remembers its size.\nThe upgrade dialog shows )"
            R"(speed and time left, the notes of each module, and a Check Again button."},)"
            R"({"ID": "Tamsic", "OutUrl": "${SERVER}/packages/Tamsic.7z", "IconUrl": "i.png", "ReleaseDate": 20270301,)"
            R"( "Size": "0.0004", "Version": "1.2.0", "Desc": "Week plans are easier to read."}]}})");
        checkAndGrab(QStringLiteral("odd-sizes"));
    }
    server.stop();
    checkAndGrab(QStringLiteral("failed"));
    QTextStream(stdout) << written.join(QLatin1Char('\n')) << '\n';
    return written.size() == 7 ? 0 : 1;
}
