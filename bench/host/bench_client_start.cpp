// Client start on a large site: the time from starting the real KovaraAC to the
// first paint of its main window with the event page, and the client's peak
// memory, on a generated site of N door controllers (4 doors, 2 alarm inputs and 2
// alarm outputs each, every tenth offline). The built application folder is copied
// to a temporary folder with the site written as its Conf/System/Site.json; the
// client runs offscreen, told by KOVARA_QUIT_WHEN_SHOWN to print "shown <ms>
// <peak KiB>" and end once its window is painted. Medians and worst of the rounds.
//
//   bench_client_start [--devices N] [--long-names] [--long-channel-names] [--name-length L]
//                      [--rounds R] [--data DIR] [--app DIR]
//
// --long-names gives each controller a 3,000-character name; --long-channel-names
// gives every channel one; --name-length L makes those names L characters long. --data DIR starts the client on the scheme store in
// DIR (for instance one kept by bench_scheme_page --store DIR); by default it
// starts on an empty store of its own. --app DIR starts the client of another
// built application folder (by default this build's), to compare two builds.

#include "bench/common/BenchStats.h"
#include "bench/host/GeneratedSite.h"

#include <KovaraAC/AppFolder.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr double kTargetSeconds = 2.0;
constexpr double kTargetMiB = 400;
constexpr int kTimeoutMs = 180000;

// The built application folder, without what a run leaves behind.
bool CopyApplication(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = QDir(from).relativeFilePath(source);
        if (relative.endsWith(QLatin1String(".log")) || source == kovara::appfolder::siteFile(from) ||
            source.startsWith(kovara::appfolder::databaseDir(from) + QLatin1Char('/')) ||
            source.startsWith(kovara::appfolder::tmpDir(from) + QLatin1Char('/')))
            continue;
        const QString target = to + QLatin1Char('/') + relative;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
        QFile::setPermissions(target, QFile::permissions(source));
    }
    return true;
}

struct Run
{
    bool ok = false;
    double seconds = 0;     // start to the "shown" line
    double shownMs = 0;     // what the client reported: its main form's part
    double peakMiB = 0;     // the client's peak resident memory
    double reportedPeakMiB = 0;  // the same, as the client told it at its first paint
    QString failure;
};

