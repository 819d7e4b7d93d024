#pragma once

#include "schemes/model/AuditTable.h"

#include <AlarmScheme/SchemeAudit.h>

#include <QDialog>
#include <QVector>

#include <memory>

namespace Ui {
class SchemeHistoryDialog;
}

// The audit trail of the scheme store: who changed which scheme when, and what
// the change did, in words. Opened from the event page for the door, controller
// or alarm input on screen (History), or for the whole site (System > Audit
// Trail...). Filters by door or controller, event, operator and dates; exports
// what it shows as CSV.
class SchemeHistoryDialog : public QDialog
{
    Q_OBJECT

public:
    // The most entries one view reads: the newest are shown.
    static constexpr int MaxRows = 5000;

    // strScope: an event source id to start filtered to (a door, a controller or
    // an alarm input), or empty for the whole site.
    explicit SchemeHistoryDialog(const QString& strScope, QWidget* parent = nullptr);
    ~SchemeHistoryDialog() override;

    // Reads what the filters ask for from the store and shows it.
    void Refresh();
    // What the filters ask the store for.
    SchemeAuditQuery Query() const;
    const QVector<AuditTable::Row>& Rows() const { return m_rows; }
    // Writes the rows shown as CSV; false with the reason shown in the dialog.
    bool ExportCsv(const QString& strPath);

private:
    struct Scope
    {
        QString name;
        QStringList sources;
        QString prefix;
    };

    void FillScopes(const QString& strScope);
    void FillEvents();
    void FillOperators();
    void OnExport();

    std::unique_ptr<Ui::SchemeHistoryDialog> ui;
    QVector<Scope> m_scopes;
    QVector<AuditTable::Row> m_rows;
    bool m_bFilling = false;
};
