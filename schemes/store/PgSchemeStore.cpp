// The PostgreSQL scheme store: its connection, transactions and notifications,
// and the operations of the store interface. Reading and writing the tables have
// files of their own (PgSchemeStoreLoad.cpp, PgSchemeStoreSave.cpp).
#include "schemes/store/PgSchemeStore.h"

#include "schemes/store/PgSchemeSql.h"
#include "schemes/store/PgSchemeStoreParts.h"

#include <lxl/DPrintLog.h>

#include "schemes/model/SchemeJson.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>

using namespace PgSchemeSql;

namespace {

// Between attempts to reach a server that went away, and how often a background
// attempt is moved on while it runs.
constexpr int kRetryMs = 3000;
// While a background attempt runs, the timer ticks every kPollMs instead of every kRetryMs, so a
// server that never answers is polled about 15000 / 100 = 150 times before the attempt is dropped
// and the 3 s wait starts again.
constexpr int kPollMs = 100;
// A background attempt that has not finished by then is dropped and tried again.
constexpr int kConnectDeadlineMs = 15000;

// The doubled backslashes are C++ escapes: the log receives the path with single backslashes.
const char* const kLogSource = "AlarmCtrl\\AlarmSchemeData\\PgSchemeStore";

// Writes at level 6 through the process-wide log; __LINE__ expands here, so every entry carries
// this function's line and not the caller's, and the function argument is what tells the sites
// apart.
void Log(const char* function, const QString& text)
{
    lxl::DPrintLog::instance()->Log(kLogSource, __LINE__, function, "", 6, "PgSchemeStore %s", text.toUtf8().constData());
}

}  // namespace

// Delegates with default Options, so a store built this way listens and reconnects in the
// background.
PgSchemeStore::PgSchemeStore(const QString& strConnection, const QString& strPassword)
    : PgSchemeStore(strConnection, strPassword, Options())
{
}

PgSchemeStore::PgSchemeStore(const QString& strConnection, const QString& strPassword,
                             const Options& options)
    : m_options(options)
    , m_db(strConnection, strPassword)
{
    // Listening needs the thread's event loop; without an application there is none.
    if (!QCoreApplication::instance())
        m_options.bListen = false;
    // The tick runs in m_watcher's context, so it stops being delivered once m_watcher is
    // destroyed.
    QObject::connect(&m_reconnect, &QTimer::timeout, &m_watcher, [this] { OnReconnectTick(); });
    // The first connection waits; when it fails, a listening store retries from the timer, and one
    // that does not listen retries only at its next operation, through EnsureOpen(true).
    if (!EnsureOpen(true) && m_options.bListen)
        m_reconnect.start(kRetryMs);
}

// Order matters: the timer stops first so no tick starts a new connection, and the notifier goes
// before the socket it watches is closed.
PgSchemeStore::~PgSchemeStore()
{
    m_reconnect.stop();
    m_notifier.reset();
    m_db.Close();
}

// ---- connection -------------------------------------------------------------

bool PgSchemeStore::EnsureOpen(bool bWait)
{
    // An open connection that a background attempt is still building (m_bConnecting) cannot yet
    // run statements, so it does not count as ready.
    if (m_db.IsOpen() && !m_bConnecting)
        return true;
    // Callers that must not block get false here and arrange retries themselves.
    if (!bWait)
        return false;
    // A background attempt still under way gives way to one that waits.
    m_bConnecting = false;
    m_reconnect.stop();
    m_notifier.reset();
    // Prepare belongs to a usable connection (schema and LISTEN); if either step fails, the
    // connection is closed so IsOpen stays false until a later attempt succeeds.
    if (!m_db.Connect() || !Prepare()) {
        Fail(QCoreApplication::translate("PgSchemeStore", "the shared scheme store cannot be reached (%1)")
                 .arg(m_db.Error()));
        m_db.Close();
        if (m_options.bListen)
            m_reconnect.start(kRetryMs);
        return false;
    }
    // m_bAnnouncedLost is set only by OnLost. The signal is queued so that listeners run from the
    // event loop and not inside the operation that called EnsureOpen.
    if (m_bAnnouncedLost) {
        m_bAnnouncedLost = false;
        QMetaObject::invokeMethod(&m_watcher, [this] { emit m_watcher.SignalConnectionChanged(true); },
                                  Qt::QueuedConnection);
        // What others saved while this client was away.
        Announce(SchemeStoreNotice());
    }
    return true;
}

