/*
 * Runs a scripted SMTP server for tests on a private thread. Listener turns each accepted TCP
 * connection into a QSslSocket, using a certificate and key loaded once, and hands it to a
 * Connection. The Connection splits the input into lines and answers each one according to its
 * mode: commands, message body, or an AUTH exchange. Each Connection appends one SmtpSession under
 * the shared mutex when it is created and afterwards updates only its own entry, so sessions() can
 * copy the list from the test thread at any time. port() means something only after start() has
 * succeeded.
 */
#include "tests/support/SmtpTestServer.h"

#include <QFile>
#include <QHostAddress>
#include <QMetaObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

#include <mutex>

namespace kovara::test {

namespace {

// Sent at once on a plain connection, or after the handshake when TLS is implicit.
const char kGreeting[] = "220 kovara-test ESMTP ready";

// One client: reads lines, answers them, records the session.
class Connection
{
public:
    // Decides how the next line is read: as a command, as a body line, or as an AUTH response.
    enum class Mode { Command, Data, AuthPlain, AuthLoginUser, AuthLoginPassword };

    Connection(QSslSocket* socket, const SmtpServerOptions& options, std::mutex& mutex,
               QList<SmtpSession>& sessions)
        : m_socket(socket), m_options(options), m_mutex(mutex), m_sessions(sessions)
    {
        // The list is shared with every other connection and with sessions() on the test thread,
        // so the slot is reserved under the lock and m_index stays fixed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_index = m_sessions.size();
        m_sessions.append(SmtpSession());
    }

    void Start()
    {
        // With implicit TLS nothing is written until OnEncrypted runs.
        if (m_options.bImplicitTls)
            m_socket->startServerEncryption();  // the greeting follows the handshake
        else
            Reply(kGreeting);
    }

    void OnEncrypted()
    {
        // Also runs after STARTTLS, which marks the session as TLS; only implicit TLS needs the
        // greeting here.
        Update([](SmtpSession& session) { session.bTls = true; });
        if (m_options.bImplicitTls)
            Reply(kGreeting);
    }

    void OnReadyRead()
    {
        // TCP may split or join lines, so input is buffered: "EHLO a\r\nMAIL" processes EHLO and
        // keeps "MAIL" until its newline arrives.
        m_buffer += m_socket->readAll();
        for (int end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n')) {
            QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            Process(line);
        }
    }

private:
    bool HasCertificate() const { return !m_options.strCertFile.isEmpty(); }
    bool Tls() const { return m_socket->isEncrypted(); }

    void Reply(const QByteArray& line) { m_socket->write(line + "\r\n"); }

    // Every session change goes through here, so writes to the shared list always hold the mutex.
    template <typename Change>
    void Update(Change change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_sessions[m_index]);
    }

