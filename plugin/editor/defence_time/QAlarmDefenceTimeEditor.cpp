#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"

#include "plugin/editor/defence_time/QAlarmDayEditor.h"
#include "plugin/editor/defence_time/QAlarmDayItem.h"
#include "plugin/editor/SchemeClipboard.h"
#include "schemes/model/SchemeSummary.h"
#include "ui_QAlarmDefenceTimeEditor.h"

#include <QEvent>
#include <QMenu>

#include <algorithm>

QAlarmDefenceTimeEditor::QAlarmDefenceTimeEditor(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QAlarmDefenceTimeEditor)
{
    ui->setupUi(this);
    m_ruler = new QAlarmDayItem(this);

    QAlarmDayEditor* const editors[] = {ui->editor0, ui->editor1, ui->editor2, ui->editor3,
                                        ui->editor4, ui->editor5, ui->editor6};
    QAbstractButton* const locks[] = {ui->btn0, ui->btn1, ui->btn2, ui->btn3,
                                      ui->btn4, ui->btn5, ui->btn6};
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day) {
        QAlarmDayEditor* editor = editors[day];
        editor->SetDay(day);
        m_days.append({editor, locks[day]});
        connect(editor, &QAlarmDayEditor::SignalCopySettingToOthers, this,
                &QAlarmDefenceTimeEditor::OnCopySettingToOthers);
        connect(editor, &QAlarmDayEditor::SignalEditStart, this,
                &QAlarmDefenceTimeEditor::OnEditStart);
        connect(editor, &QAlarmDayEditor::SignalEditing, this, &QAlarmDefenceTimeEditor::OnEditing);
        connect(editor, &QAlarmDayEditor::SignalEditReady, this,
                &QAlarmDefenceTimeEditor::OnEditReady);
        connect(editor, &QAlarmDayEditor::SignalDetailApplied, this,
                &QAlarmDefenceTimeEditor::SignalWeekEdited);
        connect(editor, &QAlarmDayEditor::SignalFocusNeighbour, this,
                &QAlarmDefenceTimeEditor::OnFocusNeighbour);
        connect(editor, &QAlarmDayEditor::SignalPasteDays, this,
                &QAlarmDefenceTimeEditor::OnPasteDays);
        connect(locks[day], &QAbstractButton::clicked, this, &QAlarmDefenceTimeEditor::OnBtnClicked);
    }
    connect(ui->btnAll, &QAbstractButton::clicked, this, &QAlarmDefenceTimeEditor::OnBtnClicked);

    // The ruler follows the Sunday bar, whose size the layout decides.
    ui->editor0->installEventFilter(this);
    PlaceRuler();

    // The week's title copies and pastes the whole week.
    ui->label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->label, &QWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        OnWeekMenu(ui->label->mapToGlobal(point));
    });
    ui->label->setToolTip(tr("Right-click to copy or paste the whole week."));
    connect(ui->btnTemplates, &QAbstractButton::clicked, this, [this] {
        emit SignalTemplatesMenu(ui->btnTemplates->mapToGlobal(QPoint(0, ui->btnTemplates->height())));
    });
    DescribeLocks();
}

QAlarmDefenceTimeEditor::~QAlarmDefenceTimeEditor()
{
    delete ui;
}

void QAlarmDefenceTimeEditor::SetDefenceTime(const AlarmDefenceWeek* pWeek)
{
    if (!pWeek)
        return;
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day)
        if (QAlarmDayEditor* editor = DayEditor(day))
            editor->SetDefenceTime((*pWeek)[day]);
}

int QAlarmDefenceTimeEditor::GetDefenceTime(AlarmDefenceWeek* pWeek) const
{
    if (!pWeek)
        return -1;
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day) {
        (*pWeek)[day].clear();
        if (QAlarmDayEditor* editor = DayEditor(day))
            editor->GetDefenceTime((*pWeek)[day]);
    }
    return 0;
}

void QAlarmDefenceTimeEditor::SetArmed(bool bArmed)
{
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day)
        if (QAlarmDayEditor* editor = DayEditor(day))
            editor->SetDimmed(!bArmed);
}

void QAlarmDefenceTimeEditor::OnCopySettingToOthers(int iDays, AlarmDefenceTime_t periods)
{
    for (int day : AlarmDefenceTime::DaysOfMask(iDays))
        if (QAlarmDayEditor* editor = DayEditor(day))
            editor->SetDefenceTime(periods);
}

void QAlarmDefenceTimeEditor::OnFocusNeighbour(QAlarmDayEditor* editor, int iStep)
{
    const int day = editor ? editor->Day() : -1;
    QAlarmDayEditor* next = DayEditor(day + iStep);
    if (day < 0 || !next)
        return;
    next->SetCursorCell(editor->Cursor().iCell);
    next->Display()->setFocus(Qt::OtherFocusReason);
}

void QAlarmDefenceTimeEditor::OnPasteDays(int iDays, AlarmDefenceTime_t periods)
{
    for (int day : AlarmDefenceTime::DaysOfMask(iDays))
        if (QAlarmDayEditor* editor = DayEditor(day))
            editor->SetDefenceTime(periods);
    emit SignalWeekEdited();
}

void QAlarmDefenceTimeEditor::OnWeekMenu(const QPoint& point)
{
    QMenu menu(this);
    menu.addAction(tr("Copy week"), this, &QAlarmDefenceTimeEditor::CopyWeek);
    menu.addAction(tr("Paste week"), this, &QAlarmDefenceTimeEditor::PasteWeek)
        ->setEnabled(Tamsic::SchemeClipboard::Read().kind == Tamsic::SchemeClipboard::Kind::Week);
    menu.exec(point);
}

