#pragma once

#include <memory>

class QPluginLoader;

namespace kovara::host {

// Owns the host's one loader of the main-form plugin. main creates it right after the
// library search path is set and keeps it until the end; while it lives, current()
// gives the same loader to every load and reload.
class ShellLoader
{
public:
    // Creates the loader on the heap, without parent and without file name.
    ShellLoader();
    // Unloads the plugin and deletes the loader.
    ~ShellLoader();
    ShellLoader(const ShellLoader&) = delete;
    ShellLoader& operator=(const ShellLoader&) = delete;

    // The loader of the living ShellLoader, or null when there is none.
    static QPluginLoader* current();

private:
    std::unique_ptr<QPluginLoader> m_loader;
};

}  // namespace kovara::host
