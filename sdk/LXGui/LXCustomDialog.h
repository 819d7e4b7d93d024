#pragma once

#include "LXDialog.h"

class QAbstractButton;

// A dialog with a title bar, a central widget and OK / Cancel buttons.
//
// Contract:
// - iStandardButtons chooses the buttons: OkButton (0x400) and CancelButton
//   (0x400000); other bits are ignored. The buttons only emit
//   SignalOkButtonClicked() and SignalCancelButtonClicked(): the owner decides
//   whether to accept, reject or close.
// - iFlags are LXDialog's dialog flags.
// - GetCentralWidget() is the content area (empty, without layout, so a designer
//   form can be set up on it); AddCentralWidget(w) puts w into the content area
//   instead, below anything added before, and takes ownership.
class LXGUI_EXPORT LXCustomDialog : public LXDialog
{
    Q_OBJECT

public:
    enum StandardButton : int {
        OkButton = 0x00000400,
        CancelButton = 0x00400000,
    };

    explicit LXCustomDialog(int iStandardButtons, QWidget* parent = nullptr,
                            int iFlags = LXDialog::NoFlags);

    QWidget* GetCentralWidget() const;
    void AddCentralWidget(QWidget* widget);

    // The button shown for OkButton or CancelButton; null when not shown.
    // Tests click it to drive the dialog.
    QAbstractButton* GetButton(int iStandardButton) const;

signals:
    void SignalOkButtonClicked();
    void SignalCancelButtonClicked();

private:
    QWidget* m_central;
    QVBoxLayout* m_centralLayout = nullptr;
    QAbstractButton* m_btnOk = nullptr;
    QAbstractButton* m_btnCancel = nullptr;
};
