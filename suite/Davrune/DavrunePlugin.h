#pragma once

#include <LXPluginAPI/IWidget.h>

#include <QObject>

// The main form: the window that hosts the client's module pages. The host loads
// this plugin and hands it control through RunShell.
class DavrunePlugin : public QObject, public LXPluginAPI::IWidget
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LXPluginAPI_IWidget_iid)
    Q_INTERFACES(LXPluginAPI::IWidget)

public:
    int RunShell(const std::string& applicationName) override;
};
