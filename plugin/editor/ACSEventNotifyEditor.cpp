#include "plugin/editor/ACSEventNotifyEditor.h"

#include "plugin/entry/LogicServices.h"
#include "ui_ACSEventNotifyEditor.h"

#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QSystem.h>

#include <QPointer>

namespace {

// The right to change the system configuration, which the mail settings belong to.
constexpr long kSystemConfigRight = 32768;
// The prompt's buttons: a confirming OK (0x400) and a declining one.
constexpr int kPromptButtons = 0x2400;

}  // namespace

ACSEventNotifyEditor::ACSEventNotifyEditor(QWidget* parent)
    : QWidget(parent), ui(new Ui::ACSEventNotifyEditor)
{
    ui->setupUi(this);
    // SetNotify toggles the switch too; only the operator's click asks for mail.
    connect(ui->btnSendEmail, &QAbstractButton::clicked, this, &ACSEventNotifyEditor::OnOpenEmail);
    connect(ui->btnAlarmSound, &QAbstractButton::clicked, this,
            &ACSEventNotifyEditor::SignalNotifyEdited);
}

ACSEventNotifyEditor::~ACSEventNotifyEditor()
{
    delete ui;
}

void ACSEventNotifyEditor::SetNotify(const AlarmInfo& info)
{
    ui->btnAlarmSound->setToggle(info.bOpenSound);
    ui->btnSendEmail->setToggle(info.bSendEmail);
}

void ACSEventNotifyEditor::GetNotify(AlarmInfo& info) const
{
    info.bOpenSound = ui->btnAlarmSound->isToggled();
    info.bSendEmail = ui->btnSendEmail->isToggled();
}

bool ACSEventNotifyEditor::IsMailUsable()
{
    const QSystem* system = QSystem::GetInstance();
    const QStringList listMail = system->GetMailList();
    return system->IsMailEnabled() && !listMail.isEmpty() && !listMail.first().isEmpty();
}

void ACSEventNotifyEditor::OnOpenEmail()
{
    // However the question below ends, the switch as it is then is the edit.
    const QPointer<ACSEventNotifyEditor> self(this);
    AskForMailSettings();
    if (self)
        emit SignalNotifyEdited();
}

void ACSEventNotifyEditor::AskForMailSettings()
{
    if (!ui->btnSendEmail->isToggled() || IsMailUsable())
        return;

    // The prompt and the mail settings run nested event loops, in which the host
    // may delete the page.
    const QPointer<ACSEventNotifyEditor> self(this);
    const int iAnswer = LXMessageBox::ShowInformation(
        nullptr, tr("Prompt"),
        tr("The SMTP setting is not enabled. Do you want to edit it right now?"), kPromptButtons);
    if (!self)
        return;
    if (iAnswer != LXMessageBox::Ok) {
        ui->btnSendEmail->setToggle(false);
        return;
    }
    if (!QCommon::CheckMenuRight(kSystemConfigRight)) {
        LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
            tr("You do not have system config right."));
        return;
    }
    QCommon::QtSendMessage(Tamsic::LogicServices::Instance().messageTarget,
                           QtMessageEvent::MessageOpenMailSettings, 0, 0);
    if (self)
        ui->btnSendEmail->setToggle(IsMailUsable());
}
