/*
 * A process-wide logger that formats printf-style messages into one-line records. Each record
 * holds the time, level, tag, source file name, line and function, and is appended to a log file
 * whose path can be overridden. One mutex guards the override path and each open of the file, so
 * records written from several threads do not interleave. ReadRecords hands the file back one
 * record per line.
 */
#include <lxl/DPrintLog.h>

#include <KovaraAC/AppFolder.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace lxl {

namespace {

QString FormatMessage(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list sizing;
    va_copy(sizing, args);
    // The first pass with a null buffer only measures: vsnprintf returns the length without the
    // terminating zero. It works on a copy because a va_list can be consumed only once.
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    // A format that vsnprintf cannot process is logged as its raw text.
    if (length < 0)
        return QString::fromLatin1(format);
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return QString::fromUtf8(buffer.data(), length);
}

QString BaseName(const char* file)
{
    return file ? QFileInfo(QString::fromUtf8(file)).fileName() : QString();
}

}  // namespace

DPrintLog* DPrintLog::instance()
{
    // Function-local static: built on the first call, and C++11 makes that first construction
    // thread-safe.
    static DPrintLog log;
    return &log;
}

const char* DPrintLog::LevelName(int level)
{
    switch (level) {
    case LOG_DEBUG: return "DEBUG";
    case LOG_INFO: return "INFO";
    case LOG_WARN: return "WARN";
    case LOG_ERROR: return "ERROR";
    default: return "LOG";
    }
}

QString DPrintLog::DefaultLogFilePath()
{
    return kovara::appfolder::printLogFile(kovara::appfolder::applicationDir());
}

QString DPrintLog::LogFilePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_strOverridePath.isEmpty() ? DefaultLogFilePath() : m_strOverridePath;
}

void DPrintLog::SetLogFilePath(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    m_strOverridePath = path;
}

bool DPrintLog::Log(const char* file, int line, const char* function, const char* tag, int level,
                    const char* format, ...)
{
    va_list args;
    va_start(args, format);
    QString message = FormatMessage(format, args);
    va_end(args);
    // Line breaks are escaped so each record stays on one line, which ReadRecords relies on to
    // return one record per line.
    message.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    message.replace(QLatin1Char('\n'), QLatin1String("\\n"));

    const QString record =
        QStringLiteral("%1 [%2] [%3] %4:%5 %6: %7\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                 QLatin1String(LevelName(level)), QString::fromUtf8(tag ? tag : ""),
                 BaseName(file), QString::number(line), QString::fromUtf8(function ? function : ""),
                 message);

    // LogFilePath takes the same mutex itself, so the path is read before this lock is held.
    const QString path = LogFilePath();
    QMutexLocker lock(&m_mutex);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray bytes = record.toUtf8();
    // Success needs every byte written and flushed; the file is opened anew for each record.
    return out.write(bytes) == bytes.size() && out.flush();
}

QStringList DPrintLog::ReadRecords() const
{
    QFile in(LogFilePath());
    QMutexLocker lock(&m_mutex);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList records;
    QTextStream stream(&in);
    stream.setCodec("UTF-8");
    while (!stream.atEnd())
        records.append(stream.readLine());
    return records;
}

}  // namespace lxl
