// What the device manager costs on a large site file: the time of a Load, the heap
// it keeps afterwards (the site's records and objects), and the peak it needs while
// reading, on the generated site of bench_client_start. Each round loads the file
// into a fresh manager; the peak is the process's resident high-water mark, reset
// before each load, above what the process held before it.
//
// Options as bench_client_start's.
//
//   bench_site_load [--devices N] [--long-names] [--long-channel-names] [--name-length L] [--rounds R]

#include "bench/common/BenchStats.h"
#include "bench/host/GeneratedSite.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <vector>

#include <malloc.h>

namespace {

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
double StatusMiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void ResetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double HeapMiB()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1048576;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    kovara::bench::SiteShape shape;
    int rounds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (kovara::bench::TakeSiteOption(args, i, shape))
            continue;
        if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = qMax(1, args[++i].toInt());
        else {
            out << "usage: bench_site_load [--devices N] [--long-names] [--long-channel-names] [--name-length L] [--rounds R]\n";
            return 2;
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Site.json"));
    {
        const QByteArray site = kovara::bench::GeneratedSiteJson(shape);
        QFile file(path);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(site) != site.size()) {
            out << "bench: the site file could not be written\n";
            return 1;
        }
        out << "Site: " << shape.iDevices << " controllers, " << shape.iDevices * 8 << " channels, names "
            << (shape.bLongNames || shape.bLongChannelNames ? "of " + QString::number(shape.iLongName) + " characters" : QStringLiteral("short"))
            << (shape.bLongChannelNames ? (shape.bLongNames ? " (controllers and channels)" : " (channels)") : "") << "; site file "
            << QString::number(site.size() / 1048576.0, 'f', 1) << " MiB\n";
    }
    // Warnings about left-out entries are part of a load's cost but not of its figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

    std::vector<double> times, kept, peaks;
    bool loaded = false;
    size_t devices = 0;
    for (int round = 0; round < rounds; ++round) {
        const double heapBefore = HeapMiB();
        const double rssBefore = StatusMiB("VmRSS");
        ResetPeak();
        auto manager = std::make_unique<SKVRLogic::SiteDeviceManager>();
        QElapsedTimer timer;
        timer.start();
        loaded = manager->Load(path);
        times.push_back(timer.nsecsElapsed() / 1e6);
        peaks.push_back(StatusMiB("VmHWM") - rssBefore);
        kept.push_back(HeapMiB() - heapBefore);
        devices = manager->GetDeviceIds().size();
        if (round + 1 == rounds && !manager->LastProblemText().isEmpty())
            out << "notice: " << manager->LastProblemText().left(300) << "\n";
    }
    out << "Load: " << (loaded ? "taken" : "refused") << ", " << devices << " devices; median "
        << QString::number(kovara::bench::median(times), 'f', 0) << " ms\n";
    out << "heap kept after the load: median " << QString::number(kovara::bench::median(kept), 'f', 1)
        << " MiB; peak during the load above the start: median "
        << QString::number(kovara::bench::median(peaks), 'f', 1) << " MiB\n";
    return 0;
}
