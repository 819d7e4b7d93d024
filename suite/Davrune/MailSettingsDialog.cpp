/*
 * Edits the mail settings in a modal dialog and can send a test mail with them on a worker thread.
 * SetSettings fills the widgets and GetSettings reads them back into a MailSettings, which both OK
 * (through Problem) and OnSendTest check with UsableProblem. The test thread runs SmtpSender::Send
 * with a pointer to m_cancelTest, then queues OnTestFinished back to the dialog, where Describe
 * turns the curl result code into a sentence. m_lastSecurity remembers the security the port last
 * followed, so that OnSecurityChanged moves the port only while it is that security's default.
 */
#include "suite/Davrune/MailSettingsDialog.h"

#include "suite/Davrune/MailMessage.h"
#include "ui_MailSettingsDialog.h"

#include <QDateTime>
#include <QDir>
#include <QThread>
#include <QUuid>

#include <curl/curl.h>

MailSettingsDialog::MailSettingsDialog(QWidget* parent)
    : LXCustomDialog(OkButton | CancelButton, parent, LXDialog::CloseButton)
    , ui(new Ui::MailSettingsDialog)
{
    // The form names the widget it is set up on only when that has no name yet.
    GetCentralWidget()->setObjectName(QString());
    ui->setupUi(GetCentralWidget());
    SetTitle(tr("Mail Settings"));
    // Each item carries its enum value as data: SelectedSecurity casts currentData back, and
    // SetSettings finds the item with findData, so the order of the items does not matter.
    ui->cmbSecurity->addItem(tr("STARTTLS"), int(MailSettings::Security::StartTls));
    ui->cmbSecurity->addItem(tr("SSL/TLS"), int(MailSettings::Security::Tls));
    ui->cmbSecurity->addItem(tr("None (unencrypted)"), int(MailSettings::Security::None));
    connect(this, &LXCustomDialog::SignalOkButtonClicked, this, &MailSettingsDialog::OnOk);
    connect(this, &LXCustomDialog::SignalCancelButtonClicked, this, &QDialog::reject);
    // SetSettings blocks this signal, so only the operator's choices move the port.
    connect(ui->cmbSecurity, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MailSettingsDialog::OnSecurityChanged);
    connect(ui->btnSendTest, &QPushButton::clicked, this, &MailSettingsDialog::OnSendTest);
    // The width is fixed at 520, and the height comes from the form's size hint.
    resize(520, sizeHint().height());
}

MailSettingsDialog::~MailSettingsDialog()
{
    // A test mail still on its way is called off; the thread ends within moments.
    if (m_testThread) {
        // SmtpSender::Send reads this flag through the pointer it was given. Waiting here keeps
        // the thread from touching m_cancelTest or posting to the dialog after the dialog is gone.
        m_cancelTest = true;
        m_testThread->wait();
    }
    delete ui;
}

void MailSettingsDialog::SetSettings(const MailSettings& mail)
{
    ui->chkEnable->setChecked(mail.bEnabled);
    ui->edtServer->setText(mail.strServer);
    // Set before the combo box shows the saved choice, so that the next change compares the port
    // with this security's default.
    m_lastSecurity = mail.security;
    {
        // With signals blocked, showing the saved security does not run OnSecurityChanged, and the
        // saved port set below stays as stored. If the security has no item, findData gives -1 and
        // the combo box shows nothing.
        const QSignalBlocker blocker(ui->cmbSecurity);
        ui->cmbSecurity->setCurrentIndex(ui->cmbSecurity->findData(int(mail.security)));
    }
    ui->spinPort->setValue(mail.iPort);
    ui->edtSender->setText(mail.strSender);
    ui->edtAccount->setText(mail.strAccount);
    ui->edtPassword->setText(mail.strPassword);
    ui->chkRememberPassword->setChecked(mail.bRememberPassword);
    // Joined with ", ", which SplitRecipients splits again, so the list comes back unchanged when
    // it is read.
    ui->edtRecipients->setText(mail.listRecipients.join(QStringLiteral(", ")));
}

void MailSettingsDialog::SetPasswordPlace(bool bKeyring, const QString& strFilePath)
{
    ui->lblPasswordPlace->setText(
        bKeyring ? tr("A remembered password is kept in the desktop keyring.")
                 : tr("No desktop keyring runs: a remembered password is kept in %1, readable by you only.")
                       .arg(QDir::toNativeSeparators(strFilePath)));
}

