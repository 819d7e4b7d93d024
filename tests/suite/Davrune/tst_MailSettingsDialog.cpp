// The main window's mail settings on their own: what is kept in the settings file
// (its comments and order stay), the test mail as it is composed, and "Send Test
// Mail" in the real dialog against an SMTP server on loopback, with STARTTLS, TLS
// from the start, accounts and refusals. The password never shows.
#include "suite/Davrune/MailMessage.h"
#include "suite/Davrune/MailSettings.h"
#include "suite/Davrune/MailSettingsDialog.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SmtpTestServer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::SmtpServerOptions;
using kovara::test::SmtpSession;
using kovara::test::SmtpTestServer;
using kovara::test::TestCertificateAuthority;

namespace {

// The password both given to the test server and typed into the dialog; its text is searched for
// in the saved file, the result label and the log.
const char kPassword[] = "s3cret-Pa55";

// A missing or unreadable file reads as an empty array, which then fails the comparisons that use
// it.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when every byte was written; Truncate drops anything a longer earlier file held.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Sets how sendTestMail builds its SMTP server. Plain and NoStartTls get no certificate, so
// neither can offer STARTTLS. StartTls offers it after the greeting. ImplicitTls speaks TLS from
// the first byte. Nobody points the dialog at a port with no listener.
enum class Server { Plain, StartTls, ImplicitTls, NoStartTls, Nobody };

}  // namespace

// Both enums are used as data columns, so both are registered with the meta-type system.
Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(MailSettings::Security)

class TestMailSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void defaults();
    void savingKeepsTheFile();
    void aLinkWhereThePasswordGoesIsRefused();
    void olderFilesAreRead_data();
    void olderFilesAreRead();
    void addresses_data();
    void addresses();
    void composedMail();
    void securityMovesThePort();
    void sendTestMail_data();
    void sendTestMail();

private:
    // Holds the CA files, the server certificate and key, and the settings files the cases write,
    // for the whole class.
    QTemporaryDir m_dir;
    std::unique_ptr<TestCertificateAuthority> m_ca;
    std::unique_ptr<TestCertificateAuthority> m_otherCa;  // one that signed nothing here
    QString m_cert;
    QString m_key;
};

void TestMailSettingsDialog::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The test CA writes its certificate to ca.pem; m_otherCa writes other.pem and signs nothing,
    // so trusting only it leaves the server's certificate untrusted.
    m_ca = std::make_unique<TestCertificateAuthority>(m_dir.filePath(QStringLiteral("ca.pem")),
                                                      QStringLiteral("Kovara test CA"));
    m_cert = m_dir.filePath(QStringLiteral("smtp.crt"));
    m_key = m_dir.filePath(QStringLiteral("smtp.key"));
    m_otherCa = std::make_unique<TestCertificateAuthority>(m_dir.filePath(QStringLiteral("other.pem")),
                                                           QStringLiteral("Some other CA"));
    QVERIFY(m_ca->isValid());
    QVERIFY(m_otherCa->isValid());
    QVERIFY(m_ca->issueServerCertificate("IP:127.0.0.1", m_cert, m_key));
}

// What works with common mail services: the submission port with STARTTLS.
void TestMailSettingsDialog::defaults()
{
    const MailSettings fresh;
    QCOMPARE(fresh.security, MailSettings::Security::StartTls);
    QCOMPARE(fresh.iPort, 587);
    // A missing file loads as the defaults rather than failing.
    const MailSettings missing = MailSettings::Load(m_dir.filePath(QStringLiteral("absent.ini")));
    QCOMPARE(missing.security, MailSettings::Security::StartTls);
    QCOMPARE(missing.iPort, 587);
    // Each security choice has its own default port: 465 for TLS, 25 for none, 587 for STARTTLS.
    QCOMPARE(MailSettings::DefaultPort(MailSettings::Security::Tls), 465);
    QCOMPARE(MailSettings::DefaultPort(MailSettings::Security::None), 25);
}

