#pragma once

#include "install/InstallJournal.h"

#include <QString>

#include <functional>

class QLockFile;

namespace kovara::install {

// Points an installation passes; a test can stop the process at any of them.
enum class InstallStep {
    Staged,        // a new file is written beside its target
    ChunkWritten,  // part of a larger file is written, the rest not yet
    BackedUp,      // a file about to be replaced has its backup
    Replaced,      // a new file has taken its target's place
    Committed,     // every new file is in place; the clean-up is next
};

enum class InstallOutcome {
    Installed,           // every file is new
    NotStarted,          // refused before anything changed (space, a tree that does not fit, ...)
    RolledBack,          // failed, and the target is exactly as before
    RollbackIncomplete,  // failed, and some of the old tree could not be put back: backup and journal kept
    Busy,                // another process is installing into the same work directory
};

enum class RecoveryOutcome {
    NothingToDo,  // no unfinished installation
    Completed,    // a committed installation's clean-up was finished: the tree is new
    RolledBack,   // an interrupted installation was undone: the tree is old
    Incomplete,   // the undo could not complete: backup and journal kept
    Busy,         // another process holds the installation
    SetAside,     // the journal could not be used (damaged, too large, another target's, or
                  // naming paths that lead out through links): it and the backup were moved
                  // aside, untouched, to setAsidePath(), and installations work again
};

// Installs a directory tree over another so that the target ends either fully old or
// fully new, whatever happens: a full disk, a file that cannot be replaced, a crash.
//
// New files are written beside their targets under a staging name, the files they
// replace are backed up (hard links where possible, copies otherwise), everything is
// flushed to disk, and only then does each new file take its target's place by an
// atomic rename. A journal in the work directory records the plan and the phase
// before each phase begins, so an installation cut short is undone, or finished once
// committed, by recoverUnfinished() at the next start. The work directory must not
// lie below the source; it holds "Install.journal", "Install.lock" and "Backup".
class TreeInstaller
{
public:
    using LogSink = std::function<void(const QString&)>;
    using FreeSpace = std::function<qint64(const QString&)>;
    using Observer = std::function<void(InstallStep, int)>;

    TreeInstaller(QString sourceDir, QString targetDir, QString workDir);

    void setLog(LogSink log);
    // Bytes available on the target's volume; QStorageInfo unless replaced.
    void setFreeSpace(FreeSpace freeSpace);
    // Called at each step with the number of times that step was reached so far.
    void setObserver(Observer observer);

    // Rolls back an unfinished installation into this target, or finishes a committed
    // one, and tells which. A journal naming another target is left alone (Incomplete).
    RecoveryOutcome recoverUnfinished();

    // Recovers first when an earlier installation was cut short, checks the space,
    // then installs. On failure the target is rolled back before this returns.
    InstallOutcome install();

    QString journalPath() const;
    QString backupDir() const;
    // Where the last recovery moved an unusable journal and its backup; empty when none.
    QString setAsidePath() const;

    // True when workDir holds the journal of an unfinished installation.
    static bool hasUnfinished(const QString& workDir);

private:
    class Transaction;

    // Takes the work directory's lock, or logs why not (held elsewhere, or no lock file).
    bool takeLock(QLockFile& lock) const;
    RecoveryOutcome recoverLocked();
    InstallOutcome installLocked();
    // Moves the journal and the backup beside the work directory, so that nothing they
    // name is touched and the next installation can start.
    RecoveryOutcome setAside(const QString& why);
    // True when every path the journal names stays inside the target and the backup.
    bool journalStaysInside(const InstallJournal& journal) const;

    QString m_source;
    QString m_target;
    QString m_workDir;
    LogSink m_log;
    FreeSpace m_freeSpace;
    Observer m_observer;
    QString m_setAside;
};

}  // namespace kovara::install
