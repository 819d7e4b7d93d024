// The event scheme page on the editor site, driven as the operator drives it:
// clicks in the device tree, the group buttons, the event rows, the switches and
// the copy-to dialog; Save through the real scheme manager into a real SQLite
// file. Real widgets on the offscreen platform, the real site device manager and
// expansion service.

#include "plugin/editor/ACSEventSchemeEditor.h"
#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/editor/QAlarmListItem.h"
#include "plugin/editor/defence_time/QAlarmDayEditor.h"
#include "schemes/document/SchemeDocument.h"
#include "tests/support/DayBarDriver.h"
#include "plugin/editor/SchemePageRules.h"
#include "schemes/document/SchemeEdits.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "tests/support/DeviceTreeDriver.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/SchemePageDriver.h"
#include "tests/support/SiteFixture.h"

#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSwitchButton.h>
#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QCommon.h>
#include <Ostrel/QRecoverSubWndBase.h>
#include <Ostrel/QSystem.h>
#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/GroupTreeModel.h>
#include "suite/Ostrel/SqliteAlarmSchemeStore.h"
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QLayout>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace kovara::test;

namespace {

// Sources as the page reports them through CurrentSource and ExternalSource and as the first half
// of every scheme key; the tests compare them verbatim, so they must match the page's own form
// exactly. The last two are alarm inputs, which the page reports as its external source.
const QString kMainEntrance = QStringLiteral("11$1$0$1101");
const QString kSideDoor = QStringLiteral("11$1$0$1102");
const QString kLoadingDock = QStringLiteral("12$1$0$1201");
const QString kLobbyInput = QStringLiteral("11$3$1$12");
const QString kDockInput = QStringLiteral("12$3$1$1202");

// Compared whole against the shown notices, so any change of wording in the page breaks the
// success checks.
const QString kSaved = QStringLiteral("Event schemes saved.");
// The start of the notice of a failed save; the reason follows in words.
const QString kNotSaved = QStringLiteral("The event schemes could not be saved");

// The editor site without the Lobby Controller: loading it removes device 11.
QByteArray SiteWithoutLobby()
{
    // Parses the editor site, drops every device whose id is 11 and serialises the result for
    // WriteSite followed by a load or Reload.
    QJsonObject site = QJsonDocument::fromJson(EditorSite()).object();
    QJsonArray devices = site.value(QStringLiteral("devices")).toArray();
    // After removeAt the index steps back, so the element that slides into slot i is tested too;
    // without it, a second adjacent device with id 11 would survive.
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).toObject().value(QStringLiteral("id")).toInt() == 11)
            devices.removeAt(i--);
    // QJsonArray and QJsonObject are values, so the edited array has to be put back into the
    // object, or the returned site would be unchanged.
    site.insert(QStringLiteral("devices"), devices);
    return QJsonDocument(site).toJson();
}

// The editor site with the Lobby Controller, its Main Entrance and its Lobby Input
// renamed.
QByteArray SiteWithLobbyNames(const QString& strController, const QString& strDoor,
                              const QString& strInput)
{
    // Relies on the Lobby Controller being the first device of the editor site, since only
    // devices.at(0) is renamed.
    QJsonObject site = QJsonDocument::fromJson(EditorSite()).object();
    QJsonArray devices = site.value(QStringLiteral("devices")).toArray();
    QJsonObject lobby = devices.at(0).toObject();
    lobby.insert(QStringLiteral("name"), strController);
    QJsonArray channels = lobby.value(QStringLiteral("channels")).toArray();
    for (int i = 0; i < channels.size(); ++i) {
        QJsonObject channel = channels.at(i).toObject();
        const int id = channel.value(QStringLiteral("id")).toInt();
        // Channel 1101 takes the door name and channel 12 the input name; every other channel is
        // written back unchanged.
        if (id == 1101 || id == 12)
            channel.insert(QStringLiteral("name"), id == 1101 ? strDoor : strInput);
        channels.replace(i, channel);
    }
    // The edited copies are written back from the inside out (channels into the controller, the
    // controller into the list, the list into the site), because each level was taken out as a
    // copy.
    lobby.insert(QStringLiteral("channels"), channels);
    devices.replace(0, lobby);
    site.insert(QStringLiteral("devices"), devices);
    return QJsonDocument(site).toJson();
}

// "armed", "default" or "absent": what the map holds under key.
QString StateOf(const AlarmSchemeMap& map, const AlarmSchemeKey& key)
{
    // The order of the checks matters: a missing key is "absent" before anything is read, a record
    // that IsAlarmInfoDefault accepts is "default" whatever its open flag, and only then does
    // bOpen pick "armed"; a record that is neither default nor open yields a fourth answer,
    // "changed".
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return QStringLiteral("absent");
    if (AlarmSchemeCommon::IsAlarmInfoDefault(&found.value()))
        return QStringLiteral("default");
    return found->bOpen ? QStringLiteral("armed") : QStringLiteral("changed");
}

// "source|type" to a key.
AlarmSchemeKey KeyOf(const QString& strKey)
{
    // Splits on the one '|' in the strings the data rows build, so "X|10" becomes the pair (X,
    // 10); the source strings use '$' and never '|', so the split is unambiguous.
    const QStringList parts = strKey.split(QLatin1Char('|'));
    return qMakePair(parts.at(0), parts.at(1).toInt());
}

// Delivers pending deleteLater events at once, so a popup closed with OK or a page just reset is
// really gone before the next findChild or before the scheme manager is released.
void FlushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Each test slot runs between init and cleanup, so it gets a freshly loaded site, an empty store
// file and a new page. The members are destroyed in reverse order, which tears down the page
// before the expansion service and the expansion service before the device manager it points to.
class tst_ACSEventSchemeEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void form_data();
    void form();
    void tabButtonsOverlap_data();
    void tabButtonsOverlap();
    void tabGeometryArithmetic();

    void resolvesEventSources_data();
    void resolvesEventSources();
    void noEventSource_data();
    void noEventSource();
    void sameDoorTwiceDoesNotReload_data();
    void sameDoorTwiceDoesNotReload();
    void switchingTypesStoresTheFirst_data();
    void switchingTypesStoresTheFirst();
    void groupSwitchStoresUnderThePreviousKey_data();
    void groupSwitchStoresUnderThePreviousKey();
    void deviceScopedTypeSharedByEveryDoor();
    void marksShowArmedEvents();
    void armedNowLineFollowsTheSchemeAndTheCalendar();
    void holidayBarIsAddedStrokedUndoneAndSaved();

    void copyTo_data();
    void copyTo();
    void viewingAddsADefaultThatSaveLeavesOut();
    void deviceRemovalLeavesNoRecord_data();
    void deviceRemovalLeavesNoRecord();
    void failedSaveIsShownAndCanBeRetried();
    void unreadableStoreIsNeverOverwritten();
    void knowsItsUnsavedChanges_data();
    void knowsItsUnsavedChanges();
    void answersTheRecoverQuery_data();
    void answersTheRecoverQuery();

    void nonAsciiNamesShowIntact_data();
    void nonAsciiNamesShowIntact();

