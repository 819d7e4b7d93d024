/*
 * Answers whether a scheme is armed at one moment, and when that answer next changes, on a time
 * zone's wall clock. The constructor fixes the moment and lays the holiday calendar out once: a
 * bit mask of groups for each day, and for each group a table of the next day it holds. It then
 * builds a ZoneClock spanning that horizon. Evaluate turns a scheme's week and holiday bars into
 * merged Plans and reads the state at the starting second. It then walks forward, within a day by
 * NextFlip and across days by NextCandidateDay, which skips days whose plan cannot change the
 * answer.
 */
#include "schemes/schedule/ArmedEvaluator.h"

#include "schemes/schedule/HolidayRules.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Schedule {

namespace {

constexpr int kSecondsPerDay = 86400;
// After the last dated holiday, the week and the yearly holidays repeat every
// 28 years (seven weekdays times four years of leap days), centuries aside.
constexpr int64_t kRepeatDays = 28 * 366 + 8;
// Group positions are bits of a uint32_t day mask, so only the calendar's first 32 groups take
// part; the same number spaces the holiday-name cache keys.
constexpr int kMaxGroupBits = 32;

}  // namespace

// ---- ArmedState ------------------------------------------------------------

QDateTime ArmedState::NextChange(const QTimeZone& zone) const
{
    // Without a change nextChangeUtc means nothing, so the result is an invalid QDateTime.
    if (!bChanges)
        return QDateTime();
    return QDateTime::fromSecsSinceEpoch(nextChangeUtc, zone);
}

QDate ArmedState::NextChangeDate() const
{
    // Adding the offset stored at the change turns the UTC second into the wall second the zone
    // showed then, so no zone is needed here; an invalid date, and -1 below, mean "never".
    return bChanges ? ZoneClock::DateOfWall(nextChangeUtc + nextChangeOffset) : QDate();
}

int ArmedState::NextChangeSecond() const
{
    return bChanges ? ZoneClock::SecondOfWall(nextChangeUtc + nextChangeOffset) : -1;
}

