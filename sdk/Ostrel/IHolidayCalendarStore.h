#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/StoredSchemes.h>

// The site's holiday calendar and the schemes' holiday bars (HolidayCalendar.h),
// kept by the scheme store beside the schemes. A store that keeps them offers
// this interface as well as IAlarmSchemeStore (AlarmSchemeManager hands it out).
//
// Contract:
// - Results are 0 (SchemeSaveDone) on success and -1 (SchemeSaveFailed) when
//   the store is not open or cannot be read; saves also answer
//   SchemeSaveConflict. Reads are all or nothing: -1 leaves the outputs empty.
// - The calendar has a revision of its own. SaveHolidayCalendar writes the
//   whole calendar when the store still holds the revision calendar.revision
//   was read at: the answer gives the new revision and the calendar as stored
//   (new groups with the ids the store gave them). When someone else saved it
//   since, nothing is written and the answer is SchemeSaveConflict with the
//   stored calendar. A calendar that breaks the rules (Schedule::CheckCalendar)
//   is refused with SchemeSaveFailed.
// - Bars belong to their scheme: they go with the scheme's record, under the
//   scheme's revision (StoredSchemes.h). SaveSchemeChangesWithPlans is
//   SaveSchemeChanges that also sets the bars of the keys plans lists (an empty
//   list: no bars); every key of plans must be written by the request, and
//   every bar keep the rules of a day, or nothing is written (SchemeSaveFailed).
//   A scheme removed goes with its bars. The other writes of IAlarmSchemeStore
//   leave bars as they are.
// - LoadStoredSchemesWithPlans and ReadSchemeChangesWithPlans read schemes and
//   bars of one moment; plans holds the bars of those schemes that have any.
// - When the store could not be opened, each operation tries to open it again.
// - One thread (the GUI thread); the store is owned by the manager.
class IHolidayCalendarStore
{
public:
    virtual ~IHolidayCalendarStore() = default;

    virtual int LoadHolidayCalendar(HolidayCalendar* calendar) = 0;
    virtual int SaveHolidayCalendar(const HolidayCalendar& calendar, HolidayCalendarSaveResult* result) = 0;

    // Every scheme's bars.
    virtual int LoadHolidayPlans(SchemeHolidayPlans* plans) = 0;
    virtual int LoadStoredSchemesWithPlans(StoredSchemes* stored, SchemeHolidayPlans* plans) = 0;
    virtual int ReadSchemeChangesWithPlans(int64_t sinceRevision, StoredSchemes* changes,
                                           SchemeHolidayPlans* plans) = 0;
    virtual int SaveSchemeChangesWithPlans(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans,
                                           SchemeSaveResult* result) = 0;
};
