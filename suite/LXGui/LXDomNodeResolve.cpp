/*
 * Wraps a DOM document together with one of its elements, so callers can walk, read and build XML
 * one node at a time; wrappers made from one another share the same document. An empty wrapper
 * (null document or element) is what lookups return on failure. Lookups and accessors called on an
 * empty wrapper return an empty wrapper, empty text, the default, zero or false, so chains of
 * lookups can be checked once at the end. Loading and saving both refuse documents nested deeper
 * than MaxDepth; the depth is checked without recursion before the recursive DOM parser or writer
 * touches the document. Saving writes UTF-8 with a fresh declaration through a QSaveFile.
 */
#include <LXGui/LXDomNodeResolve.h>

#include <QDomText>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace LXGUI {

namespace {

// Reads the document as a stream (which keeps no stack per level) to see whether
// its elements nest deeper than maxDepth, before the DOM recurses into them.
bool nestsDeeperThan(QIODevice& device, int maxDepth)
{
    QXmlStreamReader reader(&device);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Depth counts open elements with the root at 1, so a maxDepth of 2 allows the root and
        // its children and fails at the first grandchild.
        if (token == QXmlStreamReader::StartElement && ++depth > maxDepth)
            return true;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // A malformed document also ends the loop and gives false here; the DOM parse that follows
    // reports it.
    return false;
}

// The same question for a document in memory, walked without recursion: down to
// the first child, else on to the next sibling, else up until there is one.
bool nestsDeeperThan(const QDomDocument& document, int maxDepth)
{
    QDomElement element = document.documentElement();
    // Counted as in the stream version, with the root at 1; a document without a root is never
    // entered and gives false.
    int depth = 1;
    while (!element.isNull()) {
        // The check runs on arrival at every element, whether it was reached going down or going
        // across.
        if (depth > maxDepth)
            return true;
        const QDomElement child = element.firstChildElement();
        if (!child.isNull()) {
            element = child;
            ++depth;
            continue;
        }
        // Climbing: each step up lowers the depth, and a step past the root makes element null,
        // which ends both loops.
        while (!element.isNull()) {
            const QDomElement next = element.nextSiblingElement();
            if (!next.isNull()) {
                element = next;
                break;
            }
            element = element.parentNode().toElement();  // null above the root
            --depth;
        }
    }
    return false;
}

}  // namespace

LXDomNodeResolve::LXDomNodeResolve(const QDomDocument& document, const QDomElement& element)
    : m_document(document), m_element(element)
{
}

bool LXDomNodeResolve::IsEmpty() const
{
    return m_document.isNull() || m_element.isNull();
}

// The wrapper is cleared first, so every failure below leaves it empty rather than still pointing
// at a previous document.
bool LXDomNodeResolve::LoadXML(const QString& path)
{
    *this = LXDomNodeResolve();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The depth scan reads the file to its end, so the file is rewound before the DOM parser reads
    // it; a failed seek counts as failure.
    if (nestsDeeperThan(file, MaxDepth) || !file.seek(0))
        return false;
    QDomDocument document;
    // Malformed XML makes setContent return false; its error details are not kept.
    if (!document.setContent(&file))
        return false;
    const QDomElement root = document.documentElement();
    if (root.isNull())
        return false;
    *this = LXDomNodeResolve(document, root);
    return true;
}

bool LXDomNodeResolve::SaveXML(const QString& path)
{
    // Depth is checked on the tree in memory too, because elements can be added after loading.
    if (m_document.isNull() || nestsDeeperThan(m_document, MaxDepth))
        return false;
    // The bytes are UTF-8, so the declaration says so: a loaded file's own
    // declaration (another encoding, or one that no longer parses) is not kept.
    QDomDocument copy = m_document.cloneNode(true).toDocument();
    // Only the first top-level xml declaration is removed, and only from the clone, so the
    // wrapper's own document is left as it was.
    for (QDomNode node = copy.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isProcessingInstruction() && node.nodeName() == QLatin1String("xml")) {
            copy.removeChild(node);
            break;
        }
    }
    // toByteArray(4) indents each level by four spaces; with the old declaration gone, the
    // prepended one is the only one.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + copy.toByteArray(4);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so any early
    // return leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write counts as failure; returning without commit discards the temporary file.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// Replaces whatever this wrapper held with a new document that has a single element; an empty name
