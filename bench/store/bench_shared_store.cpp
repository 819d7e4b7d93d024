// The shared store on PostgreSQL against the embedded SQLite store, on the same
// data: a PostgreSQL of the benchmark's own on loopback (fsync and synchronous
// commit on, as a site runs it) and a SQLite file in a temporary folder.
//   full save (new)      SaveAlarmSchemes of the whole map into an empty store
//   full save (changed)  SaveAlarmSchemes of the whole map, every scheme changed
//   load                 LoadStoredSchemes of the whole store, with revisions
//   one-scheme save      SaveSchemeChanges of one changed scheme, with its
//                        revision check and audit row, in its own transaction
//   clients              N clients (threads, each with its own connection) save
//                        schemes of doors of their own, one scheme a save, for a
//                        bounded time; then every scheme is read back: a scheme
//                        that does not hold its client's last save is an update
//                        lost (must be 0)
// for stores of 20,000 and 200,000 schemes (every fourth armed, each with a week
// of working hours and an alarm output). Targets on PostgreSQL: one-scheme save
// <= 50 ms, load of 200,000 <= 3 s.
//
//   bench_shared_store [--sizes 20000,200000] [--runs 20] [--clients 10] [--seconds 60]
//
// Run as root, the server runs as the "postgres" user (as the tests do).

#include "bench/common/BenchStats.h"
#include "bench/common/StoreSchemes.h"
#include "bench/common/PostgresServer.h"
#include "schemes/model/EventSource.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "schemes/store/PgSchemeStore.h"

#include <lxl/DPrintLog.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using kovara::bench::StoreScheme;
using kovara::bench::StoreSchemeKey;

using kovara::bench::PostgresServer;

// These are the defaults. ParseSettings overwrites only the options given.
struct Settings
{
    QList<int> sizes = {20000, 200000};
    int runs = 20;
    int clients = 10;
    int seconds = 60;
};

constexpr double kOneSaveTargetMs = 50;
constexpr double kLoadTargetMs = 3000;
// The load target applies only on PostgreSQL and only to sizes of at least this many schemes (see
// the load figure).
constexpr int kLoadTargetSchemes = 200000;

// Twenty schemes a controller: four doors, five events each.
int DoorOf(int i)
{
    // Each block of 20 consecutive indices spreads over four doors by i % 4. Example: i = 25 gives
    // 25 / 20 = 1, then 1 * 4 + 25 % 4 = 5.
    return i / 20 * 4 + i % 4;
}

// A record that tells which save wrote it: Sunday's period ends at a minute that
// counts the saves.
AlarmInfo Marked(AlarmInfo info, int mark)
{
    // The end minute runs from 1 to 1439, i.e. 60 to 86340 s. Example: mark 1 gives (0, 120). Only
    // index 0 of the week is replaced, so the rest of the record stays as given.
    info.defenceTimes[0] = {qMakePair(0, (1 + mark % 1439) * 60)};
    return info;
}

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void Line(QTextStream& out, const QString& text)
{
    out << text << "\n";
    out.flush();
}

// A target of 0 prints no target. MISSED is added when the median is above the target.
QString Figure(const char* what, std::vector<double> samples, double target = 0)
{
    const double median = kovara::bench::median(samples);
    QString text = QString::asprintf("  %-20s median %9.2f ms, worst %9.2f ms (%zu runs)", what, median,
                                     *std::max_element(samples.begin(), samples.end()), samples.size());
    if (target > 0)
        text += QString::asprintf(", target %.0f ms%s", target, median <= target ? "" : "  MISSED");
    return text;
}

// Formats one timing, with the same target rule as Figure.
QString Single(const char* what, double ms, double target = 0)
{
    QString text = QString::asprintf("  %-20s %9.2f ms", what, ms);
    if (target > 0)
        text += QString::asprintf(", target %.0f ms%s", target, ms <= target ? "" : "  MISSED");
    return text;
}

// One backend: how to open a store of it (one connection per call), its name.
template <typename Store>
struct Backend
{
    QString name;
    // Called with the size, so each size opens its own database or file. Each call opens a new
    // connection.
    std::function<std::unique_ptr<Store>(int size)> open;
};

