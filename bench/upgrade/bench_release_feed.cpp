// Signed releases and the static feed, in three figures:
//   1. "Check for Updates" to the offer (four modules on loopback), with signed
//      release documents and release keys, against the same reply unsigned: once as
//      the engine's operation 1 alone, once from the dialog's check to the offer
//      shown (the session's thread, the queued signal, the table filled and drawn).
//      Every check verifies afresh; nothing is kept from one check to the next.
//   2. Peak memory of one version query whose reply is 4 MiB, above the idle process.
//   3. nginx (the repository's configuration) serving a feed written by kovara-release
//      over HTTPS to 200 concurrent clients (wrk): requests per second and p99 latency.
//
// Run by hand (it is not a CTest test):
//   cmake --build build --target bench_release_feed
//   build/bench/upgrade/bench_release_feed [queries=300] [wrk-seconds=10]

#include "bench/common/BenchStats.h"

#include "host/upgrade/config/ServerClusterInfo.h"
#include "suite/Davrune/UpgradeDialog.h"
#include "suite/Davrune/UpgradeSession.h"
#include "host/upgrade/release/ReleaseCheck.h"
#include "host/upgrade/release/ReleaseKeys.h"
#include "tools/release/NginxFeedServer.h"
#include "tools/release/ReleaseFeed.h"
#include "tools/upgrade_server/UpgradeServer.h"

#include <KovaraAC/AppFolder.h>
#include <KovaraAC/ModuleCatalogue.h>
#include <KovaraAC/Upgrade.h>

#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The access key every upgrade server is given, in this process through the options and in a
// server process through a key file, and that every cluster file carries, so the servers accept
// the queries.
const char kAccessKey[] = "bench-access-key";

// Points the engine at one client folder through setAppDir and makes getUpdateModuleVersion
// callable from the benchmark through the public using-declaration.
class BenchEngine : public CUpgrade
{
public:
    explicit BenchEngine(const QString& applicationDir) { setAppDir(applicationDir); }
    using CUpgrade::getUpdateModuleVersion;
};

// Message handler that drops every Qt message; main installs it, and the memory child does too
// unless KOVARA_BENCH_VERBOSE is set.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Only standard output comes back. The exit code is not looked at, and a run that fails or passes
// the 60 s wait gives whatever it printed, possibly nothing, so callers judge success by other
// means.
QByteArray runOpenssl(const QStringList& arguments)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), arguments);
    openssl.waitForFinished(60000);
    return openssl.readAllStandardOutput();
}

// The private PEM signs the feeds and the timing signature; the public PEM goes into the signed
// clients' key files.
struct KeyPair
{
    QByteArray privatePem;
    QByteArray publicPem;
};

// A release key pair made with the openssl command line, as a release engineer would.
KeyPair makeKeyPair(const QString& dir)
{
    const QString file = dir + QStringLiteral("/release-key.pem");
    // genpkey writes the private key to a file, which is read back below. The public half is
    // printed by `pkey -pubout` to standard output, which is why runOpenssl's result is used
    // there.
    runOpenssl({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"), QStringLiteral("-out"),
                file});
    QFile key(file);
    key.open(QIODevice::ReadOnly);
    return {key.readAll(), runOpenssl({QStringLiteral("pkey"), QStringLiteral("-in"), file, QStringLiteral("-pubout")})};
}

// A self-signed server certificate for 127.0.0.1, which the client is told to trust.
bool makeCertificate(const QString& cert, const QString& key)
{
    runOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // Success means only that the certificate file is not empty; the key file is not checked.
    return QFileInfo(cert).size() > 0;
}

// One server at `address` under `serverName`, selected by index 0. The prefix and path give
// /api/upgrade/version, the same location nginx is started with below. The default name "test"
// keeps the client on plain HTTP, and main passes "main" for HTTPS.
bool writeCluster(const QString& app, const QString& address, const QString& serverName = QStringLiteral("test"))
{
    ServerClusterInfo info;
    info.prefix = QStringLiteral("/api");
    info.path = QStringLiteral("/upgrade/version");
    info.key = QString::fromLatin1(kAccessKey);
    info.servers = {{serverName, address}};
    info.currServerIndex = 0;
    const QString file = kovara::appfolder::clusterConfigFile(app);
    return QDir().mkpath(QFileInfo(file).absolutePath()) && kovara::upgrade::saveServerClusterInfo(info, file);
}

