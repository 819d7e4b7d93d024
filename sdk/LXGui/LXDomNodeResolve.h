#pragma once

#include "LXGuiGlobal.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace LXGUI {

// A handle on one element of one XML document.
//
// Contract:
// - A handle holds its element and its document, both shared: copies of a handle
//   and handles returned by navigation (FindChildByNodeName, GetChild,
//   CreateChildNode) refer to the same document, so SaveXML on any handle of
//   that document writes every change made through any of them.
// - A default-constructed handle is empty; a handle for nothing (a missing or
//   out-of-range child, a creation on an empty handle) is empty as well, and
//   an empty handle has an empty GetNodeName(). Operations on an empty handle
//   fail (false, empty handle, empty text or the given default).
// - Children are the element children only: comments, processing instructions
//   and text are not counted, found or addressed, so a commented file reads
//   the same as an uncommented one.
// - GetNodeValue is the element's own text (its direct text and CDATA
//   children, joined); SetNodeValue replaces exactly that text and keeps child
//   elements.
// - LoadXML that fails leaves the handle empty. Whitespace-only text between
//   elements is dropped on load. A document nested deeper than MaxDepth
//   elements fails to load (and to save).
// - SaveXML writes UTF-8 with the declaration <?xml version="1.0"
//   encoding="UTF-8"?> (whatever declaration the loaded file had) and
//   four-space indentation, through a temporary file that replaces the target
//   only when everything was written.
// - Walking the children with GetChild(0), GetChild(1), ... costs one step each.
// - Nothing is logged.
class LXGUI_EXPORT LXDomNodeResolve
{
public:
    // Far beyond any file of the suite; deeper documents would exhaust the stack
    // of the DOM, which recurses once per level.
    static constexpr int MaxDepth = 256;

    LXDomNodeResolve() = default;

    bool LoadXML(const QString& path);
    bool SaveXML(const QString& path);
    bool CreateRootNode(const QString& name);

    LXDomNodeResolve CreateChildNode(const QString& name);
    LXDomNodeResolve FindChildByNodeName(const QString& name) const;
    int GetChildNodeCount() const;
    LXDomNodeResolve GetChild(int index) const;

    QString GetNodeName() const;
    QString GetNodeValue() const;
    bool SetNodeValue(const QString& value);
    QString GetAttribute(const QString& name, const QString& defaultValue) const;
    bool SetAttribute(const QString& name, const QString& value);

private:
    LXDomNodeResolve(const QDomDocument& document, const QDomElement& element);
    bool IsEmpty() const;

    QDomDocument m_document;
    QDomElement m_element;
    // The child GetChild found last, so that a walk over the children steps from
    // one to the next (elements are never removed through a handle).
    mutable int m_lastChildIndex = -1;
    mutable QDomElement m_lastChild;
};

}  // namespace LXGUI