std::unique_ptr<PgSchemeStore> OpenPg(const QString& conninfo)
{
    PgSchemeStore::Options options;
    // bListen is turned off for every store this benchmark opens.
    options.bListen = false;
    return std::make_unique<PgSchemeStore>(conninfo, QString(), options);
}

// The revision is the one the caller last saw; the store checks it for the write.
SchemeSaveRequest OneWrite(const AlarmSchemeKey& key, const AlarmInfo& record, int64_t revision,
                           const QString& who)
{
    SchemeSaveRequest request;
    request.operatorName = who;
    request.workstation = QStringLiteral("BENCH");
    request.writes << SchemeWrite{key, std::make_shared<const AlarmInfo>(record), revision};
    return request;
}

struct ClientFigures
{
    int64_t saves = 0;
    int64_t conflicts = 0;
    int64_t failures = 0;
    // Filled only in the total: the number of schemes that do not read back as their client's last
    // save, or -1 when the read-back load failed.
    int64_t lost = 0;
    double seconds = 0;
    std::vector<double> latencies;
};

// Each client saves, in turn, the schemes of the doors it owns (door % clients),
// until the time is up; then the store is read back against each client's last
// save of each scheme.
template <typename Store>
ClientFigures RunClients(const Backend<Store>& backend, int size, const StoredSchemes& start,
                         const Settings& settings)
{
    // mark stays -1 until a save of the scheme succeeds, and the read-back skips such schemes.
    struct Last
    {
        AlarmSchemeKey key;
        int mark = -1;
        int64_t revision = 0;
    };
    // Indices are split by door modulo clients, so each scheme belongs to exactly one client. The
    // caller only runs this with at least one client.
    std::vector<std::vector<int>> owned(size_t(settings.clients));
    for (int i = 0; i < size; ++i)
        owned[size_t(DoorOf(i) % settings.clients)].push_back(i);

    std::atomic<bool> stop{false};
    std::vector<ClientFigures> figures(size_t(settings.clients));
    std::vector<std::vector<Last>> lasts(size_t(settings.clients));
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int c = 0; c < settings.clients; ++c) {
        // Threads share by reference. Each writes only its own slots of figures and lasts, and
        // main reads them only after join, so no lock is needed.
        threads.emplace_back([&, c] {
            std::unique_ptr<Store> store = backend.open(size);
            const QString who = QStringLiteral("client%1").arg(c);
            std::vector<Last>& mine = lasts[size_t(c)];
            for (int i : owned[size_t(c)])
                mine.push_back(Last{StoreSchemeKey(i), -1, start.schemes.value(StoreSchemeKey(i)).revision});
            ClientFigures& figure = figures[size_t(c)];
            QElapsedTimer timer;
            // The relaxed load only ends the loop. join gives main the threads' results. A client
            // that owns no schemes exits at once.
            for (int64_t n = 0; !stop.load(std::memory_order_relaxed) && !mine.empty(); ++n) {
                // mine and owned[c] are filled in the same order, so the same slot names the same
                // scheme. mark is the pass number plus 1. Example: 3 owned schemes, n = 4 gives
                // slot 1 and mark 2.
                Last& last = mine[size_t(n % int64_t(mine.size()))];
                const int i = owned[size_t(c)][size_t(n % int64_t(mine.size()))];
                const int mark = int(n / int64_t(mine.size())) + 1;
                SchemeSaveResult result;
                timer.start();
                const int code = store->SaveSchemeChanges(OneWrite(last.key, Marked(StoreScheme(i), mark),
                                                                   last.revision, who),
                                                          &result);
                figure.latencies.push_back(Ms(timer));
                if (code == SchemeSaveDone) {
                    ++figure.saves;
                    last.mark = mark;
                    last.revision = result.revision;
                } else if (code == SchemeSaveConflict) {
                    ++figure.conflicts;
                    last.revision = result.conflicts.value(last.key).revision;
                } else {
                    ++figure.failures;
                }
            }
        });
    }
    // A save in flight finishes before its thread sees stop, so the measured seconds can exceed
    // the setting.
    std::this_thread::sleep_for(std::chrono::seconds(settings.seconds));
    stop = true;
    for (std::thread& thread : threads)
        thread.join();

    ClientFigures total;
    total.seconds = double(wall.nsecsElapsed()) / 1e9;
    for (const ClientFigures& figure : figures) {
        total.saves += figure.saves;
        total.conflicts += figure.conflicts;
        total.failures += figure.failures;
        total.latencies.insert(total.latencies.end(), figure.latencies.begin(), figure.latencies.end());
    }
    StoredSchemes end;
    // Read back through a fresh connection, after every client has been joined.
    if (backend.open(size)->LoadStoredSchemes(&end) != 0) {
        total.lost = -1;
        return total;
    }
    for (const std::vector<Last>& mine : lasts) {
        for (const Last& last : mine) {
            if (last.mark < 0)
                continue;
            const StoredScheme stored = end.schemes.value(last.key);
            // Only index 0 is compared, and Marked sets it from the mark alone, so any base record
            // serves.
            const AlarmInfo expected = Marked(StoreScheme(0), last.mark);
            if (stored.revision != last.revision || !stored.record ||
                stored.record->defenceTimes[0] != expected.defenceTimes[0])
                ++total.lost;
        }
    }
    return total;
}