private:
    // The tests rely on the page's store being this file under the data directory that
    // initTestCase names in KOVARA_DATA_DIR, so that Stored reads what Save wrote.
    QString DbPath() const { return m_dir.filePath(QStringLiteral("data/AlarmScheme.db")); }
    QAbstractButton* Button(const QString& name) const { return m_driver.Button(name); }
    // Whether the scheme part of the page (switch, tabs, editors) takes edits.
    bool SettingsEditable() const
    {
        // Both the header with the switch and the tab area must be enabled; one of them alone does
        // not count as editable.
        return m_page->findChild<QWidget*>(QStringLiteral("wndSetingsHeader"))->isEnabled() &&
               m_page->findChild<QWidget*>(QStringLiteral("wndSubSetting"))->isEnabled();
    }
    // These forward to the driver; Show and Arm take "name:type" strings such as "Main
    // Entrance:10", naming a tree item and an event type.
    LXSwitchButton* OpenSwitch() const { return m_driver.OpenSwitch(); }
    LXSwitchButton* SoundSwitch() const { return m_driver.SoundSwitch(); }
    QTreeWidget* AlarmInTree() const { return m_driver.AlarmInTree(); }
    QAlarmListItem* Row(int iType) const { return m_driver.Row(iType); }
    bool ClickTree(const QString& name) const { return m_driver.ClickTree(name); }
    bool PickAlarmIn(const QString& name) const { return m_driver.PickAlarmIn(name); }
    bool Show(const QString& eventAt) const { return m_driver.Show(eventAt); }
    bool Arm(const QString& eventAt) const { return m_driver.Arm(eventAt); }
    // Reads the file with its own parser, so it reflects what was committed to disk and not the
    // page's in-memory map.
    AlarmSchemeMap Stored() const;
    // The page closed with its scheme manager, so that the next one reads the store
    // afresh; and a new page started and shown on it.
    void ClosePage();
    bool OpenPage();

    // The temporary directory lives for the whole run and holds both the site file and the store.
    QTemporaryDir m_dir;
    SKVRLogic::SiteDeviceManager m_manager;
    std::unique_ptr<SKVRModel::ACSTreeExpandService> m_expand;
    std::unique_ptr<ACSEventSchemeEditor> m_page;
    SchemePageDriver m_driver;
};

// The environment variable has to be set before any page or store is created, because it decides
// where the store file goes.
void tst_ACSEventSchemeEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("KOVARA_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    // The page reaches the device manager and the tree expansion service through the LogicServices
    // singleton, so both are registered here once for every test.
    m_expand = std::make_unique<SKVRModel::ACSTreeExpandService>(&m_manager);
    Tamsic::LogicServices::Instance().deviceManager = &m_manager;
    Tamsic::LogicServices::Instance().acsTreeExpand = m_expand.get();
}

void tst_ACSEventSchemeEditor::init()
{
    // Releasing the manager first drops any store still open from the previous test before its
    // file is deleted.
    AlarmSchemeManager::ReleaseInstance();
    // Removing the file makes every test start with no stored schemes.
    QFile::remove(DbPath());
    QVERIFY(WriteSite(m_dir.filePath("site.json"), EditorSite()));
    QVERIFY(m_manager.Load(m_dir.filePath("site.json")));
    // Mode 1 is the ordinary mode; the recover-query test switches modes and always returns to
    // this one.
    QSystem::GetInstance()->SetMode(1);
    QVERIFY(OpenPage());
    // Cleared after the page opens, so any notices from opening are dropped and each test sees
    // only its own.
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
}

void tst_ACSEventSchemeEditor::cleanup()
{
    ClosePage();
}

void tst_ACSEventSchemeEditor::ClosePage()
{
    // Order matters: the page goes first, its deferred deletions are delivered, and only then is
    // the manager released, so nothing on the page still uses it.
    m_page.reset();
    FlushDeletes();
    AlarmSchemeManager::ReleaseInstance();
}

bool tst_ACSEventSchemeEditor::OpenPage()
{
    // The driver is pointed at the new page before Init, so every later helper call reaches this
    // page and not a deleted one.
    m_page = std::make_unique<ACSEventSchemeEditor>();
    m_driver.SetPage(m_page.get());
    m_page->Init(nullptr);
    m_page->show();
    // Waiting for exposure gives the widgets their real geometry, which the layout and
    // column-width checks depend on.
    return QTest::qWaitForWindowExposed(m_page.get());
}

AlarmSchemeMap tst_ACSEventSchemeEditor::Stored() const
{
    AlarmSchemeDatabaseParser reader(DbPath());
    AlarmSchemeMap map;
    reader.LoadAlarmSchemes(&map);
    return map;
}

// --- The form ----------------------------------------------------------------------

void tst_ACSEventSchemeEditor::form_data()
{
    // Each row names a widget by object name, the exact class it must have and its minimum and
    // maximum size; a dimension with equal minimum and maximum is fixed.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");

    // QWIDGETSIZE_MAX as a maximum means the widget may grow freely in that direction.
    const int kMax = QWIDGETSIZE_MAX;
    QTest::newRow("device tree") << "wndDevTree" << "QWidget" << QSize(200, 0) << QSize(200, kMax);
    QTest::newRow("options") << "wndOption" << "QWidget" << QSize(200, 0) << QSize(200, kMax);
    for (const char* button : {"btnAlarm", "btnAbnormal", "btnNormal", "btnExternalAlarm"})
        QTest::newRow(button) << button << "QPushButton" << QSize(0, 40) << QSize(kMax, 40);
    QTest::newRow("settings header") << "wndSetingsHeader" << "QWidget" << QSize(0, 40)
                                     << QSize(kMax, 40);
    QTest::newRow("open switch") << "btnOpenStatus" << "LXSwitchButton" << QSize(36, 0)
                                 << QSize(36, kMax);
    QTest::newRow("tab container") << "wndTabContainer" << "QWidget" << QSize(0, 38)
                                   << QSize(kMax, 38);
    for (const char* button : {"btnNotify", "btnAlarmOut", "btnDefTime"})
        QTest::newRow(button) << button << "QPushButton" << QSize(120, 0) << QSize(120, kMax);
    QTest::newRow("copy to") << "btnCopyTo" << "LXPushButton" << QSize(70, 24) << QSize(kMax, 24);
    QTest::newRow("save") << "btnSave" << "LXImpPushButton" << QSize(70, 24) << QSize(70, 24);
}

void tst_ACSEventSchemeEditor::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);

    // These checks do not depend on the row and repeat in every row.
    QCOMPARE(m_page->objectName(), QStringLiteral("ACSEventSchemeEditor"));
    QCOMPARE(m_page->size(), QSize(1061, 820));
    auto* widget = m_page->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);

    // Before any source is chosen, nothing can be edited.
    QVERIFY(!m_page->findChild<QWidget*>(QStringLiteral("wndOption"))->isEnabled());
    QVERIFY(!SettingsEditable());
}

