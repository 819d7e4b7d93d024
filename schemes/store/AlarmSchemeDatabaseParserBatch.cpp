// Loading every scheme with one statement per table: each table is read once, in
// the order of its schemes, and the cursors move together, so that a scheme is
// whole before the next begins and costs no more memory than itself. It gives
// exactly what the scheme-by-scheme load gives (LoadScheme), which stays for
// stores whose tables it cannot read this way.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/store/AlarmSchemeSchema.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace AlarmSchemeSchema;

namespace {

// The rows of one table for the scheme ids in ascending order, the columns after
// the scheme id as the statement gives them.
class TableCursor
{
public:
    explicit TableCursor(SqliteStatement statement) : m_statement(std::move(statement))
    {
        if (m_statement.IsValid())
            Advance();
    }

    bool IsValid() const { return m_statement.IsValid(); }
    bool Failed() const { return m_statement.Failed(); }
    // Moves past rows of schemes below id; true while the current row is id's.
    bool At(int64_t id)
    {
        while (m_bRow && m_rowScheme < id)
            Advance();
        return m_bRow && m_rowScheme == id;
    }
    void Advance()
    {
        // The row's scheme is read once: At compares it for every row of the table.
        m_bRow = m_statement.Next();
        if (m_bRow)
            m_rowScheme = m_statement.Int64(0);
    }
    const SqliteStatement& Row() const { return m_statement; }

private:
    SqliteStatement m_statement;
    bool m_bRow = false;
    int64_t m_rowScheme = 0;
};

}  // namespace

bool AlarmSchemeDatabaseParser::ReadNames(const char* sql, QHash<int64_t, QString>& names)
{
    SqliteStatement statement = Cached(sql);
    if (!statement.IsValid())
        return false;
    while (statement.Next())
        names.insert(statement.Int64(0), statement.Text(1));
    return ReadToEnd(statement);
}

int AlarmSchemeDatabaseParser::ForEachScheme(const SchemeSink& sink)
{
    // The key row that the scheme-by-scheme load finds first for each key is the
    // one with the lowest id: the others are never read.
    QList<KeyRow> rows;
    if (!ReadKeyRows(rows))
        return -1;
    QVector<QPair<int64_t, AlarmSchemeKey>> schemes;
    {
        QSet<AlarmSchemeKey> seen;
        seen.reserve(rows.size());
        for (const KeyRow& row : qAsConst(rows)) {
            if (!row.hasSource || seen.contains(row.key))
                continue;
            seen.insert(row.key);
            schemes.append(qMakePair(row.id, row.key));
        }
    }
    std::sort(schemes.begin(), schemes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    QHash<int64_t, QString> outputNames;
    QHash<int64_t, QString> videoNames;
    TableCursor base(Cached(kBatchBase));
    TableCursor defence(Cached(kBatchDefenceTimes));
    TableCursor outputs(Cached(kBatchAlarmOutLinks));
    TableCursor doors(Cached(kBatchDoorLinks));
    TableCursor windows(Cached(kBatchSplitWindows));
    TableCursor videos(Cached(kBatchVideoLinks));
    if (!ReadNames(kBatchAlarmOutNames, outputNames) || !ReadNames(kBatchVideoNames, videoNames) ||
        !base.IsValid() || !defence.IsValid() || !outputs.IsValid() || !doors.IsValid() ||
        !windows.IsValid() || !videos.IsValid())
        return 1;  // not readable this way: the caller reads scheme by scheme

    AlarmSplitWindow cleared;
    cleared.bEnable = false;
    cleared.X2 = 0;
    cleared.Y2 = 0;
    for (const auto& scheme : qAsConst(schemes)) {
        const int64_t id = scheme.first;
        AlarmInfo info;
        info.defenceTimes = AlarmDefenceWeek();
        AlarmVideoLink& video = info.videoLink;
        video.windows.fill(cleared);

        // The first base row: armed, notify and the split layout.
        if (base.At(id)) {
            const SqliteStatement& row = base.Row();
            info.bOpen = row.Bool(1);
            info.bOpenSound = row.Bool(2);
            info.bEmapTwinkle = row.Bool(3);
            info.bSendEmail = row.Bool(4);
            video.SplitRow = row.Int(5);
            video.SplitCloum = row.Int(6);
            video.SplitCount = row.Int(7);
        }
        for (; defence.At(id); defence.Advance()) {
            const SqliteStatement& row = defence.Row();
            const int64_t day = row.Int64(1);
            const int64_t begin = row.Int64(2);
            const int64_t end = row.Int64(3);
            if (day < 1 || day > AlarmDefenceTime::DaysPerWeek || begin < 0 || end < 0 || begin > end)
                continue;
            info.defenceTimes[size_t(day - 1)].append(qMakePair(int(begin), int(end)));
        }
        for (; outputs.At(id); outputs.Advance()) {
            const SqliteStatement& row = outputs.Row();
            // A link whose name row is gone is dropped rather than failing the load.
            const auto name = outputNames.constFind(row.Int64(1));
            if (row.IsNull(1) || name == outputNames.cend())
                continue;
            AlarmOutLink link;
            link.strLinkAlarmID = name.value();
            link.bAutoOpen = row.Bool(2);
            link.Time = row.Int(3);
            info.alarmOutLinks.append(link);
        }
        for (; doors.At(id); doors.Advance())
            info.doorLinks.append(AlarmDoorLink{doors.Row().Text(1), doors.Row().Bool(2)});
        const int64_t layoutWindows = int64_t(video.SplitCloum) * int64_t(video.SplitRow);
        for (; windows.At(id); windows.Advance()) {
            const SqliteStatement& row = windows.Row();
            const int64_t windowId = row.Int64(1);
            if (windowId < 0 || windowId >= layoutWindows || windowId >= AlarmVideoLink::MaxWindows)
                continue;
            video.windows[size_t(windowId)] = {row.Bool(2), row.Int(3), row.Int(4),
                                               row.Int(6), row.Int(5), row.Int(7)};
        }
        for (; videos.At(id); videos.Advance()) {
            const SqliteStatement& row = videos.Row();
            const int64_t windowId = row.Int64(2);
            if (windowId < 0 || windowId >= video.SplitCount)
                continue;
            const int32_t window = int32_t(windowId);
            const auto name = row.IsNull(1) ? videoNames.cend() : videoNames.constFind(row.Int64(1));
            // A later row of a window without a name row takes the window's link away.
            if (name == videoNames.cend()) {
                video.videoLinks.remove(window);
                continue;
            }
            AlarmVideoLinkItem& item = video.videoLinks[window];
            item.strLinkDevID = name.value();
            item.bOpen = row.Bool(3);
            item.bRecord = row.Bool(4);
            item.Preposition = row.Int(5);
            item.StreamType = row.Int(6);
            item.Time = row.Int(7);
        }
        sink(scheme.second, info);
    }
    for (const TableCursor* cursor : {&base, &defence, &outputs, &doors, &windows, &videos})
        if (cursor->Failed())
            NoteReadFailure();
    return readFailed ? -1 : 0;
}