MailSettings::Security MailSettingsDialog::SelectedSecurity() const
{
    return MailSettings::Security(ui->cmbSecurity->currentData().toInt());
}

MailSettings MailSettingsDialog::GetSettings() const
{
    MailSettings mail;
    mail.bEnabled = ui->chkEnable->isChecked();
    // Server, sender and account are trimmed; the password is taken as typed, spaces included.
    mail.strServer = ui->edtServer->text().trimmed();
    mail.security = SelectedSecurity();
    mail.iPort = ui->spinPort->value();
    mail.strSender = ui->edtSender->text().trimmed();
    mail.strAccount = ui->edtAccount->text().trimmed();
    mail.bRememberPassword = ui->chkRememberPassword->isChecked();
    // A password the operator does not want kept leaves the dialog with it.
    if (mail.bRememberPassword)
        mail.strPassword = ui->edtPassword->text();
    // An empty field gives an empty list, which UsableProblem reports when mail is enabled.
    mail.listRecipients = MailSettings::SplitRecipients(ui->edtRecipients->text());
    return mail;
}

namespace {

// What any use of the settings needs, enabled or not (the test mail).
QString UsableProblem(const MailSettings& mail)
{
    if (mail.strServer.isEmpty())
        return MailSettingsDialog::tr("Enter the SMTP server.");
    if (!MailSettings::IsServerName(mail.strServer))
        return MailSettingsDialog::tr("\"%1\" is not a server name; give the port in its own field.")
            .arg(mail.strServer);
    if (mail.listRecipients.isEmpty())
        return MailSettingsDialog::tr("Enter at least one recipient.");
    // Every recipient must pass; the first one that fails is the one named in the message.
    for (const QString& strRecipient : mail.listRecipients) {
        if (!MailSettings::IsMailAddress(strRecipient))
            return MailSettingsDialog::tr("\"%1\" is not a mail address.").arg(strRecipient);
    }
    // An empty sender passes here. OnSendTest fills it from the account and asks for one only when
    // that gives nothing.
    if (!mail.strSender.isEmpty() && !MailSettings::IsMailAddress(mail.strSender))
        return MailSettingsDialog::tr("\"%1\" is not a mail address.").arg(mail.strSender);
    if (mail.security == MailSettings::Security::None && !mail.strAccount.isEmpty())
        return MailSettingsDialog::tr("An account and password are sent only over an encrypted "
                                      "connection: choose STARTTLS or SSL/TLS, or leave the account empty.");
    return QString();
}

// The sender of a mail: the sender given, else the account when it is an address.
QString SenderOf(const MailSettings& mail)
{
    if (!mail.strSender.isEmpty())
        return mail.strSender;
    // An account that is not an address gives an empty sender, and the test then asks for the
    // sender address.
    return MailSettings::IsMailAddress(mail.strAccount) ? mail.strAccount : QString();
}

}  // namespace

QString MailSettingsDialog::Problem() const
{
    const MailSettings mail = GetSettings();
    // With mail switched off, nothing is checked, so OK accepts even an empty server or empty
    // recipients.
    return mail.bEnabled ? UsableProblem(mail) : QString();
}

void MailSettingsDialog::OnOk()
{
    const QString strProblem = Problem();
    // An empty problem clears any earlier error before the dialog closes; otherwise the error
    // shows and the dialog stays open.
    ui->lblError->setText(strProblem);
    if (strProblem.isEmpty())
        accept();
}

void MailSettingsDialog::OnSecurityChanged()
{
    // The port follows the security while it is the usual one of the last choice.
    const MailSettings::Security security = SelectedSecurity();
    // If the port still equals the old choice's default, it moves to the new choice's default. A
    // port the operator typed, such as 2525, stays through every change.
    if (ui->spinPort->value() == MailSettings::DefaultPort(m_lastSecurity))
        ui->spinPort->setValue(MailSettings::DefaultPort(security));
    m_lastSecurity = security;
}

bool MailSettingsDialog::IsSendingTestMail() const
{
    // m_testThread stays set after its run ends, so this also checks whether it has finished.
    return m_testThread && !m_testThread->isFinished();
}

