/*
 * Converts an installation journal to compact JSON and back, and keeps it on disk so that the file
 * at its path is only ever replaced by a complete, flushed copy. encodeJournal and decodeJournal
 * are pure conversions. writeJournal encodes and size-checks, writes a ".new" sibling, flushes it
 * and renames it over the path. readJournal bounds its read and hands the bytes to decodeJournal.
 * Decoding is all-or-nothing: every field and entry must pass, and each entry path must satisfy
 * isContainedRelativePath.
 */
#include "install/InstallJournal.h"

#include "platform/FileSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kovara::install {

namespace {

const char* const kFormat = "kovara-install-journal";
constexpr int kVersion = 1;
// A journal lists every entry of a packet: some 40,000 entries, far more than any real
// packet holds, and little enough to read at start-up before the window shows.
constexpr qint64 kMaxJournalBytes = 4 * 1024 * 1024;

// Gives the keyword stored for each state. stateFromName inverts it by trying every state, so the
// two mappings cannot drift apart.
QString stateName(InstallState state)
{
    switch (state) {
    case InstallState::Preparing:
        return QStringLiteral("preparing");
    case InstallState::Replacing:
        return QStringLiteral("replacing");
    case InstallState::Committed:
        return QStringLiteral("committed");
    }
    return QString();
}

bool stateFromName(const QString& name, InstallState& state)
{
    for (InstallState candidate : {InstallState::Preparing, InstallState::Replacing, InstallState::Committed}) {
        if (name == stateName(candidate)) {
            state = candidate;
            return true;
        }
    }
    return false;
}

// JSON numbers are doubles, and 9.0e15 stays below 2^53, so any accepted value converts to qint64
// without losing digits.
bool isByteCount(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() >= 0 && value.toDouble() <= 9.0e15;
}

// [ "d", path, existed ] or [ "f", path, existed, size, replacedSize ]
QJsonArray encodeEntry(const InstallEntry& entry)
{
    if (entry.isDirectory)
        return QJsonArray{QStringLiteral("d"), entry.path, entry.existed};
    return QJsonArray{QStringLiteral("f"), entry.path, entry.existed, double(entry.size), double(entry.replacedSize)};
}

// Path and existed are checked first because both forms share them. A directory must then have
// exactly three fields, and a file exactly five, ending in two non-negative byte counts.
bool decodeEntry(const QJsonValue& value, InstallEntry& entry)
{
    const QJsonArray fields = value.toArray();
    if (fields.size() < 3 || !fields.at(0).isString() || !fields.at(1).isString() || !fields.at(2).isBool())
        return false;
    entry.path = fields.at(1).toString();
    entry.existed = fields.at(2).toBool();
    if (!isContainedRelativePath(entry.path))
        return false;
    const QString kind = fields.at(0).toString();
    if (kind == QLatin1String("d")) {
        entry.isDirectory = true;
        return fields.size() == 3;
    }
    if (kind != QLatin1String("f") || fields.size() != 5 || !isByteCount(fields.at(3)) || !isByteCount(fields.at(4)))
        return false;
    entry.isDirectory = false;
    entry.size = qint64(fields.at(3).toDouble());
    entry.replacedSize = qint64(fields.at(4).toDouble());
    return true;
}

}  // namespace

// Backslashes, NUL and colons are refused as well as empty, "." and ".." parts. For example,
// "a//b" fails on its empty part, "a/../b" on "..", and "C:/x" on its colon.
bool isContainedRelativePath(const QString& path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QLatin1Char(':')))
            return false;
    }
    return true;
}

QByteArray encodeJournal(const InstallJournal& journal)
{
    QJsonArray entries;
    for (const InstallEntry& entry : journal.plan.entries)
        entries.append(encodeEntry(entry));
    const QJsonObject root{{QStringLiteral("format"), QLatin1String(kFormat)},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("state"), stateName(journal.state)},
                           {QStringLiteral("target"), journal.targetDir},
                           {QStringLiteral("entries"), entries}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool decodeJournal(const QByteArray& bytes, InstallJournal& journal)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    // toInt(-1) makes a missing or non-numeric version fail the comparison instead of reading as
    // 0.
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat)
        || root.value(QStringLiteral("version")).toInt(-1) != kVersion)
        return false;
    // Decoding into a local journal leaves the caller's journal unchanged when any later check
    // fails.
    InstallJournal decoded;
    if (!stateFromName(root.value(QStringLiteral("state")).toString(), decoded.state))
        return false;
    decoded.targetDir = root.value(QStringLiteral("target")).toString();
    if (decoded.targetDir.isEmpty() || QFileInfo(decoded.targetDir).isRelative())
        return false;
    const QJsonValue entries = root.value(QStringLiteral("entries"));
    if (!entries.isArray())
        return false;
    for (const QJsonValue& value : entries.toArray()) {
        InstallEntry entry;
        if (!decodeEntry(value, entry))
            return false;
        decoded.plan.entries.append(entry);
    }
    journal = decoded;
    return true;
}

bool writeJournal(const QString& path, const InstallJournal& journal)
{
    // The temporary sits beside path, so the rename stays within one directory.
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    const QByteArray bytes = encodeJournal(journal);
    // A journal that recovery would refuse to read must never be the one that guards an installation.
    if (bytes.size() > kMaxJournalBytes)
        return false;
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
                   && kovara::platform::flushToDisk(file);
    file.close();
    // A close error also fails the write. The directory is flushed only after the rename, so that
    // the new name itself survives a crash. On any failure the ".new" file is deleted and the
    // previous journal stays at path.
    written = written && file.error() == QFileDevice::NoError
              && kovara::platform::renameReplacing(temporary, path)
              && kovara::platform::flushDirectory(QFileInfo(path).absolutePath());
    if (!written)
        QFile::remove(temporary);
    return written;
}

bool readJournal(const QString& path, InstallJournal& journal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxJournalBytes)
        return false;
    // Read to the bound only, whatever the file claims to hold (a device has no size).
    const QByteArray bytes = file.read(kMaxJournalBytes + 1);
    return bytes.size() <= kMaxJournalBytes && decodeJournal(bytes, journal);
}

}  // namespace kovara::install