// is refused.
bool LXDomNodeResolve::CreateRootNode(const QString& name)
{
    QDomDocument document;
    const QDomElement root = document.createElement(name);
    if (name.isEmpty() || root.isNull())
        return false;
    document.appendChild(root);
    *this = LXDomNodeResolve(document, root);
    return true;
}

// The child goes after any existing children; this wrapper stays on the parent, and the returned
// one points at the child.
LXDomNodeResolve LXDomNodeResolve::CreateChildNode(const QString& name)
{
    if (IsEmpty() || name.isEmpty())
        return {};
    const QDomElement child = m_document.createElement(name);
    if (child.isNull())
        return {};
    m_element.appendChild(child);
    return LXDomNodeResolve(m_document, child);
}

LXDomNodeResolve LXDomNodeResolve::FindChildByNodeName(const QString& name) const
{
    if (IsEmpty() || name.isEmpty())
        return {};
    // Only the first direct child element with that tag is found; deeper descendants are not
    // searched.
    const QDomElement child = m_element.firstChildElement(name);
    if (child.isNull())
        return {};
    return LXDomNodeResolve(m_document, child);
}

// Only element children are counted; text, comments and processing instructions are skipped.
int LXDomNodeResolve::GetChildNodeCount() const
{
    if (IsEmpty())
        return 0;
    int count = 0;
    for (QDomElement child = m_element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        ++count;
    return count;
}

// Children are reached by walking siblings, so index n costs n steps. The child found last is
// remembered, so that a loop calling GetChild(0), GetChild(1) and so on walks each sibling once.
// After GetChild(3), a call to GetChild(5) starts at child 3 and takes two steps, while
// GetChild(2) starts over from the first child.
LXDomNodeResolve LXDomNodeResolve::GetChild(int index) const
{
    if (IsEmpty() || index < 0)
        return {};
    // Start from the child found last when it lies on the way.
    const bool onTheWay = m_lastChildIndex >= 0 && m_lastChildIndex <= index && !m_lastChild.isNull()
                          && m_lastChild.parentNode() == m_element;
    // The walk starts from the first child when the remembered child was detached or moved under
    // another parent, or when it lies past the index asked for.
    int i = onTheWay ? m_lastChildIndex : 0;
    QDomElement child = onTheWay ? m_lastChild : m_element.firstChildElement();
    for (; i < index && !child.isNull(); ++i)
        child = child.nextSiblingElement();
    // An index past the last child gives an empty wrapper and leaves the remembered child
    // unchanged.
    if (child.isNull())
        return {};
    m_lastChildIndex = index;
    m_lastChild = child;
    return LXDomNodeResolve(m_document, child);
}

QString LXDomNodeResolve::GetNodeName() const
{
    return IsEmpty() ? QString() : m_element.tagName();
}

// Joins every direct text child in document order and skips child elements, so <a>x<b/>y</a> reads
// "xy".
QString LXDomNodeResolve::GetNodeValue() const
{
    if (IsEmpty())
        return {};
    QString text;
    for (QDomNode node = m_element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isText())  // CDATA sections are text nodes too
            text += node.toText().data();
    }
    return text;
}

// Removes every direct text child and then inserts the value as the first child; child elements
// stay.
bool LXDomNodeResolve::SetNodeValue(const QString& value)
{
    if (IsEmpty())
        return false;
    QDomNode node = m_element.firstChild();
    while (!node.isNull()) {
        // The next sibling is taken before the removal, because a removed node no longer leads on
        // to this element's other children.
        const QDomNode next = node.nextSibling();
        if (node.isText())
            m_element.removeChild(node);
        node = next;
    }
    // An empty value leaves no text node at all, so GetNodeValue afterwards returns an empty
    // string.
    if (!value.isEmpty())
        m_element.insertBefore(m_document.createTextNode(value), m_element.firstChild());
    return true;
}

// A missing attribute and an empty wrapper both give defaultValue.
QString LXDomNodeResolve::GetAttribute(const QString& name, const QString& defaultValue) const
{
    if (IsEmpty())
        return defaultValue;
    return m_element.attribute(name, defaultValue);
}

// Setting a name that already exists overwrites its value.
bool LXDomNodeResolve::SetAttribute(const QString& name, const QString& value)
{
    if (IsEmpty() || name.isEmpty())
        return false;
    m_element.setAttribute(name, value);
    return true;
}

}  // namespace LXGUI
