#pragma once


#include <QString>
#include <QVector>

namespace kovara::install {

// One entry of a tree to install, by its path relative to the source and target roots
// (forward slashes, never "." or ".." parts).
struct InstallEntry
{
    QString path;
    bool isDirectory = false;
    // Whether the target held this entry before the installation began.
    bool existed = false;
    // Bytes of the new file, and of the target file it replaces.
    qint64 size = 0;
    qint64 replacedSize = 0;

    bool operator==(const InstallEntry& other) const;
};

// What an installation will do, in order: every directory before what lies in it.
struct InstallPlan
{
    QVector<InstallEntry> entries;
};

// Walks source and target and lists what installing source over target does. Links in
// the source are installed as the files they point to; a link to nothing is passed
// over. False with error set when the trees do not fit together (a file where the
// source has a directory or the other way round, an entry that would land in
// excludedDir, an unreadable source): then nothing may be touched.
bool scanInstallPlan(const QString& sourceDir, const QString& targetDir, const QString& excludedDir,
                     InstallPlan& plan, QString& error);

// Bytes the target's file system must have free before the installation starts: the
// new files, a backup of every file they replace (linked where it can be, copied where
// it cannot), each rounded up to whole blocks, plus a margin for directories, the
// journal and the file system's own bookkeeping.
qint64 requiredSpace(const InstallPlan& plan);

// The name a new file is written under beside its target before it takes the
// target's place: hidden, and recognisable as an installation's own.
QString stagingName(const QString& fileName);

// The name an old file is copied back under beside its target when its backup cannot
// simply be renamed back (a backup on another file system).
QString restoringName(const QString& fileName);

// The path of an entry below root.
QString entryPath(const QString& root, const QString& relativePath);

}  // namespace kovara::install
