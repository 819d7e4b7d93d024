// Download throughput and memory of CTorvianHttp against the curl command line
// (the same libcurl), from nginx on a loopback port.
//
// Run by hand (it is not a CTest test):
//   KOVARA_BUILD_DIR=build-http scripts/build.sh --target bench_http_download
//   build-http/bench/http/bench_http_download [size-in-MiB=1024] [runs=5]
//
// It writes a file of the given size to /dev/shm, serves it with nginx (sendfile,
// one worker, 127.0.0.1 on a free port), and times, several runs each, with medians:
//   - CTorvianHttp::sc_get into a file on /dev/shm and curl -o into a file there;
//   - CTorvianHttp::sc_get into a callback that drops the data and curl -o /dev/null.
// Each CTorvianHttp run is a child process of this program, so its peak resident
// set (VmHWM) is its own. nginx is taken from PATH or /usr/sbin; when it is missing,
// Debian's package is fetched with `apt-get download nginx` and unpacked (dpkg-deb -x)
// below /tmp/kovara-bench-nginx, where it stays for later runs: nothing is installed
// and no service is started. The data file and nginx's prefix are removed at the end.

#include "bench/common/BenchStats.h"

#include "host/http/TorvianHttp.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct RunResult
{
    double seconds = 0;
    qint64 bytes = 0;
    qint64 peakRssKiB = 0;
};

qint64 peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

size_t dropData(void*, size_t size, size_t count, void* user)
{
    *static_cast<qint64*>(user) += qint64(size * count);
    return size * count;
}

// The measured download, in its own process: prints seconds, bytes and peak RSS.
int worker(const QString& mode, const QString& url, const QString& output)
{
    CTorvianHttp http;
    qint64 received = 0;
    const QByteArray address = url.toUtf8();
    QElapsedTimer clock;
    clock.start();
    CURLcode code = CURLE_OK;
    if (mode == QLatin1String("file")) {
        QFile::remove(output);
        code = http.sc_get(address.constData(), output.toStdWString().c_str());
        received = QFileInfo(output).size();
    } else {
        http.sc_setGetCallback(&dropData, &received);
        code = http.sc_get(address.constData(), static_cast<const wchar_t*>(nullptr));
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("%d %.6f %lld %lld\n", int(code), seconds, static_cast<long long>(received),
                static_cast<long long>(peakRssKiB()));
    return code == CURLE_OK ? 0 : 1;
}

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QString findNginx()
{
    QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                                   {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    if (!found.isEmpty())
        return found;
    const QString cache = QStringLiteral("/tmp/kovara-bench-nginx");
    const QString unpacked = cache + QStringLiteral("/root/usr/sbin/nginx");
    if (QFile::exists(unpacked))
        return unpacked;
    QDir().mkpath(cache);
    QProcess download;
    download.setWorkingDirectory(cache);
    download.start(QStringLiteral("apt-get"), {QStringLiteral("download"), QStringLiteral("nginx")});
    download.waitForFinished(300000);
    const QStringList debs = QDir(cache).entryList({QStringLiteral("nginx_*.deb")});
    if (debs.isEmpty())
        return QString();
    QProcess::execute(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), cache + QLatin1Char('/') + debs.first(),
                                                   cache + QStringLiteral("/root")});
    return QFile::exists(unpacked) ? unpacked : QString();
}

