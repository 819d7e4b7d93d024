#pragma once

#include "suite/Davrune/MailSettings.h"

#include <LXGui/LXCustomDialog.h>

namespace Ui {
class MailSettingsDialog;
}

// The modal mail settings dialog of the main form. OK accepts only settings that
// can be used: mail switched off, or a server and at least one recipient given;
// otherwise it says what is missing and stays open.
class MailSettingsDialog : public LXCustomDialog
{
    Q_OBJECT

public:
    explicit MailSettingsDialog(QWidget* parent = nullptr);
    ~MailSettingsDialog() override;

    void SetSettings(const MailSettings& mail);
    MailSettings GetSettings() const;

    // What keeps the settings from being accepted; empty when nothing does.
    QString Problem() const;

private:
    void OnOk();

    Ui::MailSettingsDialog* ui;
};
