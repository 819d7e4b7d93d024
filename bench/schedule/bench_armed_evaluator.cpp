// "Armed at" over a large site: 200,000 schemes evaluated at one moment with a
// calendar of 16 groups of 50 holidays each (yearly ones and dated ranges, some
// across the year's end). A third of the schemes use one to three groups. The
// figure is the median of the rounds; the calendar's days are laid out once per
// round, as a caller does once per moment.
//
//   bench_armed_evaluator [rounds]

#include "bench/common/BenchStats.h"
#include "schemes/schedule/ArmedEvaluator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>

#include <vector>

namespace {

// The calendar is kGroups groups of kHolidaysPerGroup holidays, and the site is kSchemes schemes,
// all built once before the timed rounds.
constexpr int kSchemes = 200000;
constexpr int kGroups = 16;
constexpr int kHolidaysPerGroup = 50;

// Group ids run from 1 to kGroups, so a bar whose group is drawn from bounded(1, kGroups + 1)
// always names a group that exists.
HolidayCalendar LargeCalendar(QRandomGenerator& random)
{
    HolidayCalendar calendar;
    for (int g = 0; g < kGroups; ++g) {
        HolidayGroup group;
        group.iId = g + 1;
        group.strName = QStringLiteral("Group %1").arg(g + 1);
        for (int h = 0; h < kHolidaysPerGroup; ++h) {
            Holiday holiday;
            holiday.strName = QStringLiteral("Holiday %1.%2").arg(g + 1).arg(h + 1);
            // bounded(3 * 365) yields 0..1094 days, so first dates fall from 2024-01-01 through
            // late 2026.
            holiday.firstDate = QDate(2024, 1, 1).addDays(random.bounded(3 * 365));
            // The bound is exclusive: every fifth holiday (h = 0, 5, 10, …) spans 1 to 14 days,
            // the others 1 or 2. A range that starts in late December runs into the next year.
            holiday.lastDate = holiday.firstDate.addDays(random.bounded(h % 5 == 0 ? 14 : 2));
            holiday.bEveryYear = (h % 2) == 0;
            group.holidays.append(holiday);
        }
        calendar.groups.append(group);
    }
    return calendar;
}

// Builds up to three periods in seconds of the day. Each starts 1 to 19 quarter hours after the
// previous end and lasts 1 to 39 quarter hours, so periods ascend and never overlap. Example: at =
// 0, draws 4 and 10 give 3600 to 12600.
AlarmDefenceTime_t RandomDay(QRandomGenerator& random)
{
    AlarmDefenceTime_t periods;
    // A count of 0 gives an empty day.
    const int count = random.bounded(4);
    int at = 0;
    for (int i = 0; i < count && at < 80000; ++i) {
        const int begin = at + 900 * random.bounded(1, 20);
        // Once begin reaches 86399 the clipped end is not after begin, and the loop stops.
        const int end = qMin(begin + 900 * random.bounded(1, 40), 86399);
        if (begin >= end)
            break;
        periods.append(qMakePair(begin, end));
        at = end;
    }
    return periods;
}

struct Scheme
{
    AlarmDefenceWeek week;
    HolidayBars bars;
};

std::vector<Scheme> Schemes(QRandomGenerator& random)
{
    std::vector<Scheme> schemes(kSchemes);
    for (int i = 0; i < kSchemes; ++i) {
        Scheme& scheme = schemes[size_t(i)];
        // i % 4 picks the week: 0 is a whole week, 1 is weekdays 08:00 to 18:00, and 2 and 3 are
        // random days, so half the schemes are random.
        switch (i % 4) {
        case 0:
            scheme.week = AlarmDefenceTime::WholeWeek();
            break;
        case 1:
            for (int d = 1; d <= 5; ++d)
                scheme.week[size_t(d)] = {qMakePair(8 * 3600, 18 * 3600)};
            break;
        default:
            for (auto& day : scheme.week)
                day = RandomDay(random);
        }
        // Every third scheme gets one to three bars. Only the first bar has no periods; the others
        // get a random day.
        if (i % 3 == 0) {
            const int bars = random.bounded(1, 4);
            for (int b = 0; b < bars; ++b)
                scheme.bars.append(HolidayBar{random.bounded(1, kGroups + 1), b == 0 ? AlarmDefenceTime_t() : RandomDay(random)});
        }
    }
    return schemes;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;
    QTextStream out(stdout);
    // A fixed seed means every run builds the same calendar and schemes. The calendar draws first,
    // so moving the two calls apart changes both.
    QRandomGenerator random(24);
    const HolidayCalendar calendar = LargeCalendar(random);
    const std::vector<Scheme> schemes = Schemes(random);
    const QTimeZone zone("Europe/Berlin");
    const QDateTime at = Schedule::ArmedEvaluator::ResolveLocal(QDate(2026, 12, 23), QTime(17, 30), zone);

    std::vector<double> totals;
    std::vector<double> setups;
    int armed = 0;
    int never = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Setup is timed by constructing the evaluator, which lays out the calendar for this
        // moment.
        const Schedule::ArmedEvaluator evaluator(calendar, zone, at);
        setups.push_back(timer.nsecsElapsed() / 1e6);
        // The counters are reset each round, so the printed counts are the last round's.
        armed = never = 0;
        for (const Scheme& scheme : schemes) {
            const Schedule::ArmedState state = evaluator.Evaluate(scheme.week, scheme.bars);
            armed += state.bArmed ? 1 : 0;
            never += state.bChanges ? 0 : 1;
        }
        // The total is read from the same timer as setup, so it includes the layout.
        totals.push_back(timer.nsecsElapsed() / 1e6);
    }
    out << "armed at " << at.toString(Qt::ISODate) << " (Europe/Berlin), " << kSchemes << " schemes, " << kGroups
        << " groups x " << kHolidaysPerGroup << " holidays\n";
    out << "  laying out the calendar: " << QString::number(kovara::bench::median(setups), 'f', 2) << " ms\n";
    out << "  all schemes (goal 200 ms): " << QString::number(kovara::bench::median(totals), 'f', 1) << " ms ("
        << armed << " armed, " << never << " never change)\n";
    return 0;
}
