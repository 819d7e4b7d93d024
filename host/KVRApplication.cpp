/*
 * Application object that filters two kinds of events in notify before normal delivery.
 * Application font changes are dropped. A tooltip request for a widget without a tooltip of its
 * own goes to handleShortenedTextToolTip, which shows the full text when QCommon::GetSuitableText
 * had to shorten it to fit the widget's width.
 */
#include "host/KVRApplication.h"

#include <Ostrel/QCommon.h>

#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

CKVRApplication::CKVRApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool CKVRApplication::notify(QObject* receiver, QEvent* event)
{
    if (!receiver || !event)
        return false;

    // Font changes are applied by the skin; they must not reach widgets this way.
    if (event->type() == QEvent::ApplicationFontChange)
        return true;

    // Only widgets whose toolTip property reads as a null string take the shortened-text path; all
    // others reach Qt unchanged.
    if (event->type() == QEvent::ToolTip && receiver->isWidgetType()
        && receiver->property("toolTip").toString().isNull()) {
        bool consumed = false;
        if (handleShortenedTextToolTip(static_cast<QWidget*>(receiver), event, consumed))
            return consumed;
    }
    return QApplication::notify(receiver, event);
}

bool CKVRApplication::handleShortenedTextToolTip(QWidget* widget, QEvent* event, bool& consumed)
{
    QString candidate;
    if (widget->inherits("QLineEdit")) {
        // Never reveal what a password field holds, however short its box.
        if (widget->property("echoMode").toInt() != QLineEdit::Normal) {
            consumed = false;
            // True with consumed false: notify ends delivery and reports the event as unhandled,
            // so no tooltip appears.
            return true;
        }
        candidate = widget->property("text").toString();
    } else if (const QString text = widget->property("text").toString(); !text.isNull()) {
        candidate = text;
    } else if (const QString current = widget->property("currentText").toString(); !current.isNull()) {
        candidate = current;
    } else {
        return false;
    }

    QString shown;
    QCommon::GetSuitableText(widget->fontMetrics(), widget->width(), candidate, shown);
    if (shown.compare(candidate, Qt::CaseSensitive) != 0)
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), candidate);
    // Consumed even when the text fits, so Qt shows nothing of its own for this widget.
    consumed = true;
    return true;
}
