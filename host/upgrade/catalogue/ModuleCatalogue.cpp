/*
 * Reads and updates an XML catalogue of installed modules through LXDomNodeResolve, under a root
 * element's "SolutionS" child that holds one element per module. Each module element carries an id
 * attribute and the Version, ReleaseDate and State child elements, and readModuleVersion also
 * takes the "name" attribute and the Desc and Size children. readModuleVersions loads every entry,
 * and updateModuleVersions rewrites or appends one entry per module before saving to a target
 * path. getUpdateModuleInfo compares the local list with the server's list. Each failure logs a
 * fixed line and returns false.
 */
#include "host/upgrade/catalogue/ModuleCatalogue.h"

#include "host/upgrade/UpgradeLog.h"

#include <array>

namespace kovara::upgrade {

namespace {

// The value children of a module element, in the order they are looked up or
// created, each with the line logged when that fails.
enum ValueChildIndex { kVersion, kReleaseDate, kState, kValueChildCount };

// Holds a child element's name and the two lines logged when finding or creating that child fails.
struct ValueChild
{
    const char* name;
    const char* findFailed;
    const char* createFailed;
};

// The rows must stay in ValueChildIndex order, because nodes[kVersion] and the other indexes pick
// their node by position.
constexpr ValueChild kValueChildren[kValueChildCount] = {
    {"Version", "get ChildNode Version faield", "Create ChildNode Version faield"},
    {"ReleaseDate", "get ChildNode ReleaseDate faield", "Create ChildNode ReleaseDate faield"},
    {"State", "get ChildNode State faield", "Create ChildNode State faield"},
};

using ValueNodes = std::array<LXDomNodeResolve, kValueChildCount>;

// Fills nodes with the value children of solution, found or freshly created; stops
// at the first one missing, with its line.
bool valueNodes(LXDomNodeResolve& solution, bool create, ValueNodes& nodes)
{
    // On failure, nodes may be only partly filled, and every caller then returns false without
    // using them.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ValueChild& child = kValueChildren[i];
        const QString name = QString::fromLatin1(child.name);
        // The create path is taken only for a freshly made Solution element, which has no children
        // to find.
        nodes[i] = create ? solution.CreateChildNode(name) : solution.FindChildByNodeName(name);
        if (!isPresent(nodes[i])) {
            debugLog() << (create ? child.createFailed : child.findFailed);
            return false;
        }
    }
    return true;
}

// A child whose text is not a number converts to 0 in the toLongLong, toUInt and toInt calls
// below.
QString childText(const LXDomNodeResolve& parent, const QString& name)
{
    return parent.FindChildByNodeName(name).GetNodeValue();
}

}  // namespace

bool readModuleVersions(const QString& path, QVector<ModuleVersion>& modules)
{
    LXDomNodeResolve root;
    if (!root.LoadXML(path)) {
        debugLog() << "load file " << path << " failed!";
        return false;
    }
    const LXDomNodeResolve solutions = root.FindChildByNodeName(QStringLiteral("SolutionS"));
    if (!isPresent(solutions)) {
        debugLog() << "get node SolutionS from file failed";
        return false;
    }
    // The clear comes only after the file and SolutionS have loaded, so those failures leave the
    // caller's vector untouched, but a failure inside the loop leaves it partly filled.
    modules.clear();
    const int count = solutions.GetChildNodeCount();
    // Every child of SolutionS is read as a module, whatever its element name.
    for (int i = 0; i < count; ++i) {
        LXDomNodeResolve solution = solutions.GetChild(i);
        if (!isPresent(solution)) {
            debugLog() << "get node Resolution from file failed";
            return false;
        }
        ModuleVersion module;
        if (!readModuleVersion(solution, module)) {
            debugLog() << "get Modul eVersion from file failed";
            return false;
        }
        modules.append(module);
    }
    return true;
}

