#pragma once

#include "OstrelGlobal.h"

#include <QEvent>
#include <QString>

class QFontMetrics;
class QObject;

// Helpers shared by the suite's modules.
class OSTREL_EXPORT QCommon
{
public:
    // Writes into shown the form of text that fits into width pixels with metrics:
    // exactly text when the whole of it fits, a shortened form ending in an
    // ellipsis otherwise.
    static void GetSuitableText(const QFontMetrics& metrics, int width, const QString& text,
                                QString& shown);

    // The display name of an event type (AlarmSchemeCommon.h lists the codes),
    // translated in the context "QCommon"; an unknown code gives
    // "Unknown Event (<code>)".
    static QString GetAlarmNameByType(int iType);

    // True when the operator signed in holds the menu right iRight: every right
    // except those the settings file denies to that operator (QSystem).
    static bool CheckMenuRight(long iRight);

    // Delivers message with its two parameters to target synchronously, as a
    // QtMessageEvent, and returns the result the receiver stored in the event (0
    // unless it set one). A null target, or one living on another thread than the
    // caller, receives nothing and the result is 0.
    static long long QtSendMessage(QObject* target, unsigned int message, long long wParam,
                                   long long lParam);
};

// The event that QCommon::QtSendMessage delivers; receivers handle it in event()
// or customEvent() by comparing type() with QtMessageEvent::EventType().
class OSTREL_EXPORT QtMessageEvent : public QEvent
{
public:
    // Host messages that modules send.
    enum HostMessage : unsigned int {
        MessageOpenMailSettings = 22,  // the host opens the mail (SMTP) settings
    };

    QtMessageEvent(unsigned int message, long long wParam, long long lParam);

    static QEvent::Type EventType();

    unsigned int Message() const { return m_message; }
    long long WParam() const { return m_wParam; }
    long long LParam() const { return m_lParam; }
    long long Result() const { return m_result; }
    void SetResult(long long result) { m_result = result; }

private:
    unsigned int m_message;
    long long m_wParam;
    long long m_lParam;
    long long m_result = 0;
};
