#pragma once

#include <QString>

#include <functional>

namespace kovara::install {

// Copies from into a new file at to (never over an existing one) in 1 MiB pieces,
// with from's permissions; a link is copied as what it points to. onPartWritten runs
// after each piece that leaves the file unfinished; with flush the data reaches the
// disk before the file is closed. A failed copy leaves no file at to.
bool copyFileData(const QString& from, const QString& to, bool flush = false,
                  const std::function<void()>& onPartWritten = {});

// Removes path and everything below it without following a link: a link is removed
// itself, never what it points to. True when nothing is left at path.
bool removeTreeNoFollow(const QString& path);

// True when path's parent directory, with every link on the way resolved, lies in
// root (or is root): touching path then touches nothing outside root. A parent that
// does not exist yet is judged by its nearest existing ancestor.
bool parentStaysInside(const QString& root, const QString& path);

}  // namespace kovara::install
