#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QFrame>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class ACSEventNotifyEditor;
class QAbstractButton;
class QAlarmDefenceTimeEditor;
class QAlarmOutEditor;
class QTreeWidgetItem;

namespace SKVRComponent {
class GroupTreeCtrl;
}
namespace SKVRModel {
class ACSGroupTreeModel;
}
namespace Tamsic {
class ManagerRegistry;
}
namespace Ui {
class ACSEventSchemeEditor;
}

// The event configuration page. The operator picks a door or an access-control
// device in the device tree, an event group and type in the accordion, and edits
// that event's scheme on the right. Every scheme lives in the page's map, loaded
// once in Init; the sub-editors' state is written into the map whenever the
// selection moves, and Save writes the whole map to the scheme manager.
class ACSEventSchemeEditor : public QFrame
{
    Q_OBJECT

public:
    explicit ACSEventSchemeEditor(QWidget* parent = nullptr);
    ~ACSEventSchemeEditor() override;

    // Runs once; a second call does nothing.
    void Init(Tamsic::ManagerRegistry* registry);
    // Drops the registry reference; the plugin is tearing its UI down.
    void Uninit();

    bool IsInitialised() const { return m_initialised; }
    Tamsic::ManagerRegistry* Registry() const { return m_registry; }

    // Whether the schemes differ from what was last loaded or saved, the event on
    // screen included; records that looking at events added are no change.
    bool HasUnsavedChanges();
    // Save as the Save button does, notice included; true when the store took it.
    bool SaveSchemes();

    // What the page holds, for its tools and tests.
    const AlarmSchemeMap& Schemes() const { return m_schemes; }
    QString CurrentSource() const { return m_strCurrentSource; }
    int32_t CurrentType() const { return m_iCurrentType; }
    QString ExternalSource() const { return m_strExternalSource; }
    SKVRComponent::GroupTreeCtrl* DeviceTree() const { return m_deviceTree; }

public slots:
    void OnOptionBtnClicked();
    void OnTabBtnClicked();
    void OnGroupTreeFocusChanged();
    void OnTypeSelectionChanged(QString strName, int iType);
    void OnAlarmInChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void OnOpenStatusChanged(bool bOpen);
    void OnSave();
    void OnCopyTo();
    void OnCopyToImp(QList<QString> listTargets);
    void OnRemoveDevice(int64_t iDevUniqueId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static QString NotLoadedText();
    void CreateDeviceTree();
    void CreateSubEditors();
    void FillEventLists();
    void ConnectControls();
    void FitAlarmInColumns();

    void SetEventSource(const QString& strId, int iMode);
    void ShowTypePage(int iMode);
    void LoadAlarmInTree(const QString& strId);
    void RebuildOptionSeparators();
    void PlaceTabButtons();

    // The key of the scheme on screen, by the group bExternal names; false when
    // there is none (no source, no type, or a source that does not normalise).
    bool CurrentKey(bool bExternal, AlarmSchemeKey& key) const;
    void StoreCurrent();
    void LoadCurrent();
    void ShowRecord(const AlarmInfo& info);
    void RefreshMarks();
    void CopyImpl(const QString& strSource, const QList<QString>& listTargets,
                  const QList<int>& listTypes);

    std::unique_ptr<Ui::ACSEventSchemeEditor> ui;
    QAbstractButton* m_currentOptionButton = nullptr;
    ACSEventNotifyEditor* m_notifyEditor = nullptr;
    QAlarmDefenceTimeEditor* m_defenceTimeEditor = nullptr;
    QAlarmOutEditor* m_alarmOutEditor = nullptr;
    SKVRComponent::GroupTreeCtrl* m_deviceTree = nullptr;
    SKVRModel::ACSGroupTreeModel* m_deviceTreeModel = nullptr;
    QString m_strCurrentSource;
    int32_t m_iCurrentType = -1;
    QString m_strExternalSource;
    int32_t m_iExternalType = -1;
    AlarmSchemeMap m_schemes;
    // The map as last loaded or saved, to tell edits from what the store holds.
    AlarmSchemeMap m_savedSchemes;
    // False when the stored schemes could not be read: saving the map would then
    // overwrite schemes the page never saw, so Save is refused.
    bool m_schemesLoaded = false;
    bool m_initialised = false;
    Tamsic::ManagerRegistry* m_registry = nullptr;
};
