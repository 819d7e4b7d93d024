/*
 * Builds the list of what installing one directory tree over another will do, and refuses trees
 * that do not fit together. scanInstallPlan checks both roots, then a PlanScanner walks the source
 * depth-first in name order. For each entry it compares the source with what stands at the same
 * relative path in the target, and appends an InstallEntry to the caller's plan or sets the
 * caller's error string. requiredSpace then sums block-rounded sizes from that plan. The naming
 * helpers build the hidden names used beside a target and the paths below a root.
 */
#include "install/InstallPlan.h"

#include <QDir>
#include <QFileInfo>

namespace kovara::install {

namespace {

// Unit that every size is rounded up to; it is also counted once per entry for its directory
// record or inode.
constexpr qint64 kBlock = 4096;
// Fixed 4 MiB added to every estimate, before any entry is counted.
constexpr qint64 kMargin = 4 * 1024 * 1024;

qint64 roundedToBlocks(qint64 bytes)
{
    // Integer division drops the remainder after the bias is added: 5000 bytes gives (5000 + 4095)
    // / 4096 = 2 blocks, which is 8192, and 0 bytes stays 0.
    return (bytes + kBlock - 1) / kBlock * kBlock;
}

bool isSameOrInside(const QString& path, const QString& dir)
{
    // An empty excluded directory excludes nothing, so no path matches it.
    if (dir.isEmpty())
        return false;
    const QString a = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString b = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    // A '/' is appended before the prefix test so that "/a/bc" is not taken as inside "/a/b". A
    // dir that already ends in '/' after cleaning is used unchanged.
    return a == b || a.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/'));
}

// Holds the three roots and writes into the caller's plan and error through references, so scan
// results land directly in scanInstallPlan's arguments.
class PlanScanner
{
public:
    PlanScanner(const QString& sourceDir, const QString& targetDir, const QString& excludedDir,
                InstallPlan& plan, QString& error)
        : m_source(sourceDir), m_target(targetDir), m_excluded(excludedDir), m_plan(plan), m_error(error)
    {
    }

    // Appends each entry before recursing into it, so the plan lists every directory ahead of its
    // contents; the empty relativeDir stands for the source root itself.
    bool scan(const QString& relativeDir)
    {
        const QDir dir(entryPath(m_source, relativeDir));
        if (!dir.isReadable()) {
            m_error = QStringLiteral("cannot read %1").arg(dir.path());
            return false;
        }
        // Hidden and system entries are included, so dot files are installed too; QDir::Name gives
        // a stable order between runs.
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString path =
                relativeDir.isEmpty() ? entry.fileName() : relativeDir + QLatin1Char('/') + entry.fileName();
            // QFileInfo::exists follows links, so a link whose destination is missing reports
            // false here.
            if (!entry.exists())
                continue;  // a link to nothing
            if (!add(entry, path))
                return false;
            // isDir follows links, so a link to a directory is descended like the directory it
            // names.
            if (entry.isDir() && !scan(path))
                return false;
        }
        return true;
    }

private:
    // Fills one InstallEntry from the source entry and the current state of its target, or sets
    // m_error and returns false, which stops the whole scan.
    bool add(const QFileInfo& source, const QString& path)
    {
        const QString target = entryPath(m_target, path);
        // The installer passes its work directory here, so no entry can overwrite the journal,
        // lock or backup.
        if (isSameOrInside(target, m_excluded)) {
            m_error = QStringLiteral("%1 would be installed into the work directory %2").arg(path, m_excluded);
            return false;
        }
        const QFileInfo existing(target);
        InstallEntry entry;
        entry.path = path;
        entry.isDirectory = source.isDir();
        // A dangling link at the target counts as existing, so it is backed up and restored like a
        // file.
        entry.existed = existing.exists() || existing.isSymLink();
        if (entry.isDirectory) {
            // isDir follows links, so a link to a directory in the target is accepted where the
            // source has a directory.
            if (entry.existed && !existing.isDir()) {
                m_error = QStringLiteral("%1 is a directory in the packet but not in the target").arg(path);
                return false;
            }
        } else {
            if (!source.isFile()) {
                m_error = QStringLiteral("%1 is neither a file nor a directory").arg(path);
                return false;
            }
            // A link to a directory in the target may be replaced by a file, because the rename
            // replaces the link itself; only a real directory is refused.
            if (entry.existed && existing.isDir() && !existing.isSymLink()) {
                m_error = QStringLiteral("%1 is a file in the packet but a directory in the target").arg(path);
                return false;
            }
            entry.size = source.size();
            // Directories keep size and replacedSize at 0, so requiredSpace charges them only one
            // block.
            entry.replacedSize = entry.existed ? existing.size() : 0;
        }
        m_plan.entries.append(entry);
        return true;
    }

    const QString m_source;
    const QString m_target;
    const QString m_excluded;
    InstallPlan& m_plan;
    QString& m_error;
};

}  // namespace

bool InstallEntry::operator==(const InstallEntry& other) const
{
    // Compares every field, so two plans match only if they agree on both the source and the
    // target state.
    return path == other.path && isDirectory == other.isDirectory && existed == other.existed
           && size == other.size && replacedSize == other.replacedSize;
}

bool scanInstallPlan(const QString& sourceDir, const QString& targetDir, const QString& excludedDir,
                     InstallPlan& plan, QString& error)
{
    // Cleared first, so an early refusal returns an empty plan.
    plan.entries.clear();
    if (!QFileInfo(sourceDir).isDir()) {
        error = QStringLiteral("%1 is no directory").arg(sourceDir);
        return false;
    }
    // A missing target is accepted: each entry is then recorded as new, and the installer creates
    // the target afterwards.
    const QFileInfo target(targetDir);
    if (target.exists() && !target.isDir()) {
        error = QStringLiteral("%1 is no directory").arg(targetDir);
        return false;
    }
    PlanScanner scanner(sourceDir, targetDir, excludedDir, plan, error);
    // An empty relative path makes entryPath return the source root itself.
    return scanner.scan(QString());
}

qint64 requiredSpace(const InstallPlan& plan)
{
    // Example: one new 5000-byte file that replaces a 100-byte file needs 4194304 + 4096 + 8192 +
    // 4096 = 4210688 bytes.
    qint64 bytes = kMargin;
    for (const InstallEntry& entry : plan.entries)
        bytes += kBlock + roundedToBlocks(entry.size) + roundedToBlocks(entry.replacedSize);
    return bytes;
}

QString stagingName(const QString& fileName)
{
    // "a.txt" becomes ".a.txt.installing".
    return QLatin1Char('.') + fileName + QStringLiteral(".installing");
}

QString restoringName(const QString& fileName)
{
    // "a.txt" becomes ".a.txt.restoring".
    return QLatin1Char('.') + fileName + QStringLiteral(".restoring");
}

QString entryPath(const QString& root, const QString& relativePath)
{
    // An empty relative path yields the root unchanged; scan uses this for the top level.
    if (relativePath.isEmpty())
        return root;
    // Avoids a double slash: ("/t/", "x") and ("/t", "x") both give "/t/x".
    return root.endsWith(QLatin1Char('/')) ? root + relativePath : root + QLatin1Char('/') + relativePath;
}

}  // namespace kovara::install
