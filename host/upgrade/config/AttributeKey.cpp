/*
 * Finds the deployment's attribute key and converts its 64-digit hex text into eight 32-bit words,
 * and those words into 32 key bytes. The key file path is shared state guarded by a mutex, so
 * setAttributeKeyFile and attributeKeyFile can run on different threads. loadAttributeKey reads
 * the key afresh on every call and keeps no copy of it.
 */
#include "host/upgrade/config/AttributeKey.h"

#include "host/upgrade/UpgradeLog.h"
#include <KovaraAC/AppFolder.h>

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace kovara::upgrade {

namespace {

constexpr char kKeyVariable[] = "KOVARA_ATTRIBUTE_KEY";

QMutex g_keyFileMutex;
QString g_keyFile;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

bool parseAttributeKey(const QByteArray& text, AttributeKeyWords& words)
{
    const QByteArray hex = text.trimmed();
    if (hex.size() != 64)
        return false;
    // Checking every character first means each 8-digit slice below holds only hex digits, so
    // converting it into a quint32 cannot overflow. For example, the slice 1A2B3C4D gives the word
    // 0x1A2B3C4D.
    for (const char c : hex) {
        if (!isHexDigit(c))
            return false;
    }
    for (int i = 0; i < 8; ++i) {
        bool ok = false;
        words[size_t(i)] = hex.mid(i * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
    }
    return true;
}

QByteArray attributeKeyBytes(const AttributeKeyWords& words)
{
    QByteArray bytes;
    bytes.reserve(32);
    for (const quint32 word : words) {
        bytes.append(char((word >> 24) & 0xFF));
        bytes.append(char((word >> 16) & 0xFF));
        bytes.append(char((word >> 8) & 0xFF));
        bytes.append(char(word & 0xFF));
    }
    return bytes;
}

void setAttributeKeyFile(const QString& path)
{
    QMutexLocker lock(&g_keyFileMutex);
    g_keyFile = path;
}

QString attributeKeyFile()
{
    {
        // The path is copied while the lock is held; the default path is built after the lock is
        // released.
        QMutexLocker lock(&g_keyFileMutex);
        if (!g_keyFile.isEmpty())
            return g_keyFile;
    }
    return kovara::appfolder::attributeKeyFile(kovara::appfolder::applicationDir());
}

bool loadAttributeKey(AttributeKeyWords& words)
{
    // A set variable wins, also when it is malformed: a typo must not silently fall
    // back to another key.
    if (qEnvironmentVariableIsSet(kKeyVariable))
        return parseAttributeKey(qgetenv(kKeyVariable), words);
    QFile file(attributeKeyFile());
    // A missing or unreadable file counts as no key.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A key file is one line; anything much longer is not one.
    return parseAttributeKey(file.read(256), words);
}

bool requireAttributeKey()
{
    AttributeKeyWords words{};
    if (loadAttributeKey(words))
        return true;
    debugLog() << "attribute key missing or malformed: set KOVARA_ATTRIBUTE_KEY or the file"
               << attributeKeyFile() << "to 64 hex digits";
    return false;
}

}  // namespace kovara::upgrade
