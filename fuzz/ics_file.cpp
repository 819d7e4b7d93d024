// The holiday import reading an iCalendar file that may be anything: a calendar
// with odd rules, a damaged one, another program's file, random bytes. What it
// accepts must also pass the calendar's own checks.
#include "fuzz/FuzzSupport.h"
#include "schemes/schedule/HolidayRules.h"
#include "schemes/schedule/IcsImport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = kovara::fuzz::bytesOf(data, size);
    const Schedule::IcsReadResult result = Schedule::ReadIcs(bytes, QDate(2030, 12, 31));
    if (!result.error.isEmpty() && !result.holidays.isEmpty())
        std::abort();  // a damaged file must import nothing
    HolidayGroup group;
    group.iId = 1;
    group.strName = QStringLiteral("Imported");
    const Schedule::ImportPreview preview = Schedule::PreviewImport(group, result.holidays);
    for (const Holiday& holiday : preview.added)
        if (Schedule::CheckHoliday(holiday) != Schedule::HolidayProblem::None)
            std::abort();
    return 0;
}