void tst_ACSEventSchemeEditor::tabButtonsOverlap_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("editor");

    // Each tab, once clicked, must leave exactly its own editor visible.
    QTest::newRow("notify") << "btnNotify" << "ACSEventNotifyEditor";
    QTest::newRow("alarm out") << "btnAlarmOut" << "QAlarmOutEditor";
    QTest::newRow("defence time") << "btnDefTime" << "QAlarmDefenceTimeEditor";
}

void tst_ACSEventSchemeEditor::tabButtonsOverlap()
{
    QFETCH(QString, tab);
    QFETCH(QString, editor);

    // A door event is shown first, because the tabs take clicks only once a source is chosen.
    QVERIFY(Show(QStringLiteral("Main Entrance:10")));
    QTest::mouseClick(Button(tab), Qt::LeftButton);
    // Each tab is 120 wide but placed 106 apart, so neighbours overlap by 14 px; y 15 plus height
    // 23 puts every bottom edge at 38, the container's fixed height.
    QCOMPARE(Button("btnNotify")->geometry(), QRect(0, 15, 120, 23));
    QCOMPARE(Button("btnAlarmOut")->geometry(), QRect(106, 15, 120, 23));
    QCOMPARE(Button("btnDefTime")->geometry(), QRect(212, 15, 120, 23));
    // The checked tab lies on top of its neighbours.
    const QObjectList stack = Button(tab)->parentWidget()->children();
    QCOMPARE(stack.last()->objectName(), tab);

    QWidget* sub = m_page->findChild<QWidget*>(QStringLiteral("wndSubSetting"));
    QStringList shown;
    // Only direct children of the tab area are counted, so an editor's inner widgets do not add
    // entries.
    for (QWidget* child : sub->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown << QString::fromLatin1(child->metaObject()->className());
    QCOMPARE(shown, QStringList{editor});
}

void tst_ACSEventSchemeEditor::tabGeometryArithmetic()
{
    using Tamsic::SchemePageRules::TabButtonGeometries;
    // No sizes give no rectangles. Bottom alignment in a 38 px container gives y = 38 - 23 = 15
    // and 38 - 30 = 8, and the second x is 0 + 120 - 14 = 106, the same 14 px overlap the live
    // tabs show.
    QCOMPARE(TabButtonGeometries({}, 38), QVector<QRect>());
    QCOMPARE(TabButtonGeometries({QSize(120, 23), QSize(100, 30)}, 38),
             (QVector<QRect>{QRect(0, 15, 120, 23), QRect(106, 8, 100, 30)}));
}

// --- Choosing the source --------------------------------------------------------------

void tst_ACSEventSchemeEditor::resolvesEventSources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("inputs");

    // A door offers the alarm, abnormal and normal groups; a controller offers only the external
    // alarm group.
    const QStringList doorGroups{"btnAlarm", "btnAbnormal", "btnNormal"};
    QTest::newRow("a door") << "Main Entrance" << kMainEntrance << doorGroups
                            << QStringList{"Lobby Controller", "Lobby Input"};
    QTest::newRow("a door of another controller")
        << "Loading Dock" << kLoadingDock << doorGroups
        << QStringList{"Warehouse Controller", "Dock Input"};
    QTest::newRow("a controller") << "Warehouse Controller" << QStringLiteral("12$1$1$0")
                                  << QStringList{"btnExternalAlarm"}
                                  << QStringList{"Warehouse Controller", "Dock Input"};
}

void tst_ACSEventSchemeEditor::resolvesEventSources()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, inputs);

    // After a source is picked, the first visible group is the checked one and both panes take
    // edits.
    QVERIFY(ClickTree(name));
    QCOMPARE(m_page->CurrentSource(), source);
    QStringList shownGroups;
    for (const char* button : {"btnAlarm", "btnAbnormal", "btnNormal", "btnExternalAlarm"})
        if (Button(button)->isVisible())
            shownGroups << button;
    QCOMPARE(shownGroups, groups);
    QVERIFY(Button(groups.first())->isChecked());
    QVERIFY(m_page->findChild<QWidget*>(QStringLiteral("wndOption"))->isEnabled());
    QVERIFY(SettingsEditable());

    QStringList shownInputs;
    // The iterator walks every item depth first, so the controller row comes before its inputs.
    for (QTreeWidgetItemIterator it(AlarmInTree()); *it; ++it)
        shownInputs << (*it)->text(0);
    QCOMPARE(shownInputs, inputs);
    // The widths are checked only while the tree is on screen, because a hidden tree has no
    // laid-out viewport.
    if (AlarmInTree()->isVisible()) {
        // The mark column keeps its width; the names take the rest of the viewport.
        QCOMPARE(AlarmInTree()->columnWidth(1), Tamsic::SchemePageRules::AlarmInMarkColumnWidth);
        // The name column gets the viewport width minus 28 px.
        QCOMPARE(AlarmInTree()->columnWidth(0), AlarmInTree()->viewport()->width() - 28);
    }
    // The accordion opens the checked group's list right under its button.
    QLayout* grid = m_page->findChild<QWidget*>(QStringLiteral("wndOption"))->layout();
    const int iButtonIndex = grid->indexOf(Button(groups.first()));
    QCOMPARE(grid->itemAt(iButtonIndex + 1)->widget()->objectName(), QStringLiteral("wndContainer"));
}

void tst_ACSEventSchemeEditor::noEventSource_data()
{
    QTest::addColumn<QString>("name");
    // 0 leaves the item as the site has it; any other value is written over the item's node id.
    QTest::addColumn<qint64>("retargetTo");  // 0: the item as the site has it

    QTest::newRow("a door of an offline controller") << "Annex Door" << qint64(0);
    QTest::newRow("an offline controller") << "Annex Controller" << qint64(0);
    // The item names a channel that is an alarm input, not a door.
    QTest::newRow("a channel that is not a door") << "Loading Dock" << qint64(1202);
    QTest::newRow("a channel the site no longer has") << "Loading Dock" << qint64(999);
}

