/*
 * Turns system error numbers, Qt file-device errors and SQLite result codes into translated
 * sentences for the user. KnownErrno holds the shared errno table and returns empty for anything
 * it does not list. FromErrno and FromFileError build on that table; FromFileError checks it first
 * and falls back to Qt's broader error category. Each function returns an empty string when its
 * input means success, so callers can test isEmpty() to know whether there is anything to show.
 */
#include <LXGui/LXErrorText.h>

#include <cerrno>

#include <sqlite3.h>

// Several codes share one sentence (EACCES with EPERM, EMFILE with ENFILE), and EDQUOT and ETXTBSY
// are listed only where the platform defines them.
QString LXErrorText::KnownErrno(int iErrno)
{
    switch (iErrno) {
    case ENOSPC: return tr("The disk is full.");
#ifdef EDQUOT
    case EDQUOT: return tr("The disk quota is used up.");
#endif
    case EROFS: return tr("The disk is read-only.");
    case EACCES:
    case EPERM: return tr("Permission denied: the file is read-only or belongs to another user.");
    case ENOENT: return tr("The file or its folder does not exist.");
    case ENOTDIR: return tr("A part of the path is not a folder.");
    case EISDIR: return tr("The path is a folder, not a file.");
    case EIO: return tr("The disk reported an input/output error.");
    case EMFILE:
    case ENFILE: return tr("Too many files are open.");
    case ENAMETOOLONG: return tr("The file name is too long.");
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
        return tr("The file is in use by another program.");
    case EEXIST: return tr("The file already exists.");
    case ENOMEM: return tr("Out of memory.");
    case EFBIG: return tr("The file is too large.");
    // An empty result means the code is not listed, which lets the callers choose their own
    // fallback.
    default: return QString();
    }
}

QString LXErrorText::FromErrno(int iErrno)
{
    // Zero means no error, so there is nothing to show.
    if (iErrno == 0)
        return QString();
    const QString known = KnownErrno(iErrno);
    // An unlisted value N gives "The system reported error N."
    return known.isEmpty() ? tr("The system reported error %1.").arg(iErrno) : known;
}

QString LXErrorText::FromFileError(QFileDevice::FileError error, int iErrno)
{
    if (error == QFileDevice::NoError)
        return QString();
    // A listed errno wins: a WriteError with ENOSPC reads "The disk is full." rather than "could
    // not be written". An errno of 0 or one not listed falls through to the Qt category.
    const QString fromErrno = KnownErrno(iErrno);
    if (!fromErrno.isEmpty())
        return fromErrno;
    switch (error) {
    case QFileDevice::ReadError: return tr("The file could not be read.");
    case QFileDevice::WriteError: return tr("The file could not be written.");
    // Qt reports a full disk on write as a resource error.
    case QFileDevice::ResourceError: return tr("The disk is full or the system is out of resources.");
    case QFileDevice::OpenError: return tr("The file could not be opened.");
    case QFileDevice::AbortError: return tr("The operation was cancelled.");
    case QFileDevice::TimeOutError: return tr("The operation timed out.");
    case QFileDevice::RemoveError: return tr("The file could not be removed.");
    case QFileDevice::RenameError: return tr("The file could not be renamed.");
    case QFileDevice::PositionError: return tr("The file could not be read at the right place.");
    case QFileDevice::ResizeError: return tr("The file could not be resized.");
    case QFileDevice::PermissionsError: return tr("The file's permissions could not be changed.");
    case QFileDevice::CopyError: return tr("The file could not be copied.");
    // Any value not listed above, such as UnspecifiedError or FatalError, lands here with its
    // numeric enum value.
    default: return tr("The file could not be used (error %1).").arg(int(error));
    }
}

QString LXErrorText::FromSqliteResult(int iResultCode)
{
    // Extended codes that need their own sentence are matched whole first. They must come before
    // the mask below, which would file SQLITE_READONLY_DBMOVED under read-only and
    // SQLITE_IOERR_NOMEM under disk error.
    switch (iResultCode) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return QString();
    case SQLITE_READONLY_DBMOVED:
        return tr("The store file was moved or deleted while it was open.");
    case SQLITE_IOERR_NOMEM:
        return tr("Out of memory.");
    default:
        break;
    }
    // The low byte of an extended result code is its primary code, so SQLITE_BUSY_SNAPSHOT or
    // SQLITE_IOERR_WRITE is reported with its family.
    switch (iResultCode & 0xff) {
    case SQLITE_READONLY: return tr("The store file is read-only.");
    case SQLITE_FULL: return tr("The disk is full.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        // Busy, locked and protocol errors all come from contention, so they share one message
        // that suggests retrying.
        return tr("Another program is using the store; try again in a moment.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return tr("The store file is damaged.");
    case SQLITE_CANTOPEN: return tr("The store file could not be opened: its folder is missing or not writable.");
    case SQLITE_IOERR: return tr("The disk reported an error while the store was read or written.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return tr("Permission denied: the store may not be changed.");
    case SQLITE_NOMEM: return tr("Out of memory.");
    case SQLITE_TOOBIG: return tr("A scheme is too large for the store.");
    case SQLITE_CONSTRAINT: return tr("The store refused the change, as it breaks one of its rules.");
    case SQLITE_SCHEMA: return tr("The store's tables changed while they were used; try again.");
    // The full code is shown rather than the masked one, so the extended detail survives.
    default: return tr("The store reported error %1.").arg(iResultCode);
    }
}