Run StartOnce(const QString& program, const QString& dataDir)
{
    Run run;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string key = text.substr(0, text.find('='));
        if (key != "QT_QPA_PLATFORM" && key != "KOVARA_SITE" && key != "KOVARA_DATA_DIR"
            && key != "KOVARA_QUIT_WHEN_SHOWN")
            environment.push_back(text);
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("KOVARA_QUIT_WHEN_SHOWN=1");
    environment.push_back("KOVARA_DATA_DIR=" + dataDir.toStdString());
    std::vector<char*> envp;
    for (std::string& text : environment)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        run.failure = QStringLiteral("no pipe");
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string path = program.toStdString();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        run.failure = QStringLiteral("could not start %1").arg(program);
        return run;
    }

    // Read until the "shown" line, the end of the output, or the time-out.
    QByteArray output;
    bool shown = false;
    while (!shown) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - started).count();
        pollfd fd{out[0], POLLIN, 0};
        if (waited > kTimeoutMs || ::poll(&fd, 1, int(kTimeoutMs - waited)) <= 0) {
            ::kill(pid, SIGKILL);
            run.failure = QStringLiteral("no first paint within %1 s").arg(kTimeoutMs / 1000);
            break;
        }
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            run.failure = QStringLiteral("ended without a first paint");
            break;
        }
        output.append(buffer, int(got));
        const int line = output.indexOf("shown ");
        if (line >= 0 && output.indexOf('\n', line) > line) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const QList<QByteArray> fields =
                output.mid(line + 6, output.indexOf('\n', line) - line - 6).trimmed().split(' ');
            run.shownMs = fields.value(0).toDouble();
            run.reportedPeakMiB = fields.value(1).toDouble() / 1024;
            shown = true;
        }
    }
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) {
        run.failure = QStringLiteral("lost the client");
        return run;
    }
    // The kernel's figure for a child counts what this process held when it
    // started it: the client's own figure is preferred where it gives one.
    run.peakMiB = run.reportedPeakMiB > 0 ? run.reportedPeakMiB : usage.ru_maxrss / 1024.0;
    if (shown && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        run.failure = QStringLiteral("the client ended with status %1").arg(status);
    run.ok = shown && run.failure.isEmpty();
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    kovara::bench::SiteShape shape;
    int rounds = 5;
    QString dataDir;
    QString builtApp = QStringLiteral(KOVARA_BENCH_APP_DIR);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (kovara::bench::TakeSiteOption(args, i, shape))
            continue;
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = qMax(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--app") && i + 1 < args.size())
            builtApp = QDir(args[++i]).absolutePath();
        else if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            dataDir = QDir(args[++i]).absolutePath();
        else {
            out << "usage: bench_client_start [--devices N] [--long-names] [--long-channel-names] [--name-length L]"
                   " [--rounds R] [--data DIR] [--app DIR]\n";
            return 2;
        }
    }

    QTemporaryDir root;
    const QString appDir = root.path() + QStringLiteral("/app");
    if (!root.isValid() || !CopyApplication(builtApp, appDir)) {
        out << "bench: the application folder could not be copied\n";
        return 1;
    }
    qint64 siteBytes = 0;
    {
        const QByteArray site = kovara::bench::GeneratedSiteJson(shape);
        QDir().mkpath(kovara::appfolder::systemConfDir(appDir));
        QFile siteFile(kovara::appfolder::siteFile(appDir));
        if (!siteFile.open(QIODevice::WriteOnly) || siteFile.write(site) != site.size()) {
            out << "bench: the site file could not be written\n";
            return 1;
        }
        siteBytes = site.size();
    }
    if (dataDir.isEmpty())
        dataDir = root.path() + QStringLiteral("/data");

    out << "Site: " << shape.iDevices << " controllers (" << shape.iDevices * 4 << " doors, "
        << shape.iDevices * 2 << " alarm inputs, " << shape.iDevices * 2 << " alarm outputs), names "
        << (shape.bLongNames || shape.bLongChannelNames ? "of " + QString::number(shape.iLongName) + " characters" : QStringLiteral("short"))
        << (shape.bLongChannelNames ? (shape.bLongNames ? " (controllers and channels)" : " (channels)") : "") << "; site file "
        << QString::number(siteBytes / 1048576.0, 'f', 1) << " MiB\n";
    out.flush();

    std::vector<double> seconds, shownMs, peaks;
    for (int round = 0; round < rounds; ++round) {
        const Run run = StartOnce(appDir + QStringLiteral("/KovaraAC"), dataDir);
        if (!run.ok) {
            out << "bench: round " << round + 1 << ": " << run.failure << "\n";
            return 1;
        }
        seconds.push_back(run.seconds);
        shownMs.push_back(run.shownMs);
        peaks.push_back(run.peakMiB);
    }
    const auto worst = [](const std::vector<double>& values) {
        return *std::max_element(values.begin(), values.end());
    };
    out << "start to main window with the page: median " << QString::number(kovara::bench::median(seconds), 'f', 2)
        << " s, worst " << QString::number(worst(seconds), 'f', 2) << " s (target <= " << kTargetSeconds
        << " s); the main form's part: median " << QString::number(kovara::bench::median(shownMs), 'f', 0)
        << " ms\n";
    out << "peak memory of the client: median " << QString::number(kovara::bench::median(peaks), 'f', 0)
        << " MiB, worst " << QString::number(worst(peaks), 'f', 0) << " MiB (target <= " << kTargetMiB
        << " MiB)\n";
    out << "rounds: " << rounds << "\n";
    return 0;
}
