/*
 * Helpers shared by the fuzz targets: a Qt message handler that drops every message, one scratch
 * folder per process under the system temp folder holding fixed-name files that each call
 * overwrites, and a report-then-abort for broken properties.
 */
#include "fuzz/FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace kovara::fuzz {

void silenceQtMessages()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

QString scratchPath(const char* name)
{
    // Built once, on the first call, and reused afterwards; the process id in the folder name
    // keeps fuzzer processes running side by side from sharing files.
    static const QString folder = [] {
        const QString path = QDir::temp().filePath(QStringLiteral("kovara-fuzz-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    return folder + QLatin1Char('/') + QLatin1String(name);
}

QString writeScratchFile(const char* name, const QByteArray& bytes)
{
    const QString path = scratchPath(name);
    QFile file(path);
    // A short write counts as a failure too, so a target never parses a half-written input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the scratch file");
    return path;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

}  // namespace kovara::fuzz