QString ArmedState::NextChangeText() const
{
    if (!bChanges)
        return QStringLiteral("never");
    const int second = NextChangeSecond();
    // Example: second 30600 gives 30600 / 3600 = 8 and 30600 / 60 % 60 = 30, so the text ends in
    // T08:30; seconds are dropped.
    return QStringLiteral("%1T%2:%3")
        .arg(NextChangeDate().toString(QStringLiteral("yyyy-MM-dd")))
        .arg(second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'));
}

// ---- the evaluator ---------------------------------------------------------

// One day's periods as armed spans: sorted, merged where they overlap or touch.
struct ArmedEvaluator::Plan
{
    // Off and On mark a plan disarmed or armed for the whole day, which lets NextCandidateDay pass
    // such days by; Varies is every other plan.
    enum Kind { Off, On, Varies };
    QVarLengthArray<Span, 6> spans;
    Kind kind = Off;

    // Relies on spans being sorted and disjoint (MergeInto): once iSecond lies before a span's
    // begin, no later span can hold it. Example: with spans (0, 28800) and (64800, 86400), second
    // 30000 passes the first and returns false at the second.
    bool ArmedAt(int iSecond) const
    {
        for (const Span& span : spans) {
            if (iSecond < span.begin)
                return false;
            if (iSecond < span.end)
                return true;
        }
        return false;
    }
    // The first second after iSecond at which the state differs from bArmed (the
    // state at iSecond); kSecondsPerDay when it holds to the end of the day.
    int NextFlip(int iSecond, bool bArmed) const
    {
        // When armed, the end of the span holding iSecond is where arming stops, since merging
        // left no touching span after it; when disarmed, the first later begin. Example: span
        // (28800, 64800) and second 0 disarmed give 28800.
        for (const Span& span : spans) {
            if (bArmed && span.begin <= iSecond && iSecond < span.end)
                return span.end;
            if (!bArmed && span.begin > iSecond)
                return span.begin;
        }
        return kSecondsPerDay;
    }
};

struct ArmedEvaluator::SchemeView
{
    // Indexed Sunday = 0 to Saturday = 6, as WeekIndexOf numbers days.
    Plan week[7];
    // One merged Plan per scheme bar, in the bars' order, which is also their priority.
    QVarLengthArray<Plan, 4> bars;
    QVarLengthArray<int, 4> barGroup;  // group position, -1 for a group the calendar lacks
    // Bit g is set for each bar whose group sits at calendar position g; day masks are ANDed with
    // it, so groups without a bar here are ignored.
    uint32_t groupBits = 0;
    // Week index of day index 0; day index d uses week[(weekdayOfFirstDay + d) % 7].
    int weekdayOfFirstDay = 0;
};

ArmedEvaluator::ArmedEvaluator(const HolidayCalendar& calendar, const QTimeZone& zone, const QDateTime& at)
    : m_calendar(calendar)
{
    // Whole seconds only: any milliseconds of at are dropped.
    m_atUtc = at.toSecsSinceEpoch();
    {
        // A clock covering just this moment is enough to read the wall time; the full clock needs
        // m_days, which LayOutDays computes from the first day, so it is built only afterwards.
        const ZoneClock nearby(zone, m_atUtc, m_atUtc);
        m_wall = nearby.WallAt(m_atUtc);
    }
    // Day index 0 is the local date now, so every later day index counts from the wall date, not
    // from the UTC date.
    m_firstJulianDay = ZoneClock::DateOfWall(m_wall).toJulianDay();
    m_firstSecond = ZoneClock::SecondOfWall(m_wall);
    LayOutDays(calendar);
    // Spans the moment plus the horizon and one more day, so wall seconds on the last laid-out day
    // stay within the clock.
    m_clock = std::make_unique<ZoneClock>(zone, m_atUtc, m_atUtc + (m_days + 1) * kSecondsPerDay);
}

ArmedEvaluator::~ArmedEvaluator() = default;

QDate ArmedEvaluator::LocalDate() const
{
    return QDate::fromJulianDay(m_firstJulianDay);
}

int ArmedEvaluator::LocalSecond() const
{
    return m_firstSecond;
}

QDateTime ArmedEvaluator::ResolveLocal(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    // The time is truncated to whole seconds; a clock built around that one wall value then picks
    // its instant.
    const int64_t wall = ZoneClock::WallOf(date, time.msecsSinceStartOfDay() / 1000);
    const ZoneClock clock(zone, wall, wall);
    return QDateTime::fromSecsSinceEpoch(clock.InstantOf(wall), clock.Zone());
}

void ArmedEvaluator::LayOutDays(const HolidayCalendar& calendar)
{
    // Groups past the first 32 get no position, so bars naming them never apply here.
    const int groupCount = std::min(int(calendar.groups.size()), kMaxGroupBits);
    // Starting at day 0 means a calendar with no dated holidays, or only past ones, still lays out
    // the repeat period.
    int64_t lastDated = m_firstJulianDay;
    for (int g = 0; g < groupCount; ++g) {
        m_groupPosition.insert(calendar.groups.at(g).iId, g);
        for (const Holiday& holiday : calendar.groups.at(g).holidays)
            if (holiday.lastDate.isValid())
                lastDated = std::max<int64_t>(lastDated, holiday.lastDate.toJulianDay());
    }
    // Dates past the calendar's last year (a calendar no store would keep) do not
    // stretch the days laid out.
    lastDated = std::min<int64_t>(lastDated, QDate(LastYear, 12, 31).toJulianDay());
    // Example: a last dated holiday 100 days after day 0 gives m_days = 100 + kRepeatDays; the max
    // with 0 keeps the count from going below kRepeatDays.
    m_days = std::max<int64_t>(lastDated - m_firstJulianDay, 0) + kRepeatDays;
    m_dayGroups.fill(0, int(m_days));
    m_nextDayOf.resize(groupCount);

    // Starting a year early catches a yearly range that begins last year and runs across the
    // year's end into the first days laid out.
    const int firstYear = QDate::fromJulianDay(m_firstJulianDay).year() - 1;
    // The year of the day just past the horizon, so every occurrence that can touch a laid-out day
    // is marked.
    const int lastYear = QDate::fromJulianDay(m_firstJulianDay + m_days).year();
    auto mark = [&](const DateRange& range, int g) {
        if (!range.IsValid())
            return;
        // Ranges are clipped to day indexes 0 .. m_days - 1; a range wholly before or after leaves
        // from above to, and nothing is marked.
        const int64_t from = std::max<int64_t>(range.first.toJulianDay() - m_firstJulianDay, 0);
        const int64_t to = std::min<int64_t>(range.last.toJulianDay() - m_firstJulianDay, m_days - 1);
        for (int64_t day = from; day <= to; ++day)
            m_dayGroups[int(day)] |= (1u << g);
    };
    for (int g = 0; g < groupCount; ++g) {
        for (const Holiday& holiday : calendar.groups.at(g).holidays) {
            if (!holiday.bEveryYear) {
                mark(DateRange{holiday.firstDate, holiday.lastDate}, g);
                continue;
            }
            // One occurrence per year from the holiday's first year on; OccurrenceStartingIn
            // returns invalid ranges for years before it, which mark nothing.
            for (int year = std::max(firstYear, holiday.firstDate.year()); year <= lastYear; ++year)
                mark(OccurrenceStartingIn(holiday, year), g);
        }
        QVector<int32_t>& next = m_nextDayOf[g];
        next.resize(int(m_days));
        // Walking backwards, following holds the nearest held day at or after day, m_days meaning
        // none ahead. Example: a group held on days 3 and 7 of 10 gives next =
        // 3,3,3,3,7,7,7,7,10,10.
        int32_t following = int32_t(m_days);
        for (int64_t day = m_days - 1; day >= 0; --day) {
            if (m_dayGroups.at(int(day)) & (1u << g))
                following = int32_t(day);
            next[int(day)] = following;
        }
    }
}

void ArmedEvaluator::MergeInto(const AlarmDefenceTime_t& periods, Plan& plan)
{
    plan.spans.clear();
    for (const auto& period : periods) {
        // Starts before 0 are clamped to the day's start; a period empty or reversed after that is
        // dropped.
        const int begin = std::max(period.first, 0);
        // The day's last second stands for the end of the day.
        const int end = period.second >= kSecondsPerDay - 1 ? kSecondsPerDay : period.second;
        if (begin < end)
            plan.spans.append(Span{begin, end});
    }
    const auto earlier = [](const Span& a, const Span& b) { return a.begin < b.begin; };
    // Sorting is skipped when the periods already ascend, as BarsAreValid requires of bars.
    if (!std::is_sorted(plan.spans.begin(), plan.spans.end(), earlier))
        std::sort(plan.spans.begin(), plan.spans.end(), earlier);
    int kept = 0;
    for (int i = 0; i < plan.spans.size(); ++i) {
        // Spans that overlap or touch join: (0, 43200) and (43200, 86400) become (0, 86400), so no
        // boundary is reported where the state does not actually change.
        if (kept > 0 && plan.spans[i].begin <= plan.spans[kept - 1].end)
            plan.spans[kept - 1].end = std::max(plan.spans[kept - 1].end, plan.spans[i].end);
        else
            plan.spans[kept++] = plan.spans[i];
    }
    plan.spans.resize(kept);
    // Example: a single period (0, 86399) becomes span (0, 86400) and so On; (0, 86000) alone is
    // Varies; no periods is Off.
    if (kept == 0)
        plan.kind = Plan::Off;
    else if (kept == 1 && plan.spans[0].begin == 0 && plan.spans[0].end == kSecondsPerDay)
        plan.kind = Plan::On;
    else
        plan.kind = Plan::Varies;
}

const ArmedEvaluator::Plan& ArmedEvaluator::PlanOfDay(const SchemeView& scheme, int64_t dayIndex,
                                                      int* winningBar) const
{
    *winningBar = -1;
    // Only groups the scheme has a bar for count; a day held by none of them takes the weekday
    // plan.
    const uint32_t held = m_dayGroups.at(int(dayIndex)) & scheme.groupBits;
    if (held) {
        // Bars are tried in list order, so the first bar whose group holds the day wins even when
        // several do; bars of groups outside the calendar (-1) are skipped.
        for (int b = 0; b < scheme.bars.size(); ++b) {
            const int g = scheme.barGroup[b];
            if (g >= 0 && (held & (1u << g))) {
                *winningBar = b;
                return scheme.bars[b];
            }
        }
    }
    // Example: weekdayOfFirstDay 3 (Wednesday) and day index 5 give week[(3 + 5) % 7] = week[1],
    // Monday.
    return scheme.week[(scheme.weekdayOfFirstDay + dayIndex) % 7];
}

int64_t ArmedEvaluator::NextCandidateDay(const SchemeView& scheme, int64_t fromDay, bool bArmed) const
{
    // A day matters when its plan is not armed (or not disarmed) all day long.
    const Plan::Kind same = bArmed ? Plan::On : Plan::Off;
    // Bit d is set for each weekday whose plan is not wholly in the current state and so could
    // bring a change.
    int weekMatters = 0;
    for (int d = 0; d < 7; ++d)
        if (scheme.week[d].kind != same)
            weekMatters |= 1 << d;
    // Group positions of the bars that could bring a change; bars of unknown groups never rule a
    // day and are left out.
    QVarLengthArray<int, 4> barsMatter;
    for (int b = 0; b < scheme.bars.size(); ++b)
        if (scheme.barGroup[b] >= 0 && scheme.bars[b].kind != same)
            barsMatter.append(scheme.barGroup[b]);
    // When no plan differs from the current state, the answer holds through the horizon.
    if (weekMatters == 0 && barsMatter.isEmpty())
        return m_days;

    for (int64_t day = fromDay; day < m_days;) {
        const uint32_t held = m_dayGroups.at(int(day)) & scheme.groupBits;
        if (held == 0) {
            // No bar group holds this day, so its weekday plan rules; it matters only if that
            // weekday's bit is set.
            if (weekMatters & (1 << ((scheme.weekdayOfFirstDay + day) % 7)))
                return day;
            if (weekMatters == 0) {
                // Only holidays can bring a change: go straight to the next one.
                int64_t next = m_days;
                // Days before the nearest day held by a group whose bar matters take either a
                // weekday plan, all in the current state, or a bar that does not matter, so
                // m_nextDayOf jumps past them.
                for (int g : barsMatter)
                    next = std::min<int64_t>(next, m_nextDayOf.at(g).at(int(day)));
                day = next;
                continue;
            }
            ++day;
            continue;
        }
        int winner = -1;
        // A held day is judged by its winning bar's plan.
        if (PlanOfDay(scheme, day, &winner).kind != same)
            return day;
        ++day;
    }
    return m_days;
}

QString ArmedEvaluator::HolidayName(int iGroupPosition, int64_t dayIndex) const
{
    // Many schemes meet the same few holiday days: look each one up once.
    const int64_t key = dayIndex * kMaxGroupBits + iGroupPosition;
    // Key is dayIndex * 32 + group position, unique because positions stay below 32; e.g. day 10,
    // group 3 gives 323.
    const auto known = m_holidayNames.constFind(key);
    if (known != m_holidayNames.constEnd())
        return known.value();
    // The name is that of the group's first holiday, in list order, falling on the date; an empty
    // result is cached too, so a miss is not looked up again.
    const Holiday* holiday = HolidayOn(m_calendar.groups.at(iGroupPosition),
                                       QDate::fromJulianDay(m_firstJulianDay + dayIndex));
    return *m_holidayNames.insert(key, holiday ? holiday->strName : QString());
}

ArmedState ArmedEvaluator::Evaluate(const AlarmDefenceWeek& week, const HolidayBars& bars) const
{
    SchemeView scheme;
    for (int d = 0; d < 7; ++d)
        MergeInto(week[size_t(d)], scheme.week[d]);
    scheme.bars.resize(bars.size());
    scheme.barGroup.resize(bars.size());
    for (int b = 0; b < bars.size(); ++b) {
        MergeInto(bars.at(b).periods, scheme.bars[b]);
        // Group ids absent from the calendar, or beyond its first 32 groups, map to -1 and add no
        // bit.
        const int g = m_groupPosition.value(bars.at(b).iGroupId, -1);
        scheme.barGroup[b] = g;
        if (g >= 0)
            scheme.groupBits |= 1u << g;
    }
    // Julian day 0 was a Monday, so (day + 1) % 7 is 0 on Sundays, matching WeekIndexOf; a Monday
    // gives 1.
    scheme.weekdayOfFirstDay = int((m_firstJulianDay + 1) % 7);

    ArmedState state;
    int winner = -1;
    // The state now comes from day 0's plan at the current wall second, and the bar ruling now
    // names the holiday for the text.
    const Plan* plan = &PlanOfDay(scheme, 0, &winner);
    const bool armed = plan->ArmedAt(m_firstSecond);
    state.bArmed = armed;
    if (winner >= 0)
        state.strHolidayNow = HolidayName(scheme.barGroup[winner], 0);

    int64_t day = 0;
    int second = m_firstSecond;
    for (;;) {
        int64_t changeDay = day;
        // First look for a flip later this day; 86400 means the state holds to midnight.
        int changeSecond = plan->NextFlip(second, armed);
        if (changeSecond >= kSecondsPerDay) {
            // From tomorrow on, the first day whose plan is not wholly in the current state; past
            // the horizon there is no change.
            changeDay = NextCandidateDay(scheme, day + 1, armed);
            if (changeDay >= m_days)
                return state;  // never
            plan = &PlanOfDay(scheme, changeDay, &winner);
            // If that day starts in the other state, the change comes at its midnight; otherwise
            // its plan must flip later that day, since it is not wholly in the current state.
            changeSecond = plan->ArmedAt(0) != armed ? 0 : plan->NextFlip(0, armed);
        }
        const int64_t wall = ZoneClock::WallOf(QDate::fromJulianDay(m_firstJulianDay + changeDay), changeSecond);
        int64_t gapEnd = 0;
        // The boundary's wall second may not exist on that date; gapEnd then receives the wall
        // second the clocks jump to.
        const bool inGap = m_clock->InGap(wall, &gapEnd);
        if (inGap) {
            // Boundaries in the hour that does not exist take effect when the
            // clocks jump: what counts is the state right after the jump.
            day = ZoneClock::DateOfWall(gapEnd).toJulianDay() - m_firstJulianDay;
            second = ZoneClock::SecondOfWall(gapEnd);
            // A jump carrying the boundary past the horizon counts as no change.
            if (day >= m_days)
                return state;
            plan = &PlanOfDay(scheme, day, &winner);
            // If the state after the jump is unchanged, the scan resumes from gapEnd, with day,
            // second and plan already moved there.
            if (plan->ArmedAt(second) == armed)
                continue;
            changeDay = day;
        }
        state.bChanges = true;
        // A boundary in a gap takes the instant of gapEnd, otherwise that of its own wall second.
        state.nextChangeUtc = m_clock->InstantOf(inGap ? gapEnd : wall);
        // The offset is kept so the change's wall date and second can be read back without the
        // zone.
        state.nextChangeOffset = m_clock->OffsetAt(state.nextChangeUtc);
        // Recomputes winner for changeDay itself, whichever path above last set plan.
        PlanOfDay(scheme, changeDay, &winner);
        if (winner >= 0)
            state.strNextHoliday = HolidayName(scheme.barGroup[winner], changeDay);
        return state;
    }
}

}  // namespace Schedule