// The settings file is the operator's: saving changes the mail values and nothing
// else, and an empty list is no "@Invalid()".
void TestMailSettingsDialog::savingKeepsTheFile()
{
    // SETTINGS_TEMPLATE is a build define naming the shipped settings file; it must contain "; "
    // comments so that keeping them is really tested.
    const QByteArray original = ReadAll(QStringLiteral(SETTINGS_TEMPLATE));
    QVERIFY(original.contains("; "));
    const QString path = m_dir.filePath(QStringLiteral("Settings.ini"));
    QVERIFY(WriteAll(path, original));

    MailSettings mail;
    mail.bEnabled = true;
    mail.strServer = QStringLiteral("smtp.example.com");
    mail.strSender = QStringLiteral("Alarms <alarms@example.com>");  // kept as typed
    mail.strAccount = QStringLiteral("alarms@example.com");
    // On the Entries line the two recipients are written joined by ", ", as the expected text
    // below shows.
    mail.listRecipients = QStringList{"ops@example.com", "guard@example.com"};
    // A password is set but bRememberPassword is left untouched, and no password file is expected
    // afterwards.
    mail.strPassword = QLatin1String(kPassword);
    QVERIFY(mail.Save(path));
    const QByteArray saved = ReadAll(path);
    // The expected file is the template with only the empty mail values filled in, byte for byte,
    // so comments, key order and untouched keys must survive a save.
    QByteArray expected = original;
    expected.replace("Enabled=false", "Enabled=true")
        .replace("Entries=\n", "Entries=ops@example.com, guard@example.com\n")
        .replace("Server=\n", "Server=smtp.example.com\n")
        .replace("Sender=\n", "Sender=Alarms <alarms@example.com>\n")
        .replace("Account=\n", "Account=alarms@example.com\n");
    QCOMPARE(saved, expected);
    QVERIFY(!saved.contains(kPassword));
    QVERIFY(!QFile::exists(MailSettings::PasswordFilePath(path)));

    const MailSettings read = MailSettings::Load(path);
    QCOMPARE(read.strServer, mail.strServer);
    QCOMPARE(read.strSender, mail.strSender);
    QCOMPARE(read.listRecipients, mail.listRecipients);
    // Security and port were never set, so they read back as the StartTls defaults.
    QCOMPARE(read.security, MailSettings::Security::StartTls);
    QCOMPARE(read.iPort, 587);

    // Emptied again: the lines are as the template had them.
    MailSettings emptied = read;
    emptied.bEnabled = false;
    emptied.strServer.clear();
    emptied.strSender.clear();
    emptied.strAccount.clear();
    emptied.listRecipients.clear();
    QVERIFY(emptied.Save(path));
    // Saving the emptied settings must give back the template exactly, including an empty Entries
    // line rather than any placeholder.
    QCOMPARE(ReadAll(path), original);
}

// A link planted where the password file goes (to any file the client may write,
// as root too) is never followed: saving refuses and says so, the file it names
// keeps its bytes, and loading reads no password through it.
void TestMailSettingsDialog::aLinkWhereThePasswordGoesIsRefused()
{
    // A folder of its own, so the planted link is not in the way of the password path other cases
    // use.
    QTemporaryDir conf;
    QVERIFY(conf.isValid());
    const QString path = conf.filePath(QStringLiteral("Settings.ini"));
    QVERIFY(WriteAll(path, ReadAll(QStringLiteral(SETTINGS_TEMPLATE))));
    const QString victim = conf.filePath(QStringLiteral("victim"));
    QVERIFY(WriteAll(victim, "root:x:0:0\n"));
    // PasswordFilePath derives the password file's place from the settings path; a symbolic link
    // to victim is created there before saving.
    QVERIFY(QFile::link(victim, MailSettings::PasswordFilePath(path)));

    MailSettings mail;
    mail.strServer = QStringLiteral("smtp.example.com");
    mail.strAccount = QStringLiteral("alarms@example.com");
    mail.strPassword = QLatin1String(kPassword);
    mail.bRememberPassword = true;
    QString error;
    // Save with an error string: here it must fail, and the text must name the symbolic link.
    QVERIFY(!mail.Save(path, &error));
    QVERIFY2(error.contains(QLatin1String("symbolic link")), qPrintable(error));
    QCOMPARE(ReadAll(victim), QByteArray("root:x:0:0\n"));
    // The link stays as it was and is not replaced by a regular file.
    QVERIFY(QFileInfo(MailSettings::PasswordFilePath(path)).isSymLink());
    QVERIFY(!ReadAll(path).contains(kPassword));
    // Loading must not read victim's bytes through the link, so the password comes back empty.
    QCOMPARE(MailSettings::Load(path).strPassword, QString());
}

