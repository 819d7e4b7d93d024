#include "ServerClusterInfo.h"

#include "AttributeCipher.h"
#include "AttributeKey.h"

#include <QDebug>

namespace {

QDebug debugLog()
{
    return QMessageLogger().debug();
}

}  // namespace

bool ServerClusterInfo::isValid() const
{
    if (currServerIndex < 0 || currServerIndex >= servers.size()) {
        debugLog() << "invalid ServerInfo";
        return false;
    }
    const ServerInfo& current = servers.at(currServerIndex);
    if (current.name.isEmpty() || current.svrurl.isEmpty() || path.isEmpty() || key.isEmpty()
        || prefix.isEmpty()) {
        debugLog() << "invalid ServerInfo something is empty";
        return false;
    }
    return true;
}

bool getNodeAttributeDecrypt(LXDomNodeResolve& node, const QString& attributeName, QString& value)
{
    if (!kovara::upgrade::isPresent(node)) {
        debugLog() << "nameNode not exist!";
        return false;
    }
    const QString stored = node.GetAttribute(attributeName, QString());
    if (stored.isEmpty()) {
        debugLog() << "get node attribute name failed!";
        return false;
    }
    // Only whole blocks within the writer's limit are decrypted; anything else was
    // not written by a cluster file writer.
    const QByteArray cipher = QByteArray::fromHex(stored.toLatin1());
    if (!kovara::upgrade::isStorableCiphertext(cipher)) {
        debugLog() << "attribute" << attributeName << "is no ciphertext of whole blocks up to"
              << kovara::upgrade::kMaxAttributeBytes << "bytes";
        return false;
    }
    QByteArray plain;
    AES_Decrypt(cipher, plain);
    value = QString::fromUtf8(plain);
    return true;
}

bool setNodeAttributeEncryptValue(LXDomNodeResolve& node, const QString& attributeName, const QString& value)
{
    if (!kovara::upgrade::isPresent(node)) {
        debugLog() << "nameNode not exist!";
        return false;
    }
    QString stored;
    if (!value.isEmpty()) {
        QByteArray cipher;
        const int code = AES_Encrypt(value.toUtf8(), cipher);
        if (code != 0) {
            debugLog() << "AES_Encrypt attribute value failed! code is " << code;
            return false;
        }
        stored = QString::fromLatin1(cipher.toHex());
    }
    if (!node.SetAttribute(attributeName, stored)) {
        debugLog() << "set node attribute name failed!";
        return false;
    }
    return true;
}

bool setNodeAttributeEncrypt(LXDomNodeResolve& parent, const QString& childName, const QString& attributeName,
                             const QString& value)
{
    LXDomNodeResolve child = kovara::upgrade::findOrCreateChild(parent, childName);
    if (!kovara::upgrade::isPresent(child)) {
        debugLog() << "create node failed!";
        return false;
    }
    if (!setNodeAttributeEncryptValue(child, attributeName, value)) {
        debugLog() << "setNodeAttributeEncrypt node " << childName << " attribute " << attributeName << " failed!";
        return false;
    }
    return true;
}

bool setChildNodeValue(LXDomNodeResolve& parent, const QString& childName, const QString& value)
{
    LXDomNodeResolve child = kovara::upgrade::findOrCreateChild(parent, childName);
    if (!kovara::upgrade::isPresent(child)) {
        debugLog() << "create node failed!";
        return false;
    }
    if (!child.SetNodeValue(value)) {
        debugLog() << "set node " << childName << " value failed!";
        return false;
    }
    return true;
}

