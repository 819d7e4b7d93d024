// "Site at a glance" for a site of 4,000 doors with five saved event schemes
// each (20,000 rows) and a calendar of 16 groups of 50 holidays: the time from
// handing the dialog the schemes to its first paint (rows worked out, table
// filled, window shown), then a change of the moment, and a filter by name.
// Medians of the rounds; offscreen. Reading the same schemes and bars from a
// SQLite store, as the menu entry does before it shows the view, is timed apart.
//
//   QT_QPA_PLATFORM=offscreen bench_site_glance [rounds]

#include "bench/common/BenchStats.h"
#include "plugin/holidays/SiteGlanceDialog.h"
#include "schemes/model/EventSource.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

namespace {

constexpr int kDoors = 4000;
constexpr int kEventsPerDoor = 5;

HolidayCalendar Calendar()
{
    HolidayCalendar calendar;
    for (int g = 0; g < 16; ++g) {
        HolidayGroup group{g + 1, QStringLiteral("Group %1").arg(g + 1), {}};
        for (int h = 0; h < 50; ++h) {
            const QDate first = QDate(2026, 1, 1).addDays((g * 53 + h * 7) % 365);
            group.holidays.append(Holiday{QStringLiteral("Holiday %1").arg(h), first, first.addDays(h % 3), h % 2 == 0});
        }
        calendar.groups.append(group);
    }
    return calendar;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    StoredSchemeMap schemes;
    SchemeHolidayPlans plans;
    for (int door = 0; door < kDoors; ++door) {
        for (int event = 0; event < kEventsPerDoor; ++event) {
            auto info = std::make_shared<AlarmInfo>();
            info->bOpen = event != 4;
            for (int d = 1; d <= 5; ++d)
                info->defenceTimes[size_t(d)] = {qMakePair(7 * 3600 + 900 * (door % 8), 18 * 3600)};
            info->defenceTimes[0].clear();
            info->defenceTimes[6].clear();
            const AlarmSchemeKey key(EventSource::DoorId(1000 + door / 4, door), 10 + event);
            schemes.insert(key, StoredScheme{info, 1});
            if (door % 3 == 0)
                plans[key] = {HolidayBar{1 + door % 16, {}}};
        }
    }
    const HolidayCalendar calendar = Calendar();

    std::vector<double> shown, moved, filtered;
    for (int round = 0; round < rounds; ++round) {
        Tamsic::SiteGlanceDialog dialog(QTimeZone("Europe/Berlin"));
        dialog.resize(1000, 700);
        dialog.SetLocalMoment(QDate(2026, 12, 23), QTime(17, 30));
        QElapsedTimer timer;
        timer.start();
        dialog.SetSchemes(schemes, plans, calendar);
        dialog.show();
        QApplication::processEvents();
        dialog.repaint();
        shown.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        dialog.SetLocalMoment(QDate(2026, 12, 25), QTime(9, 0));
        dialog.repaint();
        moved.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        dialog.findChild<QLineEdit*>(QStringLiteral("editFilter"))->setText(QStringLiteral("$1$0$17"));
        dialog.repaint();
        filtered.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The read from the store that comes before.
    std::vector<double> reads;
    QTemporaryDir dir;
    {
        AlarmSchemeDatabaseParser store(dir.filePath(QStringLiteral("AlarmScheme.db")));
        SchemeSaveRequest request;
        for (auto it = schemes.cbegin(); it != schemes.cend(); ++it)
            request.writes.append(SchemeWrite{it.key(), it.value().record, 0});
        SchemeSaveResult saved;
        store.SaveSchemeChangesWithPlans(request, plans, &saved);
        for (int round = 0; round < rounds; ++round) {
            StoredSchemes stored;
            SchemeHolidayPlans read;
            QElapsedTimer timer;
            timer.start();
            store.LoadStoredSchemesWithPlans(&stored, &read);
            reads.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    QTextStream out(stdout);
    out << "site at a glance: " << kDoors << " doors, " << schemes.size() << " schemes, 16 groups x 50 holidays\n";
    out << "  to show (goal 300 ms): " << QString::number(kovara::bench::median(shown), 'f', 1) << " ms\n";
    out << "  another moment: " << QString::number(kovara::bench::median(moved), 'f', 1) << " ms\n";
    out << "  reading the schemes and bars from SQLite first: " << QString::number(kovara::bench::median(reads), 'f', 1)
        << " ms\n";
    out << "  filter by name: " << QString::number(kovara::bench::median(filtered), 'f', 1) << " ms\n";
    return 0;
}
