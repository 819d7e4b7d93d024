#include "host/ShellLoader.h"

#include <QPluginLoader>

namespace kovara::host {

namespace {

// Points at the loader of the one ShellLoader; it never owns it.
QPluginLoader* g_current = nullptr;

}  // namespace

ShellLoader::ShellLoader()
    : m_loader(std::make_unique<QPluginLoader>())
{
    g_current = m_loader.get();
}

ShellLoader::~ShellLoader()
{
    g_current = nullptr;
    m_loader->unload();
}

QPluginLoader* ShellLoader::current()
{
    return g_current;
}

}  // namespace kovara::host
