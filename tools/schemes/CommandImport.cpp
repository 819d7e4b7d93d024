// import: what an export file would change in the store, and, with --apply, the
// change itself, in one transaction with an audit row per changed scheme.
#include "tools/schemes/Commands.h"

#include "schemes/model/SchemeJson.h"

#include <AlarmScheme/SchemeAudit.h>

#include <QDir>
#include <QFile>

namespace kovara::schemes_tool {

namespace {

// An export of 200,000 schemes is about 250 MB; anything far larger is no export.
constexpr qint64 kMaxFileBytes = qint64(1) << 30;

// Reads and parses an export file into map. It returns false with code set when the file cannot be
// opened, is larger than kMaxFileBytes (1 GiB), or is rejected by SchemeJson::ParseExport.
bool ReadExport(Tool& tool, const QString& path, AlarmSchemeMap& map, int* code)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *code = tool.Fail(ExitFailed, QStringLiteral("%1 cannot be read: %2")
                                          .arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    // The size check comes before readAll, so a file over the limit is never loaded into memory.
    if (file.size() > kMaxFileBytes) {
        *code = tool.Fail(ExitFailed, QStringLiteral("%1 is too large to be an export").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    QString problem;
    // A parse problem refuses the whole file. The store has not been opened yet at this point, so
    // nothing can have been written.
    if (!SchemeJson::ParseExport(file.readAll(), map, &problem)) {
        *code = tool.Fail(ExitFailed, QStringLiteral("%1 is refused, nothing was imported: %2")
                                          .arg(QDir::toNativeSeparators(path), problem));
        return false;
    }
    return true;
}

}  // namespace

// Runs import. It reads and checks the export file first, then loads what the store holds, plans
// the writes and prints the plan. Only with --apply does it hand the writes to SaveSchemeChanges
// in a single request.
int RunImport(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("import"),
                    QStringLiteral("import FILE [--apply] [--operator NAME] [--app DIR | --store STORE]"),
                    QStringLiteral("Shows what importing an export file (kovara-schemes export) would change: the "
                                   "file holds the whole store, so schemes it lacks are removed. With --apply the "
                                   "changes are written in one transaction, each with an audit entry. If the store "
                                   "changes between reading and writing, nothing is written (exit code 3)."));
    options.Parser().addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The export file to import."));
    options.Parser().addOption({QStringLiteral("apply"), QStringLiteral("Writes the changes (without it, only shows them).")});
    options.Parser().addOption({QStringLiteral("operator"),
                                QStringLiteral("Who the audit trail names (default: the signed-in user)."),
                                QStringLiteral("NAME")});
    int code = ExitOk;
    // Import takes exactly one positional argument, the export file.
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 1, &code))
        return code;
    const QCommandLineParser& parser = options.Parser();
    const QString path = parser.positionalArguments().first();
    AlarmSchemeMap wanted;
    // The file is read before the store is opened, so a missing or malformed file ends the command
    // without touching the store.
    if (!ReadExport(tool, path, wanted, &code))
        return code;
    OpenedStore opened;
    if (!OpenStore(tool, parser, parser.value(QStringLiteral("store")), &opened, &code))
        return code;
    StoredSchemes stored;
    if (opened.store->LoadStoredSchemes(&stored) != 0)
        return tool.Fail(ExitFailed, QStringLiteral("the schemes of %1 cannot be read: %2")
                                         .arg(opened.location.Describe(), StoreProblem(opened.store.get())));

    // The plan compares what the store holds with what the file holds. PrintPlan shows it whether
    // or not --apply is set.
    const WritePlan plan = PlanWrites(stored, wanted, true);
    tool.out << QStringLiteral("Import of %1 into %2: ").arg(QDir::toNativeSeparators(path), opened.location.Describe());
    PrintPlan(tool, plan, stored, wanted, Names(opened.appDir));
    // When the plan has no writes, the command ends successfully before --apply is looked at, so
    // --apply on a store that already matches writes nothing.
    if (plan.writes.isEmpty()) {
        tool.out << "The store already holds what the file holds: nothing to import.\n";
        return ExitOk;
    }
    if (!parser.isSet(QStringLiteral("apply"))) {
        tool.out << "Nothing was written: add --apply to make these changes.\n";
        return ExitOk;
    }

    // The audit rows carry the operator and workstation from Author and the origin Import.
    const SchemeAuthor author = Author(parser);
    SchemeSaveRequest request{plan.writes, author.operatorName, author.workstation,
                              QString::fromLatin1(SchemeAuditOrigin::Import)};
    SchemeSaveResult result;
    // A conflict returns ExitRefused, which the help text gives as exit code 3, together with the
    // number of conflicting schemes. Any other result that is not done returns ExitFailed with
    // result.error.
    const int saved = opened.store->SaveSchemeChanges(request, &result);
    if (saved == SchemeSaveConflict)
        return tool.Fail(ExitRefused, QStringLiteral("%1 schemes were changed in the store while the import was "
                                                     "prepared; nothing was written: run the import again")
                                          .arg(result.conflicts.size()));
    if (saved != SchemeSaveDone)
        return tool.Fail(ExitFailed, QStringLiteral("nothing was written: %1").arg(result.error));
    tool.out << QStringLiteral("Imported: %1 schemes written under revision %2.\n").arg(plan.writes.size()).arg(result.revision);
    return ExitOk;
}

}  // namespace kovara::schemes_tool