// The installed catalogue the dialog reads: the four modules, older than the feed's.
bool writeCatalogue(const QString& app)
{
    // Four Solution entries at version 1.0 with release date 1. The feeds carry 2.0 dated
    // 20270301, so each module is offered. The outer `<Solution><SolutionS>` opened here is closed
    // in the write below.
    QByteArray text = "<Solution><SolutionS>";
    for (const char* id : {"KovaraAC", "Davrune", "Tamsic", "Upgrade"})
        text += QByteArray("<Solution id=\"") + id + "\" name=\"" + id
                + "\"><Version>1.0</Version><ReleaseDate>1</ReleaseDate><State>1</State></Solution>";
    QFile file(kovara::upgrade::solutionVersionFile(app));
    return QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly)
           && file.write(text + "</SolutionS></Solution>") > 0;
}

// Gives the engine's view of the installed modules: release date 1 and state 1 as in the
// catalogue, every other field left at its default.
QVector<ModuleVersion> installedModules(const QStringList& ids)
{
    QVector<ModuleVersion> modules;
    for (const QString& id : ids) {
        ModuleVersion m;
        m.strID = id;
        m.releaseDate = 1;
        m.state = 1;
        modules.append(m);
    }
    return modules;
}

// Milliseconds of one check to the offer for an unsigned and a signed client, or -1
// when the check did not end in the offer it should.
using OneCheck = std::function<double(int isSigned)>;

// One operation 1 of the engine alone, against a server in this process.
OneCheck engineCheck(const QString clients[2])
{
    // Shared ownership lets the lambda, which must be copyable to go into a std::function, keep
    // the move-only engines alive. Index 0 is the unsigned client and index 1 the signed one, as
    // in `clients`.
    auto engines = std::make_shared<std::vector<std::unique_ptr<BenchEngine>>>();
    for (int i = 0; i < 2; ++i)
        engines->push_back(std::make_unique<BenchEngine>(clients[i]));
    return [engines](int isSigned) {
        const QVector<ModuleVersion> local = installedModules({"KovaraAC", "Davrune", "Tamsic", "Upgrade"});
        QVector<ModuleVersion> need;
        QVector<ModuleVersion> offered;
        QElapsedTimer clock;
        clock.start();
        // Only the call is timed; the checks on the result come after the clock is read.
        const UpgradeOpError code = engines->at(size_t(isSigned))->getUpdateModuleVersion(local, need, offered);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // The check counts only if it succeeded with all four modules needed, and if the first
        // module's release document is present exactly when the client is the signed one. This
        // catches a signed reply that was not passed through, or an unsigned one that was.
        const bool ok = code == UpgradeOpSuccess && need.size() == 4 && need[0].strRelease.isEmpty() == !isSigned;
        return ok ? ms : -1.0;
    };
}

