/*
 * Installs a source tree over a target as a journaled transaction, and finishes or undoes one that
 * was cut short. install() takes the work directory's lock file, and recoverLocked() first deals
 * with any journal left behind. It then scans a plan, checks free space, and drives a Transaction
 * through begin (journal written as Preparing), prepare, replace (journal Replacing, then
 * Committed) and finish, or rollBack on failure. recoverUnfinished() takes the same lock, then
 * finishes a Committed journal, rolls back any other, or sets an unusable one aside. The
 * Transaction reaches the installer's paths, log and observer through a const owner reference and
 * changes only its own copy of the journal.
 */
#include "install/TreeInstaller.h"

#include "install/FileCopy.h"
#include "platform/FileSystem.h"
#include <KovaraAC/AppFolder.h>

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>

#include <array>
#include <utility>

namespace kovara::install {

namespace {

// Names of what a failed rollback leaves, in its one log line.
constexpr int kNamedLeftovers = 5;

// An invalid volume reports 0 bytes free, so installLocked refuses rather than guesses.
qint64 storageFreeSpace(const QString& path)
{
    const QStorageInfo storage(path);
    return storage.isValid() ? storage.bytesAvailable() : 0;
}

bool existsOrIsLink(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo::exists follows links, so a dangling link reads as missing; isSymLink still counts
    // it as present, so such a leftover is removed or backed up rather than ignored.
    return info.exists() || info.isSymLink();
}

// A file the installation wrote; a directory under that name is someone else's.
bool isFileOrLink(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() || info.isFile();
}

}  // namespace

// One installation's plan with the work it does on disk: prepare, replace, commit, or
// roll back from whatever phase the journal says it reached.
class TreeInstaller::Transaction
{
public:
    // The journal is taken by value; setState changes this copy and writes it to disk.
    Transaction(const TreeInstaller& owner, InstallJournal journal)
        : m_owner(owner), m_journal(std::move(journal))
    {
    }

    bool begin()
    {
        // The journal reaches disk before anything in the target changes, so a crash from here on
        // leaves something for recovery to undo.
        return setState(InstallState::Preparing);
    }

    // Directories, staged files and backups; the target's own files are untouched.
    bool prepare()
    {
        for (const InstallEntry& entry : m_journal.plan.entries) {
            // The plan lists parents before children, so a single-level mkdir is enough;
            // directories that already existed are left as they are.
            if (entry.isDirectory && !entry.existed && !QDir().mkdir(targetOf(entry)))
                return failed(QStringLiteral("cannot create %1").arg(targetOf(entry)));
        }
        for (const InstallEntry& entry : m_journal.plan.entries) {
            if (entry.isDirectory)
                continue;
            // Staged files get hidden names beside their targets, so nothing visible under the
            // target's names changes yet.
            if (!writeCopy(sourceOf(entry), stagedOf(entry)))
                return failed(QStringLiteral("cannot write %1").arg(stagedOf(entry)));
            step(InstallStep::Staged);
        }
        for (const InstallEntry& entry : m_journal.plan.entries) {
            // Only files that existed are backed up; new files have nothing to put back.
            if (entry.isDirectory || !entry.existed)
                continue;
            if (!backUp(entry))
                return failed(QStringLiteral("cannot back up %1 to %2").arg(targetOf(entry), backupOf(entry)));
            step(InstallStep::BackedUp);
        }
        // New files and backups reach the disk before any target changes.
        if (!kovara::platform::flushFileSystemOf(m_journal.targetDir)
            || !kovara::platform::flushFileSystemOf(m_owner.m_workDir))
            return failed(QStringLiteral("cannot flush %1 to disk").arg(m_journal.targetDir));
        return true;
    }

