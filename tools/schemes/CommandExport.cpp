// export: every scheme of the store as JSON.
#include "tools/schemes/Commands.h"

#include "schemes/model/SchemeJson.h"

#include <QDir>
#include <QSaveFile>

#include <cstdio>

namespace kovara::schemes_tool {

// Runs the export command. It checks the options, opens the store and loads its alarm schemes,
// then writes the text SchemeJson::ExportText makes to standard output or to the --out file. It
// returns one of the Exit* codes.
int RunExport(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("export"), QStringLiteral("export [--out FILE] [--app DIR | --store STORE]"),
                    QStringLiteral("Writes every scheme of the store as JSON (kovara-schemes format 1), one scheme "
                                   "a line in key order, so that two exports of the same schemes are the same "
                                   "bytes."));
    options.Parser().addOption({QStringLiteral("out"), QStringLiteral("Writes to FILE, not standard output."),
                                QStringLiteral("FILE")});
    // Parse or ExpectPositional set code when either of them returns false, and the command then
    // returns it as it stands.
    int code = ExitOk;
    // A count of 0 positional arguments means export takes no arguments beyond its options.
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 0, &code))
        return code;
    OpenedStore opened;
    if (!OpenStore(tool, options.Parser(), options.Parser().value(QStringLiteral("store")), &opened, &code))
        return code;
    // Any nonzero return from LoadAlarmSchemes counts as a failure, and the message takes its
    // reason from StoreProblem.
    AlarmSchemeMap map;
    if (opened.store->LoadAlarmSchemes(&map) != 0)
        return tool.Fail(ExitFailed, QStringLiteral("the schemes of %1 cannot be read: %2")
                                         .arg(opened.location.Describe(), StoreProblem(opened.store.get())));
    const QByteArray text = SchemeJson::ExportText(map);
    if (!options.Parser().isSet(QStringLiteral("out"))) {
        // Only the raw export bytes go to standard output, with no summary line, so the output can
        // be piped or redirected as it is.
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
        return ExitOk;
    }
    const QString path = options.Parser().value(QStringLiteral("out"));
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed export
    // leaves any earlier file at path unchanged.
    QSaveFile file(path);
    // A short write counts as a failure too, and commit is then never reached.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return tool.Fail(ExitFailed,
                         QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    tool.out << QStringLiteral("Exported %1 schemes of %2 to %3.\n")
                    .arg(map.size())
                    .arg(opened.location.Describe(), QDir::toNativeSeparators(path));
    return ExitOk;
}

}  // namespace kovara::schemes_tool
