#pragma once

#include "LXGuiGlobal.h"

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;
class QVBoxLayout;

// A frameless dialog with the toolkit's own title bar.
//
// Contract: the title bar shows SetTitle's text (also the window title) and can
// be dragged to move the dialog. Dialog flags: LXDialog::CloseButton (1) adds a
// close button to the title bar, which rejects the dialog like the Escape key.
// Subclasses put their content into BodyLayout().
class LXGUI_EXPORT LXDialog : public QDialog
{
    Q_OBJECT

public:
    enum DialogFlag : int {
        NoFlags = 0x0,
        CloseButton = 0x1,
    };

    explicit LXDialog(QWidget* parent = nullptr, int iFlags = NoFlags);

    void SetTitle(const QString& strTitle);
    QString GetTitle() const;
    int GetDialogFlags() const;

protected:
    QVBoxLayout* BodyLayout() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_iFlags;
    QWidget* m_titleBar;
    QLabel* m_lblTitle;
    QPushButton* m_btnClose = nullptr;
    QVBoxLayout* m_bodyLayout;
    QPoint m_dragOffset;
    bool m_bDragging = false;
};
