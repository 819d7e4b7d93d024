#pragma once

#include <AlarmScheme/AlarmDefenceTime.h>

#include <QPoint>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QAbstractButton;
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

signals:
    // The operator changed the week: a stroke (on every linked day at once) or the
    // detail dialog's OK. Setting a week from code says nothing.
    void SignalWeekEdited();
    // The week templates button: the owner shows what templates offer there.
    void SignalTemplatesMenu(QPoint globalPos);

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

    QAlarmDayEditor* DayEditor(int iDay) const;
    bool IsLinked(const QAlarmDayEditor* editor) const;
    QVector<QAlarmDayEditor*> LinkedDays() const;
    void PlaceRuler();
    void OnWeekMenu(const QPoint& point);
    void DescribeLocks();

    Ui::QAlarmDefenceTimeEditor* ui;
    QAlarmDayItem* m_ruler = nullptr;
    QVector<DayRow> m_days;
};
