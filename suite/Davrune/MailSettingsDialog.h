#pragma once

#include "suite/Davrune/MailSettings.h"
#include "suite/Davrune/SmtpSender.h"

#include <LXGui/LXCustomDialog.h>

#include <atomic>
#include <memory>

class QThread;

namespace Ui {
class MailSettingsDialog;
}

// The modal mail settings dialog of the main form. OK accepts only settings that
// can be used: mail switched off, or a server and at least one recipient given,
// addresses that are addresses, and no account over an unencrypted connection;
// otherwise it says what is missing and stays open.
//
// "Send Test Mail" sends a mail to the recipients with the settings shown (saved
// or not, the password typed included) on a thread of its own, and says beside
// the button whether it went and what the server answered. Choosing a security
// moves the port to that security's usual port, unless the operator set another.
// The password is never shown in a result or written to a log.
class MailSettingsDialog : public LXCustomDialog
{
    Q_OBJECT

public:
    explicit MailSettingsDialog(QWidget* parent = nullptr);
    ~MailSettingsDialog() override;

    void SetSettings(const MailSettings& mail);
    MailSettings GetSettings() const;
    // Says beside "Remember the password" where a remembered password is kept.
    void SetPasswordPlace(bool bKeyring, const QString& strFilePath);

    // What keeps the settings from being accepted; empty when nothing does.
    QString Problem() const;

    // --- Test seam ----------------------------------------------------------
    // Whether a test mail is on its way.
    bool IsSendingTestMail() const;

private:
    void OnOk();
    void OnSecurityChanged();
    void OnSendTest();
    void OnTestFinished(const SmtpSender::Result& result, const QString& strRecipients);
    QString Describe(const SmtpSender::Result& result, const QString& strRecipients) const;
    MailSettings::Security SelectedSecurity() const;

    Ui::MailSettingsDialog* ui;
    MailSettings::Security m_lastSecurity = MailSettings::Security::StartTls;
    std::unique_ptr<QThread> m_testThread;
    std::atomic<bool> m_cancelTest{false};
};
