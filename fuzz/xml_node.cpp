// The XML node handle every XML file of the client goes through: load, walk every
// element, save. What loads and saves must load again.
#include "fuzz/FuzzSupport.h"

#include <LXGui/LXDomNodeResolve.h>

#include <QList>

using LXGUI::LXDomNodeResolve;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LXDomNodeResolve root;
    if (!root.LoadXML(kovara::fuzz::writeScratchFile("node.xml", kovara::fuzz::bytesOf(data, size))))
        return 0;
    // Every element, without recursion (the depth is bounded, but keep it cheap).
    QList<LXDomNodeResolve> pending{root};
    while (!pending.isEmpty()) {
        const LXDomNodeResolve node = pending.takeLast();
        (void)node.GetNodeValue();
        (void)node.GetAttribute(QStringLiteral("name"), QString());
        (void)node.FindChildByNodeName(QStringLiteral("Server"));
        const int count = node.GetChildNodeCount();
        for (int i = 0; i < count; ++i)
            pending.append(node.GetChild(i));
    }
    const QString copy = kovara::fuzz::scratchPath("node-copy.xml");
    if (!root.SaveXML(copy))
        kovara::fuzz::fail("a loaded document cannot be saved");
    LXDomNodeResolve again;
    if (!again.LoadXML(copy) || again.GetNodeName() != root.GetNodeName())
        kovara::fuzz::fail("a saved document does not load again");
    return 0;
}
