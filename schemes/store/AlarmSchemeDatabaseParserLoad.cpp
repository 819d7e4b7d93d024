// Loading: the whole map, scheme by scheme, each part from its own table.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/store/AlarmSchemeSchema.h"

#include <QSet>

using namespace AlarmSchemeSchema;

// Returns 0 with the full map, or -1 with an empty one. ForEachScheme is tried first; a result of
// 1 starts over with the one-by-one loader, after clearing whatever the first pass inserted.
int AlarmSchemeDatabaseParser::LoadAlarmSchemes(AlarmSchemeMap* map)
{
    if (!connection || !map)
        return -1;
    BeginTransaction();
    map->clear();
    // Cleared so the check after the commit sees only this load's failures.
    readFailed = false;

    // The sink moves each AlarmInfo into the map, leaving the loop's copy moved-from.
    const SchemeSink insert = [map](const AlarmSchemeKey& key, AlarmInfo& info) {
        map->insert(key, std::move(info));
    };
    int result = ForEachScheme(insert);
    if (result == 1) {
        map->clear();
        result = ForEachSchemeOneByOne(insert);
    }

    CommitTransaction();
    // readFailed is checked as well, because the part loaders report trouble through it rather
    // than through result.
    if (result != 0 || readFailed) {
        map->clear();
        return -1;
    }
    return 0;
}

// Same as LoadAlarmSchemes, but without trying ForEachScheme first.
int AlarmSchemeDatabaseParser::LoadAlarmSchemesOneByOne(AlarmSchemeMap* map)
{
    if (!connection || !map)
        return -1;
    BeginTransaction();
    map->clear();
    readFailed = false;
    const int result = ForEachSchemeOneByOne([map](const AlarmSchemeKey& key, AlarmInfo& info) {
        map->insert(key, std::move(info));
    });
    CommitTransaction();
    if (result != 0 || readFailed) {
        map->clear();
        return -1;
    }
    return 0;
}

// Key rows may repeat and may lack a source. Only the first sourced row of each key loads a
// scheme; e.g. rows A, A and B without a source load A once.
int AlarmSchemeDatabaseParser::ForEachSchemeOneByOne(const SchemeSink& sink)
{
    QList<KeyRow> rows;
    if (!ReadKeyRows(rows))
        return -1;
    QSet<AlarmSchemeKey> seen;
    for (const KeyRow& row : qAsConst(rows)) {
        if (!row.hasSource || seen.contains(row.key))
            continue;
        seen.insert(row.key);
        AlarmInfo info;
        LoadScheme(row.key, info);
        // Stops at the first scheme whose part reads flag a failure, before that scheme reaches
        // the sink.
        if (readFailed)
            return -1;
        sink(row.key, info);
    }
    return 0;
}

// Each part loader resets its own fields before reading, so one AlarmInfo needs no clearing
// between schemes.
void AlarmSchemeDatabaseParser::LoadScheme(const AlarmSchemeKey& key, AlarmInfo& info)
{
    LoadOpen(key, info);
    LoadDefenceTimes(key, info);
    LoadNotify(key, info);
    LoadAlarmOutLinks(key, info);
    LoadDoorLinks(key, info);
    LoadVideoLink(key, info);
}

int AlarmSchemeDatabaseParser::LoadOpen(const AlarmSchemeKey& key, AlarmInfo& info)
{
    // With no row, the scheme stays closed.
    info.bOpen = false;
    SqliteStatement statement = CachedFor(kLoadOpen, key);
    if (!statement.IsValid())
        return -1;
    if (statement.Next())
        info.bOpen = statement.Bool(0);
    ReadToEnd(statement);
    return 0;
}

int AlarmSchemeDatabaseParser::LoadNotify(const AlarmSchemeKey& key, AlarmInfo& info)
{
    info.bOpenSound = false;
    info.bEmapTwinkle = false;
    info.bSendEmail = false;
    SqliteStatement statement = CachedFor(kLoadNotify, key);
    if (!statement.IsValid())
        return -1;
    if (statement.Next()) {
        info.bOpenSound = statement.Bool(0);
        info.bEmapTwinkle = statement.Bool(1);
        info.bSendEmail = statement.Bool(2);
    }
    ReadToEnd(statement);
    return 0;
}

int AlarmSchemeDatabaseParser::LoadDefenceTimes(const AlarmSchemeKey& key, AlarmInfo& info)
{
    // Days are 1-based in the table and 0-based in defenceTimes.
    for (AlarmDefenceTime_t& day : info.defenceTimes)
        day.clear();
    SqliteStatement statement = CachedFor(kLoadDefenceTimes, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        const int64_t day = statement.Int64(0);
        const int64_t begin = statement.Int64(1);
        const int64_t end = statement.Int64(2);
        // Rows with a day outside 1..DaysPerWeek, a negative time or a reversed range are skipped;
        // e.g. day 3 with 60..30 is dropped, while day 3 with 30..60 goes to defenceTimes[2].
        if (day < 1 || day > AlarmDefenceTime::DaysPerWeek || begin < 0 || end < 0 || begin > end)
            continue;
        info.defenceTimes[size_t(day - 1)].append(qMakePair(int(begin), int(end)));
    }
    ReadToEnd(statement);
    return 0;
}

