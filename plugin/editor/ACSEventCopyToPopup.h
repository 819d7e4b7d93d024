#pragma once

#include <LXGui/LXCustomDialog.h>

#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>

#include <functional>

class QStandardItem;

namespace SKVRComponent {
class GroupTreeCtrl;
}
namespace SKVRModel {
class ACSGroupTreeModel;
}
namespace Ui {
class ACSEventCopyToPopup;
}

// The small dialog above the scheme editor's "Copy to" button: a checkable device
// tree of the doors of access-control devices (mode 1) or of their alarm inputs
// (mode 2). OK turns the checked channels of available devices into event source
// ids and hands them over with SignalCopyTo; the copy itself is the editor's.
// The source is not offered, OK waits for a ticked target, and a preview says
// what OK will do. The dialog deletes itself when it closes, whichever way.
class ACSEventCopyToPopup : public LXCustomDialog
{
    Q_OBJECT

public:
    enum Mode : int {
        ModeDoor = 1,
        ModeAlarmIn = 2,
    };

    ACSEventCopyToPopup(int iMode, QWidget* parent = nullptr);
    ~ACSEventCopyToPopup() override;

    int GetMode() const { return m_iMode; }
    // The door or input copied from: never offered as a target.
    void SetSource(const QString& strSource);
    QString Source() const { return m_strSource; }
    // What the copy would do for the ticked targets, shown before OK applies it.
    using PreviewFn = std::function<QString(const QList<QString>&)>;
    void SetPreview(PreviewFn preview);
    // The event source ids of the ticked targets, as OK would hand them over.
    QList<QString> TargetIds() const;
    SKVRComponent::GroupTreeCtrl* GetTree() const { return m_tree; }
    // The checked items the dialog keeps, in no particular order.
    QList<QStandardItem*> GetCheckedItems() const { return m_checked.values(); }

signals:
    void SignalCopyTo(QList<QString> listIds);

public slots:
    void OnOk();
    void OnCancel();
    void OnGroupTreeChkChanged(QModelIndex index, bool bChecked);

private:
    void ConfigureTree();
    void PlaceAboveParent();
    // Forgets items the model is about to drop (a device left the site).
    void ForgetRows(const QModelIndex& parent, int iFirst, int iLast);
    // The id the item stands for in this mode; empty when it stands for none.
    QString TargetIdOf(const QStandardItem* item) const;
    // OK only with a target ticked; the preview follows the ticks.
    void UpdateReview();

    Ui::ACSEventCopyToPopup* ui;
    int m_iMode;
    SKVRModel::ACSGroupTreeModel* m_model;
    SKVRComponent::GroupTreeCtrl* m_tree;
    QSet<QStandardItem*> m_checked;
    QString m_strSource;
    PreviewFn m_preview;
};
