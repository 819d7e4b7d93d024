/*
 * Returns a parent's first child of a name, appending one when lookup finds none.
 */
#include "host/upgrade/xml/XmlNode.h"

namespace kovara::upgrade {

LXDomNodeResolve findOrCreateChild(LXDomNodeResolve& parent, const QString& name)
{
    LXDomNodeResolve child = parent.FindChildByNodeName(name);
    if (!isPresent(child))
        child = parent.CreateChildNode(name);
    return child;
}

}  // namespace kovara::upgrade
