#pragma once

#include "LXGuiGlobal.h"
#include "LXSingleton.h"

#include <QPointer>
#include <QStringList>

class QWidget;

// Notices to the operator. Reach them through LXSingleton<LXMessageNotify>::Instance().
//
// Contract:
// - AddTextNotification(text): a passing notice. It shows text in a small
//   frameless box over the active window (over the primary screen when no window
//   is active), fades out after a few seconds and deletes itself. A new passing
//   notice replaces the one still showing. For what went as asked ("Saved.").
// - AddErrorNotification(text, key): a failure notice. It stays until the operator
//   closes it with its close button (object name "btnCloseNotice"), so a reason
//   read late is not lost. Failure notices stack one under the other, newest
//   last, in the notice area (below); the same text is never shown twice at once.
//   A non-empty key names what the notice is about (say "site"): a new notice
//   with that key takes the place of the one showing.
// - CloseErrorNotification(key) closes the failure notice of that key, if one is
//   showing: for when the cause is gone (the file is readable again).
// - SetNotificationArea(area): a widget of the main window's layout that failure
//   notices are laid out in; it grows with them, so they push the page aside
//   instead of covering its buttons (the main window keeps one above its pages).
//   Without one, they float in the lower right corner of the active window, else
//   in a frame of their own over the primary screen.
// - GUI thread only. Texts arrive translated; the notices add only the close
//   button's tooltip ("Dismiss", context "LXMessageNotify").
class LXGUI_EXPORT LXMessageNotify
{
public:
    void AddTextNotification(const QString& strText);
    void AddErrorNotification(const QString& strText, const QString& strKey = QString());
    void CloseErrorNotification(const QString& strKey);
    void SetNotificationArea(QWidget* area);

    // --- Test seams ---------------------------------------------------------
    // Every passing text shown since the last ClearShownNotifications, oldest first.
    QStringList ShownNotifications() const;
    // Every failure text shown since the last ClearShownNotifications, oldest first.
    QStringList ShownErrorNotifications() const;
    void ClearShownNotifications();
    // The passing notice on screen now, or null.
    QWidget* CurrentNotice() const;
    // The failure notices open now (each holds a QLabel "lblNoticeText" and the
    // close button), oldest first.
    QList<QWidget*> OpenErrorNotices() const;

private:
    friend class LXSingleton<LXMessageNotify>;
    LXMessageNotify() = default;

    QPointer<QWidget> m_notice;
    QPointer<QWidget> m_area;
    QStringList m_shown;
    QStringList m_shownErrors;
};

// One instance for the whole process, whichever library asks.
template <>
LXGUI_EXPORT LXMessageNotify& LXSingleton<LXMessageNotify>::Instance();