    bool replace()
    {
        // Replacing is recorded before the first rename, so rollBack then knows that targets may
        // already hold new files.
        if (!setState(InstallState::Replacing))
            return false;
        for (const InstallEntry& entry : m_journal.plan.entries) {
            if (entry.isDirectory)
                continue;
            // The rename moves the staged file away, so a staged file that is gone marks its
            // target as already replaced; rollBack relies on this.
            if (!kovara::platform::renameReplacing(stagedOf(entry), targetOf(entry)))
                return failed(QStringLiteral("cannot replace %1").arg(targetOf(entry)));
            step(InstallStep::Replaced);
        }
        if (!kovara::platform::flushFileSystemOf(m_journal.targetDir))
            return failed(QStringLiteral("cannot flush %1 to disk").arg(m_journal.targetDir));
        // Committed is written only after the flush, so a journal that says Committed always
        // describes new files that are already on disk.
        if (!setState(InstallState::Committed))
            return false;
        step(InstallStep::Committed);
        return true;
    }

    // Once committed the new tree stands; what is left is the backup and the journal.
    bool finish()
    {
        // The backup goes before the journal: a crash in between leaves a Committed journal, and
        // recovery repeats finish.
        const bool removed = removeTreeNoFollow(m_owner.backupDir());
        if (!removed)
            m_owner.m_log(QStringLiteral("install: could not remove %1").arg(m_owner.backupDir()));
        // Journal removal is tried even if the backup could not be removed; the result is true
        // only when both succeed.
        return QFile::remove(m_owner.journalPath()) && removed;
    }

    // Puts the old tree back: new files out first (that frees space), then every
    // replaced file back from its backup by rename, then the created directories.
    // Safe to repeat: each step checks what is still to do.
    bool rollBack()
    {
        const QVector<InstallEntry>& entries = m_journal.plan.entries;
        // While the journal still says Preparing, no target has been renamed, so only staged and
        // restoring leftovers are cleaned up.
        const bool anyReplaced = m_journal.state != InstallState::Preparing;
        QVector<bool> replaced(entries.size(), false);
        QStringList left;
        // Reverse plan order puts contents before their directories in each of the three passes.
        for (int i = entries.size() - 1; i >= 0; --i) {
            const InstallEntry& entry = entries.at(i);
            if (entry.isDirectory)
                continue;
            // A restoring file is the half-done copy of an earlier rollback that was cut short.
            if (isFileOrLink(restoringOf(entry)) && !QFile::remove(restoringOf(entry)))
                left << restoringOf(entry);
            // A staged file that is still there never took its target's place.
            if (isFileOrLink(stagedOf(entry))) {
                if (!QFile::remove(stagedOf(entry)))
                    left << stagedOf(entry);
                continue;
            }
            if (!anyReplaced)
                continue;
            // A target whose staged file is gone was replaced. If it existed, it is marked for
            // restore from its backup in the next loop; if it is new, it is removed here.
            replaced[i] = entry.existed;
            if (!entry.existed && existsOrIsLink(targetOf(entry)) && !QFile::remove(targetOf(entry)))
                left << targetOf(entry);
        }
        // Restores run only after every new file is gone, which frees space for any restore that
        // must copy across file systems.
        for (int i = entries.size() - 1; i >= 0; --i) {
            if (replaced.at(i) && !restore(entries.at(i)))
                left << targetOf(entries.at(i));
        }
        // rmdir removes only empty directories, so one still holding files that the plan does not
        // list stays in place and is counted as left.
        for (int i = entries.size() - 1; i >= 0; --i) {
            const InstallEntry& entry = entries.at(i);
            if (entry.isDirectory && !entry.existed && QFileInfo(targetOf(entry)).isDir()
                && !QDir().rmdir(targetOf(entry)))
                left << targetOf(entry);
        }
        if (!left.isEmpty()) {
            // With 8 leftovers, the log names the first 5 followed by "..." and reports the count
            // 8.
            QStringList named = left.mid(0, kNamedLeftovers);
            if (left.size() > kNamedLeftovers)
                named << QStringLiteral("...");
            m_owner.m_log(QStringLiteral("install: rollback incomplete, %1 entries not restored (%2); "
                                         "the backup is kept in %3 and the journal in %4")
                              .arg(left.size())
                              .arg(named.join(QStringLiteral(", ")), m_owner.backupDir(), m_owner.journalPath()));
            return false;
        }
        // The results of the flush and of the backup removal are ignored; the journal goes last,
        // so a rollback cut short before this point is run again from the journal.
        kovara::platform::flushFileSystemOf(m_journal.targetDir);
        removeTreeNoFollow(m_owner.backupDir());
        return QFile::remove(m_owner.journalPath());
    }

