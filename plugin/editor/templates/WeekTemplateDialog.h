#pragma once

#include <AlarmScheme/WeekTemplate.h>

#include <QDialog>
#include <QList>

#include <memory>

class IWeekTemplateStore;

namespace Ui {
class WeekTemplateDialog;
}

// The week templates kept in the store, to rename and delete. Each change is
// written at once; none touches a scheme (applying copies a week, so schemes
// keep theirs), which the dialog says.
class WeekTemplateDialog : public QDialog
{
    Q_OBJECT

public:
    WeekTemplateDialog(IWeekTemplateStore* store, QWidget* parent = nullptr);
    ~WeekTemplateDialog() override;

public slots:
    void OnRename();
    void OnDelete();

private:
    void Reload();
    void ShowSelected();
    const WeekTemplate* Selected() const;

    std::unique_ptr<Ui::WeekTemplateDialog> ui;
    IWeekTemplateStore* m_store;
    QList<WeekTemplate> m_templates;
};