void tst_ACSEventSchemeEditor::noEventSource()
{
    QFETCH(QString, name);
    QFETCH(qint64, retargetTo);

    QVERIFY(Show(QStringLiteral("Main Entrance:10")));
    // Retargeting changes only the tree item's node id, so the site stays the same while the item
    // points at channel 1202 (an alarm input) or 999 (a channel the site lacks).
    if (retargetTo != 0) {
        const QList<QStandardItem*> items = m_page->DeviceTree()->GetModel()->findItems(
            name, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        items.first()->setData(retargetTo, SKVRModel::RoleNodeId);
    }
    // The keys are taken before the click to prove that choosing something with no event source
    // stores nothing and adds no record.
    const QList<AlarmSchemeKey> keysBefore = m_page->Schemes().keys();
    QVERIFY(ClickTree(name));

    // The page clears its state entirely: empty sources, type -1, everything disabled and the open
    // switch off.
    QCOMPARE(m_page->CurrentSource(), QString());
    QCOMPARE(m_page->CurrentType(), -1);
    QCOMPARE(m_page->ExternalSource(), QString());
    QVERIFY(!m_page->findChild<QWidget*>(QStringLiteral("wndOption"))->isEnabled());
    QVERIFY(!SettingsEditable());
    QVERIFY(!OpenSwitch()->isToggled());
    QCOMPARE(m_page->Schemes().keys(), keysBefore);
}

// --- Storing and loading the scheme on screen -------------------------------------------

void tst_ACSEventSchemeEditor::sameDoorTwiceDoesNotReload_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("type");

    // Each row pairs a group with one of its event types, so the test can check that the group and
    // the type both survive.
    QTest::newRow("alarm events") << "btnAlarm" << int(AlarmSchemeCommon::EventDoorHeldOpen);
    QTest::newRow("abnormal events") << "btnAbnormal" << int(AlarmSchemeCommon::EventLockFault);
}

void tst_ACSEventSchemeEditor::sameDoorTwiceDoesNotReload()
{
    QFETCH(QString, group);
    QFETCH(int, type);

    QVERIFY(Show(QStringLiteral("Main Entrance:%1").arg(type)));
    // An unsaved edit, which a reload would lose or hide.
    QTest::mouseClick(SoundSwitch(), Qt::LeftButton);
    QVERIFY(ClickTree(QStringLiteral("Main Entrance")));

    // A reload would have shown the first group again.
    QVERIFY(Button(group)->isChecked());
    QCOMPARE(m_page->CurrentType(), type);
    QVERIFY(SoundSwitch()->isToggled());
    // The sound flag already sits in the page's map under the door and type, not only on the
    // switch.
    QVERIFY(m_page->Schemes().value(qMakePair(kMainEntrance, type)).bOpenSound);
}

void tst_ACSEventSchemeEditor::switchingTypesStoresTheFirst_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    // Each row takes two event types from the same group, so moving between them uses only row
    // clicks.
    QTest::newRow("alarm events") << int(AlarmSchemeCommon::EventForcedDoorOpen)
                                  << int(AlarmSchemeCommon::EventDuressCard);
    QTest::newRow("abnormal events") << int(AlarmSchemeCommon::EventReaderOffline)
                                     << int(AlarmSchemeCommon::EventInvalidCard);
    QTest::newRow("normal events") << int(AlarmSchemeCommon::EventValidCard)
                                   << int(AlarmSchemeCommon::EventExitButton);
}

void tst_ACSEventSchemeEditor::switchingTypesStoresTheFirst()
{
    QFETCH(int, first);
    QFETCH(int, second);

    QVERIFY(Arm(QStringLiteral("Main Entrance:%1").arg(first)));
    QTest::mouseClick(SoundSwitch(), Qt::LeftButton);
    // Clicking another row stores the editors under the first type before loading the second.
    Row(second)->click();

    const AlarmInfo stored = m_page->Schemes().value(qMakePair(kMainEntrance, first));
    QVERIFY(stored.bOpen);
    QVERIFY(stored.bOpenSound);
    // The second type holds a plain default record, so viewing it carried no state over from the
    // first.
    QCOMPARE(m_page->Schemes().value(qMakePair(kMainEntrance, second)), AlarmInfo());
    QVERIFY(!OpenSwitch()->isToggled());
    QVERIFY(!SoundSwitch()->isToggled());
    QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("lblSettingType"))->text(),
             QCommon::GetAlarmNameByType(second));

    // Going back reloads the stored record into both switches.
    Row(first)->click();
    QVERIFY(OpenSwitch()->isToggled());
    QVERIFY(SoundSwitch()->isToggled());
}

void tst_ACSEventSchemeEditor::groupSwitchStoresUnderThePreviousKey_data()
{
    QTest::addColumn<QString>("from");
    // A value starting with "btn" is clicked as a group button; anything else is shown as an
    // event.
    QTest::addColumn<QString>("to");  // a group button, or an event to show
    QTest::addColumn<QString>("fromKey");
    QTest::addColumn<QString>("toKey");

    QTest::newRow("alarm to abnormal") << "Main Entrance:10" << "btnAbnormal"
                                       << kMainEntrance + "|10" << kMainEntrance + "|30";
    QTest::newRow("normal to alarm") << "Main Entrance:51" << "btnAlarm"
                                     << kMainEntrance + "|51" << kMainEntrance + "|10";
    QTest::newRow("external events to a door's alarm events")
        << "Lobby Input:2" << "Main Entrance:10" << kLobbyInput + "|2" << kMainEntrance + "|10";
    QTest::newRow("a door's alarm events to external events")
        << "Main Entrance:10" << "Dock Input:2" << kMainEntrance + "|10" << kDockInput + "|2";
}

void tst_ACSEventSchemeEditor::groupSwitchStoresUnderThePreviousKey()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, fromKey);
    QFETCH(QString, toKey);

    QVERIFY(Show(from));
    QTest::mouseClick(SoundSwitch(), Qt::LeftButton);
    if (to.startsWith(QLatin1String("btn")))
        Button(to)->click();
    else
        QVERIFY(Show(to));

    // The sound edit lands under the key that was on screen before the switch, and the new key
    // holds only a default record.
    QVERIFY(m_page->Schemes().value(KeyOf(fromKey)).bOpenSound);
    QCOMPARE(StateOf(m_page->Schemes(), KeyOf(toKey)), QStringLiteral("default"));
    QVERIFY(!SoundSwitch()->isToggled());
}

void tst_ACSEventSchemeEditor::deviceScopedTypeSharedByEveryDoor()
{
    // The test expects this type's scheme to be held once per controller, under the key ending in
    // "$-1", and not under each door.
    const int iTamper = DeviceScopedEventType;
    QVERIFY(Arm(QStringLiteral("Main Entrance:%1").arg(iTamper)));
    QTest::mouseClick(SoundSwitch(), Qt::LeftButton);

    // Side Door, on the same controller, shows the record armed through Main Entrance, sound and
    // mark included.
    QVERIFY(Show(QStringLiteral("Side Door:%1").arg(iTamper)));
    QVERIFY(OpenSwitch()->isToggled());
    QVERIFY(SoundSwitch()->isToggled());
    QVERIFY(Row(iTamper)->IsMarkVisible());

    // Loading Dock belongs to another controller, so it does not share the record.
    QVERIFY(Show(QStringLiteral("Loading Dock:%1").arg(iTamper)));
    QVERIFY(!OpenSwitch()->isToggled());

    const AlarmSchemeMap& map = m_page->Schemes();
    QCOMPARE(StateOf(map, qMakePair(QStringLiteral("11$1$0$-1"), iTamper)), QStringLiteral("armed"));
    QVERIFY(map.value(qMakePair(QStringLiteral("11$1$0$-1"), iTamper)).bOpenSound);
    QCOMPARE(StateOf(map, qMakePair(kMainEntrance, iTamper)), QStringLiteral("absent"));
    QCOMPARE(StateOf(map, qMakePair(kSideDoor, iTamper)), QStringLiteral("absent"));
}

