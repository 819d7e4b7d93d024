/*
 * Builds a framed dialog whose body holds a central widget that stretches to fill, with an
 * optional right-aligned row of OK and Cancel buttons beneath it. Each button's click is
 * re-emitted as the dialog's own signal; the buttons are not wired to accept or reject here.
 * Content reaches the central area through a layout the caller installs on GetCentralWidget(), or
 * through AddCentralWidget, which creates a zero-margin vertical layout on first use.
 */
#include <LXGui/LXCustomDialog.h>

#include <LXGui/LXPushButton.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

LXCustomDialog::LXCustomDialog(int iStandardButtons, QWidget* parent, int iFlags)
    : LXDialog(parent, iFlags)
{
    setObjectName(QStringLiteral("LXCustomDialog"));

    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("LXCustomDialogCentral"));
    BodyLayout()->addWidget(m_central, 1);

    // The row is built only when at least one standard button is requested; with neither bit set,
    // the body holds just the central widget.
    if (iStandardButtons & (OkButton | CancelButton)) {
        auto* buttonRow = new QWidget(this);
        buttonRow->setObjectName(QStringLiteral("LXCustomDialogButtons"));
        auto* rowLayout = new QHBoxLayout(buttonRow);
        rowLayout->setContentsMargins(10, 6, 10, 10);
        rowLayout->setSpacing(10);
        // The leading stretch pushes the buttons to the right edge.
        rowLayout->addStretch(1);
        if (iStandardButtons & OkButton) {
            auto* button = new LXPushButton(tr("OK"), buttonRow);
            button->setObjectName(QStringLiteral("btnOk"));
            button->setMinimumSize(70, 24);
            // OK is the default button, so Enter anywhere in the dialog presses it.
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, &LXCustomDialog::SignalOkButtonClicked);
            rowLayout->addWidget(button);
            m_btnOk = button;
        }
        if (iStandardButtons & CancelButton) {
            auto* button = new LXPushButton(tr("Cancel"), buttonRow);
            button->setObjectName(QStringLiteral("btnCancel"));
            button->setMinimumSize(70, 24);
            connect(button, &QPushButton::clicked, this,
                    &LXCustomDialog::SignalCancelButtonClicked);
            rowLayout->addWidget(button);
            m_btnCancel = button;
        }
        BodyLayout()->addWidget(buttonRow);
    }
}

QWidget* LXCustomDialog::GetCentralWidget() const
{
    return m_central;
}

void LXCustomDialog::AddCentralWidget(QWidget* widget)
{
    if (!widget)
        return;
    if (!m_centralLayout && m_central->layout()) {
        // A form set up on the central widget owns its layout: added widgets go
        // below the central widget instead.
        BodyLayout()->insertWidget(BodyLayout()->indexOf(m_central) + 1, widget, 1);
        return;
    }
    // The first added widget creates the layout; later ones stack beneath it, each with stretch 1
    // so they share the spare height.
    if (!m_centralLayout) {
        m_centralLayout = new QVBoxLayout(m_central);
        m_centralLayout->setContentsMargins(0, 0, 0, 0);
        m_centralLayout->setSpacing(0);
    }
    m_centralLayout->addWidget(widget, 1);
}

// Only a single flag value is matched: a mask such as OkButton | CancelButton falls to the default
// and gives null.
QAbstractButton* LXCustomDialog::GetButton(int iStandardButton) const
{
    switch (iStandardButton) {
    case OkButton: return m_btnOk;
    case CancelButton: return m_btnCancel;
    default: return nullptr;
    }
}
