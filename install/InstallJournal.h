#pragma once

#include "install/InstallPlan.h"

#include <QByteArray>
#include <QString>

namespace kovara::install {

// How far an installation got. Preparing: new files are being written beside their
// targets and the old ones backed up; nothing of the installation has changed yet.
// Replacing: every backup is complete and new files are taking their targets' place.
// Committed: every new file is in place; only the clean-up is left.
enum class InstallState { Preparing, Replacing, Committed };

// The record an installation keeps on disk so that a crash at any point can be undone
// (or, once committed, finished) at the next start.
struct InstallJournal
{
    InstallState state = InstallState::Preparing;
    // The directory being installed into, absolute.
    QString targetDir;
    InstallPlan plan;
};

QByteArray encodeJournal(const InstallJournal& journal);

// False for anything that is not a whole journal of this format, and for an entry
// whose path could leave the target directory.
bool decodeJournal(const QByteArray& bytes, InstallJournal& journal);

// Writes the journal under a temporary name, flushes it, renames it into place and
// flushes the directory: the file at path is always a whole journal, old or new.
bool writeJournal(const QString& path, const InstallJournal& journal);

// Reads and decodes the journal at path; false when it is missing, unreadable or damaged.
bool readJournal(const QString& path, InstallJournal& journal);

// A path below a root that names nothing outside it: relative, forward slashes, no
// empty, "." or ".." part.
bool isContainedRelativePath(const QString& path);

}  // namespace kovara::install