void tst_ACSEventSchemeEditor::marksShowArmedEvents()
{
    // Marks show per event type and per door: only type 11 of Main Entrance is armed, so type 10's
    // row and Side Door's type 11 row carry no mark.
    QVERIFY(Arm(QStringLiteral("Main Entrance:11")));
    QVERIFY(Row(11)->IsMarkVisible());
    QVERIFY(!Row(10)->IsMarkVisible());
    QVERIFY(Show(QStringLiteral("Side Door:10")));
    QVERIFY(!Row(11)->IsMarkVisible());

    QVERIFY(Arm(QStringLiteral("Lobby Input:2")));
    QTreeWidget* tree = AlarmInTree();
    // The input is the first child of the controller row, and its mark is the label inside the
    // column 1 item widget.
    QTreeWidgetItem* input = tree->topLevelItem(0)->child(0);
    QVERIFY(tree->itemWidget(input, 1)->findChild<QLabel*>()->isVisible());
    // Clicking the open switch disarms the input, and its mark hides at once.
    QTest::mouseClick(OpenSwitch(), Qt::LeftButton);
    QVERIFY(!tree->itemWidget(input, 1)->findChild<QLabel*>()->isVisible());
}

void tst_ACSEventSchemeEditor::armedNowLineFollowsTheSchemeAndTheCalendar()
{
    const auto line = [this] { return m_page->findChild<QLabel*>(QStringLiteral("lblArmedNow"))->text(); };
    QVERIFY(Show(QStringLiteral("Main Entrance:11")));
    QCOMPARE(line(), QStringLiteral("Not armed: the event is switched off"));
    QVERIFY(Arm(QStringLiteral("Main Entrance:11")));
    QCOMPARE(line(), QStringLiteral("Armed at all times"));

    // A holiday today whose plan arms nothing: the line says which plan rules.
    ClosePage();
    const AlarmSchemeKey key(kMainEntrance, 11);
    {
        AlarmSchemeDatabaseParser store(DbPath());
        const QDate today = QDate::currentDate();
        HolidayCalendar calendar;
        // A holiday dated today; the plan below gives its group a bar with no periods, so nothing
        // is armed while it lasts.
        calendar.groups.append(HolidayGroup{0, QStringLiteral("Site days"),
                                            {Holiday{QStringLiteral("Inspection"), today, today, false}}});
        HolidayCalendarSaveResult savedCalendar;
        QCOMPARE(store.SaveHolidayCalendar(calendar, &savedCalendar), int(SchemeSaveDone));
        AlarmInfo armed;
        armed.bOpen = true;
        SchemeSaveRequest request;
        request.writes.append(SchemeWrite{key, std::make_shared<AlarmInfo>(armed), 0});
        SchemeHolidayPlans plans;
        // The group id is taken from the save result because the store assigns it; the 0 passed in
        // is not kept as the id.
        plans[key] = HolidayBars{HolidayBar{savedCalendar.stored.groups.at(0).iId, {}}};
        SchemeSaveResult saved;
        QCOMPARE(store.SaveSchemeChangesWithPlans(request, plans, &saved), int(SchemeSaveDone));
    }
    QVERIFY(OpenPage());
    QVERIFY(Show(QStringLiteral("Main Entrance:11")));
    // Only the beginning and end are compared; the middle depends on the current date.
    QVERIFY2(line().startsWith(QStringLiteral("Not armed until ")), qPrintable(line()));
    QVERIFY2(line().endsWith(QStringLiteral("(holiday plan: Inspection)")), qPrintable(line()));
}

void tst_ACSEventSchemeEditor::holidayBarIsAddedStrokedUndoneAndSaved()
{
    // The calendar is read when the page starts: give it a group first.
    ClosePage();
    // A group is stored before the page opens, because the page reads the calendar only when it
    // starts.
    int32_t iGroup = 0;
    {
        AlarmSchemeDatabaseParser store(DbPath());
        HolidayCalendar calendar;
        calendar.groups.append(HolidayGroup{0, QStringLiteral("Public holidays"),
                                            {Holiday{QStringLiteral("New Year"), QDate(2026, 1, 1),
                                                     QDate(2026, 1, 1), true}}});
        HolidayCalendarSaveResult saved;
        QCOMPARE(store.SaveHolidayCalendar(calendar, &saved), int(SchemeSaveDone));
        iGroup = saved.stored.groups.at(0).iId;
    }
    QVERIFY(OpenPage());
    QVERIFY(Show(QStringLiteral("Main Entrance:11")));
    const AlarmSchemeKey key(kMainEntrance, 11);
    const QString barName = QStringLiteral("holidayBar%1").arg(iGroup);
    // No bar exists for the group until the operator ticks it.
    QVERIFY(!m_page->findChild<QAlarmDayEditor*>(barName));

    // The menu of the Holiday plan button lists the group; ticking it adds its bar.
    auto* button = m_page->findChild<QPushButton*>(QStringLiteral("btnHolidayPlan"));
    QVERIFY(button && button->menu());
    // The test raises aboutToShow, as opening the menu would, before it searches the menu's
    // actions.
    emit button->menu()->aboutToShow();
    QAction* groupAction = nullptr;
    for (QAction* action : button->menu()->actions())
        if (action->text() == QStringLiteral("Public holidays"))
            groupAction = action;
    QVERIFY(groupAction);
    groupAction->trigger();
    // Lets queued work from the triggered action finish before the bar is looked up.
    QCoreApplication::processEvents();
    auto* bar = m_page->findChild<QAlarmDayEditor*>(barName);
    QVERIFY(bar);
    // The document holds one bar for the key, still with no periods.
    QCOMPARE(m_page->Document()->Bars(key).size(), 1);
    QVERIFY(m_page->Document()->Bars(key).first().periods.empty());

    // A stroke over the first half of the bar arms it there, as one undoable step.
    bar->Display()->setFocus();
    kovara::test::DragOnBar(bar->Display(), 0, bar->Display()->width() / 2);
    QCOMPARE(m_page->Document()->Bars(key).size(), 1);
    const AlarmDefenceTime_t stroked = m_page->Document()->Bars(key).first().periods;
    QVERIFY(!stroked.empty());
    // Undo clears the stroke and redo restores exactly the same periods, in the document and on
    // the shown bar alike.
    m_page->OnUndo();
    QVERIFY(m_page->Document()->Bars(key).first().periods.empty());
    m_page->OnRedo();
    QCOMPARE(m_page->Document()->Bars(key).first().periods, stroked);
    AlarmDefenceTime_t shown;
    m_page->findChild<QAlarmDayEditor*>(barName)->GetDefenceTime(shown);
    QCOMPARE(shown, stroked);

    // Save clears the modified flag, and the plan read back carries the group id and the stroked
    // periods.
    QVERIFY(m_page->SaveSchemes());
    QVERIFY(!m_page->Document()->IsModified());
    {
        AlarmSchemeDatabaseParser reader(DbPath());
        StoredSchemes stored;
        SchemeHolidayPlans plans;
        QCOMPARE(reader.LoadStoredSchemesWithPlans(&stored, &plans), 0);
        QCOMPARE(plans.value(key).size(), 1);
        QCOMPARE(plans.value(key).first().iGroupId, iGroup);
        QCOMPARE(plans.value(key).first().periods, stroked);
    }

    // Undoing the addition removes the bar again; saved, the store has none.
    m_page->OnUndo();
    m_page->OnUndo();
    QCoreApplication::processEvents();
    QVERIFY(m_page->Document()->Bars(key).isEmpty());
    // Saving after the undo leaves the store with no holiday plan at all.
    QVERIFY(m_page->SaveSchemes());
    {
        AlarmSchemeDatabaseParser reader(DbPath());
        SchemeHolidayPlans plans;
        QCOMPARE(reader.LoadHolidayPlans(&plans), 0);
        QVERIFY(plans.isEmpty());
    }
}