// Files written before the security choice: "Tls" said whether to use STARTTLS.
void TestMailSettingsDialog::olderFilesAreRead_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<MailSettings::Security>("security");
    QTest::addColumn<int>("port");

    // An explicit Port is kept even when it is not the default for the resulting security: Port=25
    // with Tls=true gives STARTTLS on 25.
    QTest::newRow("TLS on, port kept") << QByteArray("[Mail]\nPort=25\nTls=true\n")
                                       << MailSettings::Security::StartTls << 25;
    // Tls=false maps to no encryption; with no Port given, that choice's default of 25 applies.
    QTest::newRow("TLS off") << QByteArray("[Mail]\nTls=false\n") << MailSettings::Security::None << 25;
    QTest::newRow("security named") << QByteArray("[Mail]\nSecurity=tls\n") << MailSettings::Security::Tls << 465;
    // An unknown Security value falls back to STARTTLS and its port, 587.
    QTest::newRow("security unknown") << QByteArray("[Mail]\nSecurity=ssl3\n")
                                      << MailSettings::Security::StartTls << 587;
    // A port above 65535 is dropped for the default of the resolved security, 587 here.
    QTest::newRow("port out of range") << QByteArray("[Mail]\nPort=70000\n") << MailSettings::Security::StartTls << 587;
}

void TestMailSettingsDialog::olderFilesAreRead()
{
    QFETCH(QByteArray, ini);
    QFETCH(MailSettings::Security, security);
    QFETCH(int, port);

    // Each row writes its own file named after its data tag, so rows share no state.
    const QString path = m_dir.filePath(QStringLiteral("older-%1.ini").arg(QTest::currentDataTag()));
    QVERIFY(WriteAll(path, ini));
    MailSettings mail = MailSettings::Load(path);
    QCOMPARE(mail.security, security);
    QCOMPARE(mail.iPort, port);
    // Saved, the old key gives way to the new one.
    QVERIFY(mail.Save(path));
    // After saving, the old Tls key is gone whichever way the file was read.
    QVERIFY(!ReadAll(path).contains("Tls="));
}

void TestMailSettingsDialog::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");

    QTest::newRow("plain") << "ops@example.com" << true;
    QTest::newRow("plus and dots") << "guard.night+alarms@mail.example.com" << true;
    QTest::newRow("no @") << "ops.example.com" << false;
    QTest::newRow("two @") << "a@b@example.com" << false;
    // Only a bare address passes, even though a Sender with a display name is saved as typed.
    QTest::newRow("a display name") << "Ops <ops@example.com>" << false;
    // Addresses go into header lines, where a CR LF would start a new header, so any line break
    // fails.
    QTest::newRow("a line break") << "ops@example.com\r\nBcc: x@evil.example" << false;
    QTest::newRow("a space") << "ops @example.com" << false;
    // An empty string is not an address.
    QTest::newRow("empty") << "" << false;
}

void TestMailSettingsDialog::addresses()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(MailSettings::IsMailAddress(address), valid);
}

void TestMailSettingsDialog::composedMail()
{
    // The fixed offset of 8 * 3600 seconds makes the Date header end in +0800, whatever the
    // machine's time zone.
    const QDateTime when(QDate(2026, 3, 9), QTime(7, 5, 3), Qt::OffsetFromUTC, 8 * 3600);
    // Arguments: sender, recipients, subject, body, time, and the Message-ID text without angle
    // brackets, which Compose adds.
    const QByteArray mail = MailMessage::Compose(
        QStringLiteral("alarms@example.com"), {QStringLiteral("ops@example.com"), QStringLiteral("guard@example.com")},
        QStringLiteral("报警测试邮件"), QStringLiteral("Line one\nLine two"), when, "id-1@kovara-ac");
    // Headers end at the first blank line: split + 2 keeps the last header's CR LF, and split + 4
    // is where the body starts.
    const int split = mail.indexOf("\r\n\r\n");
    QVERIFY(split > 0);
    // A non-ASCII subject becomes a MIME encoded word holding the base64 of its UTF-8 bytes; the
    // body is base64 as well, as the last two headers declare.
    QCOMPARE(mail.left(split + 2),
             QByteArray("Date: Mon, 09 Mar 2026 07:05:03 +0800\r\n"
                        "From: alarms@example.com\r\n"
                        "To: ops@example.com, guard@example.com\r\n"
                        "Subject: =?UTF-8?B?") + QStringLiteral("报警测试邮件").toUtf8().toBase64() + "?=\r\n"
                 "Message-ID: <id-1@kovara-ac>\r\n"
                 "MIME-Version: 1.0\r\n"
                 "Content-Type: text/plain; charset=UTF-8\r\n"
                 "Content-Transfer-Encoding: base64\r\n");
    // The body's LF becomes CR LF before base64 encoding.
    QCOMPARE(QByteArray::fromBase64(mail.mid(split + 4)), QByteArray("Line one\r\nLine two"));
    // Every line ends in CRLF, none is longer than SMTP allows.
    for (const QByteArray& line : mail.split('\n')) {
        // Splitting at LF leaves each CR at the end of its piece; the empty allowance covers the
        // piece after a final LF.
        QVERIFY(line.isEmpty() || line.endsWith('\r'));
        QVERIFY(line.size() <= 998);
    }
    // Plain subjects stay plain.
    QVERIFY(MailMessage::Compose("a@example.com", {"b@example.com"}, "Kovara AC test mail", "x", when, "i")
                .contains("\r\nSubject: Kovara AC test mail\r\n"));
}

