#include "ModuleCatalogue.h"

#include <QDebug>

namespace {

QDebug debugLog()
{
    return QMessageLogger().debug();
}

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
    if (!kovara::upgrade::isPresent(solutions)) {
        debugLog() << "get node SolutionS from file failed";
        return false;
    }
    modules.clear();
    const int count = solutions.GetChildNodeCount();
    for (int i = 0; i < count; ++i) {
        LXDomNodeResolve solution = solutions.GetChild(i);
        if (!kovara::upgrade::isPresent(solution)) {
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
    module.strID = solution.GetAttribute(QStringLiteral("id"), QString());
    if (module.strID.isEmpty())
        return false;
    module.strVersion = childText(solution, QStringLiteral("Version"));
    module.releaseDate = childText(solution, QStringLiteral("ReleaseDate")).toLongLong();
    const uint state = childText(solution, QStringLiteral("State")).toUInt();
    module.state = state > 3 ? 0 : int(state);
    module.strUrl = solution.GetAttribute(QStringLiteral("name"), QString());
    module.strDesc = childText(solution, QStringLiteral("Desc"));
    module.size = childText(solution, QStringLiteral("Size")).toInt();
    return true;
}

bool updateModuleVersions(const QString& sourcePath, const QString& targetPath,
                          const QVector<ModuleVersion>& modules)
{
    LXDomNodeResolve root;
    if (!root.LoadXML(sourcePath)) {
        debugLog() << "load " << sourcePath << " failed";
        return false;
    }
    LXDomNodeResolve solutions = root.FindChildByNodeName(QStringLiteral("SolutionS"));
    if (!kovara::upgrade::isPresent(solutions)) {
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

bool updateModuleVersionToSolution(LXDomNodeResolve& solutions, const ModuleVersion& module)
{
    LXDomNodeResolve solution;
    LXDomNodeResolve version;
    LXDomNodeResolve releaseDate;
    LXDomNodeResolve state;

    const int count = solutions.GetChildNodeCount();
    for (int i = 0; i < count; ++i) {
        LXDomNodeResolve child = solutions.GetChild(i);
        if (!kovara::upgrade::isPresent(child)) {
            debugLog() << "get Node Solution faield";
            return false;
        }
        if (child.GetAttribute(QStringLiteral("id"), QString()) != module.strID)
            continue;
        solution = child;
        version = child.FindChildByNodeName(QStringLiteral("Version"));
        if (!kovara::upgrade::isPresent(version)) {
            debugLog() << "get ChildNode Version faield";
            return false;
        }
        releaseDate = child.FindChildByNodeName(QStringLiteral("ReleaseDate"));
        if (!kovara::upgrade::isPresent(releaseDate)) {
            debugLog() << "get ChildNode ReleaseDate faield";
            return false;
        }
        state = child.FindChildByNodeName(QStringLiteral("State"));
        if (!kovara::upgrade::isPresent(state)) {
            debugLog() << "get ChildNode State faield";
            return false;
        }
        break;
    }

    if (!kovara::upgrade::isPresent(solution)) {
        solution = solutions.CreateChildNode(QStringLiteral("Solution"));
        version = solution.CreateChildNode(QStringLiteral("Version"));
        if (!kovara::upgrade::isPresent(version)) {
            debugLog() << "Create ChildNode Version faield";
            return false;
        }
        releaseDate = solution.CreateChildNode(QStringLiteral("ReleaseDate"));
        if (!kovara::upgrade::isPresent(releaseDate)) {
            debugLog() << "Create ChildNode ReleaseDate faield";
            return false;
        }
        state = solution.CreateChildNode(QStringLiteral("State"));
        if (!kovara::upgrade::isPresent(state)) {
            debugLog() << "Create ChildNode State faield";
            return false;
        }
    }

    if (!solution.SetAttribute(QStringLiteral("id"), module.strID)) {
        debugLog() << "set attribute id faield";
        return false;
    }
    if (!version.SetNodeValue(module.strVersion)) {
        debugLog() << "set node version faield";
        return false;
    }
    if (!releaseDate.SetNodeValue(QString::number(module.releaseDate))) {
        debugLog() << "set node releasedate faield";
        return false;
    }
    if (!state.SetNodeValue(QString::number(module.state))) {
        debugLog() << "set node state faield";
        return false;
    }
    return true;
}

bool getUpdateModuleInfo(QVector<ModuleVersion> localModules, const QVector<ModuleVersion>& serverModules,
                         QVector<ModuleVersion>& needUpgrade)
{
    for (const ModuleVersion& local : std::as_const(localModules)) {
        bool found = false;
        for (const ModuleVersion& server : serverModules) {
            if (server.strID != local.strID)
                continue;
            found = true;
            if (local.state != 0 && local.releaseDate < server.releaseDate)
                needUpgrade.append(server);
        }
        if (!found)
            return false;
    }
    return true;
}