bool writeDataFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 7 + i / 251) & 0xFF);
    for (qint64 written = 0; written < size; written += block.size()) {
        if (file.write(block.constData(), qMin<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return true;
}

RunResult runWorker(const QString& mode, const QString& url, const QString& output)
{
    // Timed from here, process start included, the same way as the curl runs.
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--worker"), mode, url, output});
    child.waitForFinished(-1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    RunResult result;
    if (fields.size() != 4 || fields[0] != "0")
        QTextStream(stderr) << "run failed: " << fields.join(' ') << child.readAllStandardError() << '\n';
    if (fields.size() == 4 && fields[0] == "0") {
        result.seconds = seconds;
        result.bytes = fields[2].toLongLong();
        result.peakRssKiB = fields[3].toLongLong();
    }
    return result;
}

// output is a file below the benchmark's own directory, or empty for curl -o /dev/null.
RunResult runCurl(const QString& url, const QString& output)
{
    const bool discard = output.isEmpty();
    if (!discard)
        QFile::remove(output);
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sf"), QStringLiteral("-o"), discard ? QStringLiteral("/dev/null") : output, url});
    curl.waitForFinished(-1);
    RunResult result;
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    if (curl.exitCode() != 0)
        QTextStream(stderr) << "curl failed: " << curl.exitCode() << '\n';
    result.bytes = discard ? -1 : QFileInfo(output).size();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--worker")
        return worker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));

    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const qint64 sizeMiB = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    const qint64 size = sizeMiB << 20;

    const QString nginx = findNginx();
    if (nginx.isEmpty()) {
        out << "nginx not found and could not be fetched with apt-get download\n";
        return 1;
    }
    QTemporaryDir shm(QStringLiteral("/dev/shm/kovara-bench-XXXXXX"));
    QTemporaryDir prefix;
    if (!shm.isValid() || !prefix.isValid() || !writeDataFile(shm.filePath(QStringLiteral("data.bin")), size)) {
        out << "cannot prepare the data file in /dev/shm\n";
        return 1;
    }
    // nginx's worker runs as an unprivileged user: it must be able to read the file.
    QFile::setPermissions(shm.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const int port = freeLoopbackPort();
    const QString config = prefix.filePath(QStringLiteral("nginx.conf"));
    {
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        QTextStream conf(&file);
        conf << "worker_processes 1;\npid " << prefix.filePath(QStringLiteral("nginx.pid")) << ";\n"
             << "error_log " << prefix.filePath(QStringLiteral("error.log")) << ";\n"
             << "events { worker_connections 64; }\n"
             << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n"
             << "  default_type application/octet-stream;\n"
             << "  client_body_temp_path " << prefix.path() << "/body;\n"
             << "  proxy_temp_path " << prefix.path() << "/proxy;\n"
             << "  fastcgi_temp_path " << prefix.path() << "/fastcgi;\n"
             << "  uwsgi_temp_path " << prefix.path() << "/uwsgi;\n"
             << "  scgi_temp_path " << prefix.path() << "/scgi;\n"
             << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << shm.path() << ";\n  }\n}\n";
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedChannels);
    server.start(nginx, {QStringLiteral("-p"), prefix.path(), QStringLiteral("-c"), config, QStringLiteral("-g"),
                         QStringLiteral("daemon off;")});
    if (!server.waitForStarted()) {
        out << "nginx did not start\n";
        return 1;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/data.bin").arg(port);
    // Wait until nginx answers.
    const QStringList probe = {QStringLiteral("-sf"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                               QStringLiteral("-r"), QStringLiteral("0-0"), url};
    for (int i = 0; i < 100 && QProcess::execute(QStringLiteral("curl"), probe) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const QString fileOut = shm.filePath(QStringLiteral("out.bin"));
    std::vector<double> ourFile, ourCallback, curlFile, curlNull;
    qint64 peakFile = 0;
    qint64 peakCallback = 0;
    bool complete = true;
    for (int run = 0; run < runs; ++run) {
        RunResult result = runWorker(QStringLiteral("file"), url, fileOut);
        complete = complete && result.bytes == size;
        ourFile.push_back(result.seconds);
        peakFile = qMax(peakFile, result.peakRssKiB);
        result = runCurl(url, fileOut);
        complete = complete && result.bytes == size;
        curlFile.push_back(result.seconds);
        result = runWorker(QStringLiteral("callback"), url, QString());
        complete = complete && result.bytes == size;
        ourCallback.push_back(result.seconds);
        peakCallback = qMax(peakCallback, result.peakRssKiB);
        curlNull.push_back(runCurl(url, QString()).seconds);
    }
    QFile::remove(fileOut);
    server.terminate();
    server.waitForFinished();

    auto rate = [size](double seconds) { return seconds > 0 ? double(size) / seconds / 1e6 : 0.0; };
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "file size " << sizeMiB << " MiB, " << runs << " runs, medians, MB/s = 10^6 bytes/s\n";
    out << "into a file:     CTorvianHttp " << rate(kovara::bench::median(ourFile)) << "  curl " << rate(kovara::bench::median(curlFile))
        << "  ratio " << QString::number(kovara::bench::median(curlFile) / kovara::bench::median(ourFile), 'f', 2) << '\n';
    out << "into a callback: CTorvianHttp " << rate(kovara::bench::median(ourCallback)) << "  curl -o /dev/null "
        << rate(kovara::bench::median(curlNull)) << "  ratio " << QString::number(kovara::bench::median(curlNull) / kovara::bench::median(ourCallback), 'f', 2)
        << '\n';
    out << "peak RSS (VmHWM): file " << peakFile / 1024.0 << " MiB, callback " << peakCallback / 1024.0 << " MiB\n";
    out << (complete ? "all downloads complete\n" : "SOME DOWNLOADS WERE INCOMPLETE\n");
    return complete ? 0 : 1;
}
