#pragma once

#include "plugin/editor/defence_time/DefenceTimeMath.h"
#include "plugin/editor/defence_time/DefenceTimePainter.h"

#include <AlarmScheme/AlarmDefenceTime.h>

#include <QCursor>
#include <QPointer>
#include <QWidget>

namespace Ui {
class QAlarmDayEditor;
}

// One day bar of the weekly editor: shows the day's periods and turns drags on
// its bar `wndDisplay` into drawing or erasing whole quarter hours. The bar only
// routes events; the arithmetic lives in DefenceTimeMath. Applying a finished drag
// is left to whoever listens to SignalEditReady (the weekly editor), because a drag
// on linked days must change all of them or none.
class QAlarmDayEditor : public QWidget
{
    Q_OBJECT

public:
    explicit QAlarmDayEditor(QWidget* parent = nullptr);
    ~QAlarmDayEditor() override;

    // Replaces the day's periods and repaints the bar.
    void SetDefenceTime(const AlarmDefenceTime_t& periods);
    void GetDefenceTime(AlarmDefenceTime_t& periods) const;

    // The linked day whose drag this day previews; this editor itself or null
    // clears it.
    void SetEditSource(QAlarmDayEditor* source);
    QAlarmDayEditor* EditSource() const { return m_editSource; }

    // Applies the drag of the edit source (or this day's own) to this day's
    // periods. False when the edit is refused (more than six periods: a tip is
    // queued at the release point; or a malformed stored period). With
    // bTestOnly nothing changes either way.
    bool ApplyEdit(bool bTestOnly);

    const Tamsic::DefenceTimeMath::DragState& Drag() const { return m_drag; }
    QWidget* Display() const;
    // Schedules a repaint of the bar.
    void UpdateBar();
    // Draws the periods greyed while the event is disarmed; they stay editable.
    void SetDimmed(bool bDimmed);
    bool IsDimmed() const { return m_bDimmed; }

signals:
    void SignalCopySettingToOthers(int iDays, AlarmDefenceTime_t periods);
    void SignalEditStart(QAlarmDayEditor* editor);
    void SignalEditing(QAlarmDayEditor* editor);
    void SignalEditReady(QAlarmDayEditor* editor);
    // The detail dialog was accepted and gave this day (and SignalCopySettingToOthers
    // the other days it named) its periods.
    void SignalDetailApplied(QAlarmDayEditor* editor);
    void SignalInternalShowTip(QPoint point, QString text);

public slots:
    void OnDetail();
    void OnShowTip(QPoint point, QString text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintBar();
    void OnBarPress(int iX);
    void OnBarMove(int iX, bool bLeftHeld);
    void OnBarRelease(int iX);
    void SetEraseMode(bool bErase);
    const Tamsic::DefenceTimeMath::DragState& PreviewDrag() const;
    int BarWidth() const;

    Ui::QAlarmDayEditor* ui;
    AlarmDefenceTime_t m_periods;
    Tamsic::DefenceTimeMath::DragState m_drag;
    QPointer<QAlarmDayEditor> m_editSource;
    Tamsic::DefenceTimePainter::DayBarColours m_colours;
    QCursor m_drawCursor;
    QCursor m_eraseCursor;
    bool m_bCursorsTried = false;
    bool m_bDrawCursor = false;
    bool m_bEraseCursor = false;
    bool m_bDimmed = false;
};
