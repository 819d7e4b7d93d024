/*
 * Copies a file's contents in 1 MiB unbuffered pieces into a file that must not already exist,
 * removes a tree without following a link at its top, and checks that a path's resolved parent
 * lies under a root. The three functions share no state.
 */
#include "install/FileCopy.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kovara::install {

bool copyFileData(const QString& from, const QString& to, bool flush, const std::function<void()>& onPartWritten)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !target.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    // QFile::copy goes through a temporary file in 4 KiB pieces; an installation
    // copies every file once or twice, so this writes large pieces straight in.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    bool ok = true;
    // done counts the bytes written so far, and onPartWritten fires only while done is below the
    // source size. A 3 MiB file gets calls after its first and second pieces, not after its third.
    for (qint64 done = 0;;) {
        const qint64 read = source.read(buffer.data(), buffer.size());
        if (read <= 0) {
            ok = read == 0;
            break;
        }
        if (target.write(buffer.constData(), read) != read) {
            ok = false;
            break;
        }
        done += read;
        if (onPartWritten && done < source.size())
            onPartWritten();
    }
    // Permissions and the optional flush run only after a complete copy, and the close error is
    // checked too. Any failure removes the target, which NewOnly guarantees this call created.
    ok = ok && target.setPermissions(source.permissions());
    if (ok && flush)
        ok = kovara::platform::flushToDisk(target);
    target.close();
    ok = ok && target.error() == QFileDevice::NoError;
    if (!ok)
        target.remove();
    return ok;
}

}  // namespace kovara::install

namespace kovara::install {

bool removeTreeNoFollow(const QString& path)
{
    const QFileInfo info(path);
    // A link, even one to a directory, is removed as a file, so the directory it names is left
    // untouched.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(path);
    // QDir::removeRecursively removes links inside as links; only the top needs care.
    return !info.exists() || QDir(path).removeRecursively();
}

bool parentStaysInside(const QString& root, const QString& path)
{
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    QString ancestor = QFileInfo(path).absolutePath();
    // canonicalFilePath is empty for a missing path, so this walks upward to the first existing
    // ancestor. Reaching the filesystem root without finding one fails.
    while (!QFileInfo::exists(ancestor)) {
        const QString up = QFileInfo(ancestor).absolutePath();
        if (up == ancestor)
            return false;
        ancestor = up;
    }
    const QString canonical = QFileInfo(ancestor).canonicalFilePath();
    return canonical == canonicalRoot
           || canonical.startsWith(canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot
                                                                             : canonicalRoot + QLatin1Char('/'));
}

}  // namespace kovara::install