bool readServerClusterInfo(const QString& configPath, ServerClusterInfo& info)
{
    if (!kovara::upgrade::requireAttributeKey())
        return false;

    LXDomNodeResolve root;
    if (!root.LoadXML(configPath)) {
        debugLog() << "load file " << configPath << " failed!";
        return false;
    }
    LXDomNodeResolve upgrade = root.FindChildByNodeName(QStringLiteral("Upgrade"));
    if (!kovara::upgrade::isPresent(upgrade)) {
        debugLog() << "get node Upgrade from file from " << configPath << " failed";
        return false;
    }
    if (!getNodeAttributeDecrypt(upgrade, QStringLiteral("prefix"), info.prefix)) {
        debugLog() << "get Node Upgrade Attribute prefix from " << configPath << " failed";
        return false;
    }
    if (!getNodeAttributeDecrypt(upgrade, QStringLiteral("key"), info.key)) {
        debugLog() << "get Node Upgrade Attribute key from " << configPath << " failed";
        return false;
    }
    if (!getNodeAttributeDecrypt(upgrade, QStringLiteral("path"), info.path)) {
        debugLog() << "get Node Upgrade Attribute path from " << configPath << " failed";
        return false;
    }

    const LXDomNodeResolve currServer = root.FindChildByNodeName(QStringLiteral("CurrServer"));
    if (!kovara::upgrade::isPresent(currServer)) {
        debugLog() << "get node Upgrade from " << configPath << " failed";
        return false;
    }
    const QString currentName = currServer.GetNodeValue();
    info.currServerIndex = -1;

    const LXDomNodeResolve servers = root.FindChildByNodeName(QStringLiteral("Servers"));
    if (!kovara::upgrade::isPresent(servers)) {
        debugLog() << "get node Servers from " << configPath << " failed";
        return false;
    }
    const int count = servers.GetChildNodeCount();
    for (int i = 0; i < count; ++i) {
        LXDomNodeResolve server = servers.GetChild(i);
        if (!kovara::upgrade::isPresent(server)) {
            debugLog() << "get node Server from " << configPath << " failed";
            return false;
        }
        ServerInfo entry;
        entry.name = server.GetAttribute(QStringLiteral("name"), QString());
        if (entry.name.isEmpty()) {
            debugLog() << "set Server node attribute name from " << configPath << " failed";
            return false;
        }
        if (!getNodeAttributeDecrypt(server, QStringLiteral("svrurl"), entry.svrurl)) {
            debugLog() << "set Server node attribute svrurl from " << configPath << " failed";
            return false;
        }
        // The index counts from the servers already in info, so it points at this entry.
        if (entry.name == currentName)
            info.currServerIndex = info.servers.size();
        info.servers.append(entry);
    }

    if (!info.isValid()) {
        debugLog() << "Curr Server Info InValid in " << configPath;
        return false;
    }
    return true;
}

bool saveServerClusterInfo(const ServerClusterInfo& info, const QString& configPath)
{
    if (!info.isValid()) {
        debugLog() << "current serverClusterInfo invaild!";
        return false;
    }
    if (!kovara::upgrade::requireAttributeKey())
        return false;

    LXDomNodeResolve root;
    if (!root.CreateRootNode(QStringLiteral("UpgradeServer"))) {
        debugLog() << "create root node UpgradeServer failed!";
        return false;
    }
    const QString upgrade = QStringLiteral("Upgrade");
    if (!setNodeAttributeEncrypt(root, upgrade, QStringLiteral("key"), info.key)) {
        debugLog() << "set Node Upgrade Attribute key failed!";
        return false;
    }
    if (!setNodeAttributeEncrypt(root, upgrade, QStringLiteral("prefix"), info.prefix)) {
        debugLog() << "set Node Upgrade Attribute prefix failed!";
        return false;
    }
    if (!setNodeAttributeEncrypt(root, upgrade, QStringLiteral("path"), info.path)) {
        debugLog() << "set Node Upgrade Attribute path failed!";
        return false;
    }
    if (!setChildNodeValue(root, QStringLiteral("CurrServer"), info.servers.at(info.currServerIndex).name)) {
        debugLog() << "set node CurrServer value failed!";
        return false;
    }
    LXDomNodeResolve servers = root.CreateChildNode(QStringLiteral("Servers"));
    if (!kovara::upgrade::isPresent(servers)) {
        debugLog() << "create node failed!";
        debugLog() << "add node Servers failed!";
        return false;
    }
    for (const ServerInfo& entry : info.servers) {
        LXDomNodeResolve server = servers.CreateChildNode(QStringLiteral("Server"));
        if (!kovara::upgrade::isPresent(server)) {
            debugLog() << "create node failed!";
            debugLog() << "add node Server failed!";
            return false;
        }
        if (!server.SetAttribute(QStringLiteral("name"), entry.name)) {
            debugLog() << "set Server node attribute name failed!";
            return false;
        }
        if (!setNodeAttributeEncryptValue(server, QStringLiteral("svrurl"), entry.svrurl)) {
            debugLog() << "set Server node attribute svrurl failed!";
            return false;
        }
    }
    if (!root.SaveXML(configPath)) {
        debugLog() << "save Server Cluster Info to file " << configPath << " failed!";
        return false;
    }
    return true;
}
