#pragma once

#include <Ostrel/IAlarmSchemeStore.h>
#include <Ostrel/IHolidayCalendarStore.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

class SqliteAlarmSchemeStore;

// The scheme tool's schedule commands, each a function a tool's dispatch table
// can name:
//   armed-at <yyyy-MM-ddTHH:mm> [--tz ZONE]
//       one line per stored scheme, in key order (source, then type):
//       source<TAB>type<TAB>armed|disarmed<TAB>next change, the next change as
//       yyyy-MM-ddTHH:mm on the same zone's clock, or "never". The zone: --tz,
//       else the site's ([Site] TimeZone in Conf/Settings.ini), else the
//       computer's. A time the clocks skip is read as the moment they jump, a
//       time they show twice as its first pass (Schedule::ZoneClock).
//   holidays import FILE.ics [--group NAME] [--apply]
//       shows what the file would add to the group (NAME, else the calendar's
//       own name, else the file's name; made when missing) and what it leaves
//       out; writes only with --apply.
//   holidays list
//       group<TAB>first<TAB>last<TAB>once|every year<TAB>holiday, a line per
//       holiday; a group without holidays as a line of its own name.
// Results: 0 done, 1 failed (store, file, calendar), 2 wrong arguments.
namespace ScheduleCommands {

struct Stores
{
    IAlarmSchemeStore* schemes = nullptr;
    IHolidayCalendarStore* calendar = nullptr;
};

struct Streams
{
    QTextStream& out;
    QTextStream& err;
};

// arguments: what follows the command's name.
int ArmedAt(const QStringList& arguments, const Stores& stores, const Streams& streams);
int HolidaysImport(const QStringList& arguments, const Stores& stores, const Streams& streams);
int HolidaysList(const QStringList& arguments, const Stores& stores, const Streams& streams);

// For a dispatch table: the name a tool matches ("holidays import" is two words).
struct Command
{
    const char* name;
    int (*run)(const QStringList&, const Stores&, const Streams&);
    const char* usage;
    bool writes;  // may create the store
};
const QList<Command>& Commands();

// "--store sqlite:PATH", or empty for the application folder's store
// (Database/AlarmScheme.db, or KOVARA_DATA_DIR). A store that does not exist is
// made only when bCreate is set; error says why there is none.
std::unique_ptr<SqliteAlarmSchemeStore> OpenStore(const QString& strStore, bool bCreate, QString* error);

// How far an import writes out repetitions it cannot keep as "every year".
QDate ExpandUntil();

}  // namespace ScheduleCommands
