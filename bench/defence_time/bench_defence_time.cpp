// How quickly the weekly editor follows a drag when every day is linked and full.
// All seven days hold six periods and are locked together; a drag runs across the
// Sunday bar one pixel per mouse-move event, and each move is timed with the
// repaints it causes (seven bars, offscreen). Then the release is timed: one
// ApplyEdit round over the seven days, accepted (the drag joins every period) and
// refused (a seventh period), with and without the repaints.
//
//   QT_QPA_PLATFORM=offscreen bench_defence_time [rounds]

#include "bench/common/BenchStats.h"
#include "plugin/editor/defence_time/QAlarmDayEditor.h"
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int kHour = 3600;

AlarmDefenceWeek FullWeek()
{
    AlarmDefenceTime_t six;
    for (int i = 0; i < 6; ++i)
        six.append(qMakePair(2 * i * kHour + 1800, 2 * i * kHour + 5400));
    AlarmDefenceWeek week;
    week.fill(six);
    return week;
}

void Send(QWidget* bar, QEvent::Type type, int iX, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(iX, bar->height() / 2), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

// Counts the paint events of the bars, to show that every linked bar is redrawn.
class PaintCounter : public QObject
{
public:
    using QObject::QObject;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

double Milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Report(QTextStream& out, const char* what, const std::vector<double>& samples)
{
    out << qSetFieldWidth(46) << Qt::left << what << qSetFieldWidth(0) << " median "
        << QString::number(kovara::bench::median(samples), 'f', 3) << " ms, worst "
        << QString::number(*std::max_element(samples.begin(), samples.end()), 'f', 3)
        << " ms (" << samples.size() << " samples)\n";
}

// One release on Sunday after a drag from fromX to toX; returns the time of the
// release alone and, through withPaint, the release plus the repaints.
double TimedRelease(QAlarmDefenceTimeEditor& editor, QWidget* bar, int iFromX, int iToX,
                    double& withPaint)
{
    const AlarmDefenceWeek week = FullWeek();
    editor.SetDefenceTime(&week);
    QApplication::processEvents();
    Send(bar, QEvent::MouseMove, iFromX, Qt::NoButton);
    Send(bar, QEvent::MouseButtonPress, iFromX, Qt::LeftButton);
    Send(bar, QEvent::MouseMove, iToX, Qt::LeftButton);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    Send(bar, QEvent::MouseButtonRelease, iToX, Qt::NoButton);
    const double release = Milliseconds(timer);
    QApplication::processEvents();
    withPaint = Milliseconds(timer);
    return release;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    QAlarmDefenceTimeEditor editor;
    editor.resize(866, 437);
    editor.show();
    QApplication::processEvents();
    editor.findChild<QAbstractButton*>(QStringLiteral("btnAll"))->click();
    auto* sunday = editor.findChild<QAlarmDayEditor*>(QStringLiteral("editor0"));
    QWidget* bar = sunday->Display();
    const int width = bar->width();
    PaintCounter paints;
    for (QAlarmDayEditor* day : editor.findChildren<QAlarmDayEditor*>())
        day->Display()->installEventFilter(&paints);

    std::vector<double> moves;
    int movePaints = 0;
    for (int round = 0; round < rounds; ++round) {
        const AlarmDefenceWeek week = FullWeek();
        editor.SetDefenceTime(&week);
        Send(bar, QEvent::MouseMove, 0, Qt::NoButton);
        Send(bar, QEvent::MouseButtonPress, 0, Qt::LeftButton);
        QApplication::processEvents();
        for (int x = 1; x <= width; ++x) {
            QElapsedTimer timer;
            timer.start();
            const int paintsBefore = paints.count;
            Send(bar, QEvent::MouseMove, x, Qt::LeftButton);
            QApplication::processEvents();
            moves.push_back(Milliseconds(timer));
            movePaints += paints.count - paintsBefore;
        }
        Send(bar, QEvent::MouseButtonRelease, width, Qt::NoButton);
        QApplication::processEvents();
    }

    std::vector<double> accepted, acceptedPainted, refused, refusedPainted;
    for (int round = 0; round < rounds * 10; ++round) {
        double painted = 0;
        accepted.push_back(TimedRelease(editor, bar, 0, width, painted));
        acceptedPainted.push_back(painted);
        // 22:30 lies between the sixth period and midnight: a seventh period.
        const int late = width * 90 / 96 + 1;
        refused.push_back(TimedRelease(editor, bar, late, late, painted));
        refusedPainted.push_back(painted);
    }

    QTextStream out(stdout);
    out << "weekly editor, 7 linked days x 6 periods, bar " << width << " px, offscreen\n";
    Report(out, "mouse move during a drag (with repaints)", moves);
    out << "  bar repaints per move: " << QString::number(double(movePaints) / moves.size(), 'f', 2)
        << "\n";
    Report(out, "release, ApplyEdit round accepted", accepted);
    Report(out, "release, ApplyEdit round accepted + repaint", acceptedPainted);
    Report(out, "release, ApplyEdit round refused", refused);
    Report(out, "release, ApplyEdit round refused + repaint", refusedPainted);
    return 0;
}
