/*
 * Binds a group tree model to at most one expand interface, and keeps that interface's list of
 * attached models in step as the link is set, changed, cleared or destroyed.
 */
#include <SKVR/ACSGroupTreeModel.h>

#include <SKVR/ACSTreeModelExpand.h>

namespace SKVRModel {

ACSGroupTreeModel::ACSGroupTreeModel(SKVRLogic::IDeviceManager* manager, int iMode,
                                     QObject* parent, const QVector<int>& channelKinds)
    : GroupTreeModel(manager, iMode, parent, channelKinds)
{
}

ACSGroupTreeModel::~ACSGroupTreeModel()
{
    // Detaching here keeps the interface from holding a model that is gone.
    if (m_expand)
        m_expand->DetachModel(this);
}

void ACSGroupTreeModel::SetExpandInterface(ACSTreeModelExpand* expand)
{
    // Setting the same interface again does nothing, so it is never attached twice.
    if (m_expand == expand)
        return;
    if (m_expand)
        m_expand->DetachModel(this);
    m_expand = expand;
    if (m_expand)
        m_expand->AttachModel(this);
}

ACSTreeModelExpand* ACSGroupTreeModel::GetExpandInterface() const
{
    return m_expand;
}

}  // namespace SKVRModel
