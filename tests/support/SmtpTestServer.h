#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kovara::test {

// One SMTP session as the server saw it.
struct SmtpSession
{
    bool bTls = false;          // the mail went over TLS (STARTTLS or from the start)
    QString strAuthUser;        // who authenticated; empty: nobody
    QString strMailFrom;        // the MAIL FROM address, without <>
    QStringList listRcptTo;     // the accepted RCPT TO addresses
    QByteArray data;            // the message, as sent after DATA (dot-stuffing undone)
    QStringList listCommands;   // the command verbs in order (EHLO, STARTTLS, AUTH, ...)
};

struct SmtpServerOptions
{
    QString strCertFile;        // with strKeyFile: a certificate, for STARTTLS or implicit TLS
    QString strKeyFile;
    bool bOfferStartTls = true; // with a certificate: EHLO offers STARTTLS
    bool bImplicitTls = false;  // TLS from the first byte, as on port 465
    QString strUser;            // non-empty: AUTH PLAIN or LOGIN with these is required before MAIL
    QString strPassword;
    QStringList listRejected;   // RCPT TO of these is answered 550
};

// An SMTP server on 127.0.0.1 at a free port, answering on its own thread until
// destroyed: EHLO/HELO, STARTTLS, AUTH PLAIN and LOGIN, MAIL, RCPT, DATA, RSET,
// NOOP, QUIT. Credentials are offered (AUTH) only over TLS, as real servers do.
class SmtpTestServer
{
public:
    explicit SmtpTestServer(const SmtpServerOptions& options = SmtpServerOptions());
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    bool start();
    quint16 port() const;
    // Every session so far, in the order they began.
    QList<SmtpSession> sessions() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kovara::test
