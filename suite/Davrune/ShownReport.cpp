#include "suite/Davrune/ShownReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

bool ShownReport::IsWanted()
{
    return qEnvironmentVariableIsSet("KOVARA_QUIT_WHEN_SHOWN");
}

ShownReport::ShownReport(QWidget* window) : QObject(window)
{
    m_clock.start();
    window->installEventFilter(this);
}

bool ShownReport::eventFilter(QObject* watched, QEvent* event)
{
    // The window's children are painted in the same pass as the window itself:
    // once that pass is over, the operator sees the whole window.
    if (event->type() == QEvent::Paint && !m_bReported) {
        m_bReported = true;
        QTimer::singleShot(0, this, &ShownReport::Report);
    }
    return QObject::eventFilter(watched, event);
}

namespace {

// The process's peak resident memory so far in KiB, where the system tells it
// (Linux), else 0. Read from the process itself: a parent's accounting of its
// children may include what the parent held when it started them.
long long PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

}  // namespace

void ShownReport::Report()
{
    std::printf("shown %lld %lld\n", static_cast<long long>(m_clock.elapsed()), PeakKiB());
    std::fflush(stdout);
    QCoreApplication::quit();
}
