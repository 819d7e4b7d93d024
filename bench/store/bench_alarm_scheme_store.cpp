// Save and load times of the alarm scheme store for maps of 5,000, 10,000 and
// 20,000 schemes, each with 7 days of 2 periods, 2 alarm outputs, 1 door link and
// a 2x2 split, on a fresh SQLite file in a temporary folder.
//
// Run by hand (it is not a CTest test):
//   KOVARA_BUILD_DIR=build-core scripts/build.sh --target bench_alarm_scheme_store
//   build-core/bench/store/bench_alarm_scheme_store [runs=3]
//
// Per size it prints the median of the runs for: the first save into an empty
// store, a second save of the same map over it (what the page's Save does), and a
// load of the whole map; then how 20,000 compares with 10,000.

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/EventSource.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include <lxl/DPrintLog.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <vector>

#include <time.h>

namespace {

AlarmSchemeMap MakeMap(int iSchemes)
{
    AlarmSchemeMap map;
    for (int i = 0; i < iSchemes; ++i) {
        const int64_t device = 1000 + i / 8;
        AlarmInfo info;
        info.bOpen = (i % 3) != 0;
        info.bOpenSound = (i % 2) == 0;
        info.bSendEmail = (i % 5) == 0;
        for (int day = 0; day < 7; ++day)
            info.defenceTimes[size_t(day)] = {qMakePair(0, 28799 + day), qMakePair(36000, 86399)};
        for (int out = 0; out < 2; ++out) {
            AlarmOutLink link;
            link.strLinkAlarmID = EventSource::AlarmOutLinkId(device * 100 + 50 + out);
            link.Time = 20 + out;
            info.alarmOutLinks.append(link);
        }
        info.doorLinks.append(AlarmDoorLink{QString::number(device * 100 + 1), true});
        info.videoLink.SplitRow = 2;
        info.videoLink.SplitCloum = 2;
        info.videoLink.SplitCount = 4;
        const AlarmSchemeKey key(EventSource::DoorId(device, device * 100 + i % 8), 10 + i % 7);
        map.insert(key, info);
    }
    return map;
}

// CPU time of the process in ms: on a shared machine, wall time also counts the
// time other programs had the processor.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "cannot make a temporary folder\n";
        return 1;
    }
    // The migration's expected failure goes here rather than next to the program.
    lxl::DPrintLog::instance()->SetLogFilePath(dir.filePath(QStringLiteral("lxl.log")));

    std::map<int, double> loadMedians;
    std::map<int, double> saveMedians;
    out << "median of " << runs << " runs; wall ms (CPU ms)\n";
    out << "schemes      first save      second save             load   file MiB\n";
    for (int size : {5000, 10000, 20000}) {
        const AlarmSchemeMap map = MakeMap(size);
        std::vector<double> firstSaves, secondSaves, loads, firstCpu, secondCpu, loadCpu;
        qint64 fileBytes = 0;
        for (int run = 0; run < runs; ++run) {
            const QString path = dir.filePath(QStringLiteral("AlarmScheme-%1-%2.db").arg(size).arg(run));
            AlarmSchemeDatabaseParser store(path);
            QElapsedTimer timer;
            timer.start();
            double cpu = CpuMs();
            store.SaveAlarmSchemes(map);
            firstSaves.push_back(timer.nsecsElapsed() / 1e6);
            firstCpu.push_back(CpuMs() - cpu);
            timer.restart();
            cpu = CpuMs();
            store.SaveAlarmSchemes(map);
            secondSaves.push_back(timer.nsecsElapsed() / 1e6);
            secondCpu.push_back(CpuMs() - cpu);
            AlarmSchemeMap loaded;
            timer.restart();
            cpu = CpuMs();
            store.LoadAlarmSchemes(&loaded);
            loads.push_back(timer.nsecsElapsed() / 1e6);
            loadCpu.push_back(CpuMs() - cpu);
            if (loaded != map && run == 0) {
                // Loaded windows outside the layout read back zeroed; compare the rest.
                int differing = 0;
                for (auto it = map.cbegin(); it != map.cend(); ++it) {
                    AlarmInfo expected = it.value();
                    for (int w = 4; w < AlarmVideoLink::MaxWindows; ++w)
                        expected.videoLink.windows[size_t(w)] = AlarmSplitWindow{false, 0, 0, 0, 0, 0};
                    if (loaded.value(it.key()) != expected)
                        ++differing;
                }
                if (differing != 0 || loaded.size() != map.size())
                    out << "  warning: " << differing << " schemes did not read back as saved\n";
            }
            fileBytes = QFile(path).size();
            store.CloseDatabase();
            QFile::remove(path);
        }
        saveMedians[size] = Median(firstSaves);
        loadMedians[size] = Median(loads);
        out << QString::asprintf("%7d   %6.0f (%5.0f)   %6.0f (%5.0f)   %6.0f (%5.0f)   %8.1f\n", size,
                                 Median(firstSaves), Median(firstCpu), Median(secondSaves),
                                 Median(secondCpu), Median(loads), Median(loadCpu),
                                 fileBytes / 1048576.0);
        out.flush();
    }
    out << QString::asprintf("20,000 / 10,000: first save x%.2f, load x%.2f\n",
                             saveMedians[20000] / saveMedians[10000],
                             loadMedians[20000] / loadMedians[10000]);
    return 0;
}
