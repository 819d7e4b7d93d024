#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// A plain text mail as it goes over SMTP (RFC 5322): headers, a blank line, the
// body in Base64 UTF-8, every line ended by CRLF. A subject in other than ASCII is
// an encoded word (RFC 2047). The addresses must have passed
// MailSettings::IsMailAddress, so no header can be smuggled in through them.
namespace MailMessage {

QByteArray Compose(const QString& strFrom, const QStringList& listTo, const QString& strSubject,
                   const QString& strBody, const QDateTime& when, const QByteArray& messageId);

// "Mon, 15 Dec 2025 09:30:00 +0100": the Date header's form, in English whatever
// the operator's language.
QByteArray DateHeader(const QDateTime& when);

}  // namespace MailMessage
