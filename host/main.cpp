#include "host/ExitAction.h"
#include "host/HostLog.h"
#include "host/InstallRecovery.h"
#include "host/KVRApplication.h"
#include "host/LibrarySearchPath.h"
#include "host/ShellLoader.h"
#include "host/ShellPlugin.h"
#include "platform/platform.h"

#include <KovaraAC/AppFolder.h>
#include <KovaraAC/HostLog.h>

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcHost, "kovara.host", QtInfoMsg)

}  // namespace

int main(int argc, char** argv)
{
    using namespace kovara::host;

    // Before anything can replace the program file (a restart needs its path).
    const QString programPath = kovara::platform::executablePath();
    // Before the application object, so that Qt's own start-up warnings are kept too.
    installLogFile(kovara::host::hostLogFile(QFileInfo(programPath).absolutePath()));
    qCInfo(lcHost).noquote() << "KovaraAC starts:" << QDir::toNativeSeparators(programPath);

    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);

    int answer = 0;
    {
        CKVRApplication app(argc, argv);
        // Relative on purpose: the icon comes from the directory the host was started in.
        app.setWindowIcon(QIcon(kovara::appfolder::windowIconFile()));
        QDir::setCurrent(QCoreApplication::applicationDirPath());
        // An upgrade cut short is undone before any of its files is loaded.
        RecoverInterruptedInstallations(QCoreApplication::applicationDirPath());

        if (!SetLibrarySearchPath()) {
            QMessageLogger().warning("%s",
                qUtf8Printable(QCoreApplication::translate("main", "Set library search path failed!")));
            return -1;
        }

        // Declared after the application object, so the plugin is unloaded and the
        // loader deleted before the application object goes.
        const ShellLoader loader;
        answer = ActOnExitAction(LoadShellPlugin());
    }
    return answer;
}
