#include <SKVR/ACSTreeModelExpand.h>

#include <QMetaType>

namespace SKVRModel {

ACSTreeModelExpand::ACSTreeModelExpand(QObject* parent) : QObject(parent)
{
    // Lets receivers queue SignalRemoveDevice.
    qRegisterMetaType<int64_t>("int64_t");
}

}  // namespace SKVRModel