void QAlarmDefenceTimeEditor::CopyWeek()
{
    AlarmDefenceWeek week;
    GetDefenceTime(&week);
    Tamsic::SchemeClipboard::Put(Tamsic::SchemeClipboard::WeekData(week));
}

void QAlarmDefenceTimeEditor::PasteWeek()
{
    const Tamsic::SchemeClipboard::Content content = Tamsic::SchemeClipboard::Read();
    if (content.kind != Tamsic::SchemeClipboard::Kind::Week)
        return;
    SetDefenceTime(&content.week);
    emit SignalWeekEdited();
}

void QAlarmDefenceTimeEditor::DescribeLocks()
{
    // The padlock links its day: a stroke on one linked day changes every linked day.
    for (int day = 0; day < m_days.size(); ++day) {
        QAbstractButton* lock = m_days.at(day).lock;
        const QString name = SchemeSummary::LongDayName(day);
        lock->setToolTip(lock->isChecked()
                             ? tr("%1 is linked: a stroke on any linked day changes all of them. "
                                  "Click to unlink.")
                                   .arg(name)
                             : tr("Link %1 with other days, so that one stroke changes all "
                                  "linked days.")
                                   .arg(name));
        lock->setAccessibleName(tr("Link %1").arg(name));
    }
    ui->btnAll->setToolTip(tr("Link or unlink every day."));
    ui->btnAll->setAccessibleName(tr("Link every day"));
}

void QAlarmDefenceTimeEditor::OnEditStart(QAlarmDayEditor* editor)
{
    if (!IsLinked(editor))
        return;
    for (QAlarmDayEditor* day : LinkedDays())
        if (day != editor)
            day->SetEditSource(editor);
}

void QAlarmDefenceTimeEditor::OnEditing(QAlarmDayEditor* editor)
{
    if (!IsLinked(editor))
        return;
    for (QAlarmDayEditor* day : LinkedDays())
        if (day != editor)
            day->UpdateBar();
}

void QAlarmDefenceTimeEditor::OnEditReady(QAlarmDayEditor* editor)
{
    if (!editor)
        return;
    if (!IsLinked(editor)) {
        const bool bApplied = editor->ApplyEdit(false);
        editor->UpdateBar();
        if (bApplied)
            emit SignalWeekEdited();
        return;
    }
    // Test every linked day first, so that one refusing day keeps all of them as
    // they were; the first refusal shows its tip.
    const QVector<QAlarmDayEditor*> days = LinkedDays();
    const bool bAllPass = std::all_of(days.cbegin(), days.cend(),
                                      [](QAlarmDayEditor* day) { return day->ApplyEdit(true); });
    for (QAlarmDayEditor* day : days) {
        if (bAllPass)
            day->ApplyEdit(false);
        day->SetEditSource(nullptr);
    }
    if (bAllPass)
        emit SignalWeekEdited();
}

void QAlarmDefenceTimeEditor::OnBtnClicked()
{
    if (sender() == ui->btnAll) {
        for (const DayRow& row : qAsConst(m_days))
            row.lock->setChecked(ui->btnAll->isChecked());
        DescribeLocks();
        return;
    }
    const bool bAllLinked = std::all_of(m_days.cbegin(), m_days.cend(),
                                        [](const DayRow& row) { return row.lock->isChecked(); });
    ui->btnAll->setChecked(bAllLinked);
    DescribeLocks();
}

bool QAlarmDefenceTimeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->editor0 && event->type() == QEvent::Resize)
        PlaceRuler();
    return QWidget::eventFilter(watched, event);
}

void QAlarmDefenceTimeEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceRuler();
}

QAlarmDayEditor* QAlarmDefenceTimeEditor::DayEditor(int iDay) const
{
    return findChild<QAlarmDayEditor*>(QStringLiteral("editor%1").arg(iDay));
}

bool QAlarmDefenceTimeEditor::IsLinked(const QAlarmDayEditor* editor) const
{
    return std::any_of(m_days.cbegin(), m_days.cend(), [editor](const DayRow& row) {
        return editor && row.editor == editor && row.lock->isChecked();
    });
}

QVector<QAlarmDayEditor*> QAlarmDefenceTimeEditor::LinkedDays() const
{
    QVector<QAlarmDayEditor*> days;
    for (const DayRow& row : m_days)
        if (row.editor && row.lock->isChecked())
            days.append(row.editor);
    return days;
}

void QAlarmDefenceTimeEditor::PlaceRuler()
{
    QAlarmDayEditor* sunday = DayEditor(0);
    if (!sunday)
        return;
    QWidget* bar = sunday->Display();
    const QPoint topLeft = bar->mapTo(this, QPoint(0, 0));
    m_ruler->resize(bar->width() + Tamsic::DefenceTimeMath::RulerMargin, m_ruler->height());
    m_ruler->setGeometry(topLeft.x() - Tamsic::DefenceTimeMath::RulerMargin / 2,
                         topLeft.y() - QAlarmDayItem::RulerHeight - 1, m_ruler->width(),
                         QAlarmDayItem::RulerHeight);
    m_ruler->update();
}

void QAlarmDefenceTimeEditor::SetArmedNowText(const QString& text)
{
    ui->lblArmedNow->setText(text);
    ui->lblArmedNow->setVisible(!text.isEmpty());
}
