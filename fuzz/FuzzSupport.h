#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace kovara::fuzz {

// The input as bytes.
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

// Drops Qt's log lines: thousands of runs a second would spend their time writing.
void silenceQtMessages();

// A file of this process for inputs that parsers read from disk, written with
// bytes; the same path at every call, so runs leave nothing behind.
QString writeScratchFile(const char* name, const QByteArray& bytes);
QString scratchPath(const char* name);

// Ends the run with a message when a property that must hold does not: the
// fuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what);

}  // namespace kovara::fuzz
