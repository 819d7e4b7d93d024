#pragma once

#include <LXPluginAPI/IWidget.h>

#include <QObject>

// A main form that uses CTorvianHttp through its public header only, the class
// coming from the host executable, and answers what it found as its exit action.
class ContractPlugin : public QObject, public LXPluginAPI::IWidget
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LXPluginAPI_IWidget_iid)
    Q_INTERFACES(LXPluginAPI::IWidget)

public:
    // Exit actions: kPassed, or the number of the first step that failed.
    enum : int { kPassed = 40, kGetFailed, kDownloadFailed, kBase64Failed, kProgressFailed, kPutFailed };

    int RunShell(const std::string& applicationName) override;
};
