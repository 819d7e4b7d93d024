#include "suite/Davrune/MailSettingsDialog.h"

#include "ui_MailSettingsDialog.h"

MailSettingsDialog::MailSettingsDialog(QWidget* parent)
    : LXCustomDialog(OkButton | CancelButton, parent, LXDialog::CloseButton)
    , ui(new Ui::MailSettingsDialog)
{
    // The form names the widget it is set up on only when that has no name yet.
    GetCentralWidget()->setObjectName(QString());
    ui->setupUi(GetCentralWidget());
    SetTitle(tr("Mail Settings"));
    connect(this, &LXCustomDialog::SignalOkButtonClicked, this, &MailSettingsDialog::OnOk);
    connect(this, &LXCustomDialog::SignalCancelButtonClicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
}

MailSettingsDialog::~MailSettingsDialog()
{
    delete ui;
}

void MailSettingsDialog::SetSettings(const MailSettings& mail)
{
    ui->chkEnable->setChecked(mail.bEnabled);
    ui->edtServer->setText(mail.strServer);
    ui->spinPort->setValue(mail.iPort);
    ui->chkTls->setChecked(mail.bTls);
    ui->edtSender->setText(mail.strSender);
    ui->edtAccount->setText(mail.strAccount);
    ui->edtPassword->setText(mail.strPassword);
    ui->chkRememberPassword->setChecked(mail.bRememberPassword);
    ui->edtRecipients->setText(mail.listRecipients.join(QStringLiteral(", ")));
}

MailSettings MailSettingsDialog::GetSettings() const
{
    MailSettings mail;
    mail.bEnabled = ui->chkEnable->isChecked();
    mail.strServer = ui->edtServer->text().trimmed();
    mail.iPort = ui->spinPort->value();
    mail.bTls = ui->chkTls->isChecked();
    mail.strSender = ui->edtSender->text().trimmed();
    mail.strAccount = ui->edtAccount->text().trimmed();
    mail.bRememberPassword = ui->chkRememberPassword->isChecked();
    // A password the operator does not want kept leaves the dialog with it.
    if (mail.bRememberPassword)
        mail.strPassword = ui->edtPassword->text();
    mail.listRecipients = MailSettings::SplitRecipients(ui->edtRecipients->text());
    return mail;
}

QString MailSettingsDialog::Problem() const
{
    const MailSettings mail = GetSettings();
    if (!mail.bEnabled)
        return QString();
    if (mail.strServer.isEmpty())
        return tr("Enter the SMTP server.");
    if (mail.listRecipients.isEmpty())
        return tr("Enter at least one recipient.");
    for (const QString& strRecipient : mail.listRecipients) {
        if (!strRecipient.contains(QLatin1Char('@')))
            return tr("\"%1\" is not a mail address.").arg(strRecipient);
    }
    return QString();
}

void MailSettingsDialog::OnOk()
{
    const QString strProblem = Problem();
    ui->lblError->setText(strProblem);
    if (strProblem.isEmpty())
        accept();
}