void TestMailSettingsDialog::securityMovesThePort()
{
    // The dialog is never shown; its combo box and spin box are driven directly.
    MailSettingsDialog dialog;
    dialog.SetSettings(MailSettings());
    auto* security = dialog.findChild<QComboBox*>(QStringLiteral("cmbSecurity"));
    auto* port = dialog.findChild<QSpinBox*>(QStringLiteral("spinPort"));
    QCOMPARE(port->value(), 587);
    // findData finds the item whose data is the Security value cast to int, so the combo items
    // must carry the enum's values.
    security->setCurrentIndex(security->findData(int(MailSettings::Security::Tls)));
    QCOMPARE(port->value(), 465);
    security->setCurrentIndex(security->findData(int(MailSettings::Security::None)));
    QCOMPARE(port->value(), 25);
    // A port the operator set is theirs.
    port->setValue(2525);
    security->setCurrentIndex(security->findData(int(MailSettings::Security::StartTls)));
    // Once the operator has set a port that is no default, changing security leaves it alone.
    QCOMPARE(port->value(), 2525);
    QCOMPARE(dialog.GetSettings().security, MailSettings::Security::StartTls);
}

void TestMailSettingsDialog::sendTestMail_data()
{
    QTest::addColumn<Server>("server");
    QTest::addColumn<MailSettings::Security>("security");
    QTest::addColumn<QString>("account");   // empty: none
    QTest::addColumn<QString>("password");  // typed
    QTest::addColumn<QString>("recipients");
    QTest::addColumn<bool>("trusted");      // the CA is in KOVARA_CA_BUNDLE
    QTest::addColumn<QString>("result");    // what the dialog says ("%1": the port)
    QTest::addColumn<bool>("sent");

    using S = MailSettings::Security;
    // Recipients as the operator types them; SplitRecipients turns them into the list the server
    // must see in RCPT TO.
    const QString ops = QStringLiteral("ops@example.com, guard@example.com");
    // The text shown for an accepted mail: the recipient list, then the test server's final reply
    // quoted.
    const QString sentTo = QStringLiteral(
        "The test mail was sent to ops@example.com, guard@example.com. The server answered: "
        "250 2.0.0 Ok: queued as TEST1");
    // A relay with no account and no encryption sends the mail.
    QTest::newRow("a relay without encryption") << Server::Plain << S::None << "" << "" << ops << true << sentTo << true;
    QTest::newRow("STARTTLS with an account")
        << Server::StartTls << S::StartTls << "alarms" << kPassword << ops << true << sentTo << true;
    QTest::newRow("SSL/TLS from the start")
        << Server::ImplicitTls << S::Tls << "alarms" << kPassword << ops << true << sentTo << true;
    // The server accepts only kPassword for "alarms", so any other password is refused with 535.
    QTest::newRow("a wrong password")
        << Server::StartTls << S::StartTls << "alarms" << "wrong" << ops << true
        << "The server refused the account or password. The server answered: 535 5.7.8 Authentication "
           "credentials invalid"
        << false;
    QTest::newRow("a recipient refused")
        << Server::StartTls << S::StartTls << "alarms" << kPassword << "ops@example.com, nobody@example.com" << true
        << "The server refused the test mail. The server answered: 550 5.1.1 <nobody@example.com>: Recipient "
           "address rejected: User unknown"
        << false;
    // Asking for STARTTLS from a server with no certificate stops before any account or data is
    // sent.
    QTest::newRow("STARTTLS not offered")
        << Server::NoStartTls << S::StartTls << "" << "" << ops << true
        << "The server does not offer STARTTLS: choose SSL/TLS (port 465) or check the port." << false;
    // With trusted false the other CA is in the bundle, so certificate checking fails.
    QTest::newRow("a certificate not trusted")
        << Server::StartTls << S::StartTls << "alarms" << kPassword << ops << false
        << "The server's certificate is not trusted." << false;
    // %1 is filled with the port in sendTestMail.
    QTest::newRow("nobody listening")
        << Server::Nobody << S::None << "" << "" << ops << true
        << "No connection to 127.0.0.1 on port %1: check the server and the port." << false;
    // The dialog refuses before sending an account over an unencrypted connection.
    QTest::newRow("an account over no encryption")
        << Server::Plain << S::None << "alarms" << kPassword << ops << true
        << "An account and password are sent only over an encrypted connection: choose STARTTLS or "
           "SSL/TLS, or leave the account empty."
        << false;
}

