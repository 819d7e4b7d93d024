/*
 * Edits one day's armed periods on a painted bar. The bar's paint, mouse, key and menu events all
 * reach eventFilter, which routes them to the handlers below. Presses, moves and keys update
 * m_drag, the stroke in progress. Signals carry each step to a listener: SignalEditStart,
 * SignalEditing, then SignalEditReady, which applies the stroke through ApplyEdit. A linked day
 * previews another editor's stroke through its edit source, and PreviewDrag picks which drag is
 * painted and applied. m_periods changes only in ApplyEdit, the detail dialog, a standalone paste
 * and SetDefenceTime.
 */
#include "plugin/editor/defence_time/QAlarmDayEditor.h"

#include "plugin/editor/SchemeClipboard.h"
#include "plugin/editor/defence_time/QAlarmDayDetailEditor.h"
#include "schemes/model/SchemeSummary.h"
#include "ui_QAlarmDayEditor.h"

#include <KovaraAC/AppFolder.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>

using namespace Tamsic::DefenceTimeMath;

namespace {

// The cursors use the top-left 18 x 18 pixels of their image with the hot spot at
// the bottom-left corner (the pencil's tip). Row 18 lies outside an 18-row cursor,
// which some window systems refuse, so the tip is the area's last row.
constexpr int kCursorSize = 18;

// Returns false and leaves cursor untouched when the image cannot be read, so the caller keeps its
// old cursor.
bool LoadCursor(const QString& strPath, QCursor& cursor)
{
    const QPixmap image(strPath);
    if (image.isNull())
        return false;
    cursor = QCursor(image.copy(0, 0, kCursorSize, kCursorSize), 0, kCursorSize - 1);
    return true;
}

}  // namespace

QAlarmDayEditor::QAlarmDayEditor(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::QAlarmDayEditor)
{
    // Registers the period and editor types so they can travel through queued signal connections.
    AlarmDefenceTime::RegisterAlarmDefenceTimeMetaType();
    qRegisterMetaType<QAlarmDayEditor*>("QAlarmDayEditor*");

    ui->setupUi(this);
    ui->wndDisplay->installEventFilter(this);
    // The bar takes the focus by Tab and by click, so the keyboard can edit it.
    ui->wndDisplay->setFocusPolicy(Qt::StrongFocus);
    ui->wndDisplay->setToolTip(
        tr("Drag to arm a stretch; a stroke that starts on armed time disarms instead.\n"
           "Keys: Left and Right move by a quarter hour, Shift selects, Space arms (or "
           "disarms what is all armed), Delete disarms, Up and Down go to the next day."));
    ui->btnDetail->setAccessibleName(tr("Type the periods"));

    connect(ui->btnDetail, &QPushButton::clicked, this, &QAlarmDayEditor::OnDetail);
    // Queued, so the tip shows from the event loop after the stroke's handling is done, not in the
    // middle of ApplyEdit.
    connect(this, &QAlarmDayEditor::SignalInternalShowTip, this, &QAlarmDayEditor::OnShowTip,
            Qt::QueuedConnection);
}

QAlarmDayEditor::~QAlarmDayEditor()
{
    delete ui;
}

void QAlarmDayEditor::SetDefenceTime(const AlarmDefenceTime_t& periods)
{
    m_periods = periods;
    UpdateBar();
}

void QAlarmDayEditor::SetCursorCell(int iCell)
{
    // Clamps to 0..CellsPerDay inclusive, since there is one more grid line than cells; for
    // example 500 becomes CellsPerDay. Clearing the anchor drops any selection carried from
    // another day.
    m_key.iCell = std::max(0, std::min(CellsPerDay, iCell));
    m_key.iAnchor = -1;
    UpdateBar();
}

void QAlarmDayEditor::UpdateAccessibleText()
{
    // A screen reader reads the bar as the day and its armed time.
    const QString text = Day() >= 0 ? SchemeSummary::SpokenDayText(Day(), m_periods) : m_strName;
    // Sets the name only when it differs, since this runs on every repaint request.
    if (ui->wndDisplay->accessibleName() != text)
        ui->wndDisplay->setAccessibleName(text);
}

void QAlarmDayEditor::GetDefenceTime(AlarmDefenceTime_t& periods) const
{
    periods = m_periods;
}

