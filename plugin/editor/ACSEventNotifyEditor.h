#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QWidget>

namespace Ui {
class ACSEventNotifyEditor;
}

// The "Notify" tab of the scheme editor: whether the event's alarm sound plays and
// whether a mail is sent. Turning mail on while the mail settings are unusable
// offers to open them, and turns the switch back off if mail still cannot be sent.
// Only the operator's click runs that check: showing a scheme never prompts and
// never changes it.
class ACSEventNotifyEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ACSEventNotifyEditor(QWidget* parent = nullptr);
    ~ACSEventNotifyEditor() override;

    // Shows the record's notification flags (bOpenSound, bSendEmail); the e-map
    // flag has no switch here.
    void SetNotify(const AlarmInfo& info);
    // Writes bOpenSound and bSendEmail; bEmapTwinkle passes through untouched.
    void GetNotify(AlarmInfo& info) const;

    // Mail can be sent: the system's mail setting is on and names a first entry.
    static bool IsMailUsable();

signals:
    // The operator changed a switch (after the mail question, when there was one).
    void SignalNotifyEdited();

public slots:
    void OnOpenEmail();

private:
    void AskForMailSettings();

    Ui::ACSEventNotifyEditor* ui;
};
