// The alarm scheme store opening and loading a file that may be anything: a
// damaged database, another program's file, random bytes; whole maps, the
// revision-keeping reads and the holiday tables alike.
#include "fuzz/FuzzSupport.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"

#include <lxl/DPrintLog.h>

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        lxl::DPrintLog::instance()->SetLogFilePath(QStringLiteral("/dev/null"));
        return true;
    }();
    (void)quiet;
    const QString path = kovara::fuzz::writeScratchFile("AlarmScheme.db", kovara::fuzz::bytesOf(data, size));
    QFile::remove(path + QStringLiteral("-journal"));
    AlarmSchemeDatabaseParser store(path);
    AlarmSchemeMap map;
    store.LoadAlarmSchemes(&map);
    // The revision-keeping reads walk the added revision table as well.
    StoredSchemes stored;
    store.LoadStoredSchemes(&stored);
    store.ReadSchemeChanges(0, &stored);
    // The holiday calendar and the schemes' holiday bars, in their added tables.
    HolidayCalendar calendar;
    store.LoadHolidayCalendar(&calendar);
    SchemeHolidayPlans plans;
    store.LoadStoredSchemesWithPlans(&stored, &plans);
    return 0;
}
