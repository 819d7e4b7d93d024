#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QHash>
#include <QMap>
#include <QModelIndex>
#include <QString>
#include <QWidget>

class QIntValidator;
class QStandardItem;

namespace SKVRComponent {
class GroupTreeCtrl;
}
namespace SKVRLogic {
class IDeviceManager;
}
namespace SKVRModel {
class GroupTreeModel;
}
namespace Ui {
class QAlarmOutEditor;
}

// The alarm outputs an event switches on: outputs are picked by check box in the
// device tree, and the selected output shows whether it opens automatically and
// for how many seconds. The editor works on its own copy of the links, keyed by
// node id; the scheme editor loads it with SetAlarmOut and reads it back with
// GetAlarmOut. Only the operator's actions change the copy: setting the widgets
// while loading or refreshing never writes into a link.
class QAlarmOutEditor : public QWidget
{
    Q_OBJECT

public:
    explicit QAlarmOutEditor(QWidget* parent = nullptr);
    ~QAlarmOutEditor() override;

    // Replaces the working copy (a later link with the same id wins) and shows it.
    void SetAlarmOut(const QList<AlarmOutLink>& listLinks);
    // The working copy in ascending id order, without links whose channel is no
    // longer an alarm output of the site. Returns 0.
    int GetAlarmOut(QList<AlarmOutLink>& listLinks) const;

    SKVRComponent::GroupTreeCtrl* GetTree() const { return m_tree; }
    // Node id of the output whose settings are shown; empty when none.
    QString GetCurrentId() const { return m_strCurrentId; }

signals:
    // The operator ticked or cleared outputs, or switched auto-open.
    void SignalLinksEdited();
    // The operator typed a valid duration; one call per key press.
    void SignalTimeEdited();

public slots:
    void OnGroupTreeChkChanged(QModelIndex iIndex, bool bCheck);
    void OnGroupTreeClicked(QModelIndex index, int iNodeKind);
    void OnSearchChanged();
    void OnToolBtnClicked();
    void OnTimeEdited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConfigureTree();
    // Disables the panel and shows an empty setting, without touching any link.
    void ClearPanel();
    // Shows a link's setting in the panel.
    void ShowLink(const AlarmOutLink& link);
    bool IsUsable(const QStandardItem* item) const;
    // Frames the duration red while its text is no duration the output takes.
    void ShowTimeRefused(bool bRefused, int iKept);
    // Takes back the tick of an output that cannot be linked now, and says why.
    void RefuseTick(QStandardItem* item);
    // Gives the tree items of these link ids the state of their links, and the
    // panel the selected output's link.
    void ShowLinksOf(const QList<QString>& ids);
    // The tree's alarm output of a link id; null when the site has none. The index
    // is built on first need and dropped whenever the tree's rows change.
    QStandardItem* OutputItem(const QString& strId);

    Ui::QAlarmOutEditor* ui;
    SKVRLogic::IDeviceManager* m_manager;
    SKVRModel::GroupTreeModel* m_model;
    SKVRComponent::GroupTreeCtrl* m_tree;
    QIntValidator* m_validator;
    QMap<QString, AlarmOutLink> m_links;
    QString m_strCurrentId;
    QHash<QString, QStandardItem*> m_outputItems;
    bool m_bOutputItemsBuilt = false;
};