// --- Copy, save, removal ---------------------------------------------------------------------

void tst_ACSEventSchemeEditor::copyTo_data()
{
    // Each expectation is "source|type=state", with the state named as StateOf names it.
    QTest::addColumn<QStringList>("armed");    // events armed first
    QTest::addColumn<QString>("source");       // the event shown when Copy to is pressed
    QTest::addColumn<QStringList>("targets");  // ticked in the dialog
    QTest::addColumn<QStringList>("expected"); // "source|type=state"

    QTest::newRow("an armed door copies its schemes")
        << QStringList{"Main Entrance:10"} << "Main Entrance:10" << QStringList{"Loading Dock"}
        << QStringList{kLoadingDock + "|10=armed", kMainEntrance + "|10=armed"};
    // A default source does not write defaults onto the targets; it removes their records, so both
    // of Loading Dock's armed types become absent.
    QTest::newRow("a default door removes the targets' records")
        << QStringList{"Loading Dock:10", "Loading Dock:30"} << "Main Entrance:10"
        << QStringList{"Loading Dock"}
        << QStringList{kLoadingDock + "|10=absent", kLoadingDock + "|30=absent"};
    // Ticking the controller covers both of its doors: the shown door keeps its default record,
    // while Side Door's armed record is removed.
    QTest::newRow("the source among the targets keeps its record")
        << QStringList{"Side Door:10"} << "Main Entrance:10" << QStringList{"Lobby Controller"}
        << QStringList{kMainEntrance + "|10=default", kSideDoor + "|10=absent"};
    QTest::newRow("an armed input copies its external scheme")
        << QStringList{"Lobby Input:2"} << "Lobby Input:2" << QStringList{"Dock Input"}
        << QStringList{kDockInput + "|2=armed", kLobbyInput + "|2=armed"};
    // With the source itself among the targets, only the other input loses its record.
    QTest::newRow("a default input among the targets removes only the others")
        << QStringList{"Dock Input:2"} << "Lobby Input:2"
        << QStringList{"Dock Input", "Lobby Input"}
        << QStringList{kDockInput + "|2=absent", kLobbyInput + "|2=default"};
}

void tst_ACSEventSchemeEditor::copyTo()
{
    QFETCH(QStringList, armed);
    QFETCH(QString, source);
    QFETCH(QStringList, targets);
    QFETCH(QStringList, expected);

    for (const QString& eventAt : qAsConst(armed))
        QVERIFY(Arm(eventAt));
    QVERIFY(Show(source));
    QTest::mouseClick(Button("btnCopyTo"), Qt::LeftButton);
    auto* popup = m_page->findChild<ACSEventCopyToPopup*>();
    QVERIFY(popup);
    QVERIFY(popup->isModal());
    // Events of type 2 here are alarm inputs, which open the dialog in mode 2; door events open it
    // in mode 1.
    QCOMPARE(popup->GetMode(), source.endsWith(QLatin1String(":2")) ? 2 : 1);
    for (const QString& target : qAsConst(targets))
        QVERIFY(OperatorCheck(popup->GetTree(), target, true));
    // OK closes the dialog, and the deferred deletions are delivered so its effects and its
    // deletion are complete before the checks.
    popup->GetButton(LXCustomDialog::OkButton)->click();
    FlushDeletes();

    for (const QString& expectation : qAsConst(expected)) {
        const QString key = expectation.section(QLatin1Char('='), 0, 0);
        // The key is added to both sides, so a failing comparison names the record that differs.
        QCOMPARE(StateOf(m_page->Schemes(), KeyOf(key)) + " " + key,
                 expectation.section(QLatin1Char('='), 1) + " " + key);
    }
}

// Looking at an event adds its default record to the page's map, as it always
// did; that is no change, so Save has nothing to write for it.
void tst_ACSEventSchemeEditor::viewingAddsADefaultThatSaveLeavesOut()
{
    QVERIFY(Show(QStringLiteral("Main Entrance:11")));
    const AlarmSchemeKey viewed(kMainEntrance, 11);
    // Viewing an event adds its default record to the map, yet Save stays disabled because nothing
    // changed.
    QCOMPARE(StateOf(m_page->Schemes(), viewed), QStringLiteral("default"));
    QVERIFY(!Button("btnSave")->isEnabled());

    QVERIFY(Arm(QStringLiteral("Main Entrance:10")));
    QTest::mouseClick(Button("btnSave"), Qt::LeftButton);
    // Exactly one notice appears, the success notice.
    QCOMPARE(LXSingleton<LXMessageNotify>::Instance().ShownNotifications(), QStringList{kSaved});
    // The viewed default is left out of the store; only the armed record is written.
    QCOMPARE(StateOf(Stored(), viewed), QStringLiteral("absent"));
    QCOMPARE(StateOf(Stored(), qMakePair(kMainEntrance, 10)), QStringLiteral("armed"));
}

void tst_ACSEventSchemeEditor::deviceRemovalLeavesNoRecord_data()
{
    QTest::addColumn<QString>("shown");

    QTest::newRow("while one of its doors is shown") << "Main Entrance:10";
    QTest::newRow("while its alarm input is shown") << "Lobby Input:2";
}

