#pragma once

#include "LXGuiGlobal.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QString>

// The reason of a failure in words an operator can act on, for failure notices
// ("The event schemes could not be saved: The store file is read-only.").
//
// Contract:
// - Pure functions, no widgets, callable from any thread.
//   The words are one sentence each, translated in the context "LXErrorText",
//   ending in a full stop.
// - FromErrno(errno): the C library's error number (ENOSPC: "The disk is full.").
// - FromFileError(error, errno): a QFileDevice error; when the errno taken right
//   after the failure is given and has words of its own, those are used, since Qt's
//   codes are coarse (a full disk and a broken one are both WriteError).
// - FromSqliteResult(code): an SQLite result code, primary or extended, as
//   sqlite3_errcode() or sqlite3_extended_errcode() answer it (SQLITE_READONLY:
//   "The store file is read-only."); it speaks of the store, the one SQLite file
//   the client writes.
// - A code without words of its own gives a sentence naming the code, never an
//   empty text; success (0, NoError) gives an empty text.
class LXGUI_EXPORT LXErrorText
{
    Q_DECLARE_TR_FUNCTIONS(LXErrorText)

public:
    static QString FromErrno(int iErrno);
    static QString FromFileError(QFileDevice::FileError error, int iErrno = 0);
    static QString FromSqliteResult(int iResultCode);

    LXErrorText() = delete;

private:
    // Words for the errno values a file operation of the client meets; empty for others.
    static QString KnownErrno(int iErrno);
};
