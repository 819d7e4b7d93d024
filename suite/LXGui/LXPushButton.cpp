/*
 * Push button that mirrors hover and press into the boolean properties bHover and bPressed, so
 * that style sheets can select on them. Each event handler updates its property and then passes
 * the event on to QPushButton, so clicks and signals work as usual.
 */
#include <LXGui/LXPushButton.h>

#include <QStyle>
#include <QVariant>

LXPushButton::LXPushButton(QWidget* parent) : LXPushButton(QString(), parent) {}

LXPushButton::LXPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // Both properties exist from the start, so a selector on the false value matches before the
    // first event.
    setProperty("bHover", false);
    setProperty("bPressed", false);
    setCursor(Qt::PointingHandCursor);
}

void LXPushButton::SetStateProperty(const char* name, bool value)
{
    // An unchanged value returns early, which skips the re-polish on repeated events.
    if (property(name).toBool() == value)
        return;
    setProperty(name, value);
    // Style sheets select on these properties: re-evaluate them.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void LXPushButton::enterEvent(QEvent* event)
{
    SetStateProperty("bHover", true);
    QPushButton::enterEvent(event);
}

void LXPushButton::leaveEvent(QEvent* event)
{
    SetStateProperty("bHover", false);
    QPushButton::leaveEvent(event);
}

void LXPushButton::mousePressEvent(QMouseEvent* event)
{
    SetStateProperty("bPressed", true);
    QPushButton::mousePressEvent(event);
}

void LXPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    SetStateProperty("bPressed", false);
    QPushButton::mouseReleaseEvent(event);
}
