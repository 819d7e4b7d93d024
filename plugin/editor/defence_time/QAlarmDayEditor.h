#pragma once

#include "plugin/editor/defence_time/DefenceTimeMath.h"
#include "plugin/editor/defence_time/DefenceTimePainter.h"

#include <AlarmScheme/AlarmDefenceTime.h>

#include <QCursor>

class QKeyEvent;
#include <QPointer>
#include <QWidget>

namespace Ui {
class QAlarmDayEditor;
}

// One day bar of the weekly editor: shows the day's periods and turns drags on
// its bar `wndDisplay` into drawing or erasing whole quarter hours. The keyboard
// does the same on a focused bar (arrows move a cursor by quarter hours, Shift
// selects, Space arms or disarms, Delete disarms, Up and Down go to the next day);
// Ctrl+C and Ctrl+V and the context menu copy and paste the day. The bar only
// routes events; the arithmetic lives in DefenceTimeMath. Applying a finished
// stroke is left to whoever listens to SignalEditReady (the weekly editor),
// because a stroke on linked days must change all of them or none.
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
    const Tamsic::DefenceTimeMath::KeyCursor& Cursor() const { return m_key; }
    // Puts the keyboard cursor on a grid line (kept when Up or Down moves to another day).
    void SetCursorCell(int iCell);
    // The day of the week this bar shows, 0 = Sunday; -1 until the week sets it.
    int Day() const { return m_iDay; }
    void SetDay(int iDay) { m_iDay = iDay; }
    QWidget* Display() const;
    // Schedules a repaint of the bar.
    void UpdateBar();
    // Draws the periods greyed while the event is disarmed; they stay editable.
    void SetDimmed(bool bDimmed);
    bool IsDimmed() const { return m_bDimmed; }
    // Makes this a bar of no day of the week (a holiday group's), read out as
    // name: the detail dialog and paste change this bar alone.
    void SetStandalone(const QString& name);
    bool IsStandalone() const { return m_bStandalone; }

signals:
    void SignalCopySettingToOthers(int iDays, AlarmDefenceTime_t periods);
    void SignalEditStart(QAlarmDayEditor* editor);
    void SignalEditing(QAlarmDayEditor* editor);
    void SignalEditReady(QAlarmDayEditor* editor);
    // The detail dialog was accepted and gave this day (and SignalCopySettingToOthers
    // the other days it named) its periods.
    void SignalDetailApplied(QAlarmDayEditor* editor);
    void SignalInternalShowTip(QPoint point, QString text);
    // Up or Down on a focused bar: the previous (-1) or next (+1) day wants the focus.
    void SignalFocusNeighbour(QAlarmDayEditor* editor, int iStep);
    // A day pasted from the clipboard onto the days of the mask.
    void SignalPasteDays(int iDays, AlarmDefenceTime_t periods);

public slots:
    void OnDetail();
    void OnShowTip(QPoint point, QString text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintBar();
    bool OnBarKey(const QKeyEvent* event);
    void OnBarMenu(const QPoint& point);
    // A stroke the keyboard makes: the same signals a drag sends.
    void KeyStroke(Tamsic::DefenceTimeMath::KeyEdit edit);
    void CopyDay();
    void PasteDay(int iDays);
    void UpdateAccessibleText();
    void OnBarPress(int iX);
    void OnBarMove(int iX, bool bLeftHeld);
    void OnBarRelease(int iX);
    void SetEraseMode(bool bErase);
    const Tamsic::DefenceTimeMath::DragState& PreviewDrag() const;
    int BarWidth() const;

    Ui::QAlarmDayEditor* ui;
    AlarmDefenceTime_t m_periods;
    Tamsic::DefenceTimeMath::DragState m_drag;
    int m_iDay = -1;
    Tamsic::DefenceTimeMath::KeyCursor m_key;
    QPointer<QAlarmDayEditor> m_editSource;
    Tamsic::DefenceTimePainter::DayBarColours m_colours;
    QCursor m_drawCursor;
    QCursor m_eraseCursor;
    bool m_bCursorsTried = false;
    bool m_bDrawCursor = false;
    bool m_bEraseCursor = false;
    bool m_bDimmed = false;
    bool m_bStandalone = false;
    QString m_strName;
};
