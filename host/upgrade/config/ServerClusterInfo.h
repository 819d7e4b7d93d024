#pragma once

#include "host/upgrade/xml/XmlNode.h"

#include <QString>
#include <QVector>

// One upgrade server: its plain name and its base address without scheme.
struct ServerInfo
{
    QString name;
    QString svrurl;
};

// The upgrade server cluster file in memory.
struct ServerClusterInfo
{
    int currServerIndex = -1;
    QVector<ServerInfo> servers;
    QString prefix;
    QString path;
    QString key;

    // A current server within the list, and no empty piece; logs why not.
    bool isValid() const;
};

namespace kovara::upgrade {

// Fills info (appending servers) from the cluster file; true when it was complete and valid.
bool readServerClusterInfo(const QString& configPath, ServerClusterInfo& info);

// Writes a new cluster file from a valid info; the file is saved only in the last step.
bool saveServerClusterInfo(const ServerClusterInfo& info, const QString& configPath);

bool getNodeAttributeDecrypt(LXDomNodeResolve& node, const QString& attributeName, QString& value);
bool setNodeAttributeEncryptValue(LXDomNodeResolve& node, const QString& attributeName, const QString& value);
bool setNodeAttributeEncrypt(LXDomNodeResolve& parent, const QString& childName, const QString& attributeName,
                             const QString& value);
bool setChildNodeValue(LXDomNodeResolve& parent, const QString& childName, const QString& value);

}  // namespace kovara::upgrade
