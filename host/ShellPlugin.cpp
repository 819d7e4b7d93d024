/*
 * Loads the main-form plugin from the solutions directory through the loader that ShellLoader owns
 * and runs its shell. The result is the shell's exit action, or Failure when loading,
 * instantiating or casting fails.
 */
#include "host/ShellPlugin.h"

#include "host/LibrarySearchPath.h"
#include "host/ShellLoader.h"
#include "platform/platform.h"

#include <LXPluginAPI/IWidget.h>

#include <QPluginLoader>

#include <string>

namespace kovara::host {

int LoadShellPlugin()
{
    const QString path = solutionsDir() + kovara::platform::shellPluginFileName();
    QPluginLoader* loader = ShellLoader::current();
    // Without a living ShellLoader there is no loader, so Failure comes back before the file is
    // touched.
    if (!loader)
        return LXPluginAPI::ShellExitAction::Failure;

    loader->setFileName(path);
    QObject* root = loader->instance();
    if (!root) {
        const QByteArray error = loader->errorString().toUtf8();
        QMessageLogger().warning("c+c-load plugin error =%s", error.constData());
        return LXPluginAPI::ShellExitAction::Failure;
    }

    auto* shell = qobject_cast<LXPluginAPI::IWidget*>(root);
    if (!shell)
        return LXPluginAPI::ShellExitAction::Failure;

    const std::string applicationName = "Kovara-AC";
    return shell->RunShell(applicationName);
}

}  // namespace kovara::host