// The check is made once without a lock and, when a table is missing, once more under the lock,
// because another client may have created the schema between the two checks; only the second
// answer decides whether the CREATE statements run.
bool PgSchemeStore::Prepare()
{
    // The schema is made by whoever comes first, under the writers' lock: no save
    // runs meanwhile (an index made beside a running save could deadlock with
    // it), and whoever comes next finds it whole and runs nothing, so a role that
    // may not create tables works on a schema made for it.
    const char* const whole =
        "select to_regclass('alarmuniqueid') is not null and to_regclass('alarmdefencetimeinfo') is not null"
        " and to_regclass('schemerevision') is not null and to_regclass('schemeaudit') is not null"
        " and to_regclass('weektemplate') is not null and to_regclass('holidaygroup') is not null"
        " and to_regclass('holiday') is not null and to_regclass('holidaycalendarinfo') is not null"
        " and to_regclass('schemeholidaybar') is not null";
    PgResult made = m_db.Exec(whole);
    if (!made.Ok())
        return StatementFailed(made.SqlState());
    // False when any of the listed tables is missing.
    if (!made.Bool(0, 0)) {
        if (!Run("begin") || !Run(kTakeWriteLock, {QByteArray::number(qlonglong(kWriteLock))}))
            return false;
        made = m_db.Exec(whole);
        if (!made.Ok()) {
            m_db.Exec(kRollback);
            return StatementFailed(made.SqlState());
        }
        if (!made.Bool(0, 0))
            for (const QByteArray& sql : CreateStatements())
                if (!Run(sql.constData())) {
                    m_db.Exec(kRollback);
                    return false;
                }
        // A commit that fails returns false with m_error already set by Run.
        if (!Run(kCommit))
            return false;
    }
    // Reached on both paths, so LISTEN is issued only once the schema is known to be whole.
    Listen();
    return true;
}

void PgSchemeStore::Listen()
{
    // When LISTEN fails there is no notifier; Run has already recorded why and, for a broken
    // connection, called OnLost.
    if (!m_options.bListen || !Run(kListen))
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_db.Socket(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &m_watcher, [this] { OnSocketReadable(); });
}

// Can run more than once in one outage (a failed statement, then a failed read). The flag makes
// the log line and the "lost" signal happen once, until a reconnect clears it.
void PgSchemeStore::OnLost()
{
    m_notifier.reset();
    m_db.Close();
    if (!m_bAnnouncedLost) {
        m_bAnnouncedLost = true;
        Log("PgSchemeStore::OnLost", QStringLiteral("connection lost: %1").arg(m_error));
        if (m_options.bListen)
            QMetaObject::invokeMethod(&m_watcher, [this] { emit m_watcher.SignalConnectionChanged(false); },
                                      Qt::QueuedConnection);
    }
    // An active timer is left alone, so a 100 ms poll in progress is not pushed back to the retry
    // interval.
    if (m_options.bListen && !m_reconnect.isActive())
        m_reconnect.start(kRetryMs);
}

// Two phases on one timer. Without an attempt, StartConnect begins one; if it cannot start, the
// tick does nothing and the next one tries again in 3 s. With an attempt running, each 100 ms tick
// polls it. A timeout or a failure falls through to the reset at the end.
void PgSchemeStore::OnReconnectTick()
{
    if (!m_bConnecting) {
        if (!m_db.StartConnect())
            return;
        m_bConnecting = true;
        m_connectStarted.start();
        m_reconnect.setInterval(kPollMs);
        return;
    }
    switch (m_db.PollConnect()) {
    case PgConnection::Progress::Connecting:
        if (m_connectStarted.elapsed() < kConnectDeadlineMs)
            return;
        m_db.Close();
        break;
    case PgConnection::Progress::Failed:
        break;
    case PgConnection::Progress::Connected:
        m_bConnecting = false;
        // A Prepare that fails after connecting also falls through, so the next attempt comes
        // after kRetryMs.
        if (!Prepare()) {
            m_db.Close();
            break;
        }
        m_reconnect.stop();
        m_error.clear();
        if (m_bAnnouncedLost) {
            m_bAnnouncedLost = false;
            // Emitted directly, unlike in EnsureOpen: this tick already runs from the event loop.
            emit m_watcher.SignalConnectionChanged(true);
        }
        Announce(SchemeStoreNotice());
        return;
    }
    m_bConnecting = false;
    m_reconnect.setInterval(kRetryMs);
}

void PgSchemeStore::OnSocketReadable()
{
    // A read that fails on the socket means the server or network went away; the error is kept for
    // OnLost's log line.
    if (!m_db.ConsumeInput()) {
        m_error = m_db.Error();
        OnLost();
        return;
    }
    DrainNotifications();
}

