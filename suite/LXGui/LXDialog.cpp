/*
 * Frameless dialog shell that draws its own title bar and hands subclasses a vertical body layout
 * to fill. The constructor builds the title bar and then the body inside a one-pixel outer margin,
 * and optionally adds a close button that rejects the dialog. Because the window has no system
 * frame, an event filter on the title bar tracks left-button drags and moves the whole dialog.
 */
#include <LXGui/LXDialog.h>

#include "suite/LXGui/SkinStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

LXDialog::LXDialog(QWidget* parent, int iFlags)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_iFlags(iFlags)
{
    setObjectName(QStringLiteral("LXDialog"));

    auto* outer = new QVBoxLayout(this);
    // The one-pixel margin keeps every child off the dialog's outer edge.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("LXDialogTitleBar"));
    m_titleBar->setFixedHeight(32);
    // A plain QWidget does not paint a style-sheet background without this attribute, so the title
    // bar would show nothing behind the label.
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    auto* titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setContentsMargins(12, 0, 6, 0);
    m_lblTitle = new QLabel(m_titleBar);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    titleLayout->addWidget(m_lblTitle, 1);
    if (m_iFlags & CloseButton) {
        m_btnClose = new QPushButton(QStringLiteral("\u2715"), m_titleBar);
        m_btnClose->setObjectName(QStringLiteral("btnClose"));
        m_btnClose->setFixedSize(24, 24);
        // NoFocus keeps the close button out of the Tab order, so Space or Enter never lands on
        // it.
        m_btnClose->setFocusPolicy(Qt::NoFocus);
        m_btnClose->setFlat(true);
        // Closing here gives the same rejected result as Escape.
        connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
        titleLayout->addWidget(m_btnClose);
    }
    m_titleBar->installEventFilter(this);
    outer->addWidget(m_titleBar);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("LXDialogBody"));
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    // Stretch 1 gives the body all the height left over by the fixed 32-pixel title bar.
    outer->addWidget(body, 1);

    LXGuiSkin::ApplyModuleStyle(this);
}

void LXDialog::SetTitle(const QString& strTitle)
{
    m_lblTitle->setText(strTitle);
    // The window title is set too, so the platform shows the same text as the drawn label.
    setWindowTitle(strTitle);
}

QString LXDialog::GetTitle() const
{
    return m_lblTitle->text();
}

int LXDialog::GetDialogFlags() const
{
    return m_iFlags;
}

QVBoxLayout* LXDialog::BodyLayout() const
{
    return m_bodyLayout;
}

bool LXDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Without a window frame the title bar is what moves the dialog.
    if (watched == m_titleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_bDragging = true;
                // The press offset from the frame's top-left is kept: a press at (500,300) on a
                // frame at (450,280) stores (50,20), so a move to (600,400) places the dialog at
                // (550,380).
                m_dragOffset = mouse->globalPos() - frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_bDragging)
                move(static_cast<QMouseEvent*>(event)->globalPos() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease:
            // Any button release ends the drag.
            m_bDragging = false;
            break;
        default:
            break;
        }
    }
    // Nothing is consumed here, so the title bar and its children still receive these events.
    return QDialog::eventFilter(watched, event);
}
