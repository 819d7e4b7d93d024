#pragma once

#include <AlarmScheme/AlarmDefenceTime.h>
#include <AlarmScheme/HolidayCalendar.h>

#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QAlarmDayEditor;
class QAlarmDayItem;

namespace Ui {
class QAlarmDefenceTimeEditor;
}

// The weekly defence-time page: seven day bars under an hour ruler. A checked
// lock links its day, so that one drag edits every linked day, all of them or
// none; `btnAll` checks or clears every lock. The editor stores nothing: the
// scheme editor loads a week with SetDefenceTime and reads it back.
class QAlarmDefenceTimeEditor : public QWidget
{
    Q_OBJECT

public:
    explicit QAlarmDefenceTimeEditor(QWidget* parent = nullptr);
    ~QAlarmDefenceTimeEditor() override;

    // Gives day N to the day editor "editorN"; a missing week or editor is skipped.
    void SetDefenceTime(const AlarmDefenceWeek* pWeek);
    // Every day of the week from its editor (empty where the editor is missing);
    // -1, touching nothing, when no week is given.
    int GetDefenceTime(AlarmDefenceWeek* pWeek) const;

    QAlarmDayItem* Ruler() const { return m_ruler; }
    // Greys the week while the event is disarmed (it stays editable).
    void SetArmed(bool bArmed);
    // The line under the week that says whether the event is armed now and
    // until when ("Armed now, until 18:00"); empty hides it.
    void SetArmedNowText(const QString& text);
    // The whole week to and from the clipboard, as the week title's menu does.
    void CopyWeek();
    void PasteWeek();

    // Below the week, one bar per holiday group the scheme uses, in its order,
    // named from calendar; bEnabled false (no scheme shown) offers no plan.
    void SetHolidayBars(const HolidayBars& bars, const HolidayCalendar& calendar, bool bEnabled = true);
    HolidayBars GetHolidayBars() const;
    // The bar of group iGroupId, or null.
    QAlarmDayEditor* HolidayEditor(int32_t iGroupId) const;
    // The menu of the "Holiday plan…" button: each group of the calendar, ticked
    // where the scheme has a bar for it.
    void FillHolidayMenu(class QMenu* menu);

signals:
    // The operator changed the week: a stroke (on every linked day at once) or the
    // detail dialog's OK. Setting a week from code says nothing.
    void SignalWeekEdited();
    // The week templates button: the owner shows what templates offer there.
    void SignalTemplatesMenu(QPoint globalPos);
    // The operator changed the holiday bars (added, removed or edited one); text
    // names the action for undo.
    void SignalHolidayBarsEdited(const HolidayBars& bars, const QString& text);

public slots:
    void OnCopySettingToOthers(int iDays, AlarmDefenceTime_t periods);
    void OnEditStart(QAlarmDayEditor* editor);
    void OnEditing(QAlarmDayEditor* editor);
    void OnEditReady(QAlarmDayEditor* editor);
    void OnBtnClicked();
    void OnFocusNeighbour(QAlarmDayEditor* editor, int iStep);
    void OnPasteDays(int iDays, AlarmDefenceTime_t periods);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A day's editor and its lock, in day order; guarded, so a day editor deleted
    // by someone else is simply skipped.
    struct DayRow
    {
        QPointer<QAlarmDayEditor> editor;
        QAbstractButton* lock = nullptr;
    };

    // Day 0 (Sunday) to 6; null for any other day.
    QAlarmDayEditor* DayEditor(int iDay) const;
    bool IsLinked(const QAlarmDayEditor* editor) const;
    QVector<QAlarmDayEditor*> LinkedDays() const;
    void PlaceRuler();
    void OnWeekMenu(const QPoint& point);
    void DescribeLocks();

    struct HolidayRow
    {
        int32_t iGroupId = 0;
        QString name;
        QPointer<QAlarmDayEditor> editor;
        QLabel* label = nullptr;
        QAbstractButton* remove = nullptr;
    };
    void ClearHolidayRows();
    void AddHolidayRow(const HolidayBar& bar, const QString& name);
    void OnHolidayEditReady(QAlarmDayEditor* editor);
    void EmitHolidayEdit(const HolidayBars& bars, const QString& text);
    QString GroupName(int32_t iGroupId) const;

    Ui::QAlarmDefenceTimeEditor* ui;
    QVector<HolidayRow> m_holidays;
    HolidayCalendar m_calendar;
    bool m_bArmed = true;
    QAlarmDayItem* m_ruler = nullptr;
    QVector<DayRow> m_days;
};
