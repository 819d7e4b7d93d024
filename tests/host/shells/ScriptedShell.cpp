// A main form for the host tests: each RunShell answers the next action of a script
// file, and every load, run and unload is appended to a record file. Both files
// are named by the environment, so restarted host instances share them.
#include <LXPluginAPI/IWidget.h>

#include <QCoreApplication>
#include <QFile>
#include <QObject>

namespace {

void record(const QByteArray& line)
{
    QFile file(QFile::decodeName(qgetenv("KOVARA_TEST_RECORD")));
    if (file.open(QIODevice::Append))
        file.write(line + '\n');
}

QByteArray pidText()
{
    return QByteArray::number(QCoreApplication::applicationPid());
}

// Removes and returns the first line of the script; 0 when it is empty.
int takeNextAction()
{
    QFile file(QFile::decodeName(qgetenv("KOVARA_TEST_SCRIPT")));
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    const int action = lines.isEmpty() ? 0 : lines.takeFirst().trimmed().toInt();
    file.resize(0);
    for (const QByteArray& line : lines)
        file.write(line + '\n');
    return action;
}

}  // namespace

class ScriptedShell : public QObject, public LXPluginAPI::IWidget
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LXPluginAPI_IWidget_iid)
    Q_INTERFACES(LXPluginAPI::IWidget)

public:
    ScriptedShell() { record("load " + pidText() + " PATH=" + qgetenv("PATH")); }
    ~ScriptedShell() override { record("unload " + pidText()); }

    int RunShell(const std::string& applicationName) override
    {
        const int action = takeNextAction();
        record("run " + pidText() + " " + QByteArray::fromStdString(applicationName) + " -> "
               + QByteArray::number(action));
        return action;
    }
};

#include "ScriptedShell.moc"
