#pragma once

#include <SKVR/ACSTreeModelExpand.h>

#include <QList>
#include <QPointer>

namespace SKVRLogic {
class SiteDeviceManager;
}

namespace SKVRModel {

// The expansion service on a site device manager: when the manager reports a
// removed device, every attached model drops it, then SignalRemoveDevice follows.
class SKVR_EXPORT ACSTreeExpandService : public ACSTreeModelExpand
{
    Q_OBJECT

public:
    explicit ACSTreeExpandService(SKVRLogic::SiteDeviceManager* manager, QObject* parent = nullptr);

    void AttachModel(ACSGroupTreeModel* model) override;
    void DetachModel(ACSGroupTreeModel* model) override;

private:
    void OnDeviceRemoved(int64_t iDevUniqueId);

    QList<QPointer<ACSGroupTreeModel>> m_models;
};

}  // namespace SKVRModel
