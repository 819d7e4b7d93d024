// A main form for the host tests: each RunShell answers the next action of a script
// file, and every load, run and unload is appended to a record file. Both files
// are named by the environment, so restarted host instances share them.
#include <LXPluginAPI/IWidget.h>

#include <QCoreApplication>
#include <QFile>
#include <QObject>

#include <cstdio>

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

// What an installation does to the running program: a new file renamed over it.
void replaceProgramFile()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString replacement = program + QStringLiteral(".new");
    QFile::remove(replacement);
    if (QFile::copy(program, replacement))
        std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(program).constData());
}

// Removes and returns the first line of the script ("<action>", or "<action>
// replace-host" to replace the program file first); 0 when it is empty.
int takeNextAction()
{
    QFile file(QFile::decodeName(qgetenv("KOVARA_TEST_SCRIPT")));
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    const QList<QByteArray> words = lines.isEmpty() ? QList<QByteArray>() : lines.takeFirst().simplified().split(' ');
    const int action = words.value(0).toInt();
    if (words.value(1) == "replace-host")
        replaceProgramFile();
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
