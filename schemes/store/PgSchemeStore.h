#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/SchemeAudit.h>
#include <AlarmScheme/SchemeStoreWatcher.h>
#include <AlarmScheme/StoredSchemes.h>
#include <AlarmScheme/WeekTemplate.h>
#include "schemes/model/TamsicCoreGlobal.h"
#include "schemes/store/PgConnection.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVector>

#include <cstdint>
#include <memory>

class QSocketNotifier;

// The scheme store for sites that share one PostgreSQL database: the tables of
// the SQLite store (PgSchemeSql.h), the same results and conflict rules, and a
// watcher that hears of other clients' saves at once (LISTEN/NOTIFY).
//
// - Every save is one transaction under one advisory lock that all writers take
//   (PgSchemeSql::kWriteLock). Writers so go one after the other, and a save's
//   revision is both taken and committed while it holds the lock: revisions
//   become visible in the order they grow, so a client that has read up to a
//   revision never misses a save that commits later with a lower one. (Row locks
//   alone would let two saves of different doors commit out of revision order.)
// - Reads run in one repeatable-read transaction: records and revisions of one
//   moment. Each table is read whole with one statement (in batches), not per
//   scheme.
// - A lost connection fails the operation that met it (nothing written: the
//   transaction dies with the connection) and the store connects again by
//   itself: at the next save or load at once, and in the background every few
//   seconds when it listens.
// - One thread, whose event loop carries the watcher's signals.
class TAMSIC_CORE_EXPORT PgSchemeStore
{
public:
    struct Options
    {
        // Listen for other clients' saves and reconnect in the background (needs
        // the thread's event loop); tools that only run commands leave it off.
        bool bListen = true;
    };

    // Connects at once (waiting at most the connection timeout); a store that
    // could not connect answers -1 and tries again at its next operation.
    PgSchemeStore(const QString& strConnection, const QString& strPassword, const Options& options);
    PgSchemeStore(const QString& strConnection, const QString& strPassword);
    ~PgSchemeStore();
    PgSchemeStore(const PgSchemeStore&) = delete;
    PgSchemeStore& operator=(const PgSchemeStore&) = delete;

    int LoadAlarmSchemes(AlarmSchemeMap* map);
    // Writes the schemes that differ from what is stored (the rest already reads
    // back as the map holds it) and disarms the stored schemes the map lacks.
    int SaveAlarmSchemes(const AlarmSchemeMap& map);
    int LoadStoredSchemes(StoredSchemes* stored);
    int ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes);
    int SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result);
    int ReadSchemeAudit(const SchemeAuditQuery& query, QVector<SchemeAuditEntry>* entries);

    // The holiday calendar and the schemes' holiday bars (IHolidayCalendarStore's
    // contract, PgSchemeStoreHolidays.cpp): the calendar saved whole in one
    // transaction under the write lock; bars written with their schemes, in the
    // scheme save's transaction and under its revisions, conflicts and audit.
    int LoadHolidayCalendar(HolidayCalendar* calendar);
    int SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result);
    int LoadHolidayPlans(SchemeHolidayPlans* plans);
    int LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans);
    int ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes, SchemeHolidayPlans* plans);
    int SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                   SchemeSaveResult* result);

    // Week templates, shared by the site like its schemes (IWeekTemplateStore's
    // contract): kWeekTemplateNameTaken for a name another template has.
    static constexpr int kWeekTemplateNameTaken = -2;
    int LoadWeekTemplates(QList<WeekTemplate>* templates);
    int SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id);
    int DeleteWeekTemplate(int64_t id);

    // Null unless the store listens.
    SchemeStoreWatcher* Watcher() { return m_options.bListen ? &m_watcher : nullptr; }
    void SetAuditAuthor(const SchemeAuthor& author) { m_author = author; }

    bool IsConnected() const { return m_db.IsOpen(); }
    // Why the last operation failed, in words; empty after one that succeeded.
    QString LastError() const { return m_error; }

private:
    class Transaction;
    // The schemes a load read: the record of each key, and the key of each id
    // that counts (the lowest of a key's rows, as SQLite's look-up finds it).
    struct Loaded;
    struct Batch;
    // One scheme a save writes, for its revision and its audit row.
    struct Change
    {
        AlarmSchemeKey key;
        SchemeRecord before;
        SchemeRecord after;
    };

    bool EnsureOpen(bool bWait);
    bool Prepare();
    void Listen();
    void OnLost();
    void OnReconnectTick();
    void OnSocketReadable();
    void DrainNotifications();
    void Announce(const SchemeStoreNotice& notice);
    bool Fail(const QString& strWhat);
    bool Run(const char* sql, const PgParams& params = PgParams());
    // Says why the last statement failed (sqlState its SQLSTATE), and notices a
    // lost connection; false.
    bool StatementFailed(const QByteArray& sqlState = QByteArray());

    // The operations with bars (plans) or without (null).
    int LoadStored(StoredSchemes* stored, SchemeHolidayPlans* plans);
    int ReadChanges(int64_t sinceRevision, StoredSchemes* changes, SchemeHolidayPlans* plans);
    int SaveSchemes(const SchemeSaveRequest& request, const SchemeHolidayPlans* plans, SchemeSaveResult* result);

    // Reading (PgSchemeStoreLoad.cpp).
    bool ReadKeys(const char* sql, const PgParams& params, Loaded& loaded);
    bool ReadParts(const QByteArray& ids, Loaded& loaded);
    bool ReadRecordsOf(const QList<AlarmSchemeKey>& keys, QMap<AlarmSchemeKey, SchemeRecord>& records);
    bool ReadRevisions(const char* sql, const PgParams& params, QMap<AlarmSchemeKey, int64_t>& revisions);
    bool ReadAuthors(int64_t since, QMap<int64_t, SchemeAuthor>& authors);

    // Writing (PgSchemeStoreSave.cpp), inside a write transaction.
    static PgParams KeyArrays(const QList<AlarmSchemeKey>& keys);
    // plans: the bars of the schemes written that it lists (null: bars stay).
    bool WriteSchemes(const QVector<QPair<AlarmSchemeKey, SchemeRecord>>& writes,
                      const SchemeHolidayPlans* plans = nullptr);
    bool InsertRows(const Batch& batch);
    bool NamesToIds(const char* ensure, const char* select, const QStringList& names,
                    QHash<QString, int64_t>& ids);
    // Gives every changed scheme the revision, appends the audit rows, stamps the
    // modify time and tells the other clients.
    bool FinishSave(int64_t revision, const QVector<Change>& changes, const SchemeAuthor& author,
                    const QString& origin);
    bool NextRevision(int64_t& revision);

    // The holiday tables (PgSchemeStoreHolidays.cpp), inside a transaction.
    bool ReadCalendar(HolidayCalendar& calendar, int64_t* nextGroupId);
    // The bars of keys (all when null), by scheme key.
    bool ReadPlans(const QList<AlarmSchemeKey>* keys, SchemeHolidayPlans& plans);
    bool WriteBars(const QHash<AlarmSchemeKey, int64_t>& idOf, const SchemeHolidayPlans& plans);

    Options m_options;
    PgConnection m_db;
    SchemeAuthor m_author;
    QString m_error;
    SchemeStoreWatcher m_watcher;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_reconnect;
    QElapsedTimer m_connectStarted;
    bool m_bConnecting = false;
    bool m_bAnnouncedLost = false;
    // Notices heard but not yet passed on: passed on once, from the event loop.
    bool m_bNoticePending = false;
    SchemeStoreNotice m_pending;
};
