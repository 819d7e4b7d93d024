#pragma once

#include "plugin/editor/defence_time/DefenceTimePainter.h"

#include <QWidget>

// The hour ruler over the day bars: ticks and the labels 0 to 24, grey while the
// ruler is disabled. It is RulerMargin pixels wider than the bars it labels; the
// weekly editor places it by hand.
class QAlarmDayItem : public QWidget
{
    Q_OBJECT

public:
    explicit QAlarmDayItem(QWidget* parent = nullptr);

    static constexpr int RulerHeight = 23;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tamsic::DefenceTimePainter::RulerColours m_colours;
};