bool readModuleVersion(LXDomNodeResolve& solution, ModuleVersion& module)
{
    // An entry with no id, or an empty one, fails the whole file.
    module.strID = solution.GetAttribute(QStringLiteral("id"), QString());
    if (module.strID.isEmpty())
        return false;
    module.strVersion = childText(solution, QStringLiteral("Version"));
    module.releaseDate = childText(solution, QStringLiteral("ReleaseDate")).toLongLong();
    const uint state = childText(solution, QStringLiteral("State")).toUInt();
    // The state is kept in the range 0 to 3; for example, "2" stays 2, while "7", "-1" or
    // non-numeric text become 0.
    module.state = state > 3 ? 0 : int(state);
    module.strUrl = solution.GetAttribute(QStringLiteral("name"), QString());
    module.strDesc = childText(solution, QStringLiteral("Desc"));
    module.size = childText(solution, QStringLiteral("Size")).toInt();
    return true;
}

// Modules are applied in order, and the first failure stops the run before SaveXML, so targetPath
// is not written.
bool updateModuleVersions(const QString& sourcePath, const QString& targetPath,
                          const QVector<ModuleVersion>& modules)
{
    LXDomNodeResolve root;
    if (!root.LoadXML(sourcePath)) {
        debugLog() << "load " << sourcePath << " failed";
        return false;
    }
    LXDomNodeResolve solutions = root.FindChildByNodeName(QStringLiteral("SolutionS"));
    if (!isPresent(solutions)) {
        debugLog() << "get node SolutionS from file failed";
        return false;
    }
    for (const ModuleVersion& module : modules) {
        if (!updateModuleVersionToSolution(solutions, module)) {
            debugLog() << "update ModuleVersion To Solution " << module.strID;
            return false;
        }
    }
    if (!root.SaveXML(targetPath)) {
        debugLog() << "SaveXML file " << targetPath << " failed";
        return false;
    }
    return true;
}

// Only the first child whose id matches is updated, so later entries with the same id stay
// unchanged.
bool updateModuleVersionToSolution(LXDomNodeResolve& solutions, const ModuleVersion& module)
{
    LXDomNodeResolve solution;
    ValueNodes nodes;

    const int count = solutions.GetChildNodeCount();
    for (int i = 0; i < count; ++i) {
        LXDomNodeResolve child = solutions.GetChild(i);
        if (!isPresent(child)) {
            debugLog() << "get Node Solution faield";
            return false;
        }
        if (child.GetAttribute(QStringLiteral("id"), QString()) != module.strID)
            continue;
        solution = child;
        // A matching entry that lacks Version, ReleaseDate or State fails here, rather than having
        // the missing child created.
        if (!valueNodes(child, false, nodes))
            return false;
        break;
    }

    // With no match, a new Solution element is appended, along with its three value children.
    if (!isPresent(solution)) {
        solution = solutions.CreateChildNode(QStringLiteral("Solution"));
        if (!valueNodes(solution, true, nodes))
            return false;
    }

    // The chain writes id, Version, ReleaseDate and State in that order and stops at the first
    // failed write; Desc, Size and the name attribute are never written.
    return loggedUnless(solution.SetAttribute(QStringLiteral("id"), module.strID), "set attribute id faield")
           && loggedUnless(nodes[kVersion].SetNodeValue(module.strVersion), "set node version faield")
           && loggedUnless(nodes[kReleaseDate].SetNodeValue(QString::number(module.releaseDate)),
                           "set node releasedate faield")
           && loggedUnless(nodes[kState].SetNodeValue(QString::number(module.state)), "set node state faield");
}

bool getUpdateModuleInfo(QVector<ModuleVersion> localModules, const QVector<ModuleVersion>& serverModules,
                         QVector<ModuleVersion>& needUpgrade)
{
    // std::as_const keeps the range-for over the by-value Qt container from detaching its shared
    // data.
    for (const ModuleVersion& local : std::as_const(localModules)) {
        bool found = false;
        for (const ModuleVersion& server : serverModules) {
            if (server.strID != local.strID)
                continue;
            found = true;
            // A module with state 0 is never chosen, and a server entry is chosen only when its
            // release date is strictly later; for example, local 100 against server 200 is
            // appended, but 200 against 200 is not. Server entries sharing an id are each checked.
            if (local.state != 0 && local.releaseDate < server.releaseDate)
                needUpgrade.append(server);
        }
        // A local module absent from the server list makes the call return false, even though
        // needUpgrade may already hold entries for earlier modules.
        if (!found)
            return false;
    }
    return true;
}

}  // namespace kovara::upgrade
