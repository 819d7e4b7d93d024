/*
 * Holds the week's seven day bars, each with a lock that links it, plus a variable list of holiday
 * bars. A linked stroke runs in three steps: OnEditStart makes the other linked days preview the
 * stroking editor's drag, OnEditing repaints them, and OnEditReady applies the stroke to all of
 * them or to none. Week and day copy and paste, and the detail dialog's copy to other days, write
 * straight into the day editors. A holiday change is emitted as a whole new HolidayBars list, and
 * the rows are rebuilt only when SetHolidayBars receives a list with other groups. The ruler is
 * positioned by hand to follow the Sunday bar.
 */
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"

#include "plugin/editor/defence_time/QAlarmDayEditor.h"
#include "plugin/editor/defence_time/QAlarmDayItem.h"
#include "plugin/editor/SchemeClipboard.h"
#include "schemes/model/SchemeSummary.h"
#include "ui_QAlarmDefenceTimeEditor.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

QAlarmDefenceTimeEditor::QAlarmDefenceTimeEditor(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QAlarmDefenceTimeEditor)
{
    ui->setupUi(this);
    m_ruler = new QAlarmDayItem(this);

    // Both arrays are indexed by day, 0 = Sunday, so m_days[day] is that day's editor and lock,
    // which DayEditor depends on.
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
        // Single locks and btnAll share one slot, which tells them apart by sender().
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

    auto* holidayMenu = new QMenu(ui->btnHolidayPlan);
    // The menu is rebuilt each time it opens, so it shows the calendar and bars as they are then.
    connect(holidayMenu, &QMenu::aboutToShow, this, [this, holidayMenu] { FillHolidayMenu(holidayMenu); });
    ui->btnHolidayPlan->setMenu(holidayMenu);
    // Starts with no holiday bars and the holiday menu button disabled.
    SetHolidayBars(HolidayBars(), HolidayCalendar(), false);
}

QAlarmDefenceTimeEditor::~QAlarmDefenceTimeEditor()
{
    delete ui;
}

void QAlarmDefenceTimeEditor::SetDefenceTime(const AlarmDefenceWeek* pWeek)
{
    // A null week is ignored and leaves the bars as they are.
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
    // Remembered so that holiday bars added later start with the same dimming.
    m_bArmed = bArmed;
    for (const HolidayRow& row : qAsConst(m_holidays))
        if (row.editor)
            row.editor->SetDimmed(!bArmed);
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day)
        if (QAlarmDayEditor* editor = DayEditor(day))
            editor->SetDimmed(!bArmed);
}

void QAlarmDefenceTimeEditor::OnCopySettingToOthers(int iDays, AlarmDefenceTime_t periods)
{
    // Does not emit SignalWeekEdited: the sending editor emits SignalDetailApplied right after,
    // and that is forwarded as SignalWeekEdited.
    for (int day : AlarmDefenceTime::DaysOfMask(iDays))
        if (QAlarmDayEditor* editor = DayEditor(day))
            editor->SetDefenceTime(periods);
}

void QAlarmDefenceTimeEditor::OnFocusNeighbour(QAlarmDayEditor* editor, int iStep)
{
    const int day = editor ? editor->Day() : -1;
    // There is no wrap: Up on Sunday asks for day -1, which DayEditor turns into null, so the
    // focus stays.
    QAlarmDayEditor* next = DayEditor(day + iStep);
    if (day < 0 || !next)
        return;
    // The new day's cursor takes the same column, so the keyboard moves straight up or down.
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
    // Reuses SetDefenceTime, which replaces every day that has an editor.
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
    // An unlinked day previews only its own stroke.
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
        // An unlinked day applies its stroke alone; a refusal leaves it unchanged and sends no
        // week signal.
        const bool bApplied = editor->ApplyEdit(false);
        editor->UpdateBar();
        if (bApplied)
            emit SignalWeekEdited();
        return;
    }
    // Test every linked day first, so that one refusing day keeps all of them as
    // they were; the first refusal shows its tip.
    const QVector<QAlarmDayEditor*> days = LinkedDays();
    // std::all_of stops at the first failing day, so only that day queues a refusal tip.
    const bool bAllPass = std::all_of(days.cbegin(), days.cend(),
                                      [](QAlarmDayEditor* day) { return day->ApplyEdit(true); });
    for (QAlarmDayEditor* day : days) {
        // ApplyEdit runs before the source is cleared, because it reads the stroke through the
        // source.
        if (bAllPass)
            day->ApplyEdit(false);
        // Every linked day clears its source, the stroking one included, whether or not the stroke
        // was applied.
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
    // btnAll ends up checked only when all seven locks are checked.
    const bool bAllLinked = std::all_of(m_days.cbegin(), m_days.cend(),
                                        [](const DayRow& row) { return row.lock->isChecked(); });
    ui->btnAll->setChecked(bAllLinked);
    DescribeLocks();
}

bool QAlarmDefenceTimeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->editor0 && event->type() == QEvent::Resize)
        PlaceRuler();
    // Events are never consumed here; the Sunday bar still gets its resize.
    return QWidget::eventFilter(watched, event);
}

void QAlarmDefenceTimeEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceRuler();
}

QAlarmDayEditor* QAlarmDefenceTimeEditor::DayEditor(int iDay) const
{
    // Out-of-range days give null, and so does an editor that was deleted, since the row holds it
    // by QPointer.
    return iDay >= 0 && iDay < m_days.size() ? m_days.at(iDay).editor.data() : nullptr;
}

bool QAlarmDefenceTimeEditor::IsLinked(const QAlarmDayEditor* editor) const
{
    return std::any_of(m_days.cbegin(), m_days.cend(), [editor](const DayRow& row) {
        // Only week days are in m_days, so a holiday bar or null is never linked.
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
    // Resized first so that m_ruler->width() below already reads the new width.
    m_ruler->resize(bar->width() + Tamsic::DefenceTimeMath::RulerMargin, m_ruler->height());
    // The ruler is RulerMargin wider than the bar and starts RulerMargin/2 further left, so it
    // sticks out equally on both ends; it sits one pixel above the bar. Example: with the bar at x
    // = 100, the ruler starts at 100 - RulerMargin/2.
    m_ruler->setGeometry(topLeft.x() - Tamsic::DefenceTimeMath::RulerMargin / 2,
                         topLeft.y() - QAlarmDayItem::RulerHeight - 1, m_ruler->width(),
                         QAlarmDayItem::RulerHeight);
    m_ruler->update();
}

void QAlarmDefenceTimeEditor::SetArmedNowText(const QString& text)
{
    ui->lblArmedNow->setText(text);
    // An empty text hides the label.
    ui->lblArmedNow->setVisible(!text.isEmpty());
}

// ---- holiday bars ----------------------------------------------------------------

namespace {

// The grid rows of the holiday bars, below the seven days.
constexpr int kFirstHolidayRow = 8;

}  // namespace

QString QAlarmDefenceTimeEditor::GroupName(int32_t iGroupId) const
{
    const HolidayGroup* group = m_calendar.FindGroup(iGroupId);
    // A group missing from the calendar still gets a name for its row.
    return group ? group->strName : tr("Deleted holiday group");
}

void QAlarmDefenceTimeEditor::SetHolidayBars(const HolidayBars& bars, const HolidayCalendar& calendar,
                                             bool bEnabled)
{
    m_calendar = calendar;
    ui->btnHolidayPlan->setEnabled(bEnabled);
    // The same groups in the same order keep their bars, so that a bar is never
    // deleted under its own stroke or dialog.
    bool bSameGroups = bars.size() == m_holidays.size();
    // The name is compared as well, so a renamed group rebuilds its row and the captured titles
    // get the new name.
    for (int i = 0; bSameGroups && i < bars.size(); ++i)
        bSameGroups = m_holidays.at(i).iGroupId == bars.at(i).iGroupId && m_holidays.at(i).editor &&
                      m_holidays.at(i).name == GroupName(bars.at(i).iGroupId);
    if (!bSameGroups) {
        ClearHolidayRows();
        for (const HolidayBar& bar : bars)
            AddHolidayRow(bar, GroupName(bar.iGroupId));
    } else {
        // Same groups: only the periods are refreshed, and each open stroke or dialog keeps its
        // bar.
        for (int i = 0; i < bars.size(); ++i)
            m_holidays.at(i).editor->SetDefenceTime(bars.at(i).periods);
    }
    // The order label is shown only when there is more than one bar.
    ui->lblHolidayOrder->setVisible(m_holidays.size() > 1);
}

HolidayBars QAlarmDefenceTimeEditor::GetHolidayBars() const
{
    HolidayBars bars;
    for (const HolidayRow& row : m_holidays) {
        HolidayBar bar;
        bar.iGroupId = row.iGroupId;
        // A row whose editor is gone gives a bar with empty periods.
        if (row.editor)
            row.editor->GetDefenceTime(bar.periods);
        bars.append(bar);
    }
    return bars;
}

QAlarmDayEditor* QAlarmDefenceTimeEditor::HolidayEditor(int32_t iGroupId) const
{
    for (const HolidayRow& row : m_holidays)
        if (row.iGroupId == iGroupId)
            return row.editor;
    return nullptr;
}

void QAlarmDefenceTimeEditor::ClearHolidayRows()
{
    // Later: the remove button of a row may be the one that asked for this.
    for (const HolidayRow& row : qAsConst(m_holidays)) {
        for (QWidget* widget : {static_cast<QWidget*>(row.editor.data()), static_cast<QWidget*>(row.label),
                                static_cast<QWidget*>(row.remove)}) {
            if (!widget)
                continue;
            ui->gridLayout->removeWidget(widget);
            widget->hide();
            widget->deleteLater();
        }
    }
    // The list is emptied at once, but the widgets go only when the event loop deletes them.
    m_holidays.clear();
}

void QAlarmDefenceTimeEditor::AddHolidayRow(const HolidayBar& bar, const QString& name)
{
    // Rows are placed below the week in list order; with two bars already present, the third goes
    // to row 10.
    const int iRow = kFirstHolidayRow + m_holidays.size();
    HolidayRow row;
    row.iGroupId = bar.iGroupId;
    row.name = name;
    const QString title = tr("Holidays: %1").arg(name);

    auto* remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("btnRemoveHoliday%1").arg(bar.iGroupId));
    remove->setText(QStringLiteral("\u00D7"));
    remove->setAutoRaise(true);
    remove->setToolTip(tr("Remove this bar: on the days of %1 the event is armed as the weekday.").arg(name));
    remove->setAccessibleName(tr("Remove the bar of %1").arg(name));
    row.remove = remove;

    auto* label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    row.label = label;

    auto* editor = new QAlarmDayEditor(this);
    editor->setObjectName(QStringLiteral("holidayBar%1").arg(bar.iGroupId));
    editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Takes the Sunday bar's maximum height once that bar has been laid out, and 24 pixels before
    // then.
    editor->setFixedHeight(ui->editor0->height() > 0 ? ui->editor0->maximumHeight() : 24);
    // Standalone, so the detail dialog and paste change this bar alone and report through
    // SignalDetailApplied.
    editor->SetStandalone(title);
    editor->SetDefenceTime(bar.periods);
    editor->SetDimmed(!m_bArmed);
    row.editor = editor;

    ui->gridLayout->addWidget(remove, iRow, 0);
    ui->gridLayout->addWidget(label, iRow, 1);
    ui->gridLayout->addWidget(editor, iRow, 2);

    const int32_t iGroupId = bar.iGroupId;
    // Holiday bars are never linked, so their strokes take their own path, not OnEditReady's.
    connect(editor, &QAlarmDayEditor::SignalEditReady, this, &QAlarmDefenceTimeEditor::OnHolidayEditReady);
    connect(editor, &QAlarmDayEditor::SignalDetailApplied, this, [this, name] {
        EmitHolidayEdit(GetHolidayBars(), tr("Change the holiday bar of %1").arg(name));
    });
    // Only emits the shortened list; the row itself goes once SetHolidayBars gets a list without
    // it.
    connect(remove, &QAbstractButton::clicked, this, [this, iGroupId, name] {
        HolidayBars bars = GetHolidayBars();
        bars.erase(std::remove_if(bars.begin(), bars.end(),
                                  [iGroupId](const HolidayBar& b) { return b.iGroupId == iGroupId; }),
                   bars.end());
        EmitHolidayEdit(bars, tr("Arm %1 as the weekday").arg(name));
    });
    m_holidays.append(row);
}

void QAlarmDefenceTimeEditor::OnHolidayEditReady(QAlarmDayEditor* editor)
{
    if (!editor)
        return;
    // A refused stroke emits nothing; an applied one emits the whole list with this row's group
    // name.
    const bool bApplied = editor->ApplyEdit(false);
    editor->UpdateBar();
    if (!bApplied)
        return;
    for (const HolidayRow& row : qAsConst(m_holidays))
        if (row.editor == editor)
            EmitHolidayEdit(GetHolidayBars(), tr("Change the holiday bar of %1").arg(row.name));
}

void QAlarmDefenceTimeEditor::EmitHolidayEdit(const HolidayBars& bars, const QString& text)
{
    emit SignalHolidayBarsEdited(bars, text);
}

void QAlarmDefenceTimeEditor::FillHolidayMenu(QMenu* menu)
{
    menu->clear();
    if (m_calendar.groups.isEmpty()) {
        menu->addAction(tr("No holiday groups yet: add them under System > Holidays…"))->setEnabled(false);
        return;
    }
    menu->addSection(tr("Own armed periods on the days of:"));
    const HolidayBars current = GetHolidayBars();
    for (const HolidayGroup& group : m_calendar.groups) {
        // A group's entry is checked when it already has a bar.
        const bool bUsed = std::any_of(current.cbegin(), current.cend(),
                                       [&](const HolidayBar& bar) { return bar.iGroupId == group.iId; });
        QAction* action = menu->addAction(group.strName);
        action->setCheckable(true);
        action->setChecked(bUsed);
        const int32_t iGroupId = group.iId;
        const QString name = group.strName;
        connect(action, &QAction::triggered, this, [this, iGroupId, name](bool bChecked) {
            HolidayBars bars = GetHolidayBars();
            // Checking appends a bar for the group at the end of the list; unchecking drops it. In
            // both cases only the new list is emitted.
            if (bChecked) {
                // A new bar starts empty: not armed on those days until periods are drawn.
                HolidayBar bar;
                bar.iGroupId = iGroupId;
                bars.append(bar);
                EmitHolidayEdit(bars, tr("Give %1 its own bar").arg(name));
                return;
            }
            bars.erase(std::remove_if(bars.begin(), bars.end(),
                                      [iGroupId](const HolidayBar& b) { return b.iGroupId == iGroupId; }),
                       bars.end());
            EmitHolidayEdit(bars, tr("Arm %1 as the weekday").arg(name));
        });
    }
    menu->addSeparator();
    menu->addAction(tr("Groups without a bar are armed as the weekday."))->setEnabled(false);
}