int AlarmSchemeDatabaseParser::LoadAlarmOutLinks(const AlarmSchemeKey& key, AlarmInfo& info)
{
    info.alarmOutLinks.clear();
    SqliteStatement statement = CachedFor(kLoadAlarmOutLinks, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        AlarmOutLink link;
        link.bAutoOpen = statement.Bool(1);
        link.Time = statement.Int(2);
        // A link whose name row is gone is dropped rather than failing the load.
        if (statement.IsNull(0))
            continue;
        // The text id comes from a second cached statement bound to the id in column 0. Only its
        // first row is used.
        SqliteStatement name = Cached(kLoadAlarmOutName);
        if (!name.IsValid())
            continue;
        name.Bind(1, statement.Int64(0));
        // With no name row, the statement is drained so the cached statement can be reused.
        if (!name.Next()) {
            ReadToEnd(name);
            continue;
        }
        link.strLinkAlarmID = name.Text(0);
        info.alarmOutLinks.append(link);
    }
    ReadToEnd(statement);
    return 0;
}

int AlarmSchemeDatabaseParser::LoadDoorLinks(const AlarmSchemeKey& key, AlarmInfo& info)
{
    info.doorLinks.clear();
    SqliteStatement statement = CachedFor(kLoadDoorLinks, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        AlarmDoorLink link;
        link.strLinkDoorID = statement.Text(0);
        link.bAlwaysOpen = statement.Bool(1);
        info.doorLinks.append(link);
    }
    ReadToEnd(statement);
    return 0;
}

int AlarmSchemeDatabaseParser::LoadSplit(const AlarmSchemeKey& key, AlarmVideoLink& videoLink)
{
    // Everything is reset first, so a scheme without layout rows gets a 0x0 layout with all
    // windows disabled.
    videoLink.SplitRow = 0;
    videoLink.SplitCloum = 0;
    videoLink.SplitCount = 0;
    AlarmSplitWindow cleared;
    cleared.bEnable = false;
    cleared.X2 = 0;
    cleared.Y2 = 0;
    videoLink.windows.fill(cleared);

    {
        SqliteStatement layout = CachedFor(kLoadSplitLayout, key);
        if (!layout.IsValid())
            return -1;
        if (layout.Next()) {
            videoLink.SplitRow = layout.Int(0);
            videoLink.SplitCloum = layout.Int(1);
            videoLink.SplitCount = layout.Int(2);
        }
        ReadToEnd(layout);
    }

    SqliteStatement windows = CachedFor(kLoadSplitWindows, key);
    if (!windows.IsValid())
        return -1;
    // 64-bit, so that a corrupt layout cannot overflow the window count.
    const int64_t layoutWindows = int64_t(videoLink.SplitCloum) * int64_t(videoLink.SplitRow);
    while (windows.Next()) {
        const int64_t windowId = windows.Int64(0);
        // A window id must fall below both the stored rows times columns and MaxWindows; e.g. a
        // 2x2 layout accepts ids 0 to 3.
        if (windowId < 0 || windowId >= layoutWindows || windowId >= AlarmVideoLink::MaxWindows)
            continue;
        AlarmSplitWindow& window = videoLink.windows[size_t(windowId)];
        window.bEnable = windows.Bool(1);
        window.iCombine = windows.Int(2);
        window.X1 = windows.Int(3);
        window.X2 = windows.Int(4);
        window.Y1 = windows.Int(5);
        window.Y2 = windows.Int(6);
    }
    ReadToEnd(windows);
    return 0;
}

int AlarmSchemeDatabaseParser::LoadVideoLink(const AlarmSchemeKey& key, AlarmInfo& info)
{
    AlarmVideoLink& videoLink = info.videoLink;
    videoLink.videoLinks.clear();
    // The split is loaded first, because its SplitCount bounds the link windows below.
    LoadSplit(key, videoLink);

    SqliteStatement statement = CachedFor(kLoadVideoLinks, key);
    if (!statement.IsValid())
        return -1;
    while (statement.Next()) {
        const int64_t windowId = statement.Int64(1);
        // Links are kept only for windows below SplitCount; e.g. a count of 4 accepts windows 0 to
        // 3.
        if (windowId < 0 || windowId >= videoLink.SplitCount)
            continue;
        const int32_t window = int32_t(windowId);
        // operator[] creates the entry here. It is removed again below if no device name is found,
        // so only named links remain.
        AlarmVideoLinkItem& item = videoLink.videoLinks[window];
        item.bOpen = statement.Bool(2);
        item.bRecord = statement.Bool(3);
        item.Preposition = statement.Int(4);
        item.StreamType = statement.Int(5);
        item.Time = statement.Int(6);
        bool named = false;
        if (!statement.IsNull(0)) {
            SqliteStatement name = Cached(kLoadVideoName);
            if (name.IsValid()) {
                name.Bind(1, statement.Int64(0));
                if (name.Next()) {
                    item.strLinkDevID = name.Text(0);
                    named = true;
                } else {
                    ReadToEnd(name);
                }
            }
        }
        if (!named)
            videoLink.videoLinks.remove(window);
    }
    ReadToEnd(statement);
    return 0;
}