void tst_ACSEventSchemeEditor::deviceRemovalLeavesNoRecord()
{
    QFETCH(QString, shown);

    // Three of these events belong to device 11, through two doors and an input; Loading Dock
    // belongs to the other controller and must survive.
    for (const char* eventAt : {"Main Entrance:10", "Side Door:22", "Lobby Input:2", "Loading Dock:10"})
        QVERIFY(Arm(QString::fromLatin1(eventAt)));
    QVERIFY(Show(shown));
    QTest::mouseClick(SoundSwitch(), Qt::LeftButton);  // an edit the removal makes moot

    // The site is rewritten without device 11 and reloaded while the page stays open; the page
    // drops every key of that device at once.
    QVERIFY(WriteSite(m_dir.filePath("site.json"), SiteWithoutLobby()));
    QVERIFY(m_manager.Reload());
    const auto recordsOfDevice11 = [this] {
        QStringList keys;
        for (const AlarmSchemeKey& key : m_page->Schemes().keys())
            if (SchemeDoc::BelongsToDevice(key.first, 11))
                keys << key.first;
        return keys;
    };
    QCOMPARE(recordsOfDevice11(), QStringList());

    // Moving on stores the editors, but never under the removed device.
    QVERIFY(Show(QStringLiteral("Loading Dock:11")));
    QCOMPARE(recordsOfDevice11(), QStringList());
    QCOMPARE(StateOf(m_page->Schemes(), qMakePair(kLoadingDock, 10)), QStringLiteral("armed"));
}

void tst_ACSEventSchemeEditor::failedSaveIsShownAndCanBeRetried()
{
    // The armed record is only in the page's map until a save succeeds.
    const AlarmSchemeKey key(kMainEntrance, 10);
    QVERIFY(Arm(QStringLiteral("Main Entrance:10")));
    auto* store = dynamic_cast<SqliteAlarmSchemeStore*>(
        AlarmSchemeManager::Instance()->GetSchemeStore());
    QVERIFY(store);
    // Refuses every write, as a read-only file does, whoever runs the test.
    QCOMPARE(store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = ON")), 0);

    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    QTest::mouseClick(Button("btnSave"), Qt::LeftButton);
    // A failure notice that stays, with the reason in words.
    QCOMPARE(notify.ShownErrorNotifications().size(), 1);
    QVERIFY2(notify.ShownErrorNotifications().first().startsWith(kNotSaved),
             qPrintable(notify.ShownErrorNotifications().first()));
    QVERIFY2(notify.ShownErrorNotifications().first().contains(QStringLiteral("may not be written")),
             qPrintable(notify.ShownErrorNotifications().first()));
    // The store is unchanged, while the page keeps the edit, the switch state and an enabled Save,
    // so the operator can try again.
    QCOMPARE(StateOf(Stored(), key), QStringLiteral("absent"));
    QCOMPARE(StateOf(m_page->Schemes(), key), QStringLiteral("armed"));
    QVERIFY(OpenSwitch()->isToggled());
    QVERIFY(Button("btnSave")->isEnabled());

    QCOMPARE(store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = OFF")), 0);
    QTest::mouseClick(Button("btnSave"), Qt::LeftButton);
    QCOMPARE(notify.ShownNotifications(), QStringList{kSaved});
    QCOMPARE(StateOf(Stored(), key), QStringLiteral("armed"));
}

// A page that could not read the stored schemes (another process held the store)
// holds an empty map; saving it would disarm every stored scheme, so Save refuses.
void tst_ACSEventSchemeEditor::unreadableStoreIsNeverOverwritten()
{
    // A first save puts an armed record on disk; this record must survive the page that cannot
    // read.
    const AlarmSchemeKey key(kMainEntrance, 10);
    QVERIFY(Arm(QStringLiteral("Main Entrance:10")));
    QTest::mouseClick(Button("btnSave"), Qt::LeftButton);
    QCOMPARE(StateOf(Stored(), key), QStringLiteral("armed"));
    // The page and manager are dropped so the next page opens the store anew.
    m_page.reset();
    AlarmSchemeManager::ReleaseInstance();
    LXMessageNotify& notify = LXSingleton<LXMessageNotify>::Instance();
    notify.ClearShownNotifications();

    // A second connection holds an exclusive transaction, which keeps the new page from reading
    // the store.
    auto other = std::make_unique<RawDatabase>(DbPath());
    QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    m_page = std::make_unique<ACSEventSchemeEditor>();
    m_driver.SetPage(m_page.get());
    // Init runs without show, so only the failed read is exercised here.
    m_page->Init(nullptr);  // waits out the store's busy timeout, then gives up
    QCOMPARE(notify.ShownErrorNotifications().size(), 1);
    QVERIFY(notify.ShownErrorNotifications().first().contains(QStringLiteral("could not be read")));
    // Save is disabled, and a direct SaveSchemes call fails as well without showing the success
    // notice.
    QVERIFY(!Button("btnSave")->isEnabled());
    QVERIFY(!m_page->SaveSchemes());
    QVERIFY(!notify.ShownNotifications().contains(kSaved));
    QVERIFY(other->exec(QStringLiteral("ROLLBACK")));
    other.reset();
    // The record on disk is intact after the lock is released.
    QCOMPARE(StateOf(Stored(), key), QStringLiteral("armed"));

    // The lock is gone: shown again, or within a few seconds, the page reads the
    // store after all, and a save then keeps what it read.
    m_page->show();
    QTRY_VERIFY_WITH_TIMEOUT(notify.ShownNotifications().last().contains(QStringLiteral("saving is on")),
                             10000);
    QVERIFY(Arm(QStringLiteral("Loading Dock:10")));
    QTest::mouseClick(Button("btnSave"), Qt::LeftButton);
    QCOMPARE(notify.ShownNotifications().last(), kSaved);
    // Both the earlier record and the new one are stored, so the save merged with what was read
    // instead of replacing it.
    QCOMPARE(StateOf(Stored(), key), QStringLiteral("armed"));
    QCOMPARE(StateOf(Stored(), qMakePair(kLoadingDock, 10)), QStringLiteral("armed"));
}

void tst_ACSEventSchemeEditor::knowsItsUnsavedChanges_data()
{
    // Each step is a verb, a space and its argument, for example "toggle Main Entrance:10".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("unsaved");

    QTest::newRow("nothing done") << QStringList{} << false;
    QTest::newRow("viewing door events")
        << QStringList{"show Main Entrance:11", "show Main Entrance:10", "show Loading Dock:22"} << false;
    QTest::newRow("viewing an alarm input") << QStringList{"show Lobby Input:2"} << false;
    QTest::newRow("arming") << QStringList{"toggle Main Entrance:10"} << true;
    QTest::newRow("arming an alarm input") << QStringList{"toggle Lobby Input:2"} << true;
    // Toggling twice returns to the stored state, so the page counts no change.
    QTest::newRow("arming, then disarming")
        << QStringList{"toggle Main Entrance:10", "toggle Main Entrance:10"} << false;
    QTest::newRow("arming, then saving") << QStringList{"toggle Main Entrance:10", "save"} << false;
    QTest::newRow("saved, then arming another")
        << QStringList{"toggle Main Entrance:10", "save", "toggle Loading Dock:10"} << true;
    // After a save the saved state is the baseline, so disarming an armed and saved event is a
    // change.
    QTest::newRow("saved, then disarming")
        << QStringList{"toggle Main Entrance:10", "save", "toggle Main Entrance:10"} << true;
    // A failed save leaves the changes counted as unsaved.
    QTest::newRow("a failed save") << QStringList{"toggle Main Entrance:10", "fail save"} << true;
    // Copying defaults onto defaults changes nothing; copying them over a saved scheme removes its
    // record, and that is a change.
    QTest::newRow("copying defaults onto defaults")
        << QStringList{"show Main Entrance:10", "copy Loading Dock"} << false;
    QTest::newRow("copying defaults over a saved scheme")
        << QStringList{"toggle Loading Dock:10", "save", "show Main Entrance:10", "copy Loading Dock"}
        << true;
}

void tst_ACSEventSchemeEditor::knowsItsUnsavedChanges()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, unsaved);

    auto* store = dynamic_cast<SqliteAlarmSchemeStore*>(
        AlarmSchemeManager::Instance()->GetSchemeStore());
    QVERIFY(store);
    for (const QString& step : qAsConst(steps)) {
        // section(' ', 1) returns everything after the first space, so "toggle Main Entrance:10"
        // gives verb "toggle" and the argument "Main Entrance:10" with its own space intact.
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString what = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("show")) {
            QVERIFY(Show(what));
        } else if (verb == QLatin1String("toggle")) {
            QVERIFY(Show(what));
            QTest::mouseClick(OpenSwitch(), Qt::LeftButton);
        } else if (verb == QLatin1String("save")) {
            QVERIFY(m_page->SaveSchemes());
        } else if (verb == QLatin1String("fail")) {
            // The store refuses writes only for this one save and accepts them again afterwards,
            // so any later step can still save.
            QCOMPARE(store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = ON")), 0);
            QVERIFY(!m_page->SaveSchemes());
            QCOMPARE(store->Parser().ExecOnce(QStringLiteral("PRAGMA query_only = OFF")), 0);
        } else if (verb == QLatin1String("copy")) {
            QTest::mouseClick(Button("btnCopyTo"), Qt::LeftButton);
            auto* popup = m_page->findChild<ACSEventCopyToPopup*>();
            QVERIFY(popup);
            QVERIFY(OperatorCheck(popup->GetTree(), what, true));
            popup->GetButton(LXCustomDialog::OkButton)->click();
            FlushDeletes();
        }
    }
    // Asked twice, to show that the question itself does not change the answer.
    QCOMPARE(m_page->HasUnsavedChanges(), unsaved);
    // Asking changes nothing: the answer stays the same.
    QCOMPARE(m_page->HasUnsavedChanges(), unsaved);
}

