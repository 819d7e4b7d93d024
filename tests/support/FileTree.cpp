/*
 * Reads a directory's files into a FileTree keyed by path relative to the root, and writes such a
 * map back out. Tests compare two reads to show that nothing changed.
 */
#include "tests/support/FileTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kovara::test {

FileTree readFileTree(const QString& root)
{
    FileTree tree;
    // Hidden and System bring in dot files and special entries; folders themselves are not listed.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        tree.insert(QDir(root).relativeFilePath(path),
                    file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return tree;
}

bool writeFileTree(const QString& root, const FileTree& tree)
{
    if (!QDir().mkpath(root))
        return false;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        const QString path = root + QLatin1Char('/') + it.key();
        // The mkpath result is ignored; a folder that could not be made shows as the open failing.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Stops at the first failed file; files written before it stay.
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

}  // namespace kovara::test
