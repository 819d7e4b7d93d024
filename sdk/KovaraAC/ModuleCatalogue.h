#pragma once

#include <KovaraAC/AppFolder.h>
#include <KovaraAC/KovaraExport.h>
#include <KovaraAC/ModuleVersion.h>

#include <QString>
#include <QVector>

// The solution version file (the catalogue of installed modules), as the host exports
// it to plugins: the main window reads it for the upgrade check and writes the
// catalogue an upgrade installs.
namespace kovara::upgrade {

// The installed catalogue of an application directory (or of a packet, which
// brings the catalogue it installs at the same place below its root).
inline QString solutionVersionFile(const QString& rootDir)
{
    return kovara::appfolder::solutionVersionFile(rootDir);
}

// Replaces modules with the catalogue's modules, in document order.
KOVARA_EXPORT bool readModuleVersions(const QString& path, QVector<ModuleVersion>& modules);

// Writes every module into the catalogue at sourcePath and saves it to targetPath,
// or saves nothing when one fails.
KOVARA_EXPORT bool updateModuleVersions(const QString& sourcePath, const QString& targetPath,
                                        const QVector<ModuleVersion>& modules);

// Appends the server entries that upgrade an enabled local module (a later release
// date); false when a local module is missing from the server's list.
KOVARA_EXPORT bool getUpdateModuleInfo(QVector<ModuleVersion> localModules,
                                       const QVector<ModuleVersion>& serverModules,
                                       QVector<ModuleVersion>& needUpgrade);

}  // namespace kovara::upgrade
