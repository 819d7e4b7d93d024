#pragma once

#include <QString>
#include <QVector>

// The two recursive directory copies of the host: the engine's copyDir, which can
// back up and be undone, and the start-up hand-off's CopyDirectory, which moves a tree.
namespace kovara::upgrade {

// What a safe copy needs to be undone: the backup directory of the level being
// copied, and every target directory and file it created, in order.
struct CopyDirParam
{
    QString strBackupDir;
    QVector<QString> createdPaths;
};

// Copies the content of sourceDir into targetDir, recursively. Mode 1 (safe) backs
// up every overwritten file below pCopyDirParam->strBackupDir, records what it
// creates and stops at the first failure; mode 2 (best effort) goes on after a
// failure and reports it at the end; any other mode stops at the first failure.
bool copyDir(const QString& sourceDir, const QString& targetDir, int mode, CopyDirParam* pCopyDirParam);

// Copies the tree at source over target, then removes source whatever happened.
// False when source is missing, target cannot be created or an entry failed. The
// copy is all or nothing: a failure or a crash leaves target as it was (a crash is
// undone by recovering installWorkDirFor(target) at the next start).
bool CopyDirectory(const QString& source, const QString& target);

// Where CopyDirectory keeps the journal and backup of a copy over target: a hidden
// sibling of target, on its file system.
QString installWorkDirFor(const QString& target);

}  // namespace kovara::upgrade
