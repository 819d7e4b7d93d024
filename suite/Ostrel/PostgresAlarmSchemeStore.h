/*
 * Declares two stores behind the same interfaces: one forwards to a PgSchemeStore, and the other
 * refuses every operation. Only the first also implements IHolidayCalendarStore, so a dynamic_cast
 * to that interface gives null for the second.
 */
#pragma once

#include <Ostrel/IAlarmSchemeStore.h>
#include <Ostrel/IHolidayCalendarStore.h>
#include <Ostrel/IWeekTemplateStore.h>
#include <Ostrel/OstrelGlobal.h>

#include "schemes/store/PgSchemeStore.h"

// The scheme manager's store on a shared PostgreSQL database: tamsic_core's
// PgSchemeStore behind the sdk's store interface.
class OSTREL_EXPORT PostgresAlarmSchemeStore final : public IAlarmSchemeStore,
                                                  public IHolidayCalendarStore,
                                                  public IWeekTemplateStore
{
public:
    // bListen becomes the store's listen option; the connection and password go to PgSchemeStore
    // as given.
    PostgresAlarmSchemeStore(const QString& strConnection, const QString& strPassword, bool bListen);
    ~PostgresAlarmSchemeStore() override;

    // Each override forwards to the member of the same name on m_store and returns its code.
    int LoadAlarmSchemes(AlarmSchemeMap* map) override;
    int SaveAlarmSchemes(const AlarmSchemeMap& map) override;
    int LoadStoredSchemes(StoredSchemes* stored) override;
    int ReadSchemeChanges(int64_t sinceRevision, StoredSchemes* changes) override;
    int SaveSchemeChanges(const SchemeSaveRequest& request, SchemeSaveResult* result) override;
    int ReadSchemeAudit(const SchemeAuditQuery& query, QVector<SchemeAuditEntry>* entries) override;
    SchemeStoreWatcher* Watcher() override;

    int LoadHolidayCalendar(HolidayCalendar* calendar) override;
    int SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result) override;
    int LoadHolidayPlans(SchemeHolidayPlans* plans) override;
    int LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans) override;
    int ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes,
                                   SchemeHolidayPlans* plans) override;
    int SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                   SchemeSaveResult* result) override;

    int LoadWeekTemplates(QList<WeekTemplate>* templates) override;
    int SaveWeekTemplate(const WeekTemplate& weekTemplate, int64_t* id) override;
    int DeleteWeekTemplate(int64_t id) override;

    // Gives callers the wrapped store itself, for what the three interfaces do not offer.
    PgSchemeStore& Store() { return m_store; }

private:
    // Held by value, so it is made in the constructor and destroyed with this object.
    PgSchemeStore m_store;
};

// A store that cannot be used (settings that name none, a store that could not
// be made): every operation answers -1, and a save says why.
class OSTREL_EXPORT UnavailableSchemeStore final : public IAlarmSchemeStore, public IWeekTemplateStore
{
public:
    // strProblem is kept as the reason that a save reports and that Problem returns.
    explicit UnavailableSchemeStore(const QString& strProblem) : m_strProblem(strProblem) {}

    int LoadAlarmSchemes(AlarmSchemeMap* map) override;
    // Saving whole maps or week templates, and deleting templates, fails at once with -1 and
    // touches nothing.
    int SaveAlarmSchemes(const AlarmSchemeMap&) override { return -1; }
    int LoadStoredSchemes(StoredSchemes* stored) override;
    int ReadSchemeChanges(int64_t, StoredSchemes* changes) override;
    int SaveSchemeChanges(const SchemeSaveRequest&, SchemeSaveResult* result) override;
    int ReadSchemeAudit(const SchemeAuditQuery&, QVector<SchemeAuditEntry>* entries) override;
    int LoadWeekTemplates(QList<WeekTemplate>* templates) override;
    int SaveWeekTemplate(const WeekTemplate&, int64_t*) override { return -1; }
    int DeleteWeekTemplate(int64_t) override { return -1; }

    // The reason given at construction, for showing why no store is available.
    QString Problem() const { return m_strProblem; }

private:
    QString m_strProblem;
};
