#pragma once

#include <SKVR/SKVRGlobal.h>

#include <LXPluginAPI/IKVRManager.h>

#include <QPointer>
#include <QString>

#include <memory>

namespace SKVRLogic {

class SiteDeviceManager;

// The host's "KVRPluginManager": a site device manager (loaded from sitePath, or
// the default site file, and reloaded when the file changes), the ACS tree
// expansion service on it, and the message target window the main form sets.
class SKVR_EXPORT KVRPluginManager : public LXPluginAPI::IKVRManager
{
public:
    explicit KVRPluginManager(const QString& sitePath = QString());
    ~KVRPluginManager() override;

    std::string GetName() override;
    IDeviceManager* GetDeviceManager() override;
    SKVRModel::ACSTreeModelExpand* GetACSTreeExpand() override;
    QObject* GetMessageTarget() override;

    SiteDeviceManager* GetSiteDeviceManager() const;
    void SetMessageTarget(QObject* target);

private:
    std::unique_ptr<SiteDeviceManager> m_deviceManager;
    std::unique_ptr<SKVRModel::ACSTreeModelExpand> m_expand;
    QPointer<QObject> m_messageTarget;
};

}  // namespace SKVRLogic
