/*
 * Reads and writes the upgrade server cluster file. It is an XML tree whose root holds an Upgrade
 * element with three encrypted attributes, a CurrServer element naming the current server, and a
 * Servers list of names with encrypted addresses. Encrypted values are stored as hex of the AES
 * ciphertext from AttributeCipher, so reading and saving both require the attribute key first.
 * Reading fills a ServerClusterInfo and then validates it; saving validates first, builds a new
 * tree and writes to disk only after every node and attribute was set.
 */
#include "host/upgrade/config/ServerClusterInfo.h"

#include "host/upgrade/config/AttributeCipher.h"
#include "host/upgrade/config/AttributeKey.h"
#include "host/upgrade/UpgradeLog.h"

bool ServerClusterInfo::isValid() const
{
    // An empty server list fails here too, because every index is then out of range. Reading
    // relies on this check to reject a file whose CurrServer names no listed server.
    if (currServerIndex < 0 || currServerIndex >= servers.size()) {
        kovara::upgrade::debugLog() << "invalid ServerInfo";
        return false;
    }
    const ServerInfo& current = servers.at(currServerIndex);
    // The three Upgrade values must also be non-empty because an empty value is written as an
    // empty attribute, and getNodeAttributeDecrypt refuses that on the next read.
    if (current.name.isEmpty() || current.svrurl.isEmpty() || path.isEmpty() || key.isEmpty()
        || prefix.isEmpty()) {
        kovara::upgrade::debugLog() << "invalid ServerInfo something is empty";
        return false;
    }
    return true;
}

