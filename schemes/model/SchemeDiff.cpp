/*
 * Describes the change between two scheme records as a translated list of parts joined by
 * semicolons. ChangeText describes a missing side in full through SchemeSummary. It returns "no
 * change" when SchemeCompare finds the two alike. Otherwise it adds parts in a fixed order:
 * arming, week periods, alarm outputs, the three flags, door links, then the video wall. Every
 * helper appends to the same parts list, so their call order is the order the operator reads.
 */
#include "schemes/model/SchemeDiff.h"

#include "schemes/model/SchemeCompare.h"
#include "schemes/model/SchemeSummary.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace SchemeDiff {

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("SchemeDiff", text);
}

QString PeriodsText(const AlarmDefenceTime_t& periods)
{
    QStringList parts;
    for (const QPair<int, int>& period : periods)
        parts << SchemeSummary::TimeText(period.first) + QChar(0x2013) +
                     SchemeSummary::TimeText(period.second);
    return parts.join(QStringLiteral(", "));
}

AlarmDefenceTime_t Without(const AlarmDefenceTime_t& periods, const AlarmDefenceTime_t& taken)
{
    AlarmDefenceTime_t rest;
    for (const QPair<int, int>& period : periods)
        if (!taken.contains(period))
            rest << period;
    return rest;
}

void FlagChange(QStringList& parts, bool bBefore, bool bAfter, const char* on, const char* off)
{
    // The caller passes untranslated literals marked with QT_TRANSLATE_NOOP under this same
    // context; they are translated here.
    if (bBefore != bAfter)
        parts << Tr(bAfter ? on : off);
}

// Days that changed alike are told together: "Mon–Fri 08:00–18:00 added".
void WeekChanges(QStringList& parts, const AlarmDefenceWeek& before, const AlarmDefenceWeek& after)
{
    struct DayChange
    {
        AlarmDefenceTime_t removed;
        AlarmDefenceTime_t added;
        QList<int> days;
    };
    QVector<DayChange> changes;
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day) {
        const AlarmDefenceTime_t& was = before[size_t(day)];
        const AlarmDefenceTime_t& now = after[size_t(day)];
        // Days with identical lists are skipped. A day whose periods are the same but in another
        // order gets past this check with both sets empty.
        if (was == now)
            continue;
        const AlarmDefenceTime_t removed = Without(was, now);
        const AlarmDefenceTime_t added = Without(now, was);
        bool bJoined = false;
        for (DayChange& change : changes) {
            // Days are grouped only when both their removed and added lists match, in content and
            // in order.
            if (change.removed == removed && change.added == added) {
                change.days << day;
                bJoined = true;
                break;
            }
        }
        if (!bJoined)
            changes << DayChange{removed, added, {day}};
    }
    // Monday first, as the week reads.
    std::stable_sort(changes.begin(), changes.end(), [](const DayChange& a, const DayChange& b) {
        // (day + 6) % 7 ranks index 1 first and index 0 last. Groups sort by their first day, and
        // the sort is stable, so equal ranks keep their scan order.
        return (a.days.first() + 6) % 7 < (b.days.first() + 6) % 7;
    });
    for (const DayChange& change : qAsConst(changes)) {
        const QString days = SchemeSummary::DaysText(change.days);
        // Both sets empty means the same periods in another order. For a mixed change, the added
        // periods fill %2 and the removed ones %3, e.g. "Mon 09:00–17:00 instead of 08:00–18:00".
        if (change.added.isEmpty() && change.removed.isEmpty())
            parts << Tr("%1 periods reordered").arg(days);
        else if (change.removed.isEmpty())
            parts << Tr("%1 %2 added").arg(days, PeriodsText(change.added));
        else if (change.added.isEmpty())
            parts << Tr("%1 %2 removed").arg(days, PeriodsText(change.removed));
        else
            parts << Tr("%1 %2 instead of %3")
                         .arg(days, PeriodsText(change.added), PeriodsText(change.removed));
    }
}