// From the dialog's check to the offer drawn: the session starts the engine's thread,
// the query runs, the queued result reaches the session, the dialog fills its table
// and draws itself.
OneCheck dialogCheck(const QString clients[2])
{
    // Each dialog owns its own engine and is shown once here, so that the repaint below really
    // draws and the widgets are not rebuilt for every check.
    auto dialogs = std::make_shared<std::vector<std::unique_ptr<UpgradeDialog>>>();
    for (int i = 0; i < 2; ++i) {
        dialogs->push_back(std::make_unique<UpgradeDialog>(clients[i], std::make_unique<BenchEngine>(clients[i])));
        dialogs->back()->show();
    }
    return [dialogs](int isSigned) {
        UpgradeDialog& dialog = *dialogs->at(size_t(isSigned));
        UpgradeSession* session = dialog.session();
        QEventLoop loop;
        // Connected before the check starts so no state change is missed. The loop ends at the
        // first state that is not busy, whether Offer or an error; the test below tells them
        // apart.
        QObject::connect(session, &UpgradeSession::stateChanged, &loop, [&loop](UpgradeState state) {
            if (!isBusyUpgradeState(state))
                loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        dialog.CheckForUpdates();
        // If the check is already over when CheckForUpdates returns, nothing would emit a later
        // state change to quit the loop, so the loop is entered only while the session is still
        // busy.
        if (isBusyUpgradeState(session->state()))
            loop.exec();
        // repaint draws at once rather than scheduling an update, so drawing the filled table
        // falls inside the timed span.
        dialog.repaint();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const bool ok = session->state() == UpgradeState::Offer && session->offer().size() == 4
                        && session->offer().first().strRelease.isEmpty() == !isSigned;
        return ok ? ms : -1.0;
    };
}

// Medians of unsigned and signed checks taken in turn, one of each at a time, so that
// whatever else the machine does weighs on both alike; the first few warm up.
bool compareInTurn(const OneCheck& check, int queries, double medians[2])
{
    // Rounds are kept only from index 10 on. With queries=300 that is 310 rounds and 620 checks,
    // leaving 300 timings of each kind.
    constexpr int kWarmUp = 10;
    std::vector<double> times[2];
    for (int i = 0; i < queries + kWarmUp; ++i) {
        for (int isSigned = 0; isSigned < 2; ++isSigned) {
            const double ms = check(isSigned);
            // One failed check abandons the whole comparison and leaves `medians` unchanged;
            // callers then print nothing.
            if (ms < 0) {
                std::fprintf(stderr, "bench: a check failed\n");
                return false;
            }
            if (i >= kWarmUp)
                times[isSigned].push_back(ms);
        }
    }
    for (int isSigned = 0; isSigned < 2; ++isSigned)
        medians[isSigned] = kovara::bench::median(times[isSigned]);
    return true;
}

void printComparison(const char* what, int queries, const double medians[2])
{
    // Ratio of signed to unsigned median; 0 is printed when the unsigned median is not positive
    // rather than dividing by it.
    std::printf("%s, median of %d in turn: unsigned %.3f ms, signed %.3f ms, ratio %.3f\n", what, queries, medians[0],
                medians[1], medians[0] > 0 ? medians[1] / medians[0] : 0.0);
}

// Returns the number after the field name in /proc/self/status, where these lines are in kB. For
// example, "VmHWM:   51234 kB" loses the field, trims to "51234 kB" and splits to 51234. The
// result is -1 when the file cannot be opened or the field is absent.
qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A reply of about `bytes` bytes: modules with a description of a kilobyte each.
std::string largeReply(qint64 bytes)
{
    QJsonArray modules;
    qint64 size = 0;
    // Modules are added until the running size reaches `bytes`, so the reply ends at or just above
    // it. Each module is a little over a kilobyte of compact JSON, so 4 KiB takes about four
    // modules and 4 MiB a few thousand.
    for (int i = 0; size < bytes; ++i) {
        // The first module is KovaraAC, the one module the memory child reports as installed; the
        // rest are new M1, M2, and so on.
        const QJsonObject module{{QStringLiteral("ID"), i == 0 ? QStringLiteral("KovaraAC") : QStringLiteral("M%1").arg(i)},
                                 {QStringLiteral("OutUrl"), QStringLiteral("packages/M%1.7z").arg(i)},
                                 {QStringLiteral("IconUrl"), QStringLiteral("packages/M.png")},
                                 {QStringLiteral("Desc"), QString(1000, QLatin1Char('d'))},
                                 {QStringLiteral("ReleaseDate"), 2},
                                 {QStringLiteral("Size"), QStringLiteral("1.5")},
                                 {QStringLiteral("Version"), QStringLiteral("2.0")}};
        // The extra byte stands for the comma separating array elements.
        size += QJsonDocument(module).toJson(QJsonDocument::Compact).size() + 1;
        modules.append(module);
    }
    // The same shape as a feed reply, where main reads `value.upgrade`.
    const QJsonObject root{{QStringLiteral("value"), QJsonObject{{QStringLiteral("upgrade"), modules}}}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

// A local upgrade server process answering with the reply file; gives its port.
int startServerProcess(QProcess& server, const QString& dir, const QString& name, const std::string& reply)
{
    // The reply file is named after the server, so the small and large servers in one folder keep
    // separate replies; both write the same access-key file.
    QFile replyFile(dir + QLatin1Char('/') + name + QStringLiteral(".json"));
    QFile keyFile(dir + QStringLiteral("/access-key"));
    if (!replyFile.open(QIODevice::WriteOnly) || !keyFile.open(QIODevice::WriteOnly))
        return -1;
    replyFile.write(reply.data(), qint64(reply.size()));
    keyFile.write(kAccessKey);
    replyFile.close();
    keyFile.close();
    const int port = kovara::tools::freeLoopbackPort();
    server.start(QStringLiteral(UPGRADE_SERVER_PROGRAM),
                 {QStringLiteral("--packages"), dir, QStringLiteral("--access-key-file"), keyFile.fileName(),
                  QStringLiteral("--reply"), replyFile.fileName(), QStringLiteral("--port"), QString::number(port)});
    // Waits up to 200 × 50 ms = 10 s for the server to accept connections. The port is returned
    // either way, and a server that never came up shows as a failed query later.
    for (int i = 0; i < 200 && !kovara::tools::acceptsConnections(port); ++i)
        QThread::msleep(50);
    return port;
}

// In a fresh process: a small query first (libcurl, the allocator and jsoncpp warm),
// then the peak of one query with a 4 MiB reply above the resident size just before it.
int memoryChild(const QString& smallClient, const QString& largeClient)
{
    // Only KovaraAC is installed, which matches the first module in largeReply.
    const QVector<ModuleVersion> local = installedModules({"KovaraAC"});
    {
        // The warm-up engine lives in its own scope, so its one-time costs are paid and its
        // objects destroyed before the peak is reset and the idle size read.
        BenchEngine warm(smallClient);
        QVector<ModuleVersion> need;
        QVector<ModuleVersion> offered;
        warm.getUpdateModuleVersion(local, need, offered);
    }
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing "5" to clear_refs resets the peak resident size (VmHWM) to the current
    // one. Without that reset the peak could predate the query, so the child stops instead.
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
        std::printf("peak memory: /proc/self/clear_refs cannot reset the peak here\n");
        return 1;
    }
    clear.close();
    // The idle size is read right after the reset, so peak minus idle is the growth during the
    // large query alone.
    const qint64 idle = statusKiB("VmRSS:");
    BenchEngine engine(largeClient);
    QVector<ModuleVersion> need;
    QVector<ModuleVersion> offered;
    const UpgradeOpError code = engine.getUpdateModuleVersion(local, need, offered);
    const qint64 peak = statusKiB("VmHWM:");
    // The module count and code are printed so that a failed query shows rather than passing as a
    // small memory figure.
    std::printf("peak memory of a query with a 4 MiB reply (%d modules, code %d): %.1f MiB above idle (%.1f MiB)\n",
                int(offered.size()), int(code), double(peak - idle) / 1024.0, double(idle) / 1024.0);
    return 0;
}

// Runs the measurement in a fresh copy of this program, started with --memory-child, so the
// allocations of the first figure do not raise the peak. The child inherits KOVARA_ATTRIBUTE_KEY
// and prints to this program's output. It has up to 120 s, and both servers are stopped
// afterwards.
void memoryOfALargeReply(const QString& dir)
{
    QProcess small;
    QProcess large;
    const int smallPort = startServerProcess(small, dir, QStringLiteral("small"), largeReply(4 * 1024));
    const int largePort = startServerProcess(large, dir, QStringLiteral("large"), largeReply(4 * 1024 * 1024));
    const QString smallClient = dir + QStringLiteral("/small");
    const QString largeClient = dir + QStringLiteral("/large");
    writeCluster(smallClient, QStringLiteral("127.0.0.1:%1").arg(smallPort));
    writeCluster(largeClient, QStringLiteral("127.0.0.1:%1").arg(largePort));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-child"), smallClient, largeClient});
    child.waitForFinished(120000);
    for (QProcess* server : {&small, &large}) {
        server->terminate();
        server->waitForFinished(5000);
    }
}

void nginxUnderLoad(const QString& dir, int seconds)
{
    // wrk is looked up on PATH; without it or nginx this figure is skipped with a message.
    const QString wrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
    if (wrk.isEmpty() || kovara::tools::NginxFeedServer::program().isEmpty()) {
        std::printf("nginx under load: wrk or nginx is not installed (scripts/deps.sh)\n");
        return;
    }
    // A feed of the four modules, each with a small package.
    const QString packages = dir + QStringLiteral("/feed-packages");
    QDir().mkpath(packages);
    kovara::tools::ReleaseDescription description;
    for (const char* id : {"KovaraAC", "Davrune", "Tamsic", "Upgrade"}) {
        const QString file = packages + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".7z");
        QFile package(file);
        package.open(QIODevice::WriteOnly);
        package.write(QByteArray(64 * 1024, 'p'));
        package.close();
        // Each entry gives id, version 2.0, release date 20270301, notes and the package file, the
        // same fields as the feed built in main.
        description.modules.append({QLatin1String(id), QStringLiteral("2.0"), 20270301, QStringLiteral("notes"), file});
    }
    const KeyPair keys = makeKeyPair(dir);
    QString error;
    const QString feed = dir + QStringLiteral("/feed");
    if (!kovara::tools::writeReleaseFeed(description, keys.privatePem, feed, QString(),
                                         QDateTime::currentDateTimeUtc(), error)) {
        std::printf("nginx under load: %s\n", qPrintable(error));
        return;
    }
    const QString cert = dir + QStringLiteral("/server.pem");
    const QString certKey = dir + QStringLiteral("/server.key");
    makeCertificate(cert, certKey);
    kovara::tools::NginxFeedServer nginx;
    if (!nginx.start(feed, QStringLiteral("/api/upgrade/version"), cert, certKey, error)) {
        std::printf("nginx under load: %s\n", qPrintable(error));
        return;
    }
    QProcess load;
    load.setProcessChannelMode(QProcess::MergedChannels);
    // Two threads hold 200 connections for `seconds`. --latency makes wrk print the percentile
    // table that the p99 pattern reads. Each request carries the header and hits a path under the
    // location nginx serves.
    load.start(wrk, {QStringLiteral("-t2"), QStringLiteral("-c200"), QStringLiteral("-d%1s").arg(seconds),
                     QStringLiteral("--latency"), QStringLiteral("-H"),
                     QStringLiteral("token: 0123456789abcdef0123456789abcdef"),
                     QStringLiteral("https://%1/api/upgrade/version/-4611686018427387904").arg(nginx.address())});
    // Waits a minute beyond the run itself.
    load.waitForFinished((seconds + 60) * 1000);
    const QString output = QString::fromUtf8(load.readAll());
    // An absent match yields an empty string and is printed as such, except the non-2xx count,
    // which prints 0 when its line does not appear.
    const QString rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output).captured(1);
    const QString p99 = QRegularExpression(QStringLiteral("\\n\\s+99%\\s+(\\S+)")).match(output).captured(1);
    const QString errors = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(output).captured(1);
    std::printf("nginx serving the feed's reply over HTTPS, 200 connections, %d s (wrk -t2): %s requests/s, p99 %s, "
                "non-2xx %s\n",
                seconds, qPrintable(rate), qPrintable(p99), qPrintable(errors.isEmpty() ? QStringLiteral("0") : errors));
}

}  // namespace

