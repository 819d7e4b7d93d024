#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The host's one Qt message handler: it keeps the process's warnings and errors, and
// what our own logging categories ("kovara.*") tell at info level, in a UTF-8 log file
// the operator can open, and hands every message on to the handler that was there
// before (stderr), so nothing that was printed before goes missing. The engine's fixed
// debug lines stay on stderr only: the file holds readable lines, not protocol traces.
namespace kovara::host {

// A file past this size is moved to "<file>.1" (replacing an older one) and begun anew.
constexpr qint64 kMaxLogFileBytes = 1024 * 1024;

// Whether a message of this type and category belongs in the file.
bool belongsInLogFile(QtMsgType type, const char* category);

// One record of the file: local time, level, category (unless "default") and the
// message; lines after the first of a message are indented. Ends in "\n".
QByteArray formatLogRecord(const QDateTime& time, QtMsgType type, const char* category, const QString& message);

// Installs the handler, writing to filePath (its folder is made when missing). Call
// once, before the application object, so that Qt's own start-up warnings are kept.
void installLogFile(const QString& filePath);

// Puts the handler that was there before back; for tests.
void removeLogFile();

}  // namespace kovara::host