namespace kovara::upgrade {

namespace {

// An encrypted attribute of the Upgrade element, the field of the info it holds,
// and the line logged when it cannot be read or written.
struct UpgradeAttribute
{
    const char* name;
    // The ServerClusterInfo member that the value goes to or comes from, so that one loop serves
    // all three attributes.
    QString ServerClusterInfo::*field;
    const char* failed;
};

// Reading logs the line followed by the file's path and " failed".
constexpr UpgradeAttribute kReadAttributes[] = {
    {"prefix", &ServerClusterInfo::prefix, "get Node Upgrade Attribute prefix from "},
    {"key", &ServerClusterInfo::key, "get Node Upgrade Attribute key from "},
    {"path", &ServerClusterInfo::path, "get Node Upgrade Attribute path from "},
};

// Files are written in another order than they are read; both orders are kept.
constexpr UpgradeAttribute kWriteAttributes[] = {
    {"key", &ServerClusterInfo::key, "set Node Upgrade Attribute key failed!"},
    {"prefix", &ServerClusterInfo::prefix, "set Node Upgrade Attribute prefix failed!"},
    {"path", &ServerClusterInfo::path, "set Node Upgrade Attribute path failed!"},
};

bool readUpgradeAttributes(LXDomNodeResolve& root, const QString& configPath, ServerClusterInfo& info)
{
    LXDomNodeResolve upgrade = root.FindChildByNodeName(QStringLiteral("Upgrade"));
    if (!isPresent(upgrade)) {
        debugLog() << "get node Upgrade from file from " << configPath << " failed";
        return false;
    }
    // Stops at the first attribute that is missing or is not storable ciphertext; fields read
    // before it stay set in info.
    for (const UpgradeAttribute& attribute : kReadAttributes) {
        if (!getNodeAttributeDecrypt(upgrade, QString::fromLatin1(attribute.name), info.*attribute.field)) {
            debugLog() << attribute.failed << configPath << " failed";
            return false;
        }
    }
    return true;
}

bool readServer(LXDomNodeResolve& server, const QString& configPath, ServerInfo& entry)
{
    entry.name = server.GetAttribute(QStringLiteral("name"), QString());
    if (entry.name.isEmpty()) {
        debugLog() << "set Server node attribute name from " << configPath << " failed";
        return false;
    }
    // A server has a name and an address, current or not: the writer cannot store
    // an empty address so that it reads back, so the reader takes none either.
    if (!getNodeAttributeDecrypt(server, QStringLiteral("svrurl"), entry.svrurl) || entry.svrurl.isEmpty()) {
        debugLog() << "set Server node attribute svrurl from " << configPath << " failed";
        return false;
    }
    return true;
}

// Appends the servers of the file and points currServerIndex at the current one.
bool readServers(const LXDomNodeResolve& root, const QString& configPath, ServerClusterInfo& info)
{
    const LXDomNodeResolve currServer = root.FindChildByNodeName(QStringLiteral("CurrServer"));
    if (!isPresent(currServer)) {
        debugLog() << "get node Upgrade from " << configPath << " failed";
        return false;
    }
    const QString currentName = currServer.GetNodeValue();
    // Reset so that an index from an earlier fill cannot survive when no listed server carries the
    // current name.
    info.currServerIndex = -1;

    const LXDomNodeResolve servers = root.FindChildByNodeName(QStringLiteral("Servers"));
    if (!isPresent(servers)) {
        debugLog() << "get node Servers from " << configPath << " failed";
        return false;
    }
    const int count = servers.GetChildNodeCount();
    for (int i = 0; i < count; ++i) {
        LXDomNodeResolve server = servers.GetChild(i);
        if (!isPresent(server)) {
            debugLog() << "get node Server from " << configPath << " failed";
            return false;
        }
        ServerInfo entry;
        if (!readServer(server, configPath, entry))
            return false;
        // The index counts from the servers already in info, so it points at this entry.
        if (entry.name == currentName)
            info.currServerIndex = info.servers.size();
        info.servers.append(entry);
    }
    return true;
}

bool writeUpgradeAttributes(LXDomNodeResolve& root, const ServerClusterInfo& info)
{
    const QString upgrade = QStringLiteral("Upgrade");
    // Writes key, prefix and path in that order. The first failure stops the loop, and the tree is
    // then never saved.
    for (const UpgradeAttribute& attribute : kWriteAttributes) {
        const bool written =
            setNodeAttributeEncrypt(root, upgrade, QString::fromLatin1(attribute.name), info.*attribute.field);
        if (!loggedUnless(written, attribute.failed))
            return false;
    }
    return true;
}

bool writeServers(LXDomNodeResolve& root, const QVector<ServerInfo>& entries)
{
    // The root is new, so this list holds exactly the entries passed in.
    LXDomNodeResolve servers = root.CreateChildNode(QStringLiteral("Servers"));
    if (!isPresent(servers)) {
        debugLog() << "create node failed!";
        debugLog() << "add node Servers failed!";
        return false;
    }
    for (const ServerInfo& entry : entries) {
        LXDomNodeResolve server = servers.CreateChildNode(QStringLiteral("Server"));
        if (!isPresent(server)) {
            debugLog() << "create node failed!";
            debugLog() << "add node Server failed!";
            return false;
        }
        // The reader's rule: a server without a name or an address is not written.
        const bool written =
            loggedUnless(!entry.name.isEmpty() && server.SetAttribute(QStringLiteral("name"), entry.name),
                         "set Server node attribute name failed!")
            && loggedUnless(!entry.svrurl.isEmpty()
                                && setNodeAttributeEncryptValue(server, QStringLiteral("svrurl"), entry.svrurl),
                            "set Server node attribute svrurl failed!");
        // Because of the && chain, svrurl is tried only after the name was set. An empty name or
        // address fails before any attribute call.
        if (!written)
            return false;
    }
    return true;
}

}  // namespace

bool getNodeAttributeDecrypt(LXDomNodeResolve& node, const QString& attributeName, QString& value)
{
    if (!isPresent(node)) {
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
    // For example, 64 hex digits decode to 32 bytes, two whole blocks, and pass; 20 digits decode
    // to 10 bytes and are refused.
    if (!isStorableCiphertext(cipher)) {
        debugLog() << "attribute" << attributeName << "is no ciphertext of whole blocks up to"
              << kMaxAttributeBytes << "bytes";
        return false;
    }
    QByteArray plain;
    // AES_Decrypt appends nothing when the key cannot be loaded, so value can come back empty with
    // a true result. readServer and isValid catch that as an empty field.
    AES_Decrypt(cipher, plain);
    value = QString::fromUtf8(plain);
    return true;
}

bool setNodeAttributeEncryptValue(LXDomNodeResolve& node, const QString& attributeName, const QString& value)
{
    if (!isPresent(node)) {
        debugLog() << "nameNode not exist!";
        return false;
    }
    QString stored;
    // An empty value is stored as an empty attribute without encryption, since AES_Encrypt returns
    // 1 for empty input. The reader does not accept it back.
    if (!value.isEmpty()) {
        QByteArray cipher;
        const int code = AES_Encrypt(value.toUtf8(), cipher);
        if (code != 0) {
            debugLog() << "AES_Encrypt attribute value failed! code is " << code;
            return false;
        }
        // toHex writes lower-case digits, two per ciphertext byte.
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
    LXDomNodeResolve child = findOrCreateChild(parent, childName);
    if (!isPresent(child)) {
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
    LXDomNodeResolve child = findOrCreateChild(parent, childName);
    if (!isPresent(child)) {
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
    // Checked before loading, so a missing key fails with its single log line rather than with
    // each attribute failing in turn.
    if (!requireAttributeKey())
        return false;

    LXDomNodeResolve root;
    if (!root.LoadXML(configPath)) {
        debugLog() << "load file " << configPath << " failed!";
        return false;
    }
    // Servers are read only after all three attributes, and info may be partly filled when either
    // step fails.
    if (!readUpgradeAttributes(root, configPath, info) || !readServers(root, configPath, info))
        return false;
    if (!info.isValid()) {
        debugLog() << "Curr Server Info InValid in " << configPath;
        return false;
    }
    return true;
}

bool saveServerClusterInfo(const ServerClusterInfo& info, const QString& configPath)
{
    // Validating first keeps info.servers.at(info.currServerIndex) below within range.
    if (!info.isValid()) {
        debugLog() << "current serverClusterInfo invaild!";
        return false;
    }
    if (!requireAttributeKey())
        return false;

    LXDomNodeResolve root;
    if (!root.CreateRootNode(QStringLiteral("UpgradeServer"))) {
        debugLog() << "create root node UpgradeServer failed!";
        return false;
    }
    if (!writeUpgradeAttributes(root, info))
        return false;
    if (!setChildNodeValue(root, QStringLiteral("CurrServer"), info.servers.at(info.currServerIndex).name)) {
        debugLog() << "set node CurrServer value failed!";
        return false;
    }
    if (!writeServers(root, info.servers))
        return false;
    // Only this call touches the file on disk, so every earlier failure returns without writing
    // anything.
    if (!root.SaveXML(configPath)) {
        debugLog() << "save Server Cluster Info to file " << configPath << " failed!";
        return false;
    }
    return true;
}

}  // namespace kovara::upgrade