    // Every path a rollback or a clean-up touches, so they can be checked first.
    QStringList targetPaths() const
    {
        // journalStaysInside checks these paths before a rollback or clean-up acts on them.
        QStringList paths;
        for (const InstallEntry& entry : m_journal.plan.entries) {
            paths << targetOf(entry);
            if (!entry.isDirectory)
                paths << stagedOf(entry) << restoringOf(entry);
        }
        return paths;
    }
    QStringList backupPaths() const
    {
        QStringList paths;
        for (const InstallEntry& entry : m_journal.plan.entries)
            paths << backupOf(entry);
        return paths;
    }

private:
    QString sourceOf(const InstallEntry& entry) const { return entryPath(m_owner.m_source, entry.path); }
    QString targetOf(const InstallEntry& entry) const { return entryPath(m_journal.targetDir, entry.path); }
    QString backupOf(const InstallEntry& entry) const { return entryPath(m_owner.backupDir(), entry.path); }
    QString stagedOf(const InstallEntry& entry) const { return besideTarget(entry, stagingName); }
    QString restoringOf(const InstallEntry& entry) const { return besideTarget(entry, restoringName); }
    // For "lib/x.so" the slash is at 3, giving "lib/.x.so.installing" under the target; with no
    // slash, lastIndexOf returns -1 and the whole path becomes the file name.
    QString besideTarget(const InstallEntry& entry, QString (*nameFor)(const QString&)) const
    {
        const int slash = entry.path.lastIndexOf(QLatin1Char('/'));
        return entryPath(m_journal.targetDir, entry.path.left(slash + 1) + nameFor(entry.path.mid(slash + 1)));
    }

    bool setState(InstallState state)
    {
        // The state is set in memory first; if the write fails, the failure is logged and the
        // caller stops the phase.
        m_journal.state = state;
        if (writeJournal(m_owner.journalPath(), m_journal))
            return true;
        return failed(QStringLiteral("cannot write the journal %1").arg(m_owner.journalPath()));
    }

    bool failed(const QString& why) const
    {
        m_owner.m_log(QStringLiteral("install: ") + why);
        return false;
    }

    void step(InstallStep which)
    {
        // m_counts has one slot per InstallStep value and is indexed by that value; the first time
        // a step is reached, the observer receives 1.
        const int count = ++m_counts[size_t(which)];
        if (m_owner.m_observer)
            m_owner.m_observer(which, count);
    }

    // A copy of from at to, with from's permissions; a link is copied as what it
    // points to. Any earlier file at to (a staged file of an attempt cut short) goes first.
    bool writeCopy(const QString& from, const QString& to)
    {
        // QFile::remove on a link removes the link itself, not the file it names.
        if (existsOrIsLink(to) && !QFile::remove(to))
            return false;
        // The third argument is true exactly when the platform cannot flush a whole file system,
        // so data is then flushed file by file; each chunk is reported as ChunkWritten.
        return copyFileData(from, to, !kovara::platform::flushesWholeFileSystem(),
                            [this] { step(InstallStep::ChunkWritten); });
    }