void tst_ACSEventSchemeEditor::answersTheRecoverQuery_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("answers");

    // Mode 4 is the mode in which the page answers the query, whether it is shown or hidden.
    QTest::newRow("recovering, shown") << 4 << false << true;
    QTest::newRow("recovering, hidden") << 4 << true << true;
    QTest::newRow("another mode") << 1 << false << false;
}

void tst_ACSEventSchemeEditor::answersTheRecoverQuery()
{
    QFETCH(int, mode);
    QFETCH(bool, hidden);
    QFETCH(bool, answers);

    // The mode is set only around the query and put back at once, so the checks and later tests
    // run in mode 1.
    QSystem::GetInstance()->SetMode(mode);
    if (hidden)
        m_page->hide();
    // The test takes ownership of the returned record, which is null when the page does not
    // answer.
    std::unique_ptr<QRecoverSubWndBase> record(QQueryRecoverSubWnd(m_page.get(), 77));
    QSystem::GetInstance()->SetMode(1);
    QCOMPARE(bool(record), answers);
    if (!record)
        return;
    QCOMPARE(record->GetWndId(), 77);
    QCOMPARE(record->GetModuleIndex(), MODULE_INDEX_ACS_EVENT_CONFIG);
    QCOMPARE(record->GetClassName(), QByteArray("QRecoverSubWndBase"));
    // The recorded visibility follows the page's own, so a hidden page records itself as not
    // visible.
    QCOMPARE(record->IsVisible(), !hidden);

    // Another command in the same event is not answered.
    QRecoverSubWndBase* other = nullptr;
    // The same window id with another command number, sent in the answering mode, must leave the
    // out pointer null.
    QCustomCommandEvent event(105, 77, &other);
    QSystem::GetInstance()->SetMode(mode);
    QCoreApplication::sendEvent(m_page.get(), &event);
    QSystem::GetInstance()->SetMode(1);
    QCOMPARE(other, nullptr);
}

// --- Names --------------------------------------------------------------------------

void tst_ACSEventSchemeEditor::nonAsciiNamesShowIntact_data()
{
    QTest::addColumn<QString>("controller");
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("input");

    // Each row renames the controller, the door and the input with non-ASCII text.
    QTest::newRow("Chinese") << QStringLiteral("大堂控制器") << QStringLiteral("正门")
                             << QStringLiteral("大堂报警输入");
    QTest::newRow("Latin with accents") << QStringLiteral("Contrôleur du hall")
                                        << QStringLiteral("Entrée principale")
                                        << QStringLiteral("Détecteur façade");
}

// Names reach the page as UTF-8: the device tree and the alarm-input tree show
// them as written, and the operator finds the door by its name.
void tst_ACSEventSchemeEditor::nonAsciiNamesShowIntact()
{
    QFETCH(QString, controller);
    QFETCH(QString, door);
    QFETCH(QString, input);

    // The old page is dropped before the site is rewritten and reloaded, so the new page is built
    // from the renamed devices.
    m_page.reset();
    QVERIFY(WriteSite(m_dir.filePath("site.json"), SiteWithLobbyNames(controller, door, input)));
    QVERIFY(m_manager.Load(m_dir.filePath("site.json")));
    QVERIFY(OpenPage());

    const QStringList shown = ShownNames(m_page->DeviceTree());
    // The first three tree names are the controller, its door and the unchanged Side Door, in that
    // order.
    QCOMPARE(shown.mid(0, 3), (QStringList{controller, door, QStringLiteral("Side Door")}));

    QVERIFY(ClickTree(door));
    // The door is found by its new name and resolves to the same source as before.
    QCOMPARE(m_page->CurrentSource(), kMainEntrance);
    QStringList shownInputs;
    for (QTreeWidgetItemIterator it(AlarmInTree()); *it; ++it)
        shownInputs << (*it)->text(0);
    QCOMPARE(shownInputs, (QStringList{controller, input}));

    // Clicking the controller and then picking the input by name makes that input the external
    // source.
    QVERIFY(ClickTree(controller));
    QCOMPARE(m_page->CurrentSource(), QStringLiteral("11$1$1$0"));
    QVERIFY(PickAlarmIn(input));
    QCOMPARE(m_page->ExternalSource(), kLobbyInput);
}

// QTEST_MAIN builds the application object and runs every private slot above as a test.
QTEST_MAIN(tst_ACSEventSchemeEditor)
#include "tst_ACSEventSchemeEditor.moc"
