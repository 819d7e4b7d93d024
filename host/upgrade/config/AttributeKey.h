#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// The key of the cluster file's encrypted attributes is a deployment setting, never
// a value in the source: KOVARA_ATTRIBUTE_KEY (64 hex digits), else the key file
// (by default <appDir>/Conf/System/AttributeKey). It is held as eight 32-bit words.
namespace kovara::upgrade {

using AttributeKeyWords = std::array<quint32, 8>;

// 64 hex digits (surrounding white space allowed) into eight words, first digits in
// the first word; false for anything else.
bool parseAttributeKey(const QByteArray& text, AttributeKeyWords& words);

// The 32 key bytes: each word big-endian, so the bytes read as the hex text.
QByteArray attributeKeyBytes(const AttributeKeyWords& words);

// The key file consulted when the environment variable is unset; an empty path
// restores the default below the application directory.
void setAttributeKeyFile(const QString& path);
QString attributeKeyFile();

// The key from the environment or the key file; false when missing or malformed.
bool loadAttributeKey(AttributeKeyWords& words);

// loadAttributeKey, logging one line (never the key) when there is none.
bool requireAttributeKey();

}  // namespace kovara::upgrade
