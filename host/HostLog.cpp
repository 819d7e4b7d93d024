/*
 * Sends Qt messages both to a size-capped log file and to whatever handler was installed before.
 * installLogFile records the path and installs handleMessage only once. handleMessage asks
 * belongsInLogFile whether a message qualifies, formats it with formatLogRecord and hands the
 * bytes to writeRecord. writeRecord works under the shared state's mutex, opens the file on first
 * use and rotates it before a record would push it past kMaxLogFileBytes. The message then goes on
 * to the previous handler when there is one, and removeLogFile puts that handler back and drops
 * the file and path.
 */
#include "host/HostLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cstring>
#include <memory>

namespace kovara::host {

namespace {

// One instance for the process, reached through state(). file is null until the first write after
// installLogFile, which resets it so that a new path is opened on demand.
struct LogFileState
{
    QMutex mutex;
    QString path;
    std::unique_ptr<QFile> file;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

LogFileState& state()
{
    // A function-local static is built on first use, so it exists whenever the first message or
    // installLogFile comes, whatever the order of static initialisation.
    static LogFileState s;
    return s;
}

// Set while a record is written: a warning raised by the writing itself (a full disk)
// goes on to the previous handler only, never round again.
thread_local bool t_writing = false;

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "DEBUG";
    case QtInfoMsg: return "INFO";
    case QtWarningMsg: return "WARNING";
    case QtCriticalMsg: return "ERROR";
    case QtFatalMsg: return "FATAL";
    }
    // Reached only for a value outside the five message types above.
    return "LOG";
}

// Expects the mutex held. An already open file returns true at once; otherwise the folder is made
// and a fresh QFile is opened in append mode, so records already in the file stay.
bool openLocked(LogFileState& s)
{
    if (s.file && s.file->isOpen())
        return true;
    QDir().mkpath(QFileInfo(s.path).absolutePath());
    s.file = std::make_unique<QFile>(s.path);
    return s.file->open(QIODevice::WriteOnly | QIODevice::Append);
}

// Expects the mutex held and s.file set. The old ".1" file is removed first because QFile::rename
// does not overwrite an existing target. If reopening fails, the file stays closed and writeRecord
// skips the write.
void rotateLocked(LogFileState& s)
{
    s.file->close();
    const QString older = s.path + QStringLiteral(".1");
    QFile::remove(older);
    QFile::rename(s.path, older);
    openLocked(s);
}

void writeRecord(const QByteArray& record)
{
    LogFileState& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.path.isEmpty() || !openLocked(s))
        return;
    // The size > 0 test keeps one oversized record from rotating an empty file again and again.
    // For example, a 2 MiB record goes into an empty file as it is, and the next record triggers
    // the rotation.
    if (s.file->size() > 0 && s.file->size() + record.size() > kMaxLogFileBytes)
        rotateLocked(s);
    if (s.file->isOpen()) {
        s.file->write(record);
        s.file->flush();
    }
}

void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // t_writing is per thread, so a message from another thread is still written while this one is
    // writing.
    if (!t_writing && belongsInLogFile(type, context.category)) {
        t_writing = true;
        writeRecord(formatLogRecord(QDateTime::currentDateTime(), type, context.category, message));
        t_writing = false;
    }
    if (QtMessageHandler previous = state().previous)
        previous(type, context, message);
}

}  // namespace

bool belongsInLogFile(QtMsgType type, const char* category)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        return true;
    // Info messages qualify only when their category starts with "kovara." (7 characters
    // compared); a null category and every debug message are left out.
    return type == QtInfoMsg && category && std::strncmp(category, "kovara.", 7) == 0;
}

QByteArray formatLogRecord(const QDateTime& time, QtMsgType type, const char* category, const QString& message)
{
    QString text = message;
    text.remove(QLatin1Char('\r'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Example: "a\r\nb\n\n" becomes "a\n    b". Continuation lines get four spaces of indent, and
    // no blank line follows the record.
    text.replace(QLatin1Char('\n'), QStringLiteral("\n    "));
    QByteArray record = time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    record += ' ';
    record += levelName(type);
    // Qt names its unnamed category "default"; it is left out, so such a warning reads "<time>
    // WARNING: text".
    if (category && std::strcmp(category, "default") != 0) {
        record += ' ';
        record += category;
    }
    record += ": ";
    record += text.toUtf8();
    record += '\n';
    return record;
}

void installLogFile(const QString& filePath)
{
    LogFileState& s = state();
    {
        QMutexLocker lock(&s.mutex);
        s.path = filePath;
        // A second call only swaps the path and drops the open file. The handler is not installed
        // twice, so previous never ends up pointing at handleMessage itself.
        s.file.reset();
        if (s.installed)
            return;
        s.installed = true;
    }
    // Called after the lock is released, so a message delivered to handleMessage meanwhile can
    // take the mutex in writeRecord.
    s.previous = qInstallMessageHandler(handleMessage);
}

void removeLogFile()
{
    LogFileState& s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.installed)
        return;
    qInstallMessageHandler(s.previous);
    s.previous = nullptr;
    s.installed = false;
    s.file.reset();
    s.path.clear();
}

}  // namespace kovara::host
