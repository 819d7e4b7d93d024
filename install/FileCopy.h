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

}  // namespace kovara::install
