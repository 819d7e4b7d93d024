/*
 * Copies directory trees in two ways. copyDir walks the source itself, one level per call. It
 * hands each file or link to copyFileEntry and recurses into each subdirectory. In mode 1 it backs
 * up every overwritten file and appends each created target directory and file to the caller's
 * CopyDirParam. That one parameter is shared by every level: before recursing, a level points
 * strBackupDir at the child's backup directory, and BackupDirRestorer points it back afterwards.
 * CopyDirectory instead gives the whole tree to a TreeInstaller, which works in a hidden work
 * directory beside the target, and then removes the source.
 */
#include "host/upgrade/CopyDir.h"

#include "host/upgrade/UpgradeLog.h"
#include "install/FileCopy.h"
#include "install/TreeInstaller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kovara::upgrade {

namespace {

// Mode 1 backs up and records, and stops at the first failure. Mode 2 skips a failed entry and
// goes on. Any other value does neither: it overwrites without a backup and stops at the first
// failure.
constexpr int kSafe = 1;
constexpr int kBestEffort = 2;

// Lets callers join names by plain concatenation, e.g. "/opt/app" becomes "/opt/app/", and a path
// already ending in the separator is left as it is.
QString withTrailingSeparator(const QString& path)
{
    QString native = QDir::toNativeSeparators(path);
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

// Puts the level's own backup directory back into the parameter however the level ends.
class BackupDirRestorer
{
public:
    BackupDirRestorer(CopyDirParam* param, const QString& levelBackupDir)
        : m_param(param), m_levelBackupDir(levelBackupDir)
    {
    }
    // Once constructed, it runs on every return of the level, so after a call strBackupDir holds
    // that call's own backup directory (with its trailing separator), not the one its last child
    // left there.
    ~BackupDirRestorer()
    {
        // The parameter is null outside safe mode, and then there is nothing to restore.
        if (m_param)
            m_param->strBackupDir = m_levelBackupDir;
    }
    BackupDirRestorer(const BackupDirRestorer&) = delete;
    BackupDirRestorer& operator=(const BackupDirRestorer&) = delete;

private:
    CopyDirParam* m_param;
    QString m_levelBackupDir;
};

// Every copy of the installation's files: large pieces, permissions kept, nothing
// left behind when it fails; like QFile::copy it never overwrites and follows links.
bool copyFile(const QString& from, const QString& to)
{
    return kovara::install::copyFileData(from, to);
}

enum class Step { Done, Failed, Skipped };

// One file or link entry; Skipped is mode 2's failed entry that lets the walk go on.
Step copyFileEntry(const QString& name, const QString& from, const QString& to, const QString& backup,
                   int mode, CopyDirParam* param)
{
    // The backup comes first, so the old content exists somewhere before the target is deleted.
    if (QFileInfo::exists(to)) {
        if (mode == kSafe && !copyFile(to, backup + name)) {
            debugLog() << "copy file to " << backup + name << "failed!";
            return Step::Failed;
        }
        if (!QFile::remove(to)) {
            debugLog() << "delete file " << to << "failed!";
            if (mode == kBestEffort)
                return Step::Skipped;
            if (mode == kSafe) {
                // If the target is still there, the original is intact and the fresh backup is
                // dropped. If it is gone despite the failed remove, the backup is kept, since it
                // is now the only copy.
                if (QFileInfo::exists(to))
                    QFile::remove(backup + name);
                else
                    debugLog() << "File " << to << " is remove failed, but not exists";
            }
            return Step::Failed;
        }
    }
    if (!copyFile(from, to)) {
        debugLog() << "copy file " << to << "failed!";
        return mode == kBestEffort ? Step::Skipped : Step::Failed;
    }
    // Only the new target is recorded, not its backup, so undoing a copy removes what the copy
    // added.
    if (mode == kSafe)
        param->createdPaths.append(to);
    return Step::Done;
}

}  // namespace

bool copyDir(const QString& sourceDir, const QString& targetDir, int mode, CopyDirParam* pCopyDirParam)
{
    if (!QFileInfo(sourceDir).isDir()) {
        debugLog() << "srcDir is Empty";
        return false;
    }
    // A safe copy without somewhere to back up or record would not be reversible, so it is refused
    // before anything is touched.
    if (mode == kSafe && (!pCopyDirParam || pCopyDirParam->strBackupDir.isEmpty())) {
        debugLog() << "copy safety need pCopyDirParam and pCopyDirParam->strBackupDir can't be empty";
        return false;
    }
    // Outside safe mode a passed parameter is ignored, so best-effort copies neither record paths
    // nor change strBackupDir.
    CopyDirParam* param = mode == kSafe ? pCopyDirParam : nullptr;

    const QString s = withTrailingSeparator(sourceDir);
    const QString t = withTrailingSeparator(targetDir);
    if (!QFileInfo::exists(t)) {
        if (!QDir().mkpath(t)) {
            debugLog() << "mkpath " << t << "failed";
            return false;
        }
        // The directory is recorded before any file inside it, keeping createdPaths in creation
        // order.
        if (param)
            param->createdPaths.append(t);
    }

    QString b;
    if (param) {
        b = withTrailingSeparator(param->strBackupDir);
        // The backup directory is created on demand, and failing here aborts before any target
        // file is changed.
        if (!QFileInfo::exists(b) && !QDir().mkpath(b)) {
            debugLog() << "mkpath " << b << "failed";
            return false;
        }
    }
    const BackupDirRestorer restorer(param, b);

    // Hidden entries are included so dotfiles are copied too. The order is unsorted, so which
    // entries were already copied when a failure stops the walk follows the listing order.
    const QFileInfoList entries = QDir(s).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Drives | QDir::Hidden | QDir::NoDotAndDotDot,
        QDir::NoSort);
    bool result = true;
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const QString from = s + name;
        const QString to = t + name;
        // Links are tested here before isDir, so a link to a directory is handed to the file copy
        // and never recursed into.
        if (entry.isFile() || entry.isSymLink()) {
            const Step step = copyFileEntry(name, from, to, b, mode, param);
            if (step == Step::Failed)
                return false;
            if (step == Step::Skipped)
                result = false;
        } else if (entry.isDir()) {
            // Each subdirectory backs up into a same-named subdirectory of this level's backup,
            // mirroring the target tree.
            if (param)
                param->strBackupDir = b + name;
            if (!copyDir(from, to, mode, param)) {
                debugLog() << "copyDir " << from << " to " << to << "failed";
                // In best-effort mode a failed subdirectory only marks the result; the remaining
                // entries are still copied.
                if (mode != kBestEffort)
                    return false;
                result = false;
            }
        }
    }
    return result;
}

bool CopyDirectory(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isDir())
        return false;
    // mkdir creates one level only, so the target's parent must already exist.
    if (!QFileInfo::exists(target) && !QDir().mkdir(target))
        return false;

    const QString workDir = installWorkDirFor(target);
    kovara::install::TreeInstaller installer(source, target, workDir);
    installer.setLog([](const QString& line) { debugLog().noquote() << line; });
    const bool copied = installer.install() == kovara::install::InstallOutcome::Installed;
    // A work directory that still holds an unfinished installation is kept, so recovery at the
    // next start can complete or undo it.
    if (!kovara::install::TreeInstaller::hasUnfinished(workDir))
        QDir(workDir).removeRecursively();

    // The source is removed even when the copy failed, as the header states.
    QDir(source).removeRecursively();
    return copied;
}

QString installWorkDirFor(const QString& target)
{
    const QFileInfo info(QDir::cleanPath(QFileInfo(target).absoluteFilePath()));
    // For example, "/opt/app/" is cleaned to "/opt/app", giving "/opt/.app.install": a sibling on
    // the same volume.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".install");
}

}  // namespace kovara::upgrade