template <typename Store>
bool RunBackend(QTextStream& out, const Backend<Store>& backend, const Settings& settings)
{
    // For each size: an empty-store save, a save of all changed records, three loads, the
    // one-scheme saves, and the client run for the first size only. It stops at the first failure.
    for (int size : settings.sizes) {
        Line(out, QStringLiteral("%1, %2 schemes").arg(backend.name).arg(size));
        AlarmSchemeMap map;
        for (int i = 0; i < size; ++i)
            map.insert(StoreSchemeKey(i), StoreScheme(i));
        std::unique_ptr<Store> store = backend.open(size);
        QElapsedTimer timer;
        timer.start();
        if (store->SaveAlarmSchemes(map) != 0) {
            Line(out, QStringLiteral("bench: the whole-map save into the empty store failed"));
            return false;
        }
        Line(out, Single("full save (new)", Ms(timer)));
        // Flipping bOpen makes every record differ from what is stored.
        for (AlarmInfo& info : map)
            info.bOpen = !info.bOpen;
        timer.restart();
        if (store->SaveAlarmSchemes(map) != 0) {
            Line(out, QStringLiteral("bench: the whole-map save of changed schemes failed"));
            return false;
        }
        Line(out, Single("full save (changed)", Ms(timer)));

        std::vector<double> loads;
        StoredSchemes read;
        for (int run = 0; run < 3; ++run) {
            read = StoredSchemes();
            timer.restart();
            // A load that returns fewer schemes than were saved counts as a failure.
            if (store->LoadStoredSchemes(&read) != 0 || read.schemes.size() != size) {
                Line(out, QStringLiteral("bench: the load failed or came back short"));
                return false;
            }
            loads.push_back(Ms(timer));
        }
        Line(out, Figure("load", loads,
                         std::is_same<Store, PgSchemeStore>::value && size >= kLoadTargetSchemes ? kLoadTargetMs
                                                                                                  : 0));

        std::vector<double> saves;
        for (int run = 0; run < settings.runs; ++run) {
            // A stride of 7919 spreads the picks. Example: size 20000, run 3 gives 23757 % 20000 =
            // 3757.
            const int i = run * 7919 % size;
            const StoredScheme stored = read.schemes.value(StoreSchemeKey(i));
            SchemeSaveResult result;
            timer.restart();
            if (store->SaveSchemeChanges(OneWrite(StoreSchemeKey(i), Marked(*stored.record, run), stored.revision,
                                                  QStringLiteral("bench")),
                                         &result) != SchemeSaveDone) {
                Line(out, QStringLiteral("bench: a one-scheme save failed: ") + result.error);
                return false;
            }
            saves.push_back(Ms(timer));
            // Keeps the local revision current, so a later pick of the same scheme passes the
            // revision check.
            read.schemes[StoreSchemeKey(i)].revision = result.revision;
        }
        Line(out, Figure("one-scheme save", saves, kOneSaveTargetMs));

        if (settings.seconds > 0 && settings.clients > 0 && size == settings.sizes.first()) {
            // Reloaded so the clients start from the store's current revisions.
            if (store->LoadStoredSchemes(&read) != 0)
                return false;
            const ClientFigures figures = RunClients(backend, size, read, settings);
            Line(out, QString::asprintf("  %d clients, %.0f s: %lld saves, %.1f saves/s, save median %.2f ms, "
                                        "worst %.2f ms; %lld conflicts detected, %lld failed, updates lost %lld%s",
                                        settings.clients, figures.seconds, static_cast<long long>(figures.saves),
                                        double(figures.saves) / figures.seconds,
                                        kovara::bench::median(figures.latencies),
                                        figures.latencies.empty()
                                            ? 0.0
                                            : *std::max_element(figures.latencies.begin(), figures.latencies.end()),
                                        static_cast<long long>(figures.conflicts),
                                        static_cast<long long>(figures.failures),
                                        static_cast<long long>(figures.lost), figures.lost == 0 ? "" : "  WRONG"));
        }
    }
    return true;
}

