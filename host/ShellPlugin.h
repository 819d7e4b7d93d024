#pragma once

namespace kovara::host {

// Loads the main-form plugin through ShellLoader::current() and runs it; gives the
// plugin's exit action, or -1 when it cannot be loaded or does not offer the interface.
int LoadShellPlugin();

}  // namespace kovara::host
