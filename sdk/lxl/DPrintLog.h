#pragma once

#include "lxlGlobal.h"

#include <QMutex>
#include <QString>
#include <QStringList>

// The suite's print log.
//
// Contract: every Log call appends exactly one record (one text line) to the log
// file and flushes it, so a record survives a crash that follows it. A record
// reads
//   2024-05-01 10:00:00.123 [ERROR] [AlarmScheme] store.cpp:42 Open: text
// Line breaks inside the message are written as "\n" so that a record stays on
// one line. The file is "<application directory>/Log/lxl.log" (the working
// directory stands in when no application object exists); its folder is
// created on the first record. Safe to call from any thread.
namespace lxl {

enum LogLevel : int {
    LOG_DEBUG = 0,
    LOG_INFO = 1,
    LOG_WARN = 2,
    LOG_ERROR = 3,
};

class LXL_EXPORT DPrintLog
{
public:
    static DPrintLog* instance();

    // printf-style: format and the arguments after it make the message.
    // Returns false when the record could not be written.
    bool Log(const char* file, int line, const char* function, const char* tag, int level,
             const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 7, 8)))
#endif
        ;

    QString LogFilePath() const;

    // --- Test seams ---------------------------------------------------------
    // Sends the records to another file from now on (empty: back to the default).
    void SetLogFilePath(const QString& path);
    // The records in the log file, oldest first, without line ends.
    QStringList ReadRecords() const;

private:
    DPrintLog() = default;
    static QString DefaultLogFilePath();
    static const char* LevelName(int level);

    mutable QMutex m_mutex;
    QString m_strOverridePath;
};

}  // namespace lxl

// Logs with the caller's file, line and function filled in.
#define LXL_LOG(tag, level, ...) \
    ::lxl::DPrintLog::instance()->Log(__FILE__, __LINE__, __FUNCTION__, tag, level, __VA_ARGS__)
