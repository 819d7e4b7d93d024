#pragma once

// The engine reads and writes its XML files only through the suite's node handle;
// this header is the one place that names it, with the two idioms every caller uses.

#include <LXGui/LXDomNodeResolve.h>

#include <QString>

namespace kovara::upgrade {

using LXGUI::LXDomNodeResolve;

// A handle stands for an element exactly when it has a name.
inline bool isPresent(const LXDomNodeResolve& node)
{
    return !node.GetNodeName().isEmpty();
}

// The first child called name, created (appended) when there is none; a nameless
// handle when the creation failed.
LXDomNodeResolve findOrCreateChild(LXDomNodeResolve& parent, const QString& name);

}  // namespace kovara::upgrade
