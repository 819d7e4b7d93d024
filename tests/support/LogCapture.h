#pragma once

#include <QStringList>
#include <QtGlobal>

namespace kovara::test {

// Collects the messages of Qt's message log while it lives (exactly as formatted,
// without file, line or function), and restores the previous handler when it goes.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList messages() const;
    QStringList messages(QtMsgType type) const;
    void clear();

private:
    QtMessageHandler m_previous;
};

}  // namespace kovara::test