// Arguments come in name and value pairs. A name with no value, an unknown name (ok stays false),
// or an out-of-range value returns false. Sizes must be at least 100, clients 0 to 50, and seconds
// 0 or more, where 0 skips the client run.
bool ParseSettings(const QStringList& arguments, Settings& settings)
{
    for (int a = 1; a < arguments.size(); ++a) {
        const QString& name = arguments.at(a);
        if (a + 1 >= arguments.size())
            return false;
        const QString value = arguments.at(++a);
        bool ok = false;
        if (name == QLatin1String("--sizes")) {
            settings.sizes.clear();
            for (const QString& part : value.split(QLatin1Char(','))) {
                const int size = part.toInt(&ok);
                if (!ok || size < 100)
                    return false;
                settings.sizes << size;
            }
        } else if (name == QLatin1String("--runs")) {
            settings.runs = value.toInt(&ok);
            ok = ok && settings.runs > 0;
        } else if (name == QLatin1String("--clients")) {
            settings.clients = value.toInt(&ok);
            ok = ok && settings.clients >= 0 && settings.clients <= 50;
        } else if (name == QLatin1String("--seconds")) {
            settings.seconds = value.toInt(&ok);
            ok = ok && settings.seconds >= 0;
        }
        if (!ok)
            return false;
    }
    // A --sizes value always yields at least one part, so this guards the case where the list ends
    // up empty.
    return !settings.sizes.isEmpty();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    Settings settings;
    if (!ParseSettings(app.arguments(), settings)) {
        Line(out, QStringLiteral("usage: bench_shared_store [--sizes 20000,200000] [--runs 20] [--clients 10] "
                                 "[--seconds 60]"));
        // Bad arguments exit with 2, other failures with 1.
        return 2;
    }
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    lxl::DPrintLog::instance()->SetLogFilePath(dir.filePath(QStringLiteral("lxl.log")));

    // An empty reason means a server can be started here.
    const QString missing = PostgresServer::MissingReason();
    if (!missing.isEmpty()) {
        Line(out, QStringLiteral("bench: no PostgreSQL can be started here: ") + missing);
        return 1;
    }
    PostgresServer::Options durable;
    // A durable server, so the timings include durable commits as the printed line states.
    durable.bDurable = true;
    PostgresServer server(durable);
    QString error;
    if (!server.Start(&error)) {
        Line(out, QStringLiteral("bench: PostgreSQL did not start: ") + error);
        return 1;
    }
    Line(out, QStringLiteral("PostgreSQL on 127.0.0.1:%1 (fsync on), SQLite in %2").arg(server.Port()).arg(dir.path()));

    // One database per size, named the same way the PostgreSQL opener asks for it.
    for (int size : settings.sizes)
        server.CreateDatabase(QStringLiteral("bench%1").arg(size));
    Backend<PgSchemeStore> postgres{QStringLiteral("PostgreSQL"), [&server](int size) {
                                        return OpenPg(server.ConnectionString(QStringLiteral("bench%1").arg(size)));
                                    }};
    // One SQLite file per size in the temporary folder.
    Backend<AlarmSchemeDatabaseParser> sqlite{QStringLiteral("SQLite"), [&dir](int size) {
                                                  return std::make_unique<AlarmSchemeDatabaseParser>(
                                                      dir.filePath(QStringLiteral("AlarmScheme%1.db").arg(size)));
                                              }};
    // && short-circuits, so SQLite runs only when every PostgreSQL size passed.
    const bool ok = RunBackend(out, postgres, settings) && RunBackend(out, sqlite, settings);
    // The server is stopped whether the runs passed or not.
    server.Stop();
    return ok ? 0 : 1;
}