    void Process(const QByteArray& line)
    {
        // Lines read in the non-command modes skip verb parsing, so Base64 responses and body
        // lines are never logged as commands.
        switch (m_mode) {
        case Mode::Data: return ProcessData(line);
        case Mode::AuthPlain: return CheckPlain(line);
        case Mode::AuthLoginUser:
            // The LOGIN user name arrives Base64-encoded; the server then asks for the password.
            m_strLoginUser = QString::fromUtf8(QByteArray::fromBase64(line));
            m_mode = Mode::AuthLoginPassword;
            return Reply("334 UGFzc3dvcmQ6");
        case Mode::AuthLoginPassword:
            m_mode = Mode::Command;
            return Check(m_strLoginUser, QString::fromUtf8(QByteArray::fromBase64(line)));
        case Mode::Command: break;
        }
        // The verb is the first space-separated word, uppercased. For "MAIL FROM:<a@b>" the verb
        // is MAIL and the argument is "FROM:<a@b>"; since uppercasing keeps the length, mid() also
        // works for lowercase input.
        const QByteArray verb = line.split(' ').first().toUpper();
        const QByteArray argument = line.mid(verb.size()).trimmed();
        // Every command line is logged, including unrecognized ones.
        Update([&verb](SmtpSession& session) { session.listCommands << QString::fromLatin1(verb); });
        // A multi-line reply: "250-" lines continue it and the final "250 " line ends it.
        if (verb == "EHLO") {
            Reply("250-kovara-test");
            // STARTTLS is offered only with a certificate, when the option allows it, and while
            // the connection is still plain.
            if (HasCertificate() && m_options.bOfferStartTls && !Tls())
                Reply("250-STARTTLS");
            // AUTH is advertised only over TLS, and only when a user is configured.
            if (!m_options.strUser.isEmpty() && Tls())
                Reply("250-AUTH PLAIN LOGIN");
            Reply("250 8BITMIME");
        } else if (verb == "HELO") {
            Reply("250 kovara-test");
        } else if (verb == "STARTTLS") {
            if (!HasCertificate() || Tls())
                return Reply("454 4.7.0 TLS not available");
            Reply("220 2.0.0 Ready to start TLS");
            // The 220 reply must leave in plain text before the handshake starts; data still
            // queued after startServerEncryption would be encrypted.
            m_socket->flush();
            // A new TLS layer drops any earlier authentication.
            m_bAuthed = false;
            m_socket->startServerEncryption();
        } else if (verb == "AUTH") {
            Authenticate(argument);
        } else if (verb == "MAIL") {
            // When a user is configured, MAIL is refused until Check has succeeded.
            if (!m_options.strUser.isEmpty() && !m_bAuthed)
                return Reply("530 5.7.0 Authentication required");
            const QString from = Address(argument);
            Update([&from](SmtpSession& session) { session.strMailFrom = from; });
            Reply("250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            const QString to = Address(argument);
            // The extracted address must match an entry exactly; rejected recipients are not
            // recorded.
            if (m_options.listRejected.contains(to))
                return Reply("550 5.1.1 <" + to.toUtf8() + ">: Recipient address rejected: User unknown");
            Update([&to](SmtpSession& session) { session.listRcptTo << to; });
            Reply("250 2.1.5 Ok");
        } else if (verb == "DATA") {
            m_mode = Mode::Data;
            m_data.clear();
            Reply("354 End data with <CR><LF>.<CR><LF>");
        } else if (verb == "RSET" || verb == "NOOP") {
            Reply("250 2.0.0 Ok");
        } else if (verb == "QUIT") {
            Reply("221 2.0.0 Bye");
            m_socket->disconnectFromHost();
        } else {
            Reply("502 5.5.2 Error: command not recognized");
        }
    }

    // Takes the text between the first '<' and the next '>': "FROM:<a@b> SIZE=10" gives "a@b".
    // Without both brackets it returns an empty string.
    static QString Address(const QByteArray& argument)
    {
        const int open = argument.indexOf('<');
        const int close = argument.indexOf('>', open);
        return open < 0 || close < 0 ? QString() : QString::fromUtf8(argument.mid(open + 1, close - open - 1));
    }

    void ProcessData(const QByteArray& line)
    {
        // A lone dot ends the body; the stored data replaces any earlier message in this session.
        if (line == ".") {
            m_mode = Mode::Command;
            const QByteArray data = m_data;
            Update([&data](SmtpSession& session) { session.data = data; });
            return Reply("250 2.0.0 Ok: queued as TEST1");
        }
        // Undoes dot-stuffing ("..x" becomes ".x") and restores the CRLF that OnReadyRead removed.
        m_data += (line.startsWith("..") ? line.mid(1) : line) + "\r\n";
    }

    void Authenticate(const QByteArray& argument)
    {
        // Refused without a configured user or outside TLS, the same conditions under which EHLO
        // hides AUTH.
        if (m_options.strUser.isEmpty() || !Tls())
            return Reply("503 5.5.1 Error: authentication not enabled");
        const QList<QByteArray> parts = argument.split(' ');
        const QByteArray mechanism = parts.first().toUpper();
        if (mechanism == "PLAIN") {
            // An initial response on the AUTH line is checked at once; without one, the server
            // prompts with 334 and waits in AuthPlain mode.
            if (parts.size() > 1)
                return CheckPlain(parts.at(1));
            m_mode = Mode::AuthPlain;
            return Reply("334 ");
        }
        if (mechanism == "LOGIN") {
            if (parts.size() > 1) {
                m_strLoginUser = QString::fromUtf8(QByteArray::fromBase64(parts.at(1)));
                m_mode = Mode::AuthLoginPassword;
                return Reply("334 UGFzc3dvcmQ6");
            }
            m_mode = Mode::AuthLoginUser;
            return Reply("334 VXNlcm5hbWU6");
        }
        Reply("504 5.5.4 Unrecognized authentication type");
    }

    // "\0user\0password", Base64.
    void CheckPlain(const QByteArray& encoded)
    {
        // Command mode returns before the check, so every outcome ends the exchange.
        m_mode = Mode::Command;
        // "\0user\0pw" splits into "", "user" and "pw"; any other field count is rejected.
        const QList<QByteArray> fields = QByteArray::fromBase64(encoded).split('\0');
        if (fields.size() != 3)
            return Reply("535 5.7.8 Authentication credentials invalid");
        Check(QString::fromUtf8(fields.at(1)), QString::fromUtf8(fields.at(2)));
    }

    void Check(const QString& user, const QString& password)
    {
        // The user is recorded only when both values match.
        if (user != m_options.strUser || password != m_options.strPassword)
            return Reply("535 5.7.8 Authentication credentials invalid");
        m_bAuthed = true;
        Update([&user](SmtpSession& session) { session.strAuthUser = user; });
        Reply("235 2.7.0 Authentication successful");
    }

    QSslSocket* m_socket;
    const SmtpServerOptions& m_options;
    std::mutex& m_mutex;
    QList<SmtpSession>& m_sessions;
    int m_index = 0;
    Mode m_mode = Mode::Command;
    QByteArray m_buffer;
    QByteArray m_data;
    QString m_strLoginUser;
    bool m_bAuthed = false;
};

class Listener : public QTcpServer
{
public:
    Listener(const SmtpServerOptions& options, std::mutex& mutex, QList<SmtpSession>& sessions)
        : m_options(options), m_mutex(mutex), m_sessions(sessions)
    {
        if (!options.strCertFile.isEmpty()) {
            // value(0) gives a null certificate when the file holds none, and incomingConnection
            // then sets up no TLS.
            m_certificate = QSslCertificate::fromPath(options.strCertFile).value(0);
            QFile key(options.strKeyFile);
            if (key.open(QIODevice::ReadOnly))
                m_key = QSslKey(key.readAll(), QSsl::Ec, QSsl::Pem);
        }
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Parented to the listener, so the socket lives on the listener's thread and is deleted
        // with it at the latest.
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (!m_certificate.isNull()) {
            socket->setLocalCertificate(m_certificate);
            socket->setPrivateKey(m_key);
            // The server asks clients for no certificate.
            socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        }
        // The lambdas hold the only owners, so the Connection lives until the socket and its
        // connections are destroyed.
        auto connection = std::make_shared<Connection>(socket, m_options, m_mutex, m_sessions);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [connection] { connection->OnReadyRead(); });
        QObject::connect(socket, &QSslSocket::encrypted, socket, [connection] { connection->OnEncrypted(); });
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Start runs only after the signals are connected, so the encrypted signal of an implicit
        // handshake cannot be missed.
        connection->Start();
    }

private:
    const SmtpServerOptions& m_options;
    std::mutex& m_mutex;
    QList<SmtpSession>& m_sessions;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

}  // namespace

struct SmtpTestServer::Impl
{
    SmtpServerOptions options;
    // Mutable so that the const sessions() can lock it.
    mutable std::mutex mutex;
    QList<SmtpSession> sessions;
    QThread thread;
    Listener* listener = nullptr;
    quint16 port = 0;
};

SmtpTestServer::SmtpTestServer(const SmtpServerOptions& options) : d(std::make_unique<Impl>())
{
    d->options = options;
}

SmtpTestServer::~SmtpTestServer()
{
    if (d->listener) {
        Listener* listener = d->listener;
        // The listener lives on the server thread, so it is deleted there and its sockets go with
        // it. The blocking call needs that thread still running, which is why quit() comes after.
        QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    }
    d->thread.quit();
    d->thread.wait();
}

bool SmtpTestServer::start()
{
    // Created here and moved before the thread starts, so listen() and every socket run on the
    // server thread.
    d->listener = new Listener(d->options, d->mutex, d->sessions);
    d->listener->moveToThread(&d->thread);
    d->thread.start();
    Impl* impl = d.get();
    // Blocks until listen() has run, so port is set before start() reads it; port 0 asks the OS
    // for a free port.
    QMetaObject::invokeMethod(
        d->listener,
        [impl] {
            if (impl->listener->listen(QHostAddress::LocalHost, 0))
                impl->port = impl->listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
    // A port still at zero means listen() failed.
    return d->port != 0;
}

quint16 SmtpTestServer::port() const
{
    return d->port;
}

QList<SmtpSession> SmtpTestServer::sessions() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->sessions;
}

}  // namespace kovara::test
