/*
 * Sends one mail with a libcurl easy handle and blocks the calling thread while it does. Send
 * builds the smtp or smtps URL, the bracketed sender and the recipient list, sets the callbacks
 * and options, and waits in curl_easy_perform. A Transfer object on Send's stack is shared by the
 * three callbacks. It carries the message and its read position, collects the server's reply lines
 * and holds the cancel flag. After the transfer, TellingReply picks one server line for the
 * result, and Blot masks the password in its raw and encoded forms out of both texts.
 */
#include "suite/Davrune/SmtpSender.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

// Lives on Send's stack for the whole transfer; every callback receives its address as user data.
struct Transfer
{
    QByteArray message;
    // Bytes of message already handed to libcurl; it stays between 0 and message.size().
    qsizetype sent = 0;
    QList<QByteArray> replies;  // the server's reply lines, in order
    // Read by Progress; null means the transfer cannot be cancelled.
    const std::atomic<bool>* cancel = nullptr;
};

// Copies the message in pieces no larger than libcurl's buffer. For example, a 10-byte message and
// a 16384-byte buffer go in one call, and the next call returns 0, which tells libcurl the upload
// has ended.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    const qsizetype left = transfer->message.size() - transfer->sent;
    const qsizetype chunk = qMin<qsizetype>(left, qsizetype(size * count));
    memcpy(buffer, transfer->message.constData() + transfer->sent, size_t(chunk));
    transfer->sent += chunk;
    return size_t(chunk);
}

// Only what the server says is kept: what we send (the AUTH lines among it) is not.
int KeepReplies(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    // Only CURLINFO_HEADER_IN entries are server reply lines; returning 0 lets libcurl go on for
    // every kind of entry.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* transfer = static_cast<Transfer*>(userData);
    const QByteArray line = QByteArray(data, int(size)).trimmed();
    // Blank lines are dropped, and at most 200 lines are kept, so the list stays bounded however
    // long the exchange.
    if (!line.isEmpty() && transfer->replies.size() < 200)
        transfer->replies << line;
    return 0;
}

// A nonzero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, so a set cancel flag ends
// Send at the next progress call.
int Progress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* transfer = static_cast<const Transfer*>(userData);
    return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

// The reply that tells what happened: the last acceptance of the mail on success,
// the last refusal (4xx, 5xx) on failure; none when the server refused nothing.
QString TellingReply(const QList<QByteArray>& replies, bool bSent)
{
    // Walks from the newest line back. On failure, with "250 OK" followed by "550 5.1.1 ...", it
    // returns the 550 line; on success it returns the last closing 250.
    for (int i = replies.size() - 1; i >= 0; --i) {
        const QByteArray& line = replies.at(i);
        // A multi-line reply repeats its code followed by '-', as in "250-PIPELINING"; only the
        // closing line ("250 OK") counts, and lines under four bytes count as closing.
        const bool bFinal = line.size() < 4 || line.at(3) != '-';
        if (!bFinal)
            continue;
        if (bSent ? line.startsWith("250") : (line.startsWith('4') || line.startsWith('5')))
            return QString::fromUtf8(line);
    }
    return QString();
}

// Replaces the password as sent raw, in base64 (AUTH LOGIN) and as base64 of NUL user NUL password
// (AUTH PLAIN); with no password the text is returned unchanged.
QString Blot(QString text, const QString& strUser, const QString& strPassword)
{
    if (strPassword.isEmpty())
        return text;
    const QByteArray password = strPassword.toUtf8();
    const QByteArray plain = QByteArray(1, '\0') + strUser.toUtf8() + '\0' + password;
    for (const QByteArray& secret : {password, password.toBase64(), plain.toBase64()})
        text.replace(QString::fromUtf8(secret), QStringLiteral("***"));
    return text;
}

