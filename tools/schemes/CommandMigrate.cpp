// migrate: one store into another, e.g. a workstation's SQLite store into the
// site's shared PostgreSQL database.
#include "tools/schemes/Commands.h"

#include <AlarmScheme/SchemeAudit.h>

namespace kovara::schemes_tool {

// Runs migrate. It opens both stores, loads the source's schemes and the target's stored schemes,
// and refuses a target that holds schemes unless --force is given. It then plans the writes that
// make the target match the source and saves them with the origin Migrate.
int RunMigrate(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("migrate"),
                    QStringLiteral("migrate --from STORE --to STORE [--force] [--operator NAME] [--app DIR]"),
                    QStringLiteral("Copies every scheme of one store into another, in one transaction with an "
                                   "audit entry per scheme, e.g. --from sqlite:/opt/kovara/Database/AlarmScheme.db "
                                   "--to \"postgresql:host=db.site dbname=kovara user=kovara\". A target that "
                                   "already holds schemes is refused (exit code 3) unless --force, which makes it "
                                   "hold exactly the source's schemes. The source is only read."));
    options.Parser().addOption({QStringLiteral("from"), QStringLiteral("The store to copy: sqlite:PATH or postgresql:CONNINFO."),
                                QStringLiteral("STORE")});
    options.Parser().addOption({QStringLiteral("to"), QStringLiteral("The store to copy into."), QStringLiteral("STORE")});
    options.Parser().addOption({QStringLiteral("force"),
                                QStringLiteral("Replaces what a target that holds schemes holds.")});
    options.Parser().addOption({QStringLiteral("operator"),
                                QStringLiteral("Who the audit trail names (default: the signed-in user)."),
                                QStringLiteral("NAME")});
    int code = ExitOk;
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 0, &code))
        return code;
    const QCommandLineParser& parser = options.Parser();
    // Both options are checked here by hand, after parsing, because neither has a default value.
    if (!parser.isSet(QStringLiteral("from")) || !parser.isSet(QStringLiteral("to")))
        return tool.Fail(ExitUsage, QStringLiteral("migrate needs --from STORE and --to STORE"));

    OpenedStore source;
    OpenedStore target;
    // Both stores are opened before either is read. If the target cannot be opened, the command
    // ends with the code OpenStore set and nothing is read or written.
    if (!OpenStore(tool, parser, parser.value(QStringLiteral("from")), &source, &code) ||
        !OpenStore(tool, parser, parser.value(QStringLiteral("to")), &target, &code))
        return code;
    AlarmSchemeMap copied;
    // The source is only read, through LoadAlarmSchemes, and no write is ever sent to it.
    if (source.store->LoadAlarmSchemes(&copied) != 0)
        return tool.Fail(ExitFailed, QStringLiteral("the schemes of %1 cannot be read: %2")
                                         .arg(source.location.Describe(), StoreProblem(source.store.get())));
    StoredSchemes held;
    if (target.store->LoadStoredSchemes(&held) != 0)
        return tool.Fail(ExitFailed, QStringLiteral("the schemes of %1 cannot be read: %2")
                                         .arg(target.location.Describe(), StoreProblem(target.store.get())));
    // Only entries with a record count as held. With three stored entries of which one has no
    // record, for example, iHeld is 2, and a target whose entries all lack a record counts as
    // empty and needs no --force.
    int iHeld = 0;
    for (const StoredScheme& scheme : qAsConst(held.schemes))
        iHeld += scheme.record ? 1 : 0;
    if (iHeld > 0 && !parser.isSet(QStringLiteral("force")))
        return tool.Fail(ExitRefused, QStringLiteral("%1 already holds %2 schemes; nothing was copied. Add --force "
                                                     "to replace them with the %3 schemes of %4.")
                                          .arg(target.location.Describe())
                                          .arg(iHeld)
                                          .arg(copied.size())
                                          .arg(source.location.Describe()));

    // PlanWrites compares what the target holds (held) with the source's schemes (copied). That is
    // what makes a forced migration leave the target with exactly the source's schemes.
    const WritePlan plan = PlanWrites(held, copied, true);
    const SchemeAuthor author = Author(parser);
    SchemeSaveRequest request{plan.writes, author.operatorName, author.workstation,
                              QString::fromLatin1(SchemeAuditOrigin::Migrate)};
    SchemeSaveResult result;
    // When the plan has no writes, SaveSchemeChanges is not called, saved counts as done and
    // result keeps its default values.
    const int saved = plan.writes.isEmpty() ? int(SchemeSaveDone) : target.store->SaveSchemeChanges(request, &result);
    // A conflict means the target's schemes changed between LoadStoredSchemes and the save, so the
    // whole write was dropped.
    if (saved == SchemeSaveConflict)
        return tool.Fail(ExitRefused, QStringLiteral("%1 changed while the copy was prepared; nothing was written: "
                                                     "run it again")
                                          .arg(target.location.Describe()));
    if (saved != SchemeSaveDone)
        return tool.Fail(ExitFailed, QStringLiteral("nothing was copied: %1").arg(result.error));
    // The first count is the number of schemes in the source, not the number written. The added,
    // changed and removed counts come from the plan.
    tool.out << QStringLiteral("Copied %1 schemes from %2 to %3 (%4 added, %5 changed, %6 removed).\n")
                    .arg(copied.size())
                    .arg(source.location.Describe(), target.location.Describe())
                    .arg(plan.added.size())
                    .arg(plan.changed.size())
                    .arg(plan.removed.size());
    return ExitOk;
}

}  // namespace kovara::schemes_tool
