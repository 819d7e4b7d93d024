#pragma once

#include <AlarmScheme/StoredSchemes.h>

#include <QDialog>

#include <memory>

namespace Ui {
class SchemeConflictDialog;
}

// Asked when a save finds schemes that someone else changed in the store since
// the page read them: it lists each (door or input, event, what this page holds,
// what is stored now) and lets the operator keep this page's versions, take the
// stored ones, or cancel. Cancel and Escape write nothing.
class SchemeConflictDialog : public QDialog
{
    Q_OBJECT

public:
    enum Answer : int {
        Cancel = QDialog::Rejected,
        KeepMine = 2,
        TakeStored = 3,
    };

    // mine: the page's record of each conflicting key (null: none); stored: the store's.
    SchemeConflictDialog(const QMap<AlarmSchemeKey, SchemeRecord>& mine, const StoredSchemeMap& stored,
                         QWidget* parent = nullptr);
    ~SchemeConflictDialog() override;

private:
    std::unique_ptr<Ui::SchemeConflictDialog> ui;
};
