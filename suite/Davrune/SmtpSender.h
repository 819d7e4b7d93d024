#pragma once

#include "suite/Davrune/MailSettings.h"

#include <QByteArray>
#include <QString>

#include <atomic>

// Sends one mail through libcurl's SMTP, on whatever thread calls it (it blocks).
//
// Contract:
// - The connection is the settings' security: STARTTLS (refused when the server
//   does not offer it), TLS from the first byte, or none. Certificates are checked
//   against libcurl's store, or the bundle KOVARA_CA_BUNDLE names.
// - The account and password are sent only over an encrypted connection; with no
//   encryption the send is refused before connecting (the mail settings dialog
//   does not accept that pair either).
// - The result carries libcurl's code and the server's last reply that matters
//   (the answer to the mail on success, the refusal on failure), with the password
//   blotted out should a server echo it. Nothing is logged.
// - cancel, when set by another thread, ends the transfer soon.
class SmtpSender
{
public:
    struct Result
    {
        bool bSent = false;
        int iCurlCode = 0;         // CURLcode
        QString strCurlError;      // libcurl's words for the failure, in English
        QString strServerReply;    // e.g. "550 5.1.1 <x@example.com>: Recipient address rejected"
    };

    static constexpr int kConnectTimeoutSeconds = 15;
    static constexpr int kTimeoutSeconds = 60;

    static Result Send(const MailSettings& mail, const QString& strPassword, const QByteArray& message,
                       const std::atomic<bool>* cancel = nullptr);

    // Once, on the GUI thread, before a first Send on another thread.
    static void InitialiseCurl();
};
