#pragma once

#include "GroupTreeModel.h"

#include <QPointer>

namespace SKVRModel {

class ACSTreeModelExpand;

// The device tree model of access-control pages: a GroupTreeModel that follows
// device removals through the expansion service it is given.
class SKVR_EXPORT ACSGroupTreeModel : public GroupTreeModel
{
    Q_OBJECT

public:
    ACSGroupTreeModel(SKVRLogic::IDeviceManager* manager, int iMode, QObject* parent = nullptr,
                      const QVector<int>& channelKinds = QVector<int>());
    ~ACSGroupTreeModel() override;

    // Attaches to expand (detaching from the one before); null detaches.
    void SetExpandInterface(ACSTreeModelExpand* expand);
    ACSTreeModelExpand* GetExpandInterface() const;

private:
    QPointer<ACSTreeModelExpand> m_expand;
};

}  // namespace SKVRModel