// Deleters that free the easy handle and the recipient list on every return path of Send.
struct EasyFree { void operator()(CURL* curl) const { curl_easy_cleanup(curl); } };
struct ListFree { void operator()(curl_slist* list) const { curl_slist_free_all(list); } };

}  // namespace

void SmtpSender::InitialiseCurl()
{
    // A function-local static is initialised once, even when several threads call; the stored
    // result only makes the call happen once.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

SmtpSender::Result SmtpSender::Send(const MailSettings& mail, const QString& strPassword,
                                    const QByteArray& message, const std::atomic<bool>* cancel)
{
    Result result;
    const bool bEncrypted = mail.security != MailSettings::Security::None;
    // Refused before any connection, so an account is never offered over plain SMTP; the result
    // carries CURLE_LOGIN_DENIED with its own words.
    if (!bEncrypted && !mail.strAccount.isEmpty()) {
        result.iCurlCode = CURLE_LOGIN_DENIED;
        result.strCurlError = QStringLiteral("credentials are sent only over an encrypted connection");
        return result;
    }
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl) {
        result.iCurlCode = CURLE_FAILED_INIT;
        return result;
    }
    Transfer transfer;
    transfer.message = message;
    transfer.cancel = cancel;

    QUrl url;
    // Tls means TLS from the first byte (smtps); every other security uses smtp, and
    // CURLOPT_USE_SSL below decides whether STARTTLS is required.
    url.setScheme(mail.security == MailSettings::Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(mail.strServer);
    url.setPort(mail.iPort);
    const QByteArray urlText = url.toEncoded();
    const QByteArray from = '<' + mail.strSender.toUtf8() + '>';
    curl_slist* list = nullptr;
    for (const QString& to : mail.listRecipients) {
        // curl_slist_append returns null on failure and leaves the old list intact, so that list
        // is freed here before returning; no recipients leaves the list null.
        curl_slist* longer = curl_slist_append(list, ('<' + to.toUtf8() + '>').constData());
        if (!longer) {
            curl_slist_free_all(list);
            result.iCurlCode = CURLE_OUT_OF_MEMORY;
            return result;
        }
        list = longer;
    }
    // Owned from here on; libcurl reads it during curl_easy_perform, so it must outlive that call.
    const std::unique_ptr<curl_slist, ListFree> recipients(list);
    const QByteArray account = mail.strAccount.toUtf8();
    const QByteArray password = strPassword.toUtf8();
    // An empty or unset variable leaves libcurl's default certificate store in use.
    const QByteArray caBundle = qgetenv("KOVARA_CA_BUNDLE");
    char error[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when TLS cannot be set up, so STARTTLS is never
    // silently skipped.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, long(bEncrypted ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    if (!caBundle.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.constData());
    if (!account.isEmpty()) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, account.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &ReadMessage);
    curl_easy_setopt(handle, CURLOPT_READDATA, &transfer);
    // The debug function sees the server's replies; it prints nothing.
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &KeepReplies);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &transfer);
    // Progress callbacks are off by default; turning them on is what lets Progress see the cancel
    // flag.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    // Timeouts then use no signals, which libcurl needs when it runs off the main thread.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(kConnectTimeoutSeconds));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(kTimeoutSeconds));

    // Blocks until the server accepts or refuses, a timeout passes (15 s to connect, 60 s overall)
    // or cancel is set.
    const CURLcode code = curl_easy_perform(handle);
    result.bSent = code == CURLE_OK;
    result.iCurlCode = code;
    // The error buffer is filled only on some failures; when it is empty, libcurl's generic text
    // for the code is used.
    result.strCurlError = Blot(QString::fromUtf8(error[0] ? error : curl_easy_strerror(code)),
                               mail.strAccount, strPassword);
    result.strServerReply = Blot(TellingReply(transfer.replies, result.bSent), mail.strAccount, strPassword);
    // On success, libcurl's "No error" text is dropped, so only the server's reply remains.
    if (result.bSent)
        result.strCurlError.clear();
    return result;
}
