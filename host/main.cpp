#include "KVRApplication.h"
#include "ShellHost.h"

#include <QDir>
#include <QIcon>
#include <QPluginLoader>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL, true);

    int answer = 0;
    {
        CKVRApplication app(argc, argv);
        // Relative on purpose: the icon comes from the directory the host was started in.
        app.setWindowIcon(QIcon(QStringLiteral("./app.ico")));
        QDir::setCurrent(QCoreApplication::applicationDirPath());

        if (!SetLibrarySearchPath()) {
            QMessageLogger().warning("%s",
                qUtf8Printable(QCoreApplication::translate("main", "Set library search path failed!")));
            return -1;
        }

        g_pShellLoader = new QPluginLoader;
        answer = ActOnExitAction(LoadShellPlugin());

        if (g_pShellLoader) {
            g_pShellLoader->unload();
            delete g_pShellLoader;
            g_pShellLoader = nullptr;
        }
    }
    return answer;
}