    bool backUp(const InstallEntry& entry)
    {
        const QString backup = backupOf(entry);
        // Creates the backup's parent directories inside the backup directory, mirroring the
        // target's layout.
        if (!QDir().mkpath(QFileInfo(backup).absolutePath()))
            return false;
        if (existsOrIsLink(backup) && !QFile::remove(backup))
            return false;
        // A second name costs no space and no copying; across file systems, copy.
        if (kovara::platform::makeHardLink(targetOf(entry), backup))
            return true;
        const QFileInfo target(targetOf(entry));
        // A link in the target is backed up as a link to the same destination, not as a copy of
        // what it names.
        if (target.isSymLink())
            return QFile::link(target.symLinkTarget(), backup);
        return writeCopy(targetOf(entry), backup);
    }

    bool restore(const InstallEntry& entry)
    {
        const QString backup = backupOf(entry);
        // Already put back by an earlier rollback that was itself cut short.
        if (!existsOrIsLink(backup))
            return existsOrIsLink(targetOf(entry));
        // A hard-linked or same-volume backup is moved back by rename, so the backup name
        // disappears once it is restored.
        if (kovara::platform::renameReplacing(backup, targetOf(entry)))
            return true;
        // The backup lies on another file system: copy it beside the target, then rename.
        return writeCopy(backup, restoringOf(entry))
               && kovara::platform::renameReplacing(restoringOf(entry), targetOf(entry));
    }

