#include "suite/Davrune/ShownReport.h"

#include <QCoreApplication>
#include <QEvent>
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

void ShownReport::Report()
{
    std::printf("shown %lld\n", static_cast<long long>(m_clock.elapsed()));
    std::fflush(stdout);
    QCoreApplication::quit();
}