int main(int argc, char* argv[])
{
    // The dialog is drawn without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Exactly four arguments in the --memory-child form means this process is the child started by
    // memoryOfALargeReply.
    if (argc == 4 && QByteArray(argv[1]) == "--memory-child") {
        if (!qEnvironmentVariableIsSet("KOVARA_BENCH_VERBOSE"))
            qInstallMessageHandler(quiet);
        return memoryChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    // An argument that is not a number reads as 0.
    const int queries = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 10;
    // A random attribute key for the cluster files; the memory child inherits it.
    qputenv("KOVARA_ATTRIBUTE_KEY", QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0').repeated(4));
    // Removes the variable named by ReleaseKeys::keyVariable from this process and from the child
    // it starts.
    qunsetenv(kovara::upgrade::ReleaseKeys::keyVariable);
    qInstallMessageHandler(quiet);
    // Created under the system temporary folder and removed with everything in it when main
    // returns.
    QTemporaryDir dir;
    const QString packages = dir.filePath(QStringLiteral("packages"));
    QDir().mkpath(packages);
    // Each QFile closes as it leaves the loop body, so the 256 KiB packages are complete before
    // the feed is written.
    for (const char* id : {"KovaraAC", "Davrune", "Tamsic", "Upgrade"}) {
        QFile package(packages + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".7z"));
        package.open(QIODevice::WriteOnly);
        package.write(QByteArray(256 * 1024, 'p'));
    }
    const KeyPair keys = makeKeyPair(dir.path());

    // 1. Signed against unsigned: the same feed, once as kovara-release signed it and
    // once with its release documents taken out, each against a client folder of its own.
    kovara::tools::ReleaseDescription description;
    for (const char* id : {"KovaraAC", "Davrune", "Tamsic", "Upgrade"})
        description.modules.append({QLatin1String(id), QStringLiteral("2.0"), 20270301, QStringLiteral("notes"),
                                    packages + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".7z")});
    QString error;
    const QString feed = dir.filePath(QStringLiteral("check-feed"));
    if (!kovara::tools::writeReleaseFeed(description, keys.privatePem, feed, QString(),
                                         QDateTime::currentDateTimeUtc(), error)) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    // The unsigned feed is the signed reply with Release and Signature taken out of each module
    // and everything else unchanged. The two then differ only in signing, written to a reply file
    // in a folder of its own.
    QFile feedReply(kovara::tools::feedReplyFile(feed));
    feedReply.open(QIODevice::ReadOnly);
    QJsonObject root = QJsonDocument::fromJson(feedReply.readAll()).object();
    QJsonObject value = root.value(QStringLiteral("value")).toObject();
    QJsonArray unsignedModules;
    for (const QJsonValue& module : value.value(QStringLiteral("upgrade")).toArray()) {
        QJsonObject object = module.toObject();
        object.remove(QStringLiteral("Release"));
        object.remove(QStringLiteral("Signature"));
        unsignedModules.append(object);
    }
    value.insert(QStringLiteral("upgrade"), unsignedModules);
    root.insert(QStringLiteral("value"), value);
    const QString unsignedFeed = dir.filePath(QStringLiteral("check-feed-unsigned"));
    QDir().mkpath(unsignedFeed);
    QFile unsignedReply(kovara::tools::feedReplyFile(unsignedFeed));
    unsignedReply.open(QIODevice::WriteOnly);
    unsignedReply.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    unsignedReply.close();
    {
        // The in-process servers live only in this block and stop before the HTTPS comparison.
        std::unique_ptr<kovara::tools::UpgradeServer> servers[2];
        QString clients[2];
        for (int isSigned = 0; isSigned < 2; ++isSigned) {
            kovara::tools::UpgradeServerOptions options;
            options.key = kAccessKey;
            options.feedDir = isSigned ? feed : unsignedFeed;
            servers[isSigned] = std::make_unique<kovara::tools::UpgradeServer>(options);
            servers[isSigned]->start();
            clients[isSigned] = dir.filePath(isSigned ? QStringLiteral("signed") : QStringLiteral("unsigned"));
            // The default server name "test", hence plain HTTP.
            writeCluster(clients[isSigned], QString::fromStdString(servers[isSigned]->address()));
            writeCatalogue(clients[isSigned]);
            // Only the signed client gets a public key file.
            if (isSigned) {
                QFile key(kovara::upgrade::ReleaseKeys::keyFile(clients[isSigned]));
                key.open(QIODevice::WriteOnly);
                key.write(keys.publicPem);
            }
        }
        double medians[2] = {0, 0};
        // medians is overwritten by each comparison, and nothing is printed when a comparison
        // fails.
        if (compareInTurn(engineCheck(clients), queries, medians))
            printComparison("check to offer, 4 modules, plain HTTP on loopback, the engine", queries, medians);
        if (compareInTurn(dialogCheck(clients), queries, medians))
            printComparison("  from the dialog's check to the offer drawn", queries, medians);
    }

    // The same over HTTPS, the scheme of every server not named "test" or "inter",
    // from nginx serving each feed as it stands.
    if (!kovara::tools::NginxFeedServer::program().isEmpty()) {
        const QString cert = dir.filePath(QStringLiteral("check-server.pem"));
        const QString certKey = dir.filePath(QStringLiteral("check-server.key"));
        makeCertificate(cert, certKey);
        // Makes the client trust the self-signed certificate; set before the engines and dialogs
        // of this block are created.
        qputenv("KOVARA_CA_BUNDLE", QFile::encodeName(cert));
        std::unique_ptr<kovara::tools::NginxFeedServer> servers[2];
        QString clients[2];
        bool started = true;
        // Stops at the first server that fails to start; `started` then skips both comparisons.
        for (int isSigned = 0; isSigned < 2 && started; ++isSigned) {
            servers[isSigned] = std::make_unique<kovara::tools::NginxFeedServer>();
            started = servers[isSigned]->start(isSigned ? feed : unsignedFeed, QStringLiteral("/api/upgrade/version"),
                                               cert, certKey, error);
            if (!started) {
                std::printf("check to offer over HTTPS: %s\n", qPrintable(error));
                break;
            }
            clients[isSigned] = dir.filePath(isSigned ? QStringLiteral("signed-https") : QStringLiteral("unsigned-https"));
            // The name "main" makes the client use HTTPS.
            writeCluster(clients[isSigned], servers[isSigned]->address(), QStringLiteral("main"));
            writeCatalogue(clients[isSigned]);
            if (isSigned) {
                QFile key(kovara::upgrade::ReleaseKeys::keyFile(clients[isSigned]));
                key.open(QIODevice::WriteOnly);
                key.write(keys.publicPem);
            }
        }
        double medians[2] = {0, 0};
        if (started && compareInTurn(engineCheck(clients), queries, medians))
            printComparison("check to offer, 4 modules, HTTPS from nginx, the engine", queries, medians);
        if (started && compareInTurn(dialogCheck(clients), queries, medians))
            printComparison("  from the dialog's check to the offer drawn", queries, medians);
    }
    {
        // Where the difference goes: the key file read and the four signatures checked.
        const QString client = dir.filePath(QStringLiteral("signed"));
        // The first module's release document from the signed feed, as UTF-8 bytes.
        const QByteArray release = QJsonDocument::fromJson([&] {
                                       QFile f(kovara::tools::feedReplyFile(feed));
                                       f.open(QIODevice::ReadOnly);
                                       return f.readAll();
                                   }())
                                       .object()
                                       .value(QStringLiteral("value"))
                                       .toObject()
                                       .value(QStringLiteral("upgrade"))
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value(QStringLiteral("Release"))
                                       .toString()
                                       .toUtf8();
        // Signs the document afresh, so verify has a matching signature without depending on the
        // form of the feed's Signature field.
        const QString signature = kovara::tools::signBase64(keys.privatePem, release);
        QElapsedTimer clock;
        clock.start();
        // A new key ring loads the file on every pass, as each check does. For example, 300 passes
        // in 6,000,000 ns give 6e6 / 1e3 / 300 = 20 µs each.
        for (int i = 0; i < queries; ++i) {
            kovara::upgrade::ReleaseKeys ring;
            ring.loadConfiguredKeys(kovara::upgrade::ReleaseKeys::keyFile(client));
        }
        const double load = double(clock.nsecsElapsed()) / 1e3 / queries;
        kovara::upgrade::ReleaseKeys ring;
        ring.loadConfiguredKeys(kovara::upgrade::ReleaseKeys::keyFile(client));
        clock.restart();
        // Times verification alone against one loaded ring; the result of each call is not used.
        for (int i = 0; i < queries; ++i)
            ring.verify(release, signature);
        const double verify = double(clock.nsecsElapsed()) / 1e3 / queries;
        clock.restart();
        // Also timed per call, the third share printed below.
        for (int i = 0; i < queries; ++i)
            kovara::upgrade::configuredReleaseChannel(client);
        std::printf("  of which: reading the key file %.1f us, one signature check %.1f us, the channel %.1f us\n",
                    load, verify, double(clock.nsecsElapsed()) / 1e3 / queries);
    }

    // 2. Peak memory of a 4 MiB reply.
    memoryOfALargeReply(dir.path());

    // 3. nginx under load.
    nginxUnderLoad(dir.path(), seconds);
    return 0;
}
