/*
 * A push button that sets the bImportant dynamic property, which style sheets can select on, and
 * shows a pointing-hand cursor.
 */
#include <Wendric/LXImpPushButton.h>

#include <QVariant>

LXImpPushButton::LXImpPushButton(QWidget* parent) : LXImpPushButton(QString(), parent) {}

LXImpPushButton::LXImpPushButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setProperty("bImportant", true);
    setCursor(Qt::PointingHandCursor);
}
