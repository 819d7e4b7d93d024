#pragma once

// What the commands of kovara-schemes share: exit codes, options, the store a
// command works on, names for what the store holds, and who the audit trail
// records.
#include "suite/Ostrel/SchemeStoreFactory.h"

#include <AlarmScheme/StoredSchemes.h>
#include <Ostrel/IAlarmSchemeStore.h>

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace SKVRLogic {
class SiteDeviceManager;
}

namespace kovara::schemes_tool {

enum ExitCode : int {
    ExitOk = 0,
    ExitFailed = 1,   // a store, a file or a save failed
    ExitUsage = 2,    // the command line was not understood
    ExitRefused = 3,  // refused to go on: a non-empty target without --force, the store changed meanwhile
};

// Where a command writes: standard output and standard error, UTF-8.
struct Tool
{
    Tool();
    QTextStream out;
    QTextStream err;
    // "kovara-schemes: <message>" on standard error; returns code.
    int Fail(int code, const QString& message);
};

// A command's options: its own, the common ones (--app, --store, --help), its
// usage line. Parse says why it stopped (help shown, or a usage error) in code.
class Options
{
public:
    Options(const QString& strCommand, const QString& strUsage, const QString& strDescription);
    QCommandLineParser& Parser() { return m_parser; }
    // False with *code set when the command must stop (0 after --help).
    bool Parse(Tool& tool, const QStringList& args, int* code);
    // Positional arguments beyond those the usage names are a usage error.
    bool ExpectPositional(Tool& tool, int iCount, int* code);

private:
    QString m_strCommand;
    QString m_strUsage;
    QCommandLineParser m_parser;
};

// A store opened for a command, and the application folder it was found from
// (empty when named by --store).
struct OpenedStore
{
    SchemeStoreLocation location;
    QString appDir;
    std::unique_ptr<IAlarmSchemeStore> store;
};

// The application folder: --app DIR, else the current folder, else this
// program's folder, whichever holds Conf/Settings.ini. Empty, with error, when
// none does.
QString ApplicationFolder(const QCommandLineParser& parser, QString* error);
// The store named by its location ("sqlite:PATH", "postgresql:CONNINFO") or, without one,
// the store of the application folder.
bool OpenStore(Tool& tool, const QCommandLineParser& parser, const QString& strSpec, OpenedStore* opened,
               int* code);

// Why a store failed, as well as it can tell.
QString StoreProblem(IAlarmSchemeStore* store);

// The writes that make a store hold the wanted schemes: the schemes that are
// missing or differ (compared as the store will keep them), and with
// bRemoveOthers the removal of every stored scheme the wanted ones lack. Each
// write carries the revision the store holds it at, so that a store changed in
// the meantime refuses the whole save.
struct WritePlan
{
    QVector<SchemeWrite> writes;
    QList<AlarmSchemeKey> added;
    QList<AlarmSchemeKey> changed;
    QList<AlarmSchemeKey> removed;
    int unchanged = 0;
};
WritePlan PlanWrites(const StoredSchemes& stored, const AlarmSchemeMap& wanted, bool bRemoveOthers);

// Who the audit trail records for a command: --operator, else the signed-in
// user of the computer; the workstation is the computer's name.
SchemeAuthor Author(const QCommandLineParser& parser);

// Names the operator knows for what the store holds: from the site file of the
// application folder when there is one, else the ids themselves.
class Names
{
public:
    explicit Names(const QString& strAppDir);
    ~Names();
    QString Source(const QString& strSource) const;
    QString Event(int32_t iType) const;
    QString Output(const QString& strLinkAlarmID) const;
    // "Door Forced Open on Lobby Controller › Main Entrance (11$1$0$1101, 10)".
    QString Key(const AlarmSchemeKey& key) const;

private:
    std::unique_ptr<SKVRLogic::SiteDeviceManager> m_site;
};

// "2 added, 1 changed, 0 removed, 40 unchanged", then a line per write: "+", "~"
// or "-", the scheme's name, and what changes in words.
void PrintPlan(Tool& tool, const WritePlan& plan, const StoredSchemes& stored, const AlarmSchemeMap& wanted,
               const Names& names);

}  // namespace kovara::schemes_tool
