/*
 * Runs the main-form plugin through one shared QPluginLoader and carries out what the plugin asks
 * for when it returns. g_pShellLoader must be set before LoadShellPlugin or ActOnExitAction runs.
 * LoadShellPlugin points the loader at the plugin file, instantiates it and runs its shell.
 * ActOnExitAction reacts to the returned code: it reloads once, restarts the executable, or copies
 * a packaged upgrader into place and starts the upgrade. CopyDirectory merges a tree recursively
 * into its target and deletes the source afterwards.
 */
#include "ShellHost.h"

#include "platform.h"
#include "upgrade/Upgrade.h"

#include <LXPluginAPI/IWidget.h>
#include <Ostrel/OstrelPaths.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QProcess>

#include <string>

// Not owned here. LoadShellPlugin returns Failure while it is null, and ActOnExitAction and
// handOverToUpgrader expect it to be set.
QPluginLoader* g_pShellLoader = nullptr;

namespace {

QString solutionsDir()
{
    return QCoreApplication::applicationDirPath() + QDir::separator() + QGetSolutionsDirPath();
}

// Example: on Windows "C:/a" becomes "C:\a\"; a path already ending in the separator is only
// converted.
QString withTrailingSeparator(const QString& path)
{
    QString native = QDir::toNativeSeparators(path);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

void restartHost()
{
    // The outcome is deliberately not checked: the host ends either way.
    QProcess::startDetached(kovara::platform::executablePath(), QStringList());
}

void handOverToUpgrader()
{
    g_pShellLoader->unload();
    const QString appDir = QCoreApplication::applicationDirPath();
    // A package may bring a newer upgrader; put it in place before starting it.
    CopyDirectory(appDir + QStringLiteral("/Tmp/Packet/Upgrade"), appDir + QStringLiteral("/Upgrade"));
    // By this point CopyDirectory has deleted Tmp/Packet/Upgrade whatever the outcome. Its result
    // is not consulted, so the upgrade starts even when no packaged upgrader was there.
    CUpgrade::startUpgrade(QString());
}

}  // namespace

bool SetLibrarySearchPath()
{
    QByteArray value = solutionsDir().toLocal8Bit();
    value += ';';
    value += qgetenv("PATH");
    return qputenv("PATH", value);
}

int LoadShellPlugin()
{
    // The solutions path ends in a separator, so the plugin file name is appended directly.
    const QString path = solutionsDir() + kovara::platform::shellPluginFileName();
    if (!g_pShellLoader)
        return LXPluginAPI::ShellExitAction::Failure;

    g_pShellLoader->setFileName(path);
    // instance() loads the library and creates its root object; on failure the reason from
    // errorString goes to the Qt message log.
    QObject* root = g_pShellLoader->instance();
    if (!root) {
        const QByteArray error = g_pShellLoader->errorString().toUtf8();
        QMessageLogger().warning("c+c-load plugin error =%s", error.constData());
        return LXPluginAPI::ShellExitAction::Failure;
    }

    auto* shell = qobject_cast<LXPluginAPI::IWidget*>(root);
    if (!shell)
        return LXPluginAPI::ShellExitAction::Failure;

    const std::string applicationName = "Kovara-AC";
    // The shell's return value is passed back unchanged as the exit action.
    return shell->RunShell(applicationName);
}

bool CopyDirectory(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isDir())
        return false;
    // mkdir, not mkpath: the target's parent must already exist. Recursive calls create each level
    // before they descend into it.
    if (!QFileInfo::exists(target) && !QDir().mkdir(target))
        return false;

    const QString sourcePrefix = withTrailingSeparator(source);
    const QString targetPrefix = withTrailingSeparator(target);
    // Hidden and system entries are included; "." and ".." are excluded so the recursion never
    // revisits the folder itself or its parent.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);

    bool copied = true;
    for (const QFileInfo& entry : entries) {
        const QString from = sourcePrefix + entry.fileName();
        const QString to = targetPrefix + entry.fileName();
        if (entry.isFile() || entry.isSymLink()) {
            // QFile::copy does not overwrite an existing file, hence the removal first.
            if (QFileInfo::exists(to) && !QFile::remove(to)) {
                copied = false;
                // The first failure stops the loop, leaving the target partly updated.
                break;
            }
            if (!QFile::copy(from, to)) {
                copied = false;
                break;
            }
        } else if (entry.isDir()) {
            if (!CopyDirectory(from, to)) {
                copied = false;
                break;
            }
        }
    }

    // Runs after any outcome, an early break included; recursive calls have already removed their
    // own subfolders.
    QDir(source).removeRecursively();
    return copied;
}

int ActOnExitAction(int answer)
{
    namespace Action = LXPluginAPI::ShellExitAction;
    // A Reload answer unloads the plugin and runs it again. The new answer then gets the restart
    // and upgrade checks, but is not reloaded a second time.
    if (answer == Action::Reload) {
        g_pShellLoader->unload();
        answer = LoadShellPlugin();
    }
    if (answer == Action::Restart)
        restartHost();
    else if (answer == Action::Upgrade)
        handOverToUpgrader();
    // Whatever answer remains, reloaded or not, becomes the process exit code.
    return answer;
}
