#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace kovara::test {

// A directory's files as relative path -> content, hidden files included; folders
// appear through the files they hold.
using FileTree = QMap<QString, QByteArray>;

FileTree readFileTree(const QString& root);

// Writes every file of tree below root, creating folders; false when any write failed.
bool writeFileTree(const QString& root, const FileTree& tree);

}  // namespace kovara::test