void QAlarmDayEditor::SetEditSource(QAlarmDayEditor* source)
{
    // A QPointer, so a source that is deleted later reads as null and the bar falls back to its
    // own drag.
    m_editSource = (source == this) ? nullptr : source;
    UpdateBar();
}

bool QAlarmDayEditor::ApplyEdit(bool bTestOnly)
{
    // For a linked day this is the source's stroke, applied to this day's own periods.
    const DragState& drag = PreviewDrag();
    AlarmDefenceTime_t result;
    switch (EditPeriods(m_periods, drag, result)) {
    case EditOutcome::Unchanged:
        return true;
    case EditOutcome::TooManyPeriods: {
        // The tip is placed at the stroke's end position, mapped to screen coordinates.
        const QPoint barPoint(SecondToPixel(drag.iPosition, BarWidth()), 0);
        // This tip is queued even when bTestOnly is set, so a test run still tells the user why
        // the stroke was refused.
        emit SignalInternalShowTip(ui->wndDisplay->mapToGlobal(barPoint),
                                   tr("6 regions at most."));
        return false;
    }
    // Refused without a tip.
    case EditOutcome::OddBoundaries:
        return false;
    case EditOutcome::Changed:
        break;
    }
    // With bTestOnly the outcome is reported but m_periods stays as it was.
    if (!bTestOnly)
        m_periods = result;
    return true;
}

QWidget* QAlarmDayEditor::Display() const
{
    return ui->wndDisplay;
}

void QAlarmDayEditor::UpdateBar()
{
    UpdateAccessibleText();
    ui->wndDisplay->update();
}

void QAlarmDayEditor::SetDimmed(bool bDimmed)
{
    if (m_bDimmed == bDimmed)
        return;
    m_bDimmed = bDimmed;
    // Only the colours change; the bar stays editable while dimmed.
    m_colours = bDimmed ? Tamsic::DefenceTimePainter::DisarmedColours()
                        : Tamsic::DefenceTimePainter::DayBarColours();
    UpdateBar();
}

void QAlarmDayEditor::SetStandalone(const QString& name)
{
    m_bStandalone = true;
    m_strName = name;
    UpdateAccessibleText();
}

void QAlarmDayEditor::OnDetail()
{
    if (m_bStandalone) {
        // The dialog is a child of this editor; the QPointer reads null if the editor, and the
        // dialog with it, was destroyed during exec.
        QPointer<QAlarmDayDetailEditor> dialog = new QAlarmDayDetailEditor(this);
        dialog->SetDefenceTime(m_periods);
        dialog->SetTitle(m_strName);
        // A standalone bar has no weekdays to offer, so only its own periods are edited.
        dialog->HideDays();
        const int result = dialog->exec();
        if (!dialog)
            return;
        AlarmDefenceTime_t periods;
        // The periods are read only when the dialog was accepted and GetDefenceTime returns 0.
        const bool bRead = result == QDialog::Accepted && dialog->GetDefenceTime(periods) == 0;
        delete dialog;
        if (!bRead)
            return;
        m_periods = periods;
        UpdateBar();
        emit SignalDetailApplied(this);
        return;
    }
    // Guarded: this editor, and the dialog with it, may go while the dialog runs.
    QPointer<QAlarmDayDetailEditor> dialog = new QAlarmDayDetailEditor(this);
    dialog->SetDefenceTime(m_periods);
    // The dialog starts with only this bar's own day checked.
    const int ownBit = DayBit(Day());
    dialog->SetTitle(tr("Time Editor"));
    dialog->SetCheckedDays(ownBit);

    const int result = dialog->exec();
    if (!dialog)
        return;
    AlarmDefenceTime_t periods;
    const int days = dialog->GetCheckedDays();
    // Accepting with no day checked changes nothing.
    const bool bRead = result == QDialog::Accepted && days != 0 &&
                       dialog->GetDefenceTime(periods) == 0;
    delete dialog;
    if (!bRead)
        return;

    // The copy signal below can run code that deletes this editor, so its survival is checked
    // before the last emit.
    const QPointer<QAlarmDayEditor> self(this);
    // Example: on Monday's bar the user checks Monday and Wednesday; Monday takes the periods
    // itself and only the Wednesday bit is sent to the others. With Monday unchecked, every
    // checked day goes to the others and Monday is left as it was.
    if (days & ownBit) {
        m_periods = periods;
        UpdateBar();
        if (days & ~ownBit)
            emit SignalCopySettingToOthers(days & ~ownBit, m_periods);
    } else {
        emit SignalCopySettingToOthers(days, periods);
    }
    if (self)
        emit SignalDetailApplied(this);
}

