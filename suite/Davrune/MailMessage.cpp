/*
 * Builds a plain text mail. Compose writes the headers, using DateHeader for the date and
 * EncodedSubject for the subject. It then writes a blank line and the body as Base64 lines of at
 * most 76 characters, each ended by CRLF.
 */
#include "suite/Davrune/MailMessage.h"

#include <QLocale>

namespace MailMessage {

namespace {

// Only printable ASCII passes, so a tab or any other control character also sends the subject
// through encoded words.
bool IsAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Encoded words of at most 75 characters, each holding whole characters.
QByteArray EncodedSubject(const QString& subject)
{
    // An empty subject passes here and gives an empty Subject value.
    if (IsAscii(subject))
        return subject.toUtf8();
    QList<QByteArray> words;
    QByteArray chunk;
    for (int i = 0; i < subject.size(); ++i) {
        // A surrogate pair is taken whole so no word splits a character; for example, an emoji
        // becomes 4 UTF-8 bytes kept in one word.
        const int length = subject.at(i).isHighSurrogate() && i + 1 < subject.size() ? 2 : 1;
        const QByteArray character = subject.mid(i, length).toUtf8();
        i += length - 1;
        // With the 12 characters of "=?UTF-8?B?" and "?=", a word is at most 72 long; for example,
        // characters of 3 UTF-8 bytes each fit 15 to a word.
        if (chunk.size() + character.size() > 45) {  // 45 bytes are 60 in Base64
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += character;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    // CRLF followed by a space folds the header, putting each word on its own line.
    return words.join("\r\n ");
}

QByteArray Base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    for (int i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

}  // namespace

QByteArray DateHeader(const QDateTime& when)
{
    // For example, +5:30 is 330 minutes, written +0530, and -90 minutes is written -0130.
    const int offset = when.offsetFromUtc() / 60;
    const QByteArray zone = QByteArray(offset < 0 ? "-" : "+")
                            + QByteArray::number(qAbs(offset) / 60).rightJustified(2, '0')
                            + QByteArray::number(qAbs(offset) % 60).rightJustified(2, '0');
    // The C locale keeps the day and month names in English.
    return QLocale::c().toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() + zone;
}

QByteArray Compose(const QString& strFrom, const QStringList& listTo, const QString& strSubject,
                   const QString& strBody, const QDateTime& when, const QByteArray& messageId)
{
    QString body = strBody;
    // CRLF is first turned into LF so that an existing CRLF is not doubled, and then every LF
    // becomes CRLF; a lone CR is left as it is.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QByteArray mail;
    mail += "Date: " + DateHeader(when) + "\r\n";
    mail += "From: " + strFrom.toUtf8() + "\r\n";
    mail += "To: " + listTo.join(QStringLiteral(", ")).toUtf8() + "\r\n";
    mail += "Subject: " + EncodedSubject(strSubject) + "\r\n";
    mail += "Message-ID: <" + messageId + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n";
    mail += "\r\n";
    mail += Base64Lines(body.toUtf8());
    return mail;
}

}  // namespace MailMessage
