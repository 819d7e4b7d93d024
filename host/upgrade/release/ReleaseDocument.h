#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kovara::upgrade {

// The text a release engineer signs for one module of a release, exactly:
//
//   kovara-release 1
//   id=<module id>
//   version=<version text>
//   releaseDate=<decimal>
//   sha256=<64 lower-case hex digits of the package>
//   size=<package bytes, decimal>
//   channel=<release channel>
//   expires=<UTC, yyyy-MM-ddTHH:mm:ssZ>
//
// every line ending in "\n", in this order, nothing before, between or after. The
// signature covers these UTF-8 bytes, so the reply's unsigned labels can be held
// against what was signed.
struct ReleaseDocument
{
    QString id;
    QString version;
    qint64 releaseDate = 0;
    QString sha256;
    qint64 size = 0;
    QString channel;
    QDateTime expires;  // UTC
};

// A document longer than this is no release document.
constexpr int kMaxReleaseDocumentBytes = 4096;

// False for anything that is not exactly the form above (wrong order, a missing or
// extra line, "\r\n" line ends, numbers with signs or leading zeros, upper-case hex,
// an invalid date, bytes that are not UTF-8).
bool parseReleaseDocument(const QByteArray& text, ReleaseDocument& document);

// The text of a document, as the release tool signs it.
QByteArray formatReleaseDocument(const ReleaseDocument& document);

// "yyyy-MM-ddTHH:mm:ssZ" of a UTC time; the form "expires" takes.
QString releaseTimeText(const QDateTime& utc);

}  // namespace kovara::upgrade
