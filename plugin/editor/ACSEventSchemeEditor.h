#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/StoredSchemes.h>
#include <AlarmScheme/WeekTemplate.h>
#include "plugin/editor/SchemePageRules.h"

#include <QFrame>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <cstdint>
#include <memory>

class ACSEventCopyToPopup;
class ACSEventNotifyEditor;
class ChangedMarkDelegate;
class QAbstractButton;
class QFocusEvent;
class QKeyEvent;
class QAlarmDefenceTimeEditor;
class QAlarmOutEditor;
class QTimer;
class QTreeWidgetItem;

namespace SchemeDoc {
class SchemeDocument;
struct EditPlace;
}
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
// that event's scheme on the right. The page routes: every operator action
// becomes one step of its edit document (SchemeDoc::SchemeDocument), which holds
// the schemes, what the store held and the history; the editors show what the
// document holds. Save writes only what changed, and never over another
// client's change without asking.
class ACSEventSchemeEditor : public QFrame
{
    Q_OBJECT

public:
    // The tabs of the scheme, as edit places name them.
    enum Tab : int {
        TabNotify = 0,
        TabAlarmOut = 1,
        TabDefenceTime = 2,
    };
    // The part of a scheme one operator action changes.
    enum EditPart : int {
        PartArmed,
        PartNotify,
        PartOutputs,
        PartWeek,
    };

    explicit ACSEventSchemeEditor(QWidget* parent = nullptr);
    ~ACSEventSchemeEditor() override;

    // Runs once; a second call does nothing.
    void Init(Tamsic::ManagerRegistry* registry);
    // Drops the registry reference; the plugin is tearing its UI down.
    void Uninit();

    bool IsInitialised() const { return m_initialised; }
    Tamsic::ManagerRegistry* Registry() const { return m_registry; }

    // Whether some scheme differs from what the store held when the page last
    // read or wrote it; looking at events is no change, and neither is undoing
    // back to the saved state.
    bool HasUnsavedChanges();
    // What changed, for the main window's question: a few schemes by name, then
    // "and N more".
    QString UnsavedChangesSummary() const;
    // Save as the Save button does, notices and questions included; true when
    // nothing is left unsaved.
    bool SaveSchemes();