void QAlarmDayEditor::OnShowTip(QPoint point, QString text)
{
    QToolTip::showText(point, text, ui->wndDisplay);
}

bool QAlarmDayEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->wndDisplay)
        return QWidget::eventFilter(watched, event);
    const bool bEnabled = ui->wndDisplay->isEnabled();
    switch (event->type()) {
    case QEvent::Paint:
        // Returning true stops the bar's own paint, so only PaintBar draws it.
        PaintBar();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A double click is a second press, as on any plain widget.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (bEnabled && mouse->button() == Qt::LeftButton)
            OnBarPress(mouse->pos().x());
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (bEnabled)
            OnBarMove(mouse->pos().x(), mouse->buttons() & Qt::LeftButton);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (bEnabled && mouse->button() == Qt::LeftButton)
            OnBarRelease(mouse->pos().x());
        return true;
    }
    case QEvent::KeyPress:
        // Keys the bar does not use (Tab among them) go on, so the focus can move.
        return OnBarKey(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Repaints so the keyboard cursor overlay appears or goes with the focus; false lets the
        // focus change go through.
        UpdateBar();
        return false;
    case QEvent::ContextMenu:
        if (bEnabled)
            OnBarMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    // Wheel and key releases are swallowed so they do nothing to the bar.
    case QEvent::Wheel:
    case QEvent::KeyRelease:
        return true;
    default:
        // Polish, resize and show must still reach the bar, or the style sheet
        // could not give it its background.
        return false;
    }
}

void QAlarmDayEditor::PaintBar()
{
    QPainter painter(ui->wndDisplay);
    Tamsic::DefenceTimePainter::KeyOverlay keys;
    keys.bFocused = ui->wndDisplay->hasFocus();
    keys.iCursorSecond = CellSecond(m_key.iCell);
    // A selection is drawn only when an anchor is set and lies on another cell than the cursor.
    keys.bSelection = m_key.iAnchor >= 0 && m_key.iAnchor != m_key.iCell;
    keys.selection = KeyRange(m_key);
    Tamsic::DefenceTimePainter::PaintDayBar(painter, ui->wndDisplay->size(), m_periods,
                                            PreviewDrag(), m_colours, keys);
}

bool QAlarmDayEditor::OnBarKey(const QKeyEvent* event)
{
    if (!ui->wndDisplay->isEnabled())
        return false;
    // Copy and paste are matched before the single keys, so their shortcuts are not read as plain
    // keys.
    if (event->matches(QKeySequence::Copy)) {
        CopyDay();
        return true;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteDay(DayBit(Day()));
        return true;
    }
    // Cursor moves fall through to the repaint below; strokes and day changes return early because
    // they repaint or hand off the focus themselves.
    const bool bShift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        m_key = MoveCursor(m_key, CursorMove::Left, bShift);
        break;
    case Qt::Key_Right:
        m_key = MoveCursor(m_key, CursorMove::Right, bShift);
        break;
    case Qt::Key_Home:
        m_key = MoveCursor(m_key, CursorMove::Home, bShift);
        break;
    case Qt::Key_End:
        m_key = MoveCursor(m_key, CursorMove::End, bShift);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        KeyStroke(KeyEdit::Toggle);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        KeyStroke(KeyEdit::Disarm);
        return true;
    case Qt::Key_Up:
        emit SignalFocusNeighbour(this, -1);
        return true;
    case Qt::Key_Down:
        emit SignalFocusNeighbour(this, 1);
        return true;
    default:
        return false;
    }
    UpdateBar();
    return true;
}

void QAlarmDayEditor::KeyStroke(KeyEdit edit)
{
    // The key range is turned into a finished stroke, with bDragging off, and sent with both start
    // and ready signals, so linked days and the listener treat it like a mouse stroke.
    m_drag = KeyEditDrag(m_periods, m_key, edit);
    m_drag.bDragging = false;
    emit SignalEditStart(this);
    emit SignalEditReady(this);
    UpdateBar();
}

void QAlarmDayEditor::CopyDay()
{
    Tamsic::SchemeClipboard::Put(Tamsic::SchemeClipboard::DayData(Day(), m_periods));
}

