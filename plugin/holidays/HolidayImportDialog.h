#pragma once

#include "schemes/schedule/IcsImport.h"

#include <QDialog>

#include <memory>

namespace Ui {
class HolidayImportDialog;
}

namespace Tamsic {

// What an import would do, before it does it: the holidays it adds to the
// group, those already there and the events it leaves out (with why). OK adds;
// Cancel adds nothing. OK is off when there is nothing to add.
class HolidayImportDialog : public QDialog
{
    Q_OBJECT

public:
    HolidayImportDialog(const QString& strGroup, bool bNewGroup, const Schedule::ImportPreview& preview,
                        const QList<Schedule::IcsSkipped>& skipped, QWidget* parent = nullptr);
    ~HolidayImportDialog() override;

    QString Summary() const;
    int RowCount() const;
    bool CanAdd() const;

private:
    void AddRow(const QString& what, const QString& name, const QString& dates);

    std::unique_ptr<Ui::HolidayImportDialog> ui;
};

}  // namespace Tamsic