    const TreeInstaller& m_owner;
    InstallJournal m_journal;
    std::array<int, 5> m_counts{};
};

// The target is made absolute so the journal stores, and recoverLocked compares against, a path
// that does not depend on the working directory; the work directory is kept as given. Logging
// defaults to qDebug and free space to storageFreeSpace.
TreeInstaller::TreeInstaller(QString sourceDir, QString targetDir, QString workDir)
    : m_source(std::move(sourceDir))
    , m_target(QFileInfo(targetDir).absoluteFilePath())
    , m_workDir(std::move(workDir))
    , m_log([](const QString& line) { QMessageLogger().debug().noquote() << line; })
    , m_freeSpace(storageFreeSpace)
{
}

void TreeInstaller::setLog(LogSink log)
{
    m_log = std::move(log);
}

void TreeInstaller::setFreeSpace(FreeSpace freeSpace)
{
    m_freeSpace = std::move(freeSpace);
}

void TreeInstaller::setObserver(Observer observer)
{
    m_observer = std::move(observer);
}

QString TreeInstaller::journalPath() const
{
    return entryPath(m_workDir, kovara::appfolder::installJournalName());
}

QString TreeInstaller::backupDir() const
{
    return entryPath(m_workDir, kovara::appfolder::backupName());
}

QString TreeInstaller::setAsidePath() const
{
    return m_setAside;
}

bool TreeInstaller::journalStaysInside(const InstallJournal& journal) const
{
    // The backup itself must be a folder of the work directory, not a link to one elsewhere.
    const QFileInfo backup(backupDir());
    // A link or a non-directory at the backup path makes the journal unusable, since the backup
    // paths would lead out of the work directory.
    if (backup.isSymLink() || (backup.exists() && !backup.isDir()))
        return false;
    // The Transaction is built only to list paths; constructing it writes nothing.
    const Transaction transaction(*this, journal);
    for (const QString& path : transaction.targetPaths()) {
        // Each target path is checked against the target root and each backup path against the
        // work directory; a single failure rejects the journal.
        if (!parentStaysInside(m_target, path))
            return false;
    }
    for (const QString& path : transaction.backupPaths()) {
        if (!parentStaysInside(m_workDir, path))
            return false;
    }
    return true;
}

RecoveryOutcome TreeInstaller::setAside(const QString& why)
{
    const QFileInfo work(m_workDir);
    // The stamp has one-second resolution; a second set-aside in the same second gets "-2", then
    // "-3", and so on.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = work.absolutePath() + QLatin1Char('/') + work.fileName() + QStringLiteral(".set-aside-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = work.absolutePath() + QLatin1Char('/') + work.fileName() + QStringLiteral(".set-aside-") + stamp
                + QLatin1Char('-') + QString::number(n);
    // Renames only: a link is moved as the link it is, and nothing it names is read or changed.
    const bool moved = QDir().mkdir(aside)
                       && QFile::rename(journalPath(), entryPath(aside, kovara::appfolder::installJournalName()))
                       && (!(QFileInfo::exists(backupDir()) || QFileInfo(backupDir()).isSymLink())
                           || QFile::rename(backupDir(), entryPath(aside, kovara::appfolder::backupName())));
    if (!moved) {
        m_log(QStringLiteral("install: %1; it could not be set aside, nothing is undone").arg(why));
        return RecoveryOutcome::Incomplete;
    }
    // Recorded only when the move succeeded, so setAsidePath() stays as it was after a failed
    // set-aside.
    m_setAside = aside;
    m_log(QStringLiteral("install: %1; nothing was undone, the journal and the backup were set aside in %2")
              .arg(why, aside));
    return RecoveryOutcome::SetAside;
}

bool TreeInstaller::hasUnfinished(const QString& workDir)
{
    // Only the journal's presence is checked; its contents are not read.
    return QFileInfo::exists(entryPath(workDir, kovara::appfolder::installJournalName()));
}

RecoveryOutcome TreeInstaller::recoverUnfinished()
{
    // Checked before locking, so no lock file is created in a work directory with nothing to
    // recover.
    if (!hasUnfinished(m_workDir))
        return RecoveryOutcome::NothingToDo;
    QLockFile lock(entryPath(m_workDir, kovara::appfolder::installLockName()));
    if (!takeLock(lock))
        return lock.error() == QLockFile::LockFailedError ? RecoveryOutcome::Busy : RecoveryOutcome::Incomplete;
    return recoverLocked();
}

bool TreeInstaller::takeLock(QLockFile& lock) const
{
    lock.setStaleLockTime(0);  // stale only when its process is gone
    // A timeout of 0 means one attempt with no waiting.
    if (lock.tryLock(0))
        return true;
    if (lock.error() == QLockFile::LockFailedError)
        m_log(QStringLiteral("install: %1 is in use by another process").arg(m_workDir));
    else
        m_log(QStringLiteral("install: cannot create the lock file in %1").arg(m_workDir));
    return false;
}

RecoveryOutcome TreeInstaller::recoverLocked()
{
    // Checked again under the lock, because another process may have finished the recovery in the
    // meantime.
    if (!hasUnfinished(m_workDir))
        return RecoveryOutcome::NothingToDo;
    // The work directory itself must not lead elsewhere: everything below would follow.
    if (QFileInfo(m_workDir).isSymLink()) {
        m_log(QStringLiteral("install: %1 is a link; nothing is undone").arg(m_workDir));
        return RecoveryOutcome::Incomplete;
    }
    InstallJournal journal;
    if (!readJournal(journalPath(), journal))
        return setAside(QStringLiteral("the journal %1 cannot be read").arg(journalPath()));
    // Both paths are cleaned, so "/opt/x/" and "/opt/x" count as the same target.
    if (QDir::cleanPath(journal.targetDir) != QDir::cleanPath(m_target))
        return setAside(QStringLiteral("the journal %1 belongs to %2, not %3").arg(journalPath(), journal.targetDir, m_target));
    if (!journalStaysInside(journal))
        return setAside(QStringLiteral("the journal %1 names paths that lead out of %2 or %3 through links")
                            .arg(journalPath(), m_target, m_workDir));
    Transaction transaction(*this, journal);
    // A committed installation already has every new file in place, so it is finished rather than
    // undone.
    if (journal.state == InstallState::Committed) {
        m_log(QStringLiteral("install: finishing the installation into %1 that was cut short after it was complete")
                  .arg(m_target));
        return transaction.finish() ? RecoveryOutcome::Completed : RecoveryOutcome::Incomplete;
    }
    m_log(QStringLiteral("install: rolling back the installation into %1 that was cut short").arg(m_target));
    // rollBack logs what it could not put back before returning false.
    if (!transaction.rollBack())
        return RecoveryOutcome::Incomplete;
    m_log(QStringLiteral("install: rolled back"));
    return RecoveryOutcome::RolledBack;
}

InstallOutcome TreeInstaller::install()
{
    // The work directory must exist before the lock, because the lock file lives in it.
    if (!QDir().mkpath(m_workDir)) {
        m_log(QStringLiteral("install: cannot create %1").arg(m_workDir));
        return InstallOutcome::NotStarted;
    }
    QLockFile lock(entryPath(m_workDir, kovara::appfolder::installLockName()));
    if (!takeLock(lock))
        return lock.error() == QLockFile::LockFailedError ? InstallOutcome::Busy : InstallOutcome::NotStarted;
    return installLocked();
}

InstallOutcome TreeInstaller::installLocked()
{
    // Runs under the same lock. NothingToDo, Completed, RolledBack and SetAside all let the
    // installation go on; only Incomplete stops it.
    const RecoveryOutcome recovered = recoverLocked();
    if (recovered == RecoveryOutcome::Incomplete)
        return InstallOutcome::NotStarted;
    // Repeated here because recoverLocked returns NothingToDo before its own link check when no
    // journal exists.
    if (QFileInfo(m_workDir).isSymLink()) {
        m_log(QStringLiteral("install: %1 is a link; nothing is installed").arg(m_workDir));
        return InstallOutcome::NotStarted;
    }
    // Without a journal the backup of an earlier run is no longer needed.
    if (!removeTreeNoFollow(backupDir())) {
        m_log(QStringLiteral("install: cannot remove the old backup %1").arg(backupDir()));
        return InstallOutcome::NotStarted;
    }

    InstallJournal journal;
    journal.targetDir = m_target;
    QString error;
    // The work directory is passed as the excluded path, so no entry may land on the journal, lock
    // or backup.
    if (!scanInstallPlan(m_source, m_target, m_workDir, journal.plan, error)) {
        m_log(QStringLiteral("install: ") + error);
        return InstallOutcome::NotStarted;
    }
    // The target is created only after the scan, which accepted it missing and recorded every
    // entry as new.
    if (!QFileInfo(m_target).isDir() && !QDir().mkpath(m_target)) {
        m_log(QStringLiteral("install: cannot create %1").arg(m_target));
        return InstallOutcome::NotStarted;
    }
    const qint64 needed = requiredSpace(journal.plan);
    const qint64 free = m_freeSpace(m_target);
    m_log(QStringLiteral("install: %1 entries into %2, %3 bytes needed, %4 bytes free")
              .arg(journal.plan.entries.size())
              .arg(m_target)
              .arg(needed)
              .arg(free));
    // Example: 4210688 bytes needed and 4000000 free gives NotStarted before any journal is
    // written.
    if (free < needed) {
        m_log(QStringLiteral("install: not enough space on %1").arg(m_target));
        return InstallOutcome::NotStarted;
    }

    Transaction transaction(*this, journal);
    if (!transaction.begin()) {
        // Nothing has changed yet, so whatever the failed journal write left is removed and the
        // next run does not try to recover it.
        QFile::remove(journalPath());
        return InstallOutcome::NotStarted;
    }
    if (transaction.prepare() && transaction.replace()) {
        // The result is ignored because the installation is already Committed; a journal left
        // behind is still Committed, so the next recovery repeats finish.
        transaction.finish();
        m_log(QStringLiteral("install: installed"));
        return InstallOutcome::Installed;
    }
    // Reached when prepare or replace failed; rollBack uses the state the journal reached to
    // decide what to undo.
    if (!transaction.rollBack())
        return InstallOutcome::RollbackIncomplete;
    m_log(QStringLiteral("install: rolled back"));
    return InstallOutcome::RolledBack;
}

}  // namespace kovara::install