void TestMailSettingsDialog::sendTestMail()
{
    QFETCH(Server, server);
    QFETCH(MailSettings::Security, security);
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, recipients);
    QFETCH(bool, trusted);
    QFETCH(QString, result);
    QFETCH(bool, sent);

    SmtpServerOptions options;
    // Only the TLS-capable setups get the certificate and key; Plain and NoStartTls have none.
    if (server != Server::Plain && server != Server::NoStartTls) {
        options.strCertFile = m_cert;
        options.strKeyFile = m_key;
    }
    options.bImplicitTls = server == Server::ImplicitTls;
    options.strUser = QStringLiteral("alarms");
    options.strPassword = QLatin1String(kPassword);
    if (server == Server::Plain)
        options.strUser.clear();  // a relay inside the site asks for no account
    options.listRejected = QStringList{QStringLiteral("nobody@example.com")};
    SmtpTestServer smtp(options);
    QVERIFY(smtp.start());
    quint16 port = smtp.port();
    if (server == Server::Nobody) {
        // A port that was just free, and is again once this listener goes.
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        // The dialog is pointed at this port, and the SMTP server started above goes unused; gone
        // stops listening at the end of the block.
        port = gone.serverPort();
    }
    // KOVARA_CA_BUNDLE is set before the send and unset once it is over, so it does not carry into
    // the next row.
    qputenv("KOVARA_CA_BUNDLE", QFile::encodeName(trusted ? m_ca->caFile() : m_otherCa->caFile()));

    // Capture starts before the dialog exists, so messages logged while it is built are checked
    // too.
    kovara::test::LogCapture log;
    MailSettingsDialog dialog;
    MailSettings mail;
    mail.strServer = QStringLiteral("127.0.0.1");
    mail.security = security;
    mail.iPort = port;
    mail.strSender = QStringLiteral("alarms@example.com");
    mail.strAccount = account;
    // The parsed list is kept in mail, so the server's RCPT TO list can be compared with it later.
    mail.listRecipients = MailSettings::SplitRecipients(recipients);
    dialog.SetSettings(mail);
    // SetSettings is given no password; it is typed into the field afterwards, as an operator
    // would.
    dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(password);
    dialog.show();
    auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("btnSendTest"));
    auto* said = dialog.findChild<QLabel*>(QStringLiteral("lblTestResult"));
    button->click();
    // The send runs while the event loop turns; QTRY waits up to 30 seconds until sending is over
    // and the button is enabled again, when the result text is final.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.IsSendingTestMail() && button->isEnabled(), 30000);
    qunsetenv("KOVARA_CA_BUNDLE");

    // In the "nobody listening" row, %1 becomes the port no one listens on.
    QCOMPARE(said->text(), result.arg(port));
    QVERIFY(!said->text().contains(QLatin1String(kPassword)));
    for (const QString& line : log.messages())
        QVERIFY2(!line.contains(QLatin1String(kPassword)), qPrintable(line));

    const QList<SmtpSession> sessions = smtp.sessions();
    // In failing rows the server may have seen sessions, but none may carry message data.
    if (!sent) {
        for (const SmtpSession& session : sessions)
            QVERIFY(session.data.isEmpty());
        return;
    }
    // A successful row must produce exactly one session.
    QCOMPARE(sessions.size(), 1);
    const SmtpSession& session = sessions.first();
    // Both the STARTTLS and the SSL/TLS rows must end in an encrypted session.
    QCOMPARE(session.bTls, security != MailSettings::Security::None);
    // An empty account must leave the recorded authenticated user empty as well.
    QCOMPARE(session.strAuthUser, account);
    QCOMPARE(session.strMailFrom, QStringLiteral("alarms@example.com"));
    QCOMPARE(session.listRcptTo, mail.listRecipients);
    // The test mail carries this subject whatever the settings are.
    QVERIFY(session.data.contains("\r\nSubject: Kovara AC test mail\r\n"));
    QVERIFY(session.data.contains("\r\nTo: ops@example.com, guard@example.com\r\n"));
}

// QTEST_MAIN creates the QApplication that MailSettingsDialog needs.
QTEST_MAIN(TestMailSettingsDialog)
#include "tst_MailSettingsDialog.moc"