void PgSchemeStore::DrainNotifications()
{
    // The backend PID identifies this client's own session, whose NOTIFY messages also come back.
    const int ownPid = m_db.BackendPid();
    for (const PgConnection::Notification& notification : m_db.TakeNotifications()) {
        // A client hears its own saves too; it knows of them already.
        if (notification.channel != kChannel || notification.backendPid == ownPid)
            continue;
        // Anyone may notify on the channel: a payload that is not ours still only
        // makes the page read the changes.
        const QJsonObject payload = QJsonDocument::fromJson(notification.payload).object();
        // Missing or mistyped payload fields read as 0 or empty, and a payload that is not a JSON
        // object reads as an empty one, so such a notice still triggers a re-read.
        SchemeStoreNotice notice;
        notice.revision = payload.value(QStringLiteral("revision")).toVariant().toLongLong();
        notice.count = payload.value(QStringLiteral("count")).toInt();
        notice.author.operatorName = payload.value(QStringLiteral("operator")).toString();
        notice.author.workstation = payload.value(QStringLiteral("workstation")).toString();
        Announce(notice);
    }
}

// Without listening, nothing is queued, because there may be no event loop to deliver it.
void PgSchemeStore::Announce(const SchemeStoreNotice& notice)
{
    if (!m_options.bListen)
        return;
    // Notices that arrive together are passed on as one, from the event loop:
    // never from inside an operation of the store.
    if (m_bNoticePending) {
        // Merging, for example: notices with count 2 at revision 10 and count 3 at revision 12,
        // heard before the loop runs, become one signal with count 5 and revision 12. A notice
        // without an author keeps the earlier one's.
        m_pending.count += notice.count;
        m_pending.revision = qMax(m_pending.revision, notice.revision);
        if (!notice.author.operatorName.isEmpty() || !notice.author.workstation.isEmpty())
            m_pending.author = notice.author;
        return;
    }
    m_bNoticePending = true;
    m_pending = notice;
    // The lambda reads m_pending when it runs, so notices merged after it was queued are included;
    // clearing the flag first lets a notice heard during the emit start a new batch.
    QMetaObject::invokeMethod(&m_watcher, [this] {
        m_bNoticePending = false;
        emit m_watcher.SignalStoreChanged(m_pending);
    }, Qt::QueuedConnection);
}

// Returns false so callers can write `return Fail(...)`.
bool PgSchemeStore::Fail(const QString& strWhat)
{
    m_error = strWhat;
    return false;
}

bool PgSchemeStore::Run(const char* sql, const PgParams& params)
{
    const PgResult result = m_db.Exec(sql, params);
    // Success leaves m_error untouched; the operations clear it themselves once they complete.
    return result.Ok() || StatementFailed(result.SqlState());
}

bool PgSchemeStore::StatementFailed(const QByteArray& sqlState)
{
    // A broken connection takes precedence over the SQLSTATE: the transaction is gone with it, and
    // OnLost starts the reconnection.
    if (m_db.IsBroken()) {
        m_error = QCoreApplication::translate("PgSchemeStore", "the connection to the shared scheme store was lost (%1)")
                      .arg(m_db.Error());
        OnLost();
        return false;
    }
    // 55P03 is PostgreSQL's "lock not available" state.
    if (sqlState == "55P03")
        m_error = QCoreApplication::translate("PgSchemeStore", "another workstation is saving; try again in a moment");
    else
        m_error = QCoreApplication::translate("PgSchemeStore", "the shared scheme store refused a statement (%1)")
                      .arg(m_db.Error());
    Log("PgSchemeStore::Run", m_db.Error());
    return false;
}

// ---- operations ---------------------------------------------------------------

int PgSchemeStore::LoadAlarmSchemes(AlarmSchemeMap* map)
{
    if (!map)
        return -1;
    // Cleared first, so a failed load leaves an empty map.
    map->clear();
    StoredSchemes stored;
    if (LoadStoredSchemes(&stored) != 0)
        return -1;
    // Schemes without a record are left out of the map.
    for (auto it = stored.schemes.cbegin(); it != stored.schemes.cend(); ++it)
        if (it.value().record)
            map->insert(it.key(), *it.value().record);
    return 0;
}

int PgSchemeStore::ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes)
{
    return ReadChanges(sinceRevision, changes, nullptr);
}

