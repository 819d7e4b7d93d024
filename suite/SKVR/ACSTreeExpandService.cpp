/*
 * Relays a site device manager's device removals to every attached group tree model, then re-emits
 * each as SignalRemoveDevice. Models attach and detach themselves through
 * ACSGroupTreeModel::SetExpandInterface and its destructor.
 */
#include "suite/SKVR/ACSTreeExpandService.h"

#include <SKVR/ACSGroupTreeModel.h>
#include "suite/SKVR/SiteDeviceManager.h"

namespace SKVRModel {

ACSTreeExpandService::ACSTreeExpandService(SKVRLogic::SiteDeviceManager* manager, QObject* parent)
    : ACSTreeModelExpand(parent)
{
    // With a null manager, the service never hears of a removal.
    if (manager)
        connect(manager, &SKVRLogic::SiteDeviceManager::SignalDeviceRemoved, this,
                &ACSTreeExpandService::OnDeviceRemoved);
}

void ACSTreeExpandService::AttachModel(ACSGroupTreeModel* model)
{
    // Null and duplicate models are skipped, so each model removes a device once per removal.
    if (model && !m_models.contains(model))
        m_models.append(model);
}

void ACSTreeExpandService::DetachModel(ACSGroupTreeModel* model)
{
    m_models.removeAll(model);
}

void ACSTreeExpandService::OnDeviceRemoved(int64_t iDevUniqueId)
{
    // A receiver of the signal may attach or detach models: work on a copy.
    const QList<QPointer<ACSGroupTreeModel>> models = m_models;
    for (const QPointer<ACSGroupTreeModel>& model : models) {
        // The QPointer is null for a model destroyed without detaching, and that model is skipped.
        if (model)
            model->RemoveDevice(iDevUniqueId);
    }
    emit SignalRemoveDevice(iDevUniqueId);
}

}  // namespace SKVRModel