    // What the page holds, for its tools and tests.
    AlarmSchemeMap Schemes() const;
    SchemeDoc::SchemeDocument* Document() const { return m_document; }
    QString CurrentSource() const { return m_strCurrentSource; }
    int32_t CurrentType() const { return m_iCurrentType; }
    QString ExternalSource() const { return m_strExternalSource; }
    SKVRComponent::GroupTreeCtrl* DeviceTree() const { return m_deviceTree; }
    // Whether the device tree marks a node (a device, or a door channel) as
    // holding unsaved changes.
    bool IsNodeMarkedChanged(int64_t iNodeId, bool bDevice) const
    {
        return bDevice ? m_changedNodes.devices.contains(iNodeId) : m_changedNodes.doors.contains(iNodeId);
    }
    // Gives a template's week to the event on show, or of every selected door.
    bool ApplyTemplate(const WeekTemplate& weekTemplate);
    // The copy-to dialog while it is open.
    ACSEventCopyToPopup* CopyToPopup() const;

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
    void OnUndo();
    void OnRedo();
    void OnRevert();
    // Takes in what other clients saved since the page last looked.
    void OnCheckStore();
    // The audit trail of the door, controller or input on screen.
    void OnHistory();
    // The menu of an event row (copy and paste the whole scheme).
    void OnEventRowMenu(int iType, QPoint globalPos);
    void OnAlarmInMenu(const QPoint& point);
    // Several doors selected in the device tree are edited together.
    void OnTreeSelectionChanged();
    void OnTreeMenu(const QPoint& point);
    void OnTemplatesMenu(QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static QString NotLoadedText();
    void CreateDeviceTree();
    void CreateSubEditors();
    void CreateShortcuts();
    // Tab order, arrow keys, accessible names, the scheme clipboard (ACSEventSchemePageKeys.cpp).
    void SetupKeyboard();
    bool OnArrowKey(QObject* watched, const QKeyEvent* event);
    void TabToCheckedButton(QObject* watched, const QFocusEvent* event);
    // The key of event type iType of the source on show; false when there is none.
    bool KeyOfType(int iType, AlarmSchemeKey& key) const;
    void CopySchemeOfType(int iType);
    void PasteSchemeOnType(int iType);
    void ShowSchemeMenu(int iType, const QPoint& globalPos);
    void FillEventLists();
    void ConnectControls();
    void FitAlarmInColumns();
    void LoadStore();

    void SetEventSource(const QString& strId, int iMode);
    void ShowTypePage(int iMode);
    void LoadAlarmInTree(const QString& strId);
    void RebuildOptionSeparators();
    void PlaceTabButtons();

    // The key of the scheme on screen, by the group bExternal names; false when
    // there is none (no source, no type, or a source that does not normalise).
    bool CurrentKey(bool bExternal, AlarmSchemeKey& key) const;
    bool ShownKey(AlarmSchemeKey& key) const;
    void LoadCurrent();
    void ShowRecord(const AlarmInfo& info);
    // The "armed now" line under the week (ACSEventSchemePageArmedNow.cpp): the
    // scheme on screen with the site's holiday calendar, on the site's clock.
    void SetupArmedNow();
    void ReadHolidaySchedule();
    void UpdateArmedNow();
    void RefreshMarks();
    void UpdateControls();

    // Operator actions, each one step of the document.
    void OnNotifyEdited();
    void OnLinksEdited();
    void OnTimeEdited();
    void OnWeekEdited();
    void OnHolidayBarsEdited(const HolidayBars& bars, const QString& strText);
    // The holiday bars of the scheme on screen, as edited.
    void ShowHolidayBars();
    // Gives one part of shown to the scheme on screen, or to the chosen event of
    // every selected door, as one step (ACSEventSchemePageBulk.cpp).
    bool ApplyPart(EditPart part, const AlarmInfo& shown, const QString& strAction, int iTab,
                   const QString& strMergeId = QString());
    // The schemes an edit goes to: the one on screen, or one per selected door.
    QList<AlarmSchemeKey> TargetKeys() const;
    void SetupBulkSelection();
    // Names what is edited above the switch, and where selected doors differ.
    void UpdateHeader();
    void SaveWeekAsTemplate();
    SchemeDoc::EditPlace CurrentPlace(int iTab) const;
    QString StepText(const QString& strAction, const AlarmSchemeKey& key) const;
    void OnRecordsChanged(const QList<AlarmSchemeKey>& keys);
    // Brings the source, event and tab of an undone or redone step on screen.
    void ShowPlace(const SchemeDoc::EditPlace& place);
    bool SelectTreeNode(int64_t iNodeId, bool bChannel);

    // Saving (ACSEventSchemePageSave.cpp).
    bool ConfirmRemovedDevices();
    // Hears of other clients' saves: at once where the store tells, else by asking
    // every few seconds.
    void WatchStore();
    void OnStoreConnection(bool bConnected);
    // Takes in what others saved; the notice that says so (empty when nothing was).
    QString TakeInStoreChanges();
    // Reads the store again after a load that failed, when the page holds no edits.
    void RetryLoad();
    // The stored schemes with their holiday bars (none where the store keeps none).
    static bool ReadStoredSchemes(StoredSchemes* stored, SchemeHolidayPlans* plans);
    bool ResolveConflicts(const StoredSchemeMap& conflicts);
    void CopyImpl(const QString& strSource, const QList<QString>& listTargets,
                  const QList<int>& listTypes);
    QString CopyPreviewText(const QList<QString>& listTargets) const;
    QList<int> CopyTypes(int iMode) const;

    std::unique_ptr<Ui::ACSEventSchemeEditor> ui;
    SchemeDoc::SchemeDocument* m_document = nullptr;
    QAbstractButton* m_currentOptionButton = nullptr;
    ACSEventNotifyEditor* m_notifyEditor = nullptr;
    QAlarmDefenceTimeEditor* m_defenceTimeEditor = nullptr;
    QAlarmOutEditor* m_alarmOutEditor = nullptr;
    SKVRComponent::GroupTreeCtrl* m_deviceTree = nullptr;
    SKVRModel::ACSGroupTreeModel* m_deviceTreeModel = nullptr;
    ChangedMarkDelegate* m_treeMarks = nullptr;
    // The device tree's nodes that hold unsaved changes, as the marks show them.
    Tamsic::SchemePageRules::ChangedNodes m_changedNodes;
    QPointer<ACSEventCopyToPopup> m_copyToPopup;
    QTimer* m_storeCheck = nullptr;
    // What the "armed now" line needs besides the record, read again each tick.
    HolidayCalendar m_calendar;
    SchemeHolidayPlans m_holidayPlans;
    QTimeZone m_siteZone;
    QTimer* m_armedNowTick = nullptr;
    QString m_strCurrentSource;
    int32_t m_iCurrentType = -1;
    QString m_strExternalSource;
    int32_t m_iExternalType = -1;
    // Devices that left the site while the page ran: their schemes' removal is
    // confirmed before a save writes it.
    QSet<int64_t> m_removedDevices;
    // The doors selected in the device tree, as event source ids, in order.
    QStringList m_bulkDoors;
    // False when the stored schemes could not be read: a save could then write
    // over schemes the page never saw, so Save is refused.
    bool m_schemesLoaded = false;
    // The editors are being loaded from the document: what they report is no edit.
    bool m_bShowing = false;
    // An editor's own action is being applied: the editors already show it.
    bool m_bApplyingOwnEdit = false;
    bool m_bSaving = false;
    bool m_initialised = false;
    Tamsic::ManagerRegistry* m_registry = nullptr;
};
