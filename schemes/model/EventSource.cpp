#include "schemes/model/EventSource.h"

namespace EventSource {

namespace {
const QChar kSeparator = QLatin1Char('$');
constexpr int kFieldCount = 4;
}  // namespace

QString DoorId(int64_t iDevUniqueId, int64_t iChannelId)
{
    return QStringLiteral("%1$1$0$%2").arg(iDevUniqueId).arg(iChannelId);
}

QString DeviceScopedId(int64_t iDevUniqueId)
{
    return QStringLiteral("%1$1$0$-1").arg(iDevUniqueId);
}

QString DeviceId(int64_t iDevUniqueId)
{
    return QStringLiteral("%1$1$1$0").arg(iDevUniqueId);
}

QString AlarmInId(int64_t iDevUniqueId, int64_t iChannelId, bool bAcsDevice)
{
    return (bAcsDevice ? QStringLiteral("%1$3$1$%2") : QStringLiteral("%1$3$0$%2"))
        .arg(iDevUniqueId)
        .arg(iChannelId);
}

QString AlarmOutLinkId(int64_t iChannelId, int iNodeKind)
{
    return QStringLiteral("%1$%2$0$0").arg(iChannelId).arg(iNodeKind);
}

int64_t AlarmOutChannelOf(const QString& strLinkId)
{
    QStringList fields;
    if (!SplitId(strLinkId, fields))
        return -1;
    bool bKindOk = false;
    bool bIdOk = false;
    const int iKind = fields.at(1).toInt(&bKindOk);
    const int64_t iChannelId = fields.at(0).toLongLong(&bIdOk);
    if (!bKindOk || iKind != ChannelNodeKind || !bIdOk)
        return -1;
    return iChannelId;
}

bool SplitId(const QString& strSource, QStringList& fields)
{
    const QStringList parts = strSource.split(kSeparator);
    if (parts.size() != kFieldCount)
        return false;
    fields = parts;
    return true;
}

bool DeviceOf(const QString& strSource, int64_t& iDevUniqueId)
{
    QStringList fields;
    if (!SplitId(strSource, fields))
        return false;
    iDevUniqueId = fields.first().toLongLong();
    return true;
}

}  // namespace EventSource

bool ToSchemeKey(const QString& strSource, int32_t iType, AlarmSchemeKey& key)
{
    if (iType != DeviceScopedEventType) {
        key = qMakePair(strSource, iType);
        return true;
    }
    int64_t iDevUniqueId = 0;
    if (!EventSource::DeviceOf(strSource, iDevUniqueId))
        return false;
    key = qMakePair(EventSource::DeviceScopedId(iDevUniqueId), iType);
    return true;
}
