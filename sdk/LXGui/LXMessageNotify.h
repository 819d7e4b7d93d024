#pragma once

#include "LXGuiGlobal.h"
#include "LXSingleton.h"

#include <QPointer>
#include <QStringList>

class QWidget;

// Passing notices: AddTextNotification shows text in a small frameless box over
// the active window (over the primary screen when no window is active), which
// fades out after a few seconds and deletes itself. A new notice replaces the
// one still showing. Reach it through LXSingleton<LXMessageNotify>::Instance().
class LXGUI_EXPORT LXMessageNotify
{
public:
    void AddTextNotification(const QString& strText);

    // --- Test seams ---------------------------------------------------------
    // Every text shown since the last ClearShownNotifications, oldest first.
    QStringList ShownNotifications() const;
    void ClearShownNotifications();
    // The notice on screen now, or null.
    QWidget* CurrentNotice() const;

private:
    friend class LXSingleton<LXMessageNotify>;
    LXMessageNotify() = default;

    QPointer<QWidget> m_notice;
    QStringList m_shown;
};

// One instance for the whole process, whichever library asks.
template <>
LXGUI_EXPORT LXMessageNotify& LXSingleton<LXMessageNotify>::Instance();
