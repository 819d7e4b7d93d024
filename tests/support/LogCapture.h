#pragma once

#include <QStringList>
#include <QtGlobal>

namespace kovara::test {

// Collects the messages of Qt's message log while it lives (exactly as formatted,
// without file, line or function), and restores the previous handler when it goes.
class LogCapture
{
public:
    // Everything, or only the lines of Qt's default category: the engine's fixed log
    // lines, without what the logging categories of our libraries tell the log file.
    enum class Scope { Everything, DefaultCategory };

    explicit LogCapture(Scope scope = Scope::Everything);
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
