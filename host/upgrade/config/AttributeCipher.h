#pragma once

#include <QByteArray>

// AES-256-CBC with a zero vector and PKCS#7 padding, keyed with the deployment's
// attribute key; the cluster file stores the ciphertext as lower-case hex.

namespace kovara::upgrade {

constexpr int kMaxAttributeBytes = 1600;

// Pads to whole blocks: n bytes of value n, n from 1 to 16.
QByteArray pkcs7Pad(const QByteArray& plain);

// Drops the padding when the last byte describes a valid one; otherwise keeps
// every byte (files written by other tools are read as they are).
QByteArray lenientUnpad(const QByteArray& padded);

// Ciphertext the reader accepts: whole blocks, at most kMaxAttributeBytes.
bool isStorableCiphertext(const QByteArray& cipher);

// Appends the ciphertext of plain to cipher. 0 success, 1 empty plain, 2 plain of
// 1600 bytes or more, 3 no attribute key, 4 the cipher library failed.
int AES_Encrypt(const QByteArray& plain, QByteArray& cipher);

// Appends the plaintext of cipher to plain; appends nothing for ciphertext that
// is not storable or when there is no attribute key.
void AES_Decrypt(const QByteArray& cipher, QByteArray& plain);

}  // namespace kovara::upgrade
