#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

// For start-up measurements: when the environment variable KOVARA_QUIT_WHEN_SHOWN
// is set, the main window's first paint prints one line "shown <ms> <KiB>" (the
// time since the main form began, and the process's peak memory so far, 0 where
// the system does not tell it) to standard output and ends the client. Unset, as
// an operator's client always runs, nothing is watched.
class ShownReport : public QObject
{
    Q_OBJECT

public:
    static bool IsWanted();

    // Watches window, which must outlive this object.
    explicit ShownReport(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Report();

    QElapsedTimer m_clock;
    bool m_bReported = false;
};