void QAlarmDayEditor::PasteDay(int iDays)
{
    const Tamsic::SchemeClipboard::Content content = Tamsic::SchemeClipboard::Read();
    if (content.kind != Tamsic::SchemeClipboard::Kind::Day)
        return;
    // A standalone bar pastes onto itself and ignores the mask, which is why its menu passes 0.
    if (m_bStandalone) {
        m_periods = content.day;
        UpdateBar();
        emit SignalDetailApplied(this);
        return;
    }
    // Outside a standalone bar, a zero mask pastes nowhere.
    if (iDays == 0)
        return;
    emit SignalPasteDays(iDays, content.day);
}

void QAlarmDayEditor::OnBarMenu(const QPoint& point)
{
    constexpr int kWeekdays = 0x3E;  // Monday to Friday
    QMenu menu(this);
    menu.addAction(tr("Copy day"), this, &QAlarmDayEditor::CopyDay, QKeySequence::Copy);
    // Paste actions are shown but disabled when the clipboard holds no single day.
    const bool bDay = Tamsic::SchemeClipboard::Read().kind == Tamsic::SchemeClipboard::Kind::Day;
    if (m_bStandalone) {
        menu.addAction(tr("Paste day"), this, [this] { PasteDay(0); }, QKeySequence::Paste)->setEnabled(bDay);
        menu.exec(point);
        return;
    }
    menu.addAction(tr("Paste day"), this, [this] { PasteDay(DayBit(Day())); },
                   QKeySequence::Paste)
        ->setEnabled(bDay);
    menu.addAction(tr("Paste to weekdays"), this, [this] { PasteDay(kWeekdays); })->setEnabled(bDay);
    menu.addAction(tr("Paste to all days"), this, [this] { PasteDay(AlarmDefenceTime::AllDaysMask); })
        ->setEnabled(bDay);
    menu.exec(point);
}

void QAlarmDayEditor::OnBarPress(int iX)
{
    // The anchor and the position both start at the pressed second, so a click without a move is a
    // stroke of zero length.
    m_drag.bDragging = true;
    m_drag.iAnchor = m_drag.iPosition = PixelToSecond(iX, BarWidth());
    UpdateBar();
    emit SignalEditStart(this);
}

void QAlarmDayEditor::OnBarMove(int iX, bool bLeftHeld)
{
    const int second = PixelToSecond(iX, BarWidth());
    if (m_drag.bDragging) {
        // A move seen while no left button is held changes nothing, so the stroke keeps its last
        // position until the release.
        if (!bLeftHeld)
            return;
        m_drag.iPosition = second;
        UpdateBar();
        emit SignalEditing(this);
        return;
    }
    // While hovering, the erase flag follows whether the second under the pointer is armed. The
    // press keeps that flag, so a stroke that starts on armed time disarms.
    SetEraseMode(IsSecondArmed(m_periods, second));
}

void QAlarmDayEditor::OnBarRelease(int iX)
{
    // A release without a press on the bar (the press began elsewhere) edits nothing.
    if (!m_drag.bDragging)
        return;
    // The last position comes from the release point, not from the last move.
    m_drag.bDragging = false;
    m_drag.iPosition = PixelToSecond(iX, BarWidth());
    emit SignalEditReady(this);
    UpdateBar();
    // Erase mode is reset only after SignalEditReady, because the stroke is applied while the flag
    // still says whether it erases.
    SetEraseMode(false);
}

void QAlarmDayEditor::SetEraseMode(bool bErase)
{
    m_drag.bErase = bErase;
    if (!m_bCursorsTried) {
        // Read once: the skin does not change while the editor lives.
        m_bCursorsTried = true;
        m_bDrawCursor = LoadCursor(kovara::appfolder::skinFile(QStringLiteral("AlarmCtrl/DrawTime.png")),
                                   m_drawCursor);
        m_bEraseCursor = LoadCursor(kovara::appfolder::skinFile(QStringLiteral("AlarmCtrl/CleanTime.png")),
                                    m_eraseCursor);
    }
    // A cursor that failed to load leaves the bar's cursor as it was.
    if (bErase && m_bEraseCursor)
        ui->wndDisplay->setCursor(m_eraseCursor);
    else if (!bErase && m_bDrawCursor)
        ui->wndDisplay->setCursor(m_drawCursor);
}

const DragState& QAlarmDayEditor::PreviewDrag() const
{
    return m_editSource ? m_editSource->Drag() : m_drag;
}

int QAlarmDayEditor::BarWidth() const
{
    return ui->wndDisplay->width();
}
