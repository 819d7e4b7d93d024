#pragma once

#include "host/upgrade/xml/XmlNode.h"

#include <KovaraAC/ModuleCatalogue.h>

namespace kovara::upgrade {

// Fills one record from one module element; false only when its "id" is empty.
bool readModuleVersion(LXDomNodeResolve& solution, ModuleVersion& module);

bool updateModuleVersionToSolution(LXDomNodeResolve& solutions, const ModuleVersion& module);

}  // namespace kovara::upgrade
