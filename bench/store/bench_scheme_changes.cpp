// What a save of one changed scheme costs in a large store, now that a save
// writes only what changed: a store of 200,000 schemes (every fourth armed, each
// with a week of working hours and an alarm output) on a fresh SQLite file, then
//   one-scheme save   SaveSchemeChanges of one changed scheme, with its
//                     revision check, in its own transaction
//   changes query     ReadSchemeChanges when another client saved one scheme
//   nothing new       ReadSchemeChanges when nothing changed (the page's poll)
//   load              LoadStoredSchemes of the whole store, with revisions
// Target: the one-scheme save <= 100 ms.
//
//   bench_scheme_changes [schemes=200000] [runs=20]

#include "bench/common/BenchStats.h"
#include "bench/common/StoreSchemes.h"
#include "schemes/model/EventSource.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include <lxl/DPrintLog.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

using kovara::bench::StoreScheme;
using kovara::bench::StoreSchemeKey;

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void Report(QTextStream& out, const char* what, std::vector<double> samples, double target = 0)
{
    out << QString::asprintf("%-18s median %8.2f ms, worst %8.2f ms (%zu runs)", what,
                             kovara::bench::median(samples),
                             *std::max_element(samples.begin(), samples.end()), samples.size());
    if (target > 0)
        out << QString::asprintf(", target %.0f ms%s", target,
                                 kovara::bench::median(samples) <= target ? "" : "  MISSED");
    out << "\n";
    out.flush();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int schemes = argc > 1 ? std::max(100, atoi(argv[1])) : 200000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    QTextStream out(stdout);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    lxl::DPrintLog::instance()->SetLogFilePath(dir.filePath(QStringLiteral("lxl.log")));
    const QString path = dir.filePath(QStringLiteral("AlarmScheme.db"));

    AlarmSchemeMap map;
    for (int i = 0; i < schemes; ++i)
        map.insert(StoreSchemeKey(i), StoreScheme(i));
    QElapsedTimer timer;
    timer.start();
    AlarmSchemeDatabaseParser store(path);
    AlarmSchemeDatabaseParser other(path);
    if (store.SaveAlarmSchemes(map) != 0) {
        out << "bench: the store could not be filled\n";
        return 1;
    }
    out << "store of " << map.size() << " schemes filled in " << QString::number(Ms(timer) / 1000, 'f', 1)
        << " s (whole-map save)\n";

    std::vector<double> loads;
    StoredSchemes read;
    for (int run = 0; run < std::min(runs, 3); ++run) {
        timer.restart();
        if (store.LoadStoredSchemes(&read) != 0)
            return 1;
        loads.push_back(Ms(timer));
    }

    std::vector<double> saves;
    std::vector<double> queries;
    std::vector<double> idle;
    for (int run = 0; run < runs; ++run) {
        const AlarmSchemeKey key = StoreSchemeKey(run * 7919 % schemes);
        AlarmInfo changed = *read.schemes.value(key).record;
        changed.bOpen = !changed.bOpen;
        SchemeSaveRequest request;
        request.writes << SchemeWrite{key, std::make_shared<const AlarmInfo>(changed),
                                      read.schemes.value(key).revision};
        SchemeSaveResult result;
        timer.restart();
        if (store.SaveSchemeChanges(request, &result) != SchemeSaveDone)
            return 1;
        saves.push_back(Ms(timer));
        read.schemes[key] = StoredScheme{request.writes.first().record, result.revision};

        // The other client learns of it.
        StoredSchemes changes;
        timer.restart();
        other.ReadSchemeChanges(result.revision - 1, &changes);
        queries.push_back(Ms(timer));
        timer.restart();
        other.ReadSchemeChanges(result.revision, &changes);
        idle.push_back(Ms(timer));
    }
    Report(out, "one-scheme save", saves, 100);
    Report(out, "changes query", queries);
    Report(out, "nothing new", idle);
    Report(out, "load", loads);
    return 0;
}
