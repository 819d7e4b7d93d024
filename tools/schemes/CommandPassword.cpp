// password: the shared store's database password, kept in the desktop keyring.
#include "tools/schemes/Commands.h"

#include "platform/Console.h"
#include "suite/Ostrel/SecretStore.h"

#include <KovaraAC/AppFolder.h>

#include <QDir>

namespace kovara::schemes_tool {

// Runs password. It finds the application folder, then with --clear removes the secret named
// kDatabasePasswordName. Otherwise it reads one line from standard input and stores it under that
// name in a SecretStore rooted at the folder's Conf directory.
int RunPassword(Tool& tool, const QStringList& args)
{
    Options options(QStringLiteral("password"), QStringLiteral("password [--clear] [--app DIR]"),
                    QStringLiteral("Keeps the password of the shared scheme store's database role for the client "
                                   "of the application folder: in the desktop keyring where one runs, else in "
                                   "Conf/DatabasePassword, readable by its owner only. The password is read from "
                                   "standard input (not shown on a terminal); the connection string never holds "
                                   "it. libpq's password file (~/.pgpass) serves as well."));
    options.Parser().addOption({QStringLiteral("clear"), QStringLiteral("Forgets the password.")});
    int code = ExitOk;
    if (!options.Parse(tool, args, &code) || !options.ExpectPositional(tool, 0, &code))
        return code;
    QString error;
    // ApplicationFolder returns an empty string with error set when no folder can be found, and
    // that counts as a usage error.
    const QString appDir = ApplicationFolder(options.Parser(), &error);
    if (appDir.isEmpty())
        return tool.Fail(ExitUsage, error);
    SecretStore secrets(kovara::appfolder::confDir(appDir));
    const QString name = QLatin1String(kDatabasePasswordName);
    // --clear returns before any prompt, so nothing is read from standard input.
    if (options.Parser().isSet(QStringLiteral("clear"))) {
        if (!secrets.Remove(name, &error))
            return tool.Fail(ExitFailed, error);
        tool.out << "The database password is forgotten.\n";
        return ExitOk;
    }
    // The prompt goes to the error stream and is flushed at once, so it shows before input is
    // awaited and stays out of standard output.
    tool.err << "Database password: ";
    tool.err.flush();
    QString password;
    // A read that fails and an empty line are both refused, so an empty password is never stored.
    if (!kovara::platform::readSecretLine(&password) || password.isEmpty())
        return tool.Fail(ExitUsage, QStringLiteral("no password was given"));
    if (!secrets.Write(name, password, &error))
        return tool.Fail(ExitFailed, error);
    // Where() tells whether the secret went to the keyring or to a file. In the file case, the
    // file's path is shown.
    if (secrets.Where() == SecretStore::Place::Keyring)
        tool.out << "The database password is kept in the desktop keyring.\n";
    else
        tool.out << QStringLiteral("No desktop keyring runs: the database password is kept in %1, readable by its "
                                   "owner only.\n")
                        .arg(QDir::toNativeSeparators(secrets.FilePath(name)));
    return ExitOk;
}

}  // namespace kovara::schemes_tool
