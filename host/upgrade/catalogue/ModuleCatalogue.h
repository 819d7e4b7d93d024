#pragma once

#include "host/upgrade/catalogue/ModuleVersion.h"
#include "host/upgrade/xml/XmlNode.h"

#include <QString>
#include <QVector>

namespace kovara::upgrade {

// Replaces modules with the catalogue's modules, in document order.
bool readModuleVersions(const QString& path, QVector<ModuleVersion>& modules);

// Fills one record from one module element; false only when its "id" is empty.
bool readModuleVersion(LXDomNodeResolve& solution, ModuleVersion& module);

// Writes every module into the catalogue at sourcePath and saves it to targetPath,
// or saves nothing when one fails.
bool updateModuleVersions(const QString& sourcePath, const QString& targetPath,
                          const QVector<ModuleVersion>& modules);
bool updateModuleVersionToSolution(LXDomNodeResolve& solutions, const ModuleVersion& module);

// Appends the server entries that upgrade an enabled local module (a later release
// date); false when a local module is missing from the server's list.
bool getUpdateModuleInfo(QVector<ModuleVersion> localModules, const QVector<ModuleVersion>& serverModules,
                         QVector<ModuleVersion>& needUpgrade);

}  // namespace kovara::upgrade
