/*
 * Lists the store's week templates and lets the operator rename or delete the selected one. Each
 * change goes straight to the store and is followed by Reload, which reads the whole list again,
 * so the list shows what the store holds, not an edited copy. ShowSelected keeps the week summary
 * and both buttons in step with the current row.
 */
#include "plugin/editor/templates/WeekTemplateDialog.h"

#include "plugin/editor/templates/WeekTemplateNames.h"
#include "schemes/model/SchemeSummary.h"
#include "ui_WeekTemplateDialog.h"

#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <Ostrel/IWeekTemplateStore.h>

WeekTemplateDialog::WeekTemplateDialog(IWeekTemplateStore* store, QWidget* parent)
    : QDialog(parent), ui(new Ui::WeekTemplateDialog), m_store(store)
{
    ui->setupUi(this);
    connect(ui->btnRename, &QPushButton::clicked, this, &WeekTemplateDialog::OnRename);
    connect(ui->btnDelete, &QPushButton::clicked, this, &WeekTemplateDialog::OnDelete);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->lstTemplates, &QListWidget::currentRowChanged, this, &WeekTemplateDialog::ShowSelected);
    Reload();
}

WeekTemplateDialog::~WeekTemplateDialog() = default;

void WeekTemplateDialog::Reload()
{
    // Keeps the row the operator was on, clamped to the new last row; e.g. deleting row 2 of 3
    // leaves 2 templates and selects row 1.
    const int row = ui->lstTemplates->currentRow();
    m_templates.clear();
    if (m_store)
        m_store->LoadWeekTemplates(&m_templates);
    ui->lstTemplates->clear();
    for (const WeekTemplate& weekTemplate : qAsConst(m_templates))
        ui->lstTemplates->addItem(weekTemplate.name);
    ui->lstTemplates->setCurrentRow(qBound(0, row, m_templates.size() - 1));
    // Updates the summary and buttons for whatever row is now current.
    ShowSelected();
}

const WeekTemplate* WeekTemplateDialog::Selected() const
{
    const int row = ui->lstTemplates->currentRow();
    // Null when no row is current, e.g. when the list is empty.
    return row >= 0 && row < m_templates.size() ? &m_templates.at(row) : nullptr;
}

void WeekTemplateDialog::ShowSelected()
{
    const WeekTemplate* selected = Selected();
    ui->lblWeek->setText(selected ? SchemeSummary::EveryDayText(selected->week) : QString());
    ui->btnRename->setEnabled(selected);
    ui->btnDelete->setEnabled(selected);
}

void WeekTemplateDialog::OnRename()
{
    const WeekTemplate* selected = Selected();
    if (!selected)
        return;
    // Works on a copy that keeps the template's id, so a cancelled prompt leaves the shown list
    // untouched.
    WeekTemplate renamed = *selected;
    if (!Tamsic::WeekTemplateNames::Ask(this, tr("Rename template"), renamed.name, renamed.name))
        return;
    int64_t id = 0;
    const int iResult = m_store->SaveWeekTemplate(renamed, &id);
    // A taken name and any other nonzero result each raise a notice; the list is reloaded either
    // way.
    if (iResult == IWeekTemplateStore::WeekTemplateNameTaken)
        LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
            tr("Another template is called \"%1\".").arg(renamed.name.trimmed()));
    else if (iResult != 0)
        LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
            tr("The template could not be renamed."));
    Reload();
}

void WeekTemplateDialog::OnDelete()
{
    const WeekTemplate* selected = Selected();
    if (!selected)
        return;
    const int iAnswer = LXMessageBox::ShowInformation(
        this, tr("Delete template"),
        tr("Delete the template \"%1\"? Schemes that were given its week keep it.").arg(selected->name),
        LXMessageBox::Ok | LXMessageBox::No);
    // Only Ok deletes; No or closing the box keeps the template.
    if (iAnswer != LXMessageBox::Ok)
        return;
    if (m_store->DeleteWeekTemplate(selected->id) != 0)
        LXSingleton<LXMessageNotify>::Instance().AddTextNotification(
            tr("The template could not be deleted."));
    Reload();
}