int PgSchemeStore::ReadChanges(int64_t sinceRevision, StoredSchemes* changes, SchemeHolidayPlans* plans)
{
    if (!changes)
        return -1;
    *changes = StoredSchemes();
    if (plans)
        plans->clear();
    // A read that finds no changes returns sinceRevision unchanged as storeRevision, so the
    // caller's position does not move back.
    changes->storeRevision = sinceRevision;
    // Asked often and in the background: never waits for a server that is away.
    if (!EnsureOpen(false)) {
        if (m_options.bListen && !m_reconnect.isActive())
            m_reconnect.start(kRetryMs);
        return -1;
    }
    QMap<AlarmSchemeKey, int64_t> revisions;
    QMap<AlarmSchemeKey, SchemeRecord> records;
    QMap<int64_t, SchemeAuthor> authors;
    bool bOk = false;
    {
        Transaction transaction(*this, false);
        // A negative sinceRevision is read as 0, meaning every revision.
        const PgParams since{QByteArray::number(qlonglong(qMax<int64_t>(sinceRevision, 0)))};
        // Records and authors are asked for only when some scheme has a newer revision; each step
        // runs only if the one before it succeeded.
        bOk = transaction.Ok() && ReadRevisions(kSelectRevisionsSince, since, revisions) &&
              (revisions.isEmpty() || ReadRecordsOf(revisions.keys(), records)) &&
              (revisions.isEmpty() || ReadAuthors(qMax<int64_t>(sinceRevision, 0), authors));
        if (bOk && plans && !revisions.isEmpty()) {
            const QList<AlarmSchemeKey> keys = revisions.keys();
            bOk = ReadPlans(&keys, *plans);
        }
        bOk = bOk && transaction.Commit();
    }
    // The Transaction has ended with its block; notifications taken during the read are passed on
    // here.
    DrainNotifications();
    if (!bOk) {
        if (plans)
            plans->clear();
        return -1;
    }
    // Example: reading from revision 40 and finding A at 41 and B at 44 gives storeRevision 44. A
    // key that has a revision but no record gets a default SchemeRecord.
    for (auto it = revisions.cbegin(); it != revisions.cend(); ++it) {
        changes->schemes.insert(it.key(), StoredScheme{records.value(it.key()), it.value()});
        changes->storeRevision = qMax(changes->storeRevision, it.value());
    }
    changes->authors = authors;
    m_error.clear();
    return 0;
}

// ---- week templates --------------------------------------------------------------

int PgSchemeStore::LoadWeekTemplates(QList<WeekTemplate>* templates)
{
    if (!templates)
        return -1;
    templates->clear();
    // Unlike ReadChanges, this waits for a connection.
    if (!EnsureOpen(true))
        return -1;
    const PgResult rows = m_db.Exec(kSelectWeekTemplates);
    if (!rows.Ok()) {
        StatementFailed(rows.SqlState());
        return -1;
    }
    // Runs as one statement outside a transaction.
    for (int row = 0; row < rows.Rows(); ++row) {
        WeekTemplate weekTemplate;
        weekTemplate.id = rows.Int64(row, 0);
        weekTemplate.name = rows.Text(row, 1);
        // A week another program wrote wrongly is no template.
        if (SchemeJson::WeekFromJson(QJsonDocument::fromJson(rows.Bytes(row, 2)).array(), weekTemplate.week))
            templates->append(weekTemplate);
    }
    DrainNotifications();
    return 0;
}

int PgSchemeStore::SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id)
{
    // The name is compared and stored trimmed; an empty name is refused before the server is
    // contacted.
    const QString name = weekTemplate.name.trimmed();
    if (name.isEmpty() || !EnsureOpen(true))
        return -1;
    Transaction transaction(*this, true);
    if (!transaction.Ok())
        return -1;
    const PgResult named = m_db.Exec(kWeekTemplateNamed, {name.toUtf8()});
    if (!named.Ok()) {
        StatementFailed(named.SqlState());
        return -1;
    }
    // Example: saving a new template (id 0) named "Night" while template 7 is already named
    // "Night" returns kWeekTemplateNameTaken. Saving template 7 itself under that name passes.
    // Nothing has been written at this point.
    if (named.Rows() > 0 && named.Int64(0, 0) != weekTemplate.id)
        return kWeekTemplateNameTaken;
    const QByteArray week = QJsonDocument(SchemeJson::WeekToJson(weekTemplate.week)).toJson(QJsonDocument::Compact);
    int64_t saved = weekTemplate.id;
    // Id 0 marks a new template; the insert returns its id in the first column.
    if (weekTemplate.id == 0) {
        const PgResult inserted = m_db.Exec(kInsertWeekTemplate, {name.toUtf8(), week});
        if (!inserted.Ok() || inserted.Rows() != 1) {
            StatementFailed(inserted.SqlState());
            return -1;
        }
        saved = inserted.Int64(0, 0);
    } else if (!Run(kUpdateWeekTemplate, {QByteArray::number(qlonglong(weekTemplate.id)), name.toUtf8(), week})) {
        return -1;
    }
    if (!transaction.Commit())
        return -1;
    // The id is reported only after the commit succeeds.
    if (id)
        *id = saved;
    return 0;
}

int PgSchemeStore::DeleteWeekTemplate(int64_t id)
{
    if (!EnsureOpen(true))
        return -1;
    // A single statement outside a Transaction.
    return Run(kDeleteWeekTemplate, {QByteArray::number(qlonglong(id))}) ? 0 : -1;
}
