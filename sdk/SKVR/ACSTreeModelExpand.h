#pragma once

#include "SKVRGlobal.h"

#include <QObject>

#include <cstdint>

namespace SKVRModel {

class ACSGroupTreeModel;

// The access-control tree expansion service: it keeps the ACS tree models handed
// to it (ACSGroupTreeModel::SetExpandInterface) in step with the site, and tells
// everyone else through SignalRemoveDevice when a device has left the site. The
// attached models have already dropped the device when the signal is emitted.
class SKVR_EXPORT ACSTreeModelExpand : public QObject
{
    Q_OBJECT

public:
    explicit ACSTreeModelExpand(QObject* parent = nullptr);

    virtual void AttachModel(ACSGroupTreeModel* model) = 0;
    virtual void DetachModel(ACSGroupTreeModel* model) = 0;

signals:
    void SignalRemoveDevice(int64_t iDevUniqueId);
};

}  // namespace SKVRModel
