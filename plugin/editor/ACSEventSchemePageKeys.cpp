// The page by keyboard and by screen reader: the order Tab walks, arrow keys on
// the group buttons and tabs, accessible names, and copying and pasting whole
// schemes between events and doors.
#include "plugin/editor/ACSEventSchemeEditor.h"

#include "plugin/editor/ACSEventNotifyEditor.h"
#include "plugin/editor/QAlarmListItemView.h"
#include "plugin/editor/SchemeClipboard.h"
#include "plugin/editor/SchemeNames.h"
#include "plugin/editor/alarm_out/QAlarmOutEditor.h"
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/model/EventSource.h"
#include "ui_ACSEventSchemeEditor.h"

#include <LXGui/LXSwitchButton.h>
#include <SKVR/GroupTreeCtrl.h>

#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The widgets of a sub-editor that take the focus, in the order they sit.
QList<QWidget*> FocusChainOf(QWidget* editor)
{
    QList<QWidget*> chain;
    for (QWidget* widget : editor->findChildren<QWidget*>())
        if (widget->focusPolicy() & Qt::TabFocus)
            chain << widget;
    return chain;
}

}  // namespace

// Names the controls for screen readers, sets the Tab order and installs the key handling. The
// three event lists take their names from their group buttons' text, so the names follow the
// buttons' translated labels.
void ACSEventSchemeEditor::SetupKeyboard()
{
    ui->btnOpenStatus->setAccessibleName(tr("Armed"));
    m_deviceTree->GetTreeView()->setAccessibleName(tr("Doors and controllers"));
    m_deviceTree->GetSearchEdit()->setAccessibleName(tr("Search doors and controllers"));
    ui->listAlarm->setAccessibleName(ui->btnAlarm->text());
    ui->listAbnormal->setAccessibleName(ui->btnAbnormal->text());
    ui->listNormal->setAccessibleName(ui->btnNormal->text());
    ui->treeAlarmIn->setAccessibleName(tr("Alarm inputs"));
    // StrongFocus lets this list take the focus by Tab and by click; its Copy and Paste shortcuts
    // below are widget shortcuts and fire only while it holds the focus.
    ui->listNormal->setFocusPolicy(Qt::StrongFocus);

    // Tab walks the page left to right, top to bottom; hidden widgets are skipped.
    QList<QWidget*> order = {m_deviceTree->GetSearchEdit(), m_deviceTree->GetTreeView(),
                             ui->btnAlarm,       ui->listAlarm,
                             ui->btnAbnormal,    ui->listAbnormal,
                             ui->btnNormal,      ui->listNormal,
                             ui->btnExternalAlarm, ui->treeAlarmIn,
                             ui->btnOpenStatus,  ui->btnNotify,
                             ui->btnAlarmOut,    ui->btnDefTime};
    // The sub-editors' own fields come after their buttons, in notify, alarm-out, defence-time
    // order, and the bottom row of buttons closes the chain.
    order << FocusChainOf(m_notifyEditor) << FocusChainOf(m_alarmOutEditor)
          << FocusChainOf(m_defenceTimeEditor);
    order << ui->btnUndo << ui->btnRedo << ui->btnRevert << ui->btnCopyTo << ui->btnSave;
    // Chains each neighbouring pair, so n widgets make n-1 calls: three widgets A, B, C give A to
    // B and B to C.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order.at(i), order.at(i + 1));

    // Sends the key and focus events of every type and tab button to this editor's eventFilter
    // before the button sees them.
    for (QAbstractButton* button : ui->buttonGroupType->buttons())
        button->installEventFilter(this);
    for (QAbstractButton* button : ui->buttonGroupTab->buttons())
        button->installEventFilter(this);

    // Whole schemes copied and pasted between events, by menu and by keys.
    for (QAlarmListItemView* list : {ui->listAlarm, ui->listAbnormal, ui->listNormal}) {
        // A right click on a row arrives here with that row's event type.
        connect(list, &QAlarmListItemView::SignalRowMenu, this, &ACSEventSchemeEditor::OnEventRowMenu);
        // Qt::WidgetShortcut binds the key to this one list, so the three lists and the input tree
        // can each own Ctrl+C and Ctrl+V without clashing, and each acts on its own checked row.
        auto* copy = new QShortcut(QKeySequence::Copy, list, nullptr, nullptr, Qt::WidgetShortcut);
        // The type is read when the key is pressed, not when connected, so the copy follows
        // whichever row is checked then; -1 with no row checked makes KeyOfType refuse.
        connect(copy, &QShortcut::activated, this, [this, list] { CopySchemeOfType(list->CurrentType()); });
        auto* paste = new QShortcut(QKeySequence::Paste, list, nullptr, nullptr, Qt::WidgetShortcut);
        connect(paste, &QShortcut::activated, this, [this, list] { PasteSchemeOnType(list->CurrentType()); });
    }
    // All inputs share m_iExternalType; which input is meant comes from m_strExternalSource inside
    // KeyOfType.
    ui->treeAlarmIn->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeAlarmIn, &QWidget::customContextMenuRequested, this, &ACSEventSchemeEditor::OnAlarmInMenu);
    auto* copyInput = new QShortcut(QKeySequence::Copy, ui->treeAlarmIn, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copyInput, &QShortcut::activated, this, [this] { CopySchemeOfType(m_iExternalType); });
    auto* pasteInput = new QShortcut(QKeySequence::Paste, ui->treeAlarmIn, nullptr, nullptr, Qt::WidgetShortcut);
    connect(pasteInput, &QShortcut::activated, this, [this] { PasteSchemeOnType(m_iExternalType); });
}