const AlarmOutLink* FindOutput(const QList<AlarmOutLink>& links, const QString& strId)
{
    for (const AlarmOutLink& link : links)
        if (link.strLinkAlarmID == strId)
            return &link;
    return nullptr;
}

void OutputChanges(QStringList& parts, const QList<AlarmOutLink>& before,
                   const QList<AlarmOutLink>& after, const OutputNamer& outputName)
{
    const auto name = [&outputName](const QString& strId) {
        // An empty name from the namer also falls back to the raw id.
        const QString named = outputName ? outputName(strId) : QString();
        return named.isEmpty() ? strId : named;
    };
    for (const AlarmOutLink& link : before)
        if (!FindOutput(after, link.strLinkAlarmID))
            parts << Tr("alarm output %1 removed").arg(name(link.strLinkAlarmID));
    for (const AlarmOutLink& link : after) {
        const AlarmOutLink* was = FindOutput(before, link.strLinkAlarmID);
        if (!was) {
            parts << Tr("alarm output %1 added").arg(name(link.strLinkAlarmID));
            continue;
        }
        QStringList details;
        // Only the new time is shown, e.g. "30 s", not the old one.
        if (was->Time != link.Time)
            details << Tr("%1 s").arg(link.Time);
        if (was->bAutoOpen != link.bAutoOpen)
            details << (link.bAutoOpen ? Tr("opens automatically") : Tr("opened by hand"));
        if (!details.isEmpty())
            parts << Tr("alarm output %1: %2")
                         .arg(name(link.strLinkAlarmID), details.join(QStringLiteral(", ")));
    }
    // The same outputs in another order drive the same relays.
}

}  // namespace

QString ChangeText(const AlarmInfo* before, const AlarmInfo* after, const OutputNamer& outputName)
{
    if (!before && !after)
        return Tr("no change");
    if (!before)
        return Tr("added: %1").arg(SchemeSummary::SchemeText(*after));
    if (!after)
        return Tr("removed (was: %1)").arg(SchemeSummary::SchemeText(*before));
    // This check comes after the null cases. So a default record against null still reads as
    // "added" or "removed", not "no change".
    if (SchemeCompare::SameScheme(before, after))
        return Tr("no change");

    QStringList parts;
    if (before->bOpen != after->bOpen)
        parts << (after->bOpen ? Tr("armed") : Tr("disarmed"));
    WeekChanges(parts, before->defenceTimes, after->defenceTimes);
    OutputChanges(parts, before->alarmOutLinks, after->alarmOutLinks, outputName);
    FlagChange(parts, before->bOpenSound, after->bOpenSound,
               QT_TRANSLATE_NOOP("SchemeDiff", "sound on"), QT_TRANSLATE_NOOP("SchemeDiff", "sound off"));
    FlagChange(parts, before->bSendEmail, after->bSendEmail,
               QT_TRANSLATE_NOOP("SchemeDiff", "mail on"), QT_TRANSLATE_NOOP("SchemeDiff", "mail off"));
    FlagChange(parts, before->bEmapTwinkle, after->bEmapTwinkle,
               QT_TRANSLATE_NOOP("SchemeDiff", "map blinking on"),
               QT_TRANSLATE_NOOP("SchemeDiff", "map blinking off"));
    if (before->doorLinks != after->doorLinks)
        parts << Tr("door links changed");
    // These copies hold only the video link. SameScheme then applies its rule of ignoring unused
    // windows to the video wall alone, while every other field stays at its defaults on both
    // sides.
    AlarmInfo videoBefore;
    AlarmInfo videoAfter;
    videoBefore.videoLink = before->videoLink;
    videoAfter.videoLink = after->videoLink;
    if (!SchemeCompare::SameScheme(&videoBefore, &videoAfter))
        parts << Tr("video wall linkage changed");
    // Reached when SameScheme found the records different yet no part above named a difference;
    // the code reports that case as reordered outputs.
    if (parts.isEmpty())
        parts << Tr("alarm outputs reordered");
    return parts.join(QStringLiteral("; "));
}

}  // namespace SchemeDiff
