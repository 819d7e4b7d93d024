#pragma once

#include <QString>

class QPluginLoader;

// The host's one loader of the main-form plugin, created by main after the library
// search path is set and used for every load and reload.
extern QPluginLoader* g_pShellLoader;

// Puts the plugin directory in front of "PATH"; true when the environment was changed.
bool SetLibrarySearchPath();

// Loads the main-form plugin through g_pShellLoader and runs it; gives the plugin's
// exit action, or -1 when it cannot be loaded or does not offer the interface.
int LoadShellPlugin();

// Copies the tree at source over target, then removes source whatever happened.
// False when source is missing, target cannot be created or an entry failed.
bool CopyDirectory(const QString& source, const QString& target);

// Acts on the main form's answer: restart, upgrade hand-off or one reload. Gives the
// process exit code.
int ActOnExitAction(int answer);