// Returns true when the key is consumed. Up and Down move within the type group, Left and Right
// within the tab group; any other key, or a key of the other axis, returns false and passes on.
// Example: with four shown tabs and the second focused, Right clicks and focuses the third; Right
// on the last returns true with nothing moved, so the focus stays in the group.
bool ACSEventSchemeEditor::OnArrowKey(QObject* watched, const QKeyEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button)
        return false;
    const bool bGroup = ui->buttonGroupType->buttons().contains(button);
    const bool bTab = ui->buttonGroupTab->buttons().contains(button);
    int step = 0;
    if (bGroup && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down))
        step = event->key() == Qt::Key_Up ? -1 : 1;
    if (bTab && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right))
        step = event->key() == Qt::Key_Left ? -1 : 1;
    if (step == 0)
        return false;
    // Only shown buttons count, so a hidden one is jumped over rather than clicked.
    QList<QAbstractButton*> shown;
    for (QAbstractButton* candidate : (bGroup ? ui->buttonGroupType : ui->buttonGroupTab)->buttons())
        if (!candidate->isHidden())
            shown << candidate;
    const int next = shown.indexOf(button) + step;
    if (next < 0 || next >= shown.size())
        return true;
    // click() rather than setChecked, so the group's clicked signals run as for a mouse click; the
    // focus then follows the new button.
    shown.at(next)->click();
    shown.at(next)->setFocus(Qt::OtherFocusReason);
    return true;
}

// Does nothing for a non-button, an already checked button, or focus that came by mouse or code;
// only Tab and Backtab are redirected.
void ACSEventSchemeEditor::TabToCheckedButton(QObject* watched, const QFocusEvent* event)
{
    // Tab stops at a group of buttons once, on the checked one, as it does on radio buttons.
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button->isChecked() ||
        (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason))
        return;
    for (QButtonGroup* group : {ui->buttonGroupType, ui->buttonGroupTab}) {
        QAbstractButton* checked = group->checkedButton();
        // A hidden checked button cannot take the focus, so the focus then stays where Tab put it.
        if (group->buttons().contains(button) && checked && !checked->isHidden())
            checked->setFocus(event->reason());
    }
}

// --- Whole schemes on the clipboard -------------------------------------------------

bool ACSEventSchemeEditor::KeyOfType(int iType, AlarmSchemeKey& key) const
{
    // A negative type, such as -1 from a list with no checked row, names no scheme.
    if (iType < 0)
        return false;
    // The input tree's key is the chosen input and the shared input type, but only while the input
    // tab is checked.
    if (iType == m_iExternalType && ui->btnExternalAlarm->isChecked()) {
        if (m_strExternalSource.isEmpty())
            return false;
        key = qMakePair(m_strExternalSource, m_iExternalType);
        return true;
    }
    // Otherwise the key is built from the current door or controller and the type; with none
    // chosen there is nothing to copy or paste.
    return !m_strCurrentSource.isEmpty() && ToSchemeKey(m_strCurrentSource, iType, key);
}

void ACSEventSchemeEditor::CopySchemeOfType(int iType)
{
    AlarmSchemeKey key;
    if (!KeyOfType(iType, key))
        return;
    // The record and its readable name go on the clipboard together.
    Tamsic::SchemeClipboard::Put(Tamsic::SchemeClipboard::SchemeData(
        m_document->Record(key), Tamsic::SchemeNames::KeyName(key)));
}

void ACSEventSchemeEditor::PasteSchemeOnType(int iType)
{
    AlarmSchemeKey key;
    const Tamsic::SchemeClipboard::Content content = Tamsic::SchemeClipboard::Read();
    // Content of any other kind, such as text, is ignored.
    if (!KeyOfType(iType, key) || content.kind != Tamsic::SchemeClipboard::Kind::Scheme)
        return;
    // The edit place is the current one with its type replaced, so undo returns to the event the
    // paste was made on.
    SchemeDoc::EditPlace place = CurrentPlace(-1);
    place.type = iType;
    m_document->Apply(StepText(tr("Paste scheme"), key), place,
                      {{key, std::make_shared<const AlarmInfo>(content.scheme)}});
}

void ACSEventSchemeEditor::ShowSchemeMenu(int iType, const QPoint& globalPos)
{
    AlarmSchemeKey key;
    if (!KeyOfType(iType, key))
        return;
    QMenu menu(this);
    menu.addAction(tr("Copy scheme"), this, [this, iType] { CopySchemeOfType(iType); },
                   QKeySequence::Copy);
    // Paste is offered but greyed out unless the clipboard holds a scheme at the moment the menu
    // opens.
    menu.addAction(tr("Paste scheme"), this, [this, iType] { PasteSchemeOnType(iType); },
                   QKeySequence::Paste)
        ->setEnabled(Tamsic::SchemeClipboard::Read().kind == Tamsic::SchemeClipboard::Kind::Scheme);
    menu.exec(globalPos);
}

void ACSEventSchemeEditor::OnEventRowMenu(int iType, QPoint globalPos)
{
    ShowSchemeMenu(iType, globalPos);
}

void ACSEventSchemeEditor::OnAlarmInMenu(const QPoint& point)
{
    QTreeWidgetItem* item = ui->treeAlarmIn->itemAt(point);
    // Rows without user data, such as group headings, get no menu.
    if (!item || !item->data(0, Qt::UserRole).isValid())
        return;
    // The row right-clicked becomes the input on show, so the menu acts on what is seen.
    ui->treeAlarmIn->setCurrentItem(item);
    ShowSchemeMenu(m_iExternalType, ui->treeAlarmIn->viewport()->mapToGlobal(point));
}
