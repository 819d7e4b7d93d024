#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace kovara::test {

// A throw-away application directory holding a copy of the built host and the
// suite's shared libraries, into which a test puts the main-form plugin of its
// choice; removed when the object goes.
class TempAppDir
{
public:
    // nestedPath (relative, may be deep) is appended below the temporary directory,
    // for installations whose path is long.
    explicit TempAppDir(const QString& nestedPath = QString());

    bool isValid() const;
    QString path() const;                             // the application directory
    QString filePath(const QString& relative) const;  // path() + "/" + relative

    // Copies KovaraAC and Solutions/*.so of the built application, except the
    // main-form and event plugins, which a test chooses itself.
    bool installHost();

    // Copies pluginFile in as the main form (Solutions/libDavrune.so).
    bool installShellPlugin(const QString& pluginFile);

    // Writes a file below the application directory (creating folders); executable
    // when asked (for stand-in programs written as scripts).
    bool writeFile(const QString& relative, const QByteArray& content, bool executable = false);
    QByteArray readFile(const QString& relative) const;

    // Runs the copied host and waits for it; gives its exit code, or -1000 when it
    // did not end within timeoutMs (it is then killed). output receives stdout+stderr.
    int runHost(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                int timeoutMs = 60000, QByteArray* output = nullptr) const;

    static QString builtAppDir();  // the build's ready application directory

private:
    QTemporaryDir m_root;
    QString m_path;
};

// Polls condition every 50 ms until it holds or timeoutMs passes, processing events.
bool waitFor(const std::function<bool()>& condition, int timeoutMs);

}  // namespace kovara::test
