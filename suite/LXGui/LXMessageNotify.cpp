/*
 * Shows two kinds of notice: a passing text that fades out by itself, and error notices that stay
 * until closed and are handed to ErrorNoticeArea. Only one passing text is on screen at a time,
 * because a new one closes the previous one. A new error notice with a key first closes every open
 * notice with that key, so repeated reports of one problem replace each other. Both kinds record
 * their text in lists that tests can read and clear, apart from what is still on screen.
 */
#include <LXGui/LXMessageNotify.h>

#include "suite/LXGui/ErrorNoticeArea.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {

// The text stays fully visible for 3 s and then fades over 0.6 s, so it is gone about 3.6 s after
// it appears.
constexpr int kShowMs = 3000;
constexpr int kFadeMs = 600;

QLabel* MakeNotice(const QString& strText)
{
    // With no parent and these flags, the label is its own frameless top-level window that stays
    // above the others.
    auto* notice = new QLabel(strText, nullptr,
                              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    notice->setObjectName(QStringLiteral("LXMessageNotify"));
    // Deleting on close also deletes the animation parented to the label.
    notice->setAttribute(Qt::WA_DeleteOnClose);
    // Showing without activation leaves keyboard focus where the user is typing.
    notice->setAttribute(Qt::WA_ShowWithoutActivating);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setMaximumWidth(420);
    notice->setStyleSheet(QStringLiteral(
        "QLabel#LXMessageNotify { background: rgba(40, 44, 52, 230); color: white;"
        " border-radius: 6px; padding: 10px 18px; }"));
    // adjustSize gives the label its real size before NoticePosition centres on it.
    notice->adjustSize();
    return notice;
}

// Centred in the lower third of the active window, or of the primary screen.
QPoint NoticePosition(const QSize& size)
{
    QRect area;
    if (QWidget* window = QApplication::activeWindow())
        area = window->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // Example: a window whose frame starts at y 100 and is 600 high puts the notice's centre at y
    // 500.
    return QPoint(area.center().x() - size.width() / 2,
                  area.top() + area.height() * 2 / 3 - size.height() / 2);
}

}  // namespace

// An explicit specialisation that keeps the one instance in a function-local static.
template <>
LXMessageNotify& LXSingleton<LXMessageNotify>::Instance()
{
    static LXMessageNotify instance;
    return instance;
}

void LXMessageNotify::AddTextNotification(const QString& strText)
{
    m_shown.append(strText);
    // The previous passing notice closes before the new one is made, which deletes it.
    if (m_notice)
        m_notice->close();

    QLabel* notice = MakeNotice(strText);
    notice->move(NoticePosition(notice->size()));
    notice->show();
    m_notice = notice;

    // The notice owns its timer and animation, so they end with it.
    auto* fade = new QPropertyAnimation(notice, "windowOpacity", notice);
    fade->setDuration(kFadeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The end of the fade closes the notice, which deletes it.
    QObject::connect(fade, &QPropertyAnimation::finished, notice, &QWidget::close);
    // The timer uses fade as its context, so it never fires if the notice is closed before the 3 s
    // are up.
    QTimer::singleShot(kShowMs, fade, [fade] { fade->start(); });
}

void LXMessageNotify::AddErrorNotification(const QString& strText, const QString& strKey)
{
    // The text is recorded before anything is shown, so the record keeps every request even when a
    // notice is later replaced.
    m_shownErrors.append(strText);
    if (!strKey.isEmpty())
        CloseErrorNotification(strKey);
    // A notice drawn in a dialog would go with the dialog: the main window's place comes first.
    if (m_area) {
        ErrorNoticeArea::In(m_area)->Add(strText, strKey);
        return;
    }
    // window() climbs from the active window to its top-level one; with no active window the
    // notice floats over the screen.
    QWidget* window = QApplication::activeWindow();
    ErrorNoticeArea::Over(window ? window->window() : nullptr)->Add(strText, strKey);
}

void LXMessageNotify::CloseErrorNotification(const QString& strKey)
{
    if (strKey.isEmpty())
        return;
    // The loop walks a list taken up front, so removing notices during the loop does not disturb
    // it. It relies on each notice's parent widget being the area that holds it, and every open
    // notice with the key closes, in whichever area it is.
    for (QWidget* notice : ErrorNoticeArea::AllNotices()) {
        if (ErrorNoticeArea::KeyOf(notice) == strKey)
            static_cast<ErrorNoticeArea*>(notice->parentWidget())->Remove(notice);
    }
}

// A non-null place routes later error notices into that laid-out area instead of a floating one.
void LXMessageNotify::SetNotificationArea(QWidget* area)
{
    m_area = area;
}

QStringList LXMessageNotify::ShownNotifications() const
{
    return m_shown;
}

QStringList LXMessageNotify::ShownErrorNotifications() const
{
    return m_shownErrors;
}

// Clears both records; notices still on screen stay open.
void LXMessageNotify::ClearShownNotifications()
{
    m_shown.clear();
    m_shownErrors.clear();
}

QList<QWidget*> LXMessageNotify::OpenErrorNotices() const
{
    return ErrorNoticeArea::AllNotices();
}

QWidget* LXMessageNotify::CurrentNotice() const
{
    return m_notice;
}
