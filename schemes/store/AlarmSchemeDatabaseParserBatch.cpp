// Loading every scheme with one statement per table: each table is read once, in
// the order of its schemes, and the cursors move together, so that a scheme is
// whole before the next begins and costs no more memory than itself. It gives
// exactly what the scheme-by-scheme load gives (LoadScheme), which stays for
// stores whose tables it cannot read this way.
//
// A large store file is read in two halves at once, each on a read-only connection
// and a thread of its own, so that both cores share the work.
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include "schemes/store/AlarmSchemeSchema.h"

#include "schemes/model/SchemeInterner.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

using namespace AlarmSchemeSchema;

namespace {

// The rows of one table for the scheme ids in ascending order, the columns after
// the scheme id as the statement gives them.
class TableCursor
{
public:
    // Reads the rows of schemes from fromId on.
    TableCursor(SqliteStatement statement, int64_t fromId) : m_statement(std::move(statement))
    {
        if (m_statement.IsValid()) {
            m_statement.Bind(1, fromId);
            Advance();
        }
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

using SchemeIds = QVector<QPair<int64_t, AlarmSchemeKey>>;
// A scheme as read, with its revision (the parser's RevisionSink).
using RowSink = std::function<void(const AlarmSchemeKey&, AlarmInfo&, int64_t)>;

// The statements of one batch read on one connection, each table from the same
// lowest scheme id on.
class BatchTables
{
public:
    template <class MakeStatement>
    BatchTables(const MakeStatement& make, int64_t fromId, bool withRevisions)
        : base(make(kBatchBase), fromId),
          defence(make(kBatchDefenceTimes), fromId),
          outputs(make(kBatchAlarmOutLinks), fromId),
          doors(make(kBatchDoorLinks), fromId),
          windows(make(kBatchSplitWindows), fromId),
          videos(make(kBatchVideoLinks), fromId),
          revisions(withRevisions ? make(kBatchRevisions) : SqliteStatement::Borrow(nullptr), fromId),
          withRevisions(withRevisions)
    {
    }

    bool IsValid() const
    {
        return base.IsValid() && defence.IsValid() && outputs.IsValid() && doors.IsValid() &&
               windows.IsValid() && videos.IsValid() && (!withRevisions || revisions.IsValid());
    }
    bool Failed() const
    {
        return base.Failed() || defence.Failed() || outputs.Failed() || doors.Failed() ||
               windows.Failed() || videos.Failed() || (withRevisions && revisions.Failed());
    }

    // Gives schemes[begin, end) to sink, each whole, with its revision (0 where
    // it has none or revisions are not read).
    void Read(const SchemeBatchNames& names, const SchemeIds& schemes, int begin, int end,
              const RowSink& sink);

private:
    TableCursor base;
    TableCursor defence;
    TableCursor outputs;
    TableCursor doors;
    TableCursor windows;
    TableCursor videos;
    TableCursor revisions;
    bool withRevisions;
};

void BatchTables::Read(const SchemeBatchNames& names, const SchemeIds& schemes, int begin, int end,
                       const RowSink& sink)
{
    AlarmSplitWindow cleared;
    cleared.bEnable = false;
    cleared.X2 = 0;
    cleared.Y2 = 0;
    for (int i = begin; i < end; ++i) {
        const int64_t id = schemes.at(i).first;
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
            const int64_t periodBegin = row.Int64(2);
            const int64_t periodEnd = row.Int64(3);
            if (day < 1 || day > AlarmDefenceTime::DaysPerWeek || periodBegin < 0 || periodEnd < 0 ||
                periodBegin > periodEnd)
                continue;
            info.defenceTimes[size_t(day - 1)].append(qMakePair(int(periodBegin), int(periodEnd)));
        }
        for (; outputs.At(id); outputs.Advance()) {
            const SqliteStatement& row = outputs.Row();
            // A link whose name row is gone is dropped rather than failing the load.
            const auto name = names.outputs.constFind(row.Int64(1));
            if (row.IsNull(1) || name == names.outputs.cend())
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
            const auto name = row.IsNull(1) ? names.videos.cend() : names.videos.constFind(row.Int64(1));
            // A later row of a window without a name row takes the window's link away.
            if (name == names.videos.cend()) {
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
        const int64_t revision = withRevisions && revisions.At(id) ? revisions.Row().Int64(1) : 0;
        sink(schemes.at(i).second, info, revision);
    }
}

// The key rows with a source, in id order: the schemes a batch load reads. With
// firstOfEachKey only the lowest id of each key (the scheme-by-scheme load finds
// that one first and never reads the others); without, the caller drops the
// later ones itself. False when the key rows cannot all be read.
bool ReadSchemeIds(SqliteStatement& keys, SchemeIds& schemes, bool firstOfEachKey)
{
    if (!keys.IsValid())
        return false;
    QSet<AlarmSchemeKey> seen;
    while (keys.Next()) {
        if (keys.IsNull(1))
            continue;
        AlarmSchemeKey key(keys.Text(1), keys.Int(2));
        if (firstOfEachKey) {
            if (seen.contains(key))
                continue;
            seen.insert(key);
        }
        schemes.append(qMakePair(keys.Int64(0), std::move(key)));
    }
    if (keys.Failed())
        return false;
    // The table gives its rows in id order already, unless another program made it
    // differently.
    const auto byId = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(schemes.cbegin(), schemes.cend(), byId))
        std::sort(schemes.begin(), schemes.end(), byId);
    return true;
}

// A reading connection gives up quickly when a writer is waiting to commit: the
// caller then reads that part itself.
constexpr int kAlongsideBusyMs = 100;

// A scheme another connection read: its key, its record and its revision.
struct ReadScheme
{
    AlarmSchemeKey key;
    SchemeRecord record;
    int64_t revision;
};

// Reads schemes[begin, end) on a read-only connection of its own to path, each
// record interned by an interner of its own. It sees what the caller's read
// transaction sees only while that transaction holds its shared lock on a
// rollback-journal store (no writer can commit meanwhile); the caller checks that.
bool ReadAlongside(const QByteArray& path, const SchemeBatchNames& names, const SchemeIds& schemes,
                   int begin, int end, bool withRevisions, QVector<ReadScheme>& records)
{
    if (begin == end)
        return true;
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(path.constData(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return false;
    }
    sqlite3_busy_timeout(connection, kAlongsideBusyMs);
    bool ok = sqlite3_exec(connection, "begin;", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
        BatchTables tables(
            [connection](const char* sql) { return SqliteStatement(connection, QByteArray(sql)); },
            schemes.at(begin).first, withRevisions);
        ok = tables.IsValid();
        if (ok) {
            SchemeInterner interner;
            records.reserve(end - begin);
            tables.Read(names, schemes, begin, end,
                        [&](const AlarmSchemeKey& key, AlarmInfo& info, int64_t revision) {
                            records.append({key, interner.Intern(std::move(info)), revision});
                        });
            ok = !tables.Failed();
        }
    }
    sqlite3_exec(connection, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    return ok;
}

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

bool AlarmSchemeDatabaseParser::ReadBatchNames(SchemeBatchNames& names)
{
    return ReadNames(kBatchAlarmOutNames, names.outputs) && ReadNames(kBatchVideoNames, names.videos);
}

bool AlarmSchemeDatabaseParser::ReadBatchSchemes(QVector<QPair<int64_t, AlarmSchemeKey>>& schemes,
                                                 bool firstOfEachKey)
{
    SqliteStatement keys = Cached(kSelectKeys);
    if (ReadSchemeIds(keys, schemes, firstOfEachKey))
        return true;
    if (keys.IsValid())
        ReadToEnd(keys);
    return false;
}

int AlarmSchemeDatabaseParser::ReadBatch(const SchemeBatchNames& names,
                                         const QVector<QPair<int64_t, AlarmSchemeKey>>& schemes,
                                         int begin, int end, bool withRevisions, const RevisionSink& sink)
{
    BatchTables tables([this](const char* sql) { return Cached(sql); },
                       begin < end ? schemes.at(begin).first : 0, withRevisions);
    if (!tables.IsValid())
        return 1;
    tables.Read(names, schemes, begin, end, sink);
    if (tables.Failed())
        NoteReadFailure();
    return readFailed ? -1 : 0;
}

int AlarmSchemeDatabaseParser::ForEachScheme(const SchemeSink& sink)
{
    QVector<QPair<int64_t, AlarmSchemeKey>> schemes;
    if (!ReadBatchSchemes(schemes, true))
        return -1;
    SchemeBatchNames names;
    if (!ReadBatchNames(names))
        return 1;  // not readable this way: the caller reads scheme by scheme
    return ReadBatch(names, schemes, 0, schemes.size(), false,
                     [&sink](const AlarmSchemeKey& key, AlarmInfo& info, int64_t) { sink(key, info); });
}

QByteArray AlarmSchemeDatabaseParser::AlongsidePath()
{
    if (!connection)
        return QByteArray();
    // Only a read transaction of a store file: a write would be unseen by the
    // other connection, and a temporary or in-memory store has no file to share.
    if (sqlite3_txn_state(connection, "main") != SQLITE_TXN_READ)
        return QByteArray();
    const char* file = sqlite3_db_filename(connection, "main");
    if (!file || !*file)
        return QByteArray();
    // A write-ahead log lets writers commit while this transaction reads, so the
    // other connections could see a later moment: this one reads it all.
    SqliteStatement mode = Cached(kJournalMode);
    if (!mode.IsValid() || !mode.Next() || mode.Text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return QByteArray();
    return QByteArray(file);
}

int AlarmSchemeDatabaseParser::ForEachRecord(SchemeInterner& interner, bool withRevisions,
                                             const std::function<bool()>& meanwhile, const RecordSink& sink)
{
    QVector<QPair<int64_t, AlarmSchemeKey>> schemes;
    if (!ReadBatchSchemes(schemes, false))
        return -1;
    SchemeBatchNames names;
    if (!ReadBatchNames(names))
        return readFailed ? -1 : 1;
    const RevisionSink intern = [&](const AlarmSchemeKey& key, AlarmInfo& info, int64_t revision) {
        sink(key, interner.Intern(std::move(info)), revision);
    };
    const QByteArray path = schemes.size() >= ReadAlongsideFrom ? AlongsidePath() : QByteArray();
    if (path.isEmpty())
        return meanwhile() ? ReadBatch(names, schemes, 0, schemes.size(), withRevisions, intern) : -1;

    // Two connections of their own read the two halves, on fresh threads whose
    // memory is their own; this thread does meanwhile's work and then places
    // every scheme.
    constexpr int kParts = 2;
    int bounds[kParts + 1];
    for (int part = 0; part <= kParts; ++part)
        bounds[part] = int(int64_t(schemes.size()) * part / kParts);
    QVector<ReadScheme> parts[kParts];
    bool read[kParts] = {};
    std::unique_ptr<QThread> readers[kParts];
    for (int part = 0; part < kParts; ++part) {
        readers[part].reset(QThread::create([&, part] {
            read[part] = ReadAlongside(path, names, schemes, bounds[part], bounds[part + 1], withRevisions,
                                       parts[part]);
        }));
        readers[part]->start();
    }
    const bool metWhile = meanwhile();
    for (auto& reader : readers)
        reader->wait();
    if (!metWhile)
        return -1;
    // Records equal to records of another part (the site repeats a scheme) become
    // one: each distinct one is looked up once. A part another connection could
    // not read is read here, in the same moment.
    QHash<const AlarmInfo*, SchemeRecord> adopted;
    for (int part = 0; part < kParts; ++part) {
        if (!read[part]) {
            const int result = ReadBatch(names, schemes, bounds[part], bounds[part + 1], withRevisions, intern);
            if (result != 0)
                return result;
            continue;
        }
        for (const ReadScheme& row : qAsConst(parts[part])) {
            SchemeRecord& record = adopted[row.record.get()];
            if (!record)
                record = interner.Adopt(row.record);
            sink(row.key, record, row.revision);
        }
    }
    return 0;
}