void MailSettingsDialog::OnSendTest()
{
    // Only one test runs at a time; the button is disabled as well while a test is on its way.
    if (IsSendingTestMail())
        return;
    MailSettings mail = GetSettings();
    // The sender is worked out before the check, so UsableProblem checks the address that will
    // actually be used.
    mail.strSender = SenderOf(mail);
    QString strProblem = UsableProblem(mail);
    if (strProblem.isEmpty() && mail.strSender.isEmpty())
        strProblem = tr("Enter the sender address.");
    if (!strProblem.isEmpty()) {
        ui->lblTestResult->setText(strProblem);
        return;
    }
    // Read from the field itself: GetSettings drops a password that is not to be remembered, but
    // the test still uses the one typed.
    const QString strPassword = ui->edtPassword->text();
    const QString strRecipients = mail.listRecipients.join(QStringLiteral(", "));
    // The message id is a new UUID without braces, so each test mail has a different id.
    const QByteArray message = MailMessage::Compose(
        mail.strSender, mail.listRecipients, tr("Kovara AC test mail"),
        tr("This is a test mail from the Kovara AC client: alarm mails will reach this address.\n\n"
           "Server: %1, port %2")
            .arg(mail.strServer)
            .arg(mail.iPort),
        QDateTime::currentDateTime(),
        QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@kovara-ac");

    ui->btnSendTest->setEnabled(false);
    ui->lblTestResult->setText(tr("Sending a test mail to %1...").arg(strRecipients));
    SmtpSender::InitialiseCurl();
    // Cleared because a test that was called off earlier may have left the flag set.
    m_cancelTest = false;
    // reset deletes any earlier thread; the check above has made sure it has finished. The
    // settings, password and message are captured by value, and only m_cancelTest and the queued
    // call reach back into the dialog.
    m_testThread.reset(QThread::create([this, mail, strPassword, message, strRecipients] {
        const SmtpSender::Result result = SmtpSender::Send(mail, strPassword, message, &m_cancelTest);
        // Queued to the dialog, which waits for this thread before it goes.
        QMetaObject::invokeMethod(
            this, [this, result, strRecipients] { OnTestFinished(result, strRecipients); },
            Qt::QueuedConnection);
    }));
    m_testThread->start();
}

void MailSettingsDialog::OnTestFinished(const SmtpSender::Result& result, const QString& strRecipients)
{
    // The button is enabled again whether the mail went or not.
    ui->btnSendTest->setEnabled(true);
    ui->lblTestResult->setText(Describe(result, strRecipients));
}

QString MailSettingsDialog::Describe(const SmtpSender::Result& result, const QString& strRecipients) const
{
    if (result.bSent) {
        return result.strServerReply.isEmpty()
                   ? tr("The test mail was sent to %1.").arg(strRecipients)
                   : tr("The test mail was sent to %1. The server answered: %2")
                         .arg(strRecipients, result.strServerReply);
    }
    const MailSettings mail = GetSettings();
    QString reason;
    // The common curl failures are mapped to advice about the field most likely at fault; any
    // other code falls to the default.
    switch (result.iCurlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
        reason = tr("The server %1 could not be found.").arg(mail.strServer);
        break;
    case CURLE_COULDNT_CONNECT:
        reason = tr("No connection to %1 on port %2: check the server and the port.")
                     .arg(mail.strServer)
                     .arg(mail.iPort);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        reason = tr("The server did not answer in time.");
        break;
    case CURLE_USE_SSL_FAILED:
        reason = tr("The server does not offer STARTTLS: choose SSL/TLS (port 465) or check the port.");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        reason = tr("No encrypted connection could be made: check that the port fits the security chosen.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        reason = tr("The server's certificate is not trusted.");
        break;
    case CURLE_LOGIN_DENIED:
        reason = tr("The server refused the account or password.");
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        reason = tr("The test mail was called off.");
        break;
    // With a server reply, the reply is what explains the failure, and it is appended below.
    // Without one, curl's own error text is shown.
    default:
        reason = result.strServerReply.isEmpty()
                     ? tr("The test mail could not be sent (%1).").arg(result.strCurlError)
                     : tr("The server refused the test mail.");
        break;
    }
    // The server's reply, when there is one, follows the reason in every failure case.
    return result.strServerReply.isEmpty() ? reason
                                           : tr("%1 The server answered: %2").arg(reason, result.strServerReply);
}
