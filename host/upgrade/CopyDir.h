#pragma once

#include <QString>
#include <QVector>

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
