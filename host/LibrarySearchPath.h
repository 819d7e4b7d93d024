#pragma once

#include <QString>

namespace kovara::host {

// The plugin directory: application directory, separator, the suite's solutions
// path (which ends with a separator). Rebuilt on every call.
QString solutionsDir();

// Puts the plugin directory in front of "PATH"; true when the environment was changed.
bool SetLibrarySearchPath();

}  // namespace kovara::host
