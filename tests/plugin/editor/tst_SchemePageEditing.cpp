// Editing on the event page as an operator trusts it: undo and redo that show
// what they change, marks on what is not saved, Revert, the reviewed copy-to, and
// the page never offering to edit what is not there. Real widgets offscreen, the
// real site device manager and a real SQLite store.

#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/editor/ACSEventSchemeEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/document/SchemeDocument.h"
#include "plugin/editor/SchemeClipboard.h"
#include "plugin/editor/templates/WeekTemplateNames.h"
#include "schemes/model/SchemeCompare.h"
#include "schemes/model/SchemeSummary.h"
#include "schemes/store/AlarmSchemeDatabaseParser.h"
#include "tests/support/SchemePageDriver.h"
#include "tests/support/SiteFixture.h"

#include <LXGui/LXCustomDialog.h>
#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/QSystem.h>
#include <SKVR/GroupTreeCtrl.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace kovara::test;

namespace {

// Source keys of two doors and an alarm input, used to look up records in the document and the
// store.
const QString kMainEntrance = QStringLiteral("11$1$0$1101");
const QString kLoadingDock = QStringLiteral("12$1$0$1201");
const QString kLobbyInput = QStringLiteral("11$3$1$12");
// The day index used for DayBar, the defenceTimes entry and the "editor%1" widget name.
constexpr int kMonday = 1;

// The editor site without the Lobby Controller: loading it removes device 11.
QByteArray SiteWithoutLobby()
{
    QJsonObject site = QJsonDocument::fromJson(EditorSite()).object();
    QJsonArray devices = site.value(QStringLiteral("devices")).toArray();
    // removeAt(i--) steps back one place so the element that shifts into slot i is checked next;
    // without it, two adjacent matches would leave one behind.
    for (int i = 0; i < devices.size(); ++i)
        if (devices.at(i).toObject().value(QStringLiteral("id")).toInt() == 11)
            devices.removeAt(i--);
    site.insert(QStringLiteral("devices"), devices);
    return QJsonDocument(site).toJson();
}

void FlushDeletes()
{
    // Runs pending deleteLater deletions at once, because no event loop turns between test steps
    // to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Whether two maps hold the same schemes, a record at its defaults counting as none.
bool SchemeCompareSame(const AlarmSchemeMap& first, const AlarmSchemeMap& second)
{
    QSet<AlarmSchemeKey> keys;
    for (const AlarmSchemeKey& key : first.keys() + second.keys())
        keys.insert(key);
    // Keys from both maps are merged into a set, so a key present in both is compared once; a key
    // missing on one side is passed to SameScheme as nullptr.
    for (const AlarmSchemeKey& key : qAsConst(keys)) {
        const auto a = first.constFind(key);
        const auto b = second.constFind(key);
        if (!SchemeCompare::SameScheme(a == first.cend() ? nullptr : &a.value(),
                                       b == second.cend() ? nullptr : &b.value()))
            return false;
    }
    return true;
}

}  // namespace

class tst_SchemePageEditing : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, and calls init and cleanup around each test function.
    void initTestCase();
    void init();
    void cleanup();

    void undoShowsWhatItChanges_data();
    void undoShowsWhatItChanges();
    void marksFollowTheUnsavedState();
    void saveStaysOnWhileSearching();
    void revertAsksFirst();
    void copyToIsReviewed();
    void settingsOnlyWithASchemeToEdit_data();
    void settingsOnlyWithASchemeToEdit();
    void removedDeviceLeavesNothingToEdit();
    void removedDevicesSchemesAreConfirmedBeforeSaving();
    void viewingAVanishedOutputIsNoChange();
    void dayOfMorePeriodsThanTheDialogShows();
    void tabWalksThePageInOrder();
    void schemeCopiedAndPastedAcrossDoors();
    void manyDoorsEditedAsOneStep();
    void templatesKeptAndApplied();

private:
    // The store lies inside the data directory that initTestCase exports as KOVARA_DATA_DIR.
    QString DbPath() const { return m_dir.filePath(QStringLiteral("data/AlarmScheme.db")); }
    void OpenPage();
    void Press(const QKeySequence& keys);
    QString CheckedTab() const;
    bool Editable() const;

    // Holds site.json and the data directory; both are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    SKVRLogic::SiteDeviceManager m_manager;
    // Members are destroyed in reverse order, so m_driver and m_page go before m_expand and
    // m_manager, which LogicServices still points at.
    std::unique_ptr<SKVRModel::ACSTreeExpandService> m_expand;
    // Kept in a unique_ptr so tests can destroy the page, write the store directly and open a new
    // one with OpenPage.
    std::unique_ptr<ACSEventSchemeEditor> m_page;
    SchemePageDriver m_driver;
};

void tst_SchemePageEditing::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before any page or store is created, so every store access uses the temporary directory.
    qputenv("KOVARA_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    m_expand = std::make_unique<SKVRModel::ACSTreeExpandService>(&m_manager);
    // LogicServices keeps raw pointers to these two objects; they live as members for the whole
    // run.
    Tamsic::LogicServices::Instance().deviceManager = &m_manager;
    Tamsic::LogicServices::Instance().acsTreeExpand = m_expand.get();
}

void tst_SchemePageEditing::init()
{
    // Each test starts from a fresh scheme manager and no store file, so nothing saved earlier
    // leaks in.
    AlarmSchemeManager::ReleaseInstance();
    QFile::remove(DbPath());
    // Rewritten every time because some tests replace site.json with the site that lacks device
    // 11.
    QVERIFY(WriteSite(m_dir.filePath("site.json"), EditorSite()));
    QVERIFY(m_manager.Load(m_dir.filePath("site.json")));
    QSystem::GetInstance()->SetMode(1);
    // Clears recorded questions and queued answers, so each AskedQuestions().size() check counts
    // only the current test's questions.
    LXMessageBox::ResetSeams();
    OpenPage();
}

void tst_SchemePageEditing::OpenPage()
{
    // Also used in the middle of a test after a reset, so the new page loads whatever the store
    // now holds.
    m_page = std::make_unique<ACSEventSchemeEditor>();
    m_driver.SetPage(m_page.get());
    m_page->Init(nullptr);
    m_page->show();
    // The page must be exposed before simulated clicks and keys reach its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Cleared so that ShownNotifications().last() in a test refers only to notifications raised
    // after the page opened.
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
}

void tst_SchemePageEditing::cleanup()
{
    // The page is destroyed and its deferred deletions flushed before the scheme manager instance
    // is released.
    m_page.reset();
    FlushDeletes();
    AlarmSchemeManager::ReleaseInstance();
}

void tst_SchemePageEditing::Press(const QKeySequence& keys)
{
    // Shortcuts answer when the page holds the focus, as a clicked control gives it.
    QApplication::setActiveWindow(m_page.get());
    m_page->setFocus();
    // The key sequence is sent to the page, and its shortcuts resolve through the active window
    // set just above.
    QTest::keySequence(m_page.get(), keys);
}

QString tst_SchemePageEditing::CheckedTab() const
{
    // Returns the first checked tab among the three, or an empty string when none is checked.
    for (const char* tab : {"btnNotify", "btnAlarmOut", "btnDefTime"})
        if (m_driver.Button(QString::fromLatin1(tab))->isChecked())
            return QString::fromLatin1(tab);
    return QString();
}

bool tst_SchemePageEditing::Editable() const
{
    // Both the settings header and the sub settings must be enabled for the page to count as
    // editable.
    return m_page->findChild<QWidget*>(QStringLiteral("wndSetingsHeader"))->isEnabled() &&
           m_page->findChild<QWidget*>(QStringLiteral("wndSubSetting"))->isEnabled();
}

// --- Undo and redo ------------------------------------------------------------------

void tst_SchemePageEditing::undoShowsWhatItChanges_data()
{
    // "Name:type" as passed to the driver's Show; the part after the colon is the expected
    // CurrentType for door events.
    QTest::addColumn<QString>("eventAt");
    QTest::addColumn<QString>("edit");    // arm, sound, draw, link
    QTest::addColumn<QString>("tab");     // the tab the edit is made on
    QTest::addColumn<QString>("source");  // where undo returns to
    // The expected ExternalSource after undo; empty for door events.
    QTest::addColumn<QString>("external");

    QTest::newRow("arming a door's event") << "Main Entrance:11" << "arm" << "btnNotify"
                                           << kMainEntrance << "";
    // For the alarm input the expected CurrentSource is a different key from the ExternalSource,
    // and CurrentType is expected to be -1.
    QTest::newRow("sound of an alarm input") << "Lobby Input:2" << "sound" << "btnNotify"
                                             << "11$1$1$0" << kLobbyInput;
    QTest::newRow("a stroke on Monday") << "Main Entrance:30" << "draw" << "btnDefTime"
                                        << kMainEntrance << "";
    QTest::newRow("an alarm output ticked") << "Main Entrance:51" << "link" << "btnAlarmOut"
                                            << kMainEntrance << "";
}

void tst_SchemePageEditing::undoShowsWhatItChanges()
{
    QFETCH(QString, eventAt);
    QFETCH(QString, edit);
    QFETCH(QString, tab);
    QFETCH(QString, source);
    QFETCH(QString, external);

    QVERIFY(m_driver.Show(eventAt));
    m_driver.Button(tab)->click();
    // Snapshot taken before the edit, so the check below proves the edit changed the schemes.
    const AlarmSchemeMap before = m_page->Schemes();
    if (edit == QLatin1String("arm")) {
        QTest::mouseClick(m_driver.OpenSwitch(), Qt::LeftButton);
    } else if (edit == QLatin1String("sound")) {
        QTest::mouseClick(m_driver.SoundSwitch(), Qt::LeftButton);
    } else if (edit == QLatin1String("draw")) {
        QWidget* bar = DayBar(m_page.get(), kMonday);
        QVERIFY(bar);
        DragOnBar(bar, 1, bar->width() / 2);  // starts on armed time: erases
    } else {
        // The output tree is taken to be any GroupTreeCtrl other than the device tree; if there
        // were several, the last one found would be used.
        SKVRComponent::GroupTreeCtrl* outputs = nullptr;
        for (SKVRComponent::GroupTreeCtrl* tree : m_page->findChildren<SKVRComponent::GroupTreeCtrl*>())
            if (tree != m_page->DeviceTree())
                outputs = tree;
        QVERIFY(outputs);
        QVERIFY(OperatorCheck(outputs, QStringLiteral("Lobby Siren"), true));
    }
    const AlarmSchemeMap edited = m_page->Schemes();
    QVERIFY(!SchemeCompareSame(before, edited));
    QVERIFY(m_page->HasUnsavedChanges());

    // Somewhere else entirely, then undo: the page returns to the edit.
    QVERIFY(m_driver.Show(QStringLiteral("Loading Dock:10")));
    // The undo is pressed from another device on another tab, so it has to navigate back to show
    // what it undoes.
    m_driver.Button(QStringLiteral("btnNotify"))->click();
    Press(QKeySequence::Undo);
    QCOMPARE(m_page->CurrentSource(), source);
    QCOMPARE(m_page->ExternalSource(), external);
    // Example: for "Main Entrance:11", section(':', 1) gives "11", so 11 is expected; for the
    // alarm input row, -1 is expected.
    QCOMPARE(m_page->CurrentType(), external.isEmpty() ? eventAt.section(':', 1).toInt() : -1);
    QCOMPARE(CheckedTab(), tab);
    QVERIFY(!m_page->HasUnsavedChanges());
    // Once the only edit is undone, the page matches the store, so Save is disabled.
    QVERIFY(!m_driver.Button(QStringLiteral("btnSave"))->isEnabled());

    // Both redo keys bring the edit back.
    Press(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z));
    // Ctrl+Shift+Z must redo the step; the sequence then undoes and redoes again with Ctrl+Y, and
    // each redo must restore the edited map.
    QVERIFY(m_page->HasUnsavedChanges());
    QVERIFY(SchemeCompareSame(m_page->Schemes(), edited));
    Press(QKeySequence::Undo);
    Press(QKeySequence(Qt::CTRL + Qt::Key_Y));
    QVERIFY(SchemeCompareSame(m_page->Schemes(), edited));
    QVERIFY(m_driver.Button(QStringLiteral("btnUndo"))->isEnabled());
    // The undo tooltip must name the event; for the input row, type 2 comes from "Lobby Input:2".
    QVERIFY(m_driver.Button(QStringLiteral("btnUndo"))->toolTip().contains(
        QCommon::GetAlarmNameByType(external.isEmpty() ? eventAt.section(':', 1).toInt() : 2)));
}

void tst_SchemePageEditing::marksFollowTheUnsavedState()
{
    // Arming event 10 on Main Entrance marks that row, node 1101 and device 11, and leaves the
    // neighbouring row, node 1102 and device 12 unmarked.
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(m_driver.Row(10)->IsChangedVisible());
    QVERIFY(!m_driver.Row(11)->IsChangedVisible());
    QVERIFY(m_page->IsNodeMarkedChanged(1101, false));
    QVERIFY(m_page->IsNodeMarkedChanged(11, true));
    QVERIFY(!m_page->IsNodeMarkedChanged(1102, false));
    QVERIFY(!m_page->IsNodeMarkedChanged(12, true));
    QVERIFY(m_driver.Button(QStringLiteral("btnSave"))->isEnabled());

    // Saved: no marks, nothing to save.
    Press(QKeySequence::Save);
    // Saving clears every mark and disables Save.
    QVERIFY(!m_driver.Row(10)->IsChangedVisible());
    QVERIFY(!m_page->IsNodeMarkedChanged(11, true));
    QVERIFY(!m_driver.Button(QStringLiteral("btnSave"))->isEnabled());
    AlarmSchemeMap stored;
    // LoadAlarmSchemes returns 0 on success, and the saved record must show the event armed.
    QCOMPARE(AlarmSchemeDatabaseParser(DbPath()).LoadAlarmSchemes(&stored), 0);
    QVERIFY(stored.value(qMakePair(kMainEntrance, 10)).bOpen);

    // An alarm input's change marks its controller.
    QVERIFY(m_driver.Arm(QStringLiteral("Dock Input:2")));
    // Arming an alarm input on the second controller marks node 12 with the true flag, but not
    // door node 1201.
    QVERIFY(m_page->IsNodeMarkedChanged(12, true));
    QVERIFY(!m_page->IsNodeMarkedChanged(1201, false));
}

// Typing in the device tree's search empties the selection, but the edits are
// still there to save.
void tst_SchemePageEditing::saveStaysOnWhileSearching()
{
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    QLineEdit* search = m_page->DeviceTree()->GetSearchEdit();
    QTest::keyClicks(search, QStringLiteral("zzz"));
    // "zzz" matches nothing, so the tree selection empties and the settings are disabled.
    QVERIFY(!Editable());
    QVERIFY(m_driver.Button(QStringLiteral("btnSave"))->isEnabled());
    QTest::mouseClick(m_driver.Button(QStringLiteral("btnSave")), Qt::LeftButton);
    QVERIFY(!m_page->HasUnsavedChanges());
}

void tst_SchemePageEditing::revertAsksFirst()
{
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(m_page->SaveSchemes());
    // The first arm was saved, so disarming Main Entrance:10 and arming Loading Dock:11 leaves two
    // unsaved changes.
    QTest::mouseClick(m_driver.OpenSwitch(), Qt::LeftButton);  // disarm
    QVERIFY(m_driver.Arm(QStringLiteral("Loading Dock:11")));

    // Answering No keeps both changes, and exactly one question must have been asked.
    LXMessageBox::SetNextAnswer(LXMessageBox::No);
    QTest::mouseClick(m_driver.Button(QStringLiteral("btnRevert")), Qt::LeftButton);
    QVERIFY(m_page->HasUnsavedChanges());
    QCOMPARE(LXMessageBox::AskedQuestions().size(), 1);
    // The question names what goes.
    QVERIFY(LXMessageBox::AskedQuestions().first().strText.contains(QStringLiteral("Loading Dock")));

    // Answering Ok drops both changes: Loading Dock:11 on screen goes back to its default, and
    // Main Entrance:10 returns to its saved armed state.
    LXMessageBox::SetNextAnswer(LXMessageBox::Ok);
    QTest::mouseClick(m_driver.Button(QStringLiteral("btnRevert")), Qt::LeftButton);
    QVERIFY(!m_page->HasUnsavedChanges());
    QVERIFY(!m_driver.OpenSwitch()->isToggled());  // Loading Dock:11 on screen, back to default
    QVERIFY(m_page->Document()->IsArmed(qMakePair(kMainEntrance, 10)));
    // Revert is a step like any other.
    Press(QKeySequence::Undo);
    // Undoing the revert brings the unsaved changes back.
    QVERIFY(m_page->HasUnsavedChanges());
}

void tst_SchemePageEditing::copyToIsReviewed()
{
    QVERIFY(m_driver.Arm(QStringLiteral("Loading Dock:10")));
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    QTest::mouseClick(m_driver.SoundSwitch(), Qt::LeftButton);
    // The copy is later expected to add exactly one step on top of this count.
    const int stepsBefore = m_page->Document()->AppliedSteps();

    QTest::mouseClick(m_driver.Button(QStringLiteral("btnCopyTo")), Qt::LeftButton);
    ACSEventCopyToPopup* popup = m_page->CopyToPopup();
    QVERIFY(popup);
    QAbstractButton* ok = popup->GetButton(LXCustomDialog::OkButton);
    // OK stays disabled until at least one target is ticked.
    QVERIFY(!ok->isEnabled());
    // The source is not offered.
    QVERIFY(!OperatorCheck(popup->GetTree(), QStringLiteral("Main Entrance"), true) ||
            popup->TargetIds().isEmpty());
    QVERIFY(!ok->isEnabled());

    // Two targets are ticked, one of which, Loading Dock, was armed earlier in this test.
    QVERIFY(OperatorCheck(popup->GetTree(), QStringLiteral("Loading Dock"), true));
    QVERIFY(OperatorCheck(popup->GetTree(), QStringLiteral("Side Door"), true));
    QVERIFY(ok->isEnabled());
    const QString review = popup->findChild<QLabel*>(QStringLiteral("lblPreview"))->text();
    // The preview label must say how many of the ticked doors change and what is copied, armed and
    // sound.
    QVERIFY2(review.contains(QStringLiteral("1 of the 2 ticked")), qPrintable(review));
    QVERIFY2(review.contains(QStringLiteral("armed")), qPrintable(review));
    QVERIFY2(review.contains(QStringLiteral("sound")), qPrintable(review));

    ok->click();
    // Clicking OK closes the popup; flushing runs its deferred deletion before the checks that
    // follow.
    FlushDeletes();
    QVERIFY(LXSingleton<LXMessageNotify>::Instance().ShownNotifications().last().startsWith(
        QStringLiteral("Copied to 2")));
    QVERIFY(m_page->Document()->Record(qMakePair(kLoadingDock, 10)).bOpenSound);
    // Copying to two doors must count as a single step.
    QCOMPARE(m_page->Document()->AppliedSteps(), stepsBefore + 1);

    // One undo takes the whole copy back.
    Press(QKeySequence::Undo);
    // The one undo must remove the copied sound from Loading Dock while keeping its own earlier
    // arming, and leave the other target unarmed.
    QCOMPARE(m_page->Document()->AppliedSteps(), stepsBefore);
    QVERIFY(!m_page->Document()->Record(qMakePair(kLoadingDock, 10)).bOpenSound);
    QVERIFY(m_page->Document()->IsArmed(qMakePair(kLoadingDock, 10)));
    QVERIFY(!m_page->Document()->IsArmed(qMakePair(QStringLiteral("11$1$0$1102"), 10)));
}

void tst_SchemePageEditing::settingsOnlyWithASchemeToEdit_data()
{
    // The two actions tried after the settings have gone grey.
    QTest::addColumn<QString>("then");

    QTest::newRow("the controller clicked again") << "click";
    QTest::newRow("a search typed") << "search";
}

// The alarm-input tree's controller row holds no scheme: the settings go grey,
// and nothing the operator does next may bring them back without a scheme.
void tst_SchemePageEditing::settingsOnlyWithASchemeToEdit()
{
    QFETCH(QString, then);

    // Clicking the controller in the device tree gives editable settings; picking it in the
    // alarm-input tree takes them away.
    QVERIFY(m_driver.ClickTree(QStringLiteral("Lobby Controller")));
    QVERIFY(Editable());
    QVERIFY(m_driver.PickAlarmIn(QStringLiteral("Lobby Controller")));
    QVERIFY(!Editable());
    if (then == QLatin1String("click"))
        QVERIFY(m_driver.ClickTree(QStringLiteral("Lobby Controller")));
    else
        QTest::keyClicks(m_page->DeviceTree()->GetSearchEdit(), QStringLiteral("Lobby"));
    // Neither action may re-enable the settings, and neither may create an unsaved change.
    QVERIFY(!Editable());
    QVERIFY(!m_page->HasUnsavedChanges());
}

void tst_SchemePageEditing::removedDeviceLeavesNothingToEdit()
{
    // The arming is never saved, then the site reloads without device 11, which owns Main
    // Entrance.
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(WriteSite(m_dir.filePath("site.json"), SiteWithoutLobby()));
    QVERIFY(m_manager.Reload());
    // The shown source is cleared and the door's record leaves the document with the device.
    QCOMPARE(m_page->CurrentSource(), QString());
    QVERIFY(!Editable());
    QVERIFY(!m_driver.OpenSwitch()->isToggled());
    QVERIFY(!m_page->Document()->Contains(qMakePair(kMainEntrance, 10)));
    // Nothing was stored, so nothing is left to save.
    QVERIFY(!m_page->HasUnsavedChanges());
}

void tst_SchemePageEditing::removedDevicesSchemesAreConfirmedBeforeSaving()
{
    // Two of the three saved records belong to device 11, so removing it leaves the store ahead of
    // the document.
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    QVERIFY(m_driver.Arm(QStringLiteral("Lobby Input:2")));
    QVERIFY(m_driver.Arm(QStringLiteral("Loading Dock:10")));
    QVERIFY(m_page->SaveSchemes());
    QVERIFY(WriteSite(m_dir.filePath("site.json"), SiteWithoutLobby()));
    QVERIFY(m_manager.Reload());
    // Unsaved changes are expected right after the reload, because the store still holds device
    // 11's schemes.
    QVERIFY(m_page->HasUnsavedChanges());

    // The store is reread on every call, so each check sees the file as it stands at that moment.
    const auto stored = [this] {
        AlarmSchemeMap map;
        AlarmSchemeDatabaseParser(DbPath()).LoadAlarmSchemes(&map);
        return map;
    };
    // With No, the question counts the two stored schemes of the removed device, and the store
    // keeps them.
    LXMessageBox::SetNextAnswer(LXMessageBox::No);
    QTest::mouseClick(m_driver.Button(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(LXMessageBox::AskedQuestions().size(), 1);
    QVERIFY2(LXMessageBox::AskedQuestions().first().strText.contains(QStringLiteral("2 stored scheme")),
             qPrintable(LXMessageBox::AskedQuestions().first().strText));
    QVERIFY(stored().value(qMakePair(kMainEntrance, 10)).bOpen);
    QVERIFY(m_page->HasUnsavedChanges());

    // With Ok, the save removes device 11's records and keeps Loading Dock's.
    LXMessageBox::SetNextAnswer(LXMessageBox::Ok);
    QTest::mouseClick(m_driver.Button(QStringLiteral("btnSave")), Qt::LeftButton);
    QVERIFY(!m_page->HasUnsavedChanges());
    QVERIFY(!stored().contains(qMakePair(kMainEntrance, 10)));
    QVERIFY(!stored().contains(qMakePair(kLobbyInput, 2)));
    QVERIFY(stored().value(qMakePair(kLoadingDock, 10)).bOpen);
}

// A stored scheme linking an output the site no longer has: looking at it, and
// at its outputs, changes nothing.
void tst_SchemePageEditing::viewingAVanishedOutputIsNoChange()
{
    // The page is destroyed and the manager released before the store is written directly, so the
    // page opened next loads this record.
    m_page.reset();
    AlarmSchemeManager::ReleaseInstance();
    {
        AlarmInfo info;
        info.bOpen = true;
        AlarmOutLink link;
        link.strLinkAlarmID = EventSource::AlarmOutLinkId(9999);
        info.alarmOutLinks << link;
        // The parser lives inside the block, so it is destroyed before OpenPage reads the file.
        AlarmSchemeDatabaseParser store(DbPath());
        QCOMPARE(store.SaveAlarmSchemes({{qMakePair(kMainEntrance, 10), info}}), 0);
    }
    OpenPage();
    QVERIFY(m_driver.Show(QStringLiteral("Main Entrance:10")));
    // Opening the outputs tab and then moving to another door must not create an unsaved change.
    m_driver.Button(QStringLiteral("btnAlarmOut"))->click();
    QVERIFY(m_driver.Show(QStringLiteral("Loading Dock:10")));
    QVERIFY(!m_page->HasUnsavedChanges());
}

// A day stored with more periods than the detail dialog has rows: the page shows
// them all, and the dialog never cuts the day.
void tst_SchemePageEditing::dayOfMorePeriodsThanTheDialogShows()
{
    m_page.reset();
    AlarmSchemeManager::ReleaseInstance();
    AlarmInfo info;
    info.bOpen = true;
    info.defenceTimes[kMonday].clear();
    // Eight periods are added: i = 0 gives (0, 900) and i = 7 gives (50400, 51300).
    for (int i = 0; i < 8; ++i)
        info.defenceTimes[kMonday].append(qMakePair(i * 7200, i * 7200 + 900));
    {
        AlarmSchemeDatabaseParser store(DbPath());
        QCOMPARE(store.SaveAlarmSchemes({{qMakePair(kMainEntrance, 10), info}}), 0);
    }
    OpenPage();
    QVERIFY(m_driver.Show(QStringLiteral("Main Entrance:10")));
    // All eight periods must survive loading.
    QCOMPARE(m_page->Document()->Record(qMakePair(kMainEntrance, 10)).defenceTimes[kMonday].size(), 8);

    m_driver.Button(QStringLiteral("btnDefTime"))->click();
    // With kMonday equal to 1, this looks up "editor1".
    QWidget* monday = m_page->findChild<QWidget*>(QStringLiteral("editor%1").arg(kMonday));
    bool bChecked = false;
    // The timer is queued before the click; the modal dialog's own event loop runs it, which
    // checks the too-many label and the disabled OK and then cancels.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<LXCustomDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblTooMany"));
        bChecked = label && label->isVisible() && label->text().contains(QStringLiteral("8")) &&
                   !dialog->GetButton(LXCustomDialog::OkButton)->isEnabled();
        dialog->GetButton(LXCustomDialog::CancelButton)->click();
    });
    monday->findChild<QAbstractButton*>(QStringLiteral("btnDetail"))->click();
    // If no modal dialog appeared, the lambda returned early and bChecked is still false.
    QVERIFY(bChecked);
    // Cancelling must leave all eight periods and no unsaved change.
    QCOMPARE(m_page->Document()->Record(qMakePair(kMainEntrance, 10)).defenceTimes[kMonday].size(), 8);
    QVERIFY(!m_page->HasUnsavedChanges());
}

// --- The keyboard -------------------------------------------------------------------

// Tab from the device tree reaches every control of the door's page in reading
// order, and arrows move between the group buttons and between the tabs.
void tst_SchemePageEditing::tabWalksThePageInOrder()
{
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    m_driver.Button(QStringLiteral("btnDefTime"))->click();
    QApplication::setActiveWindow(m_page.get());
    m_page->DeviceTree()->GetTreeView()->setFocus();
    QStringList walked;
    // Tab is pressed up to 60 times, recording each stop's object name; the loop stops early once
    // Save has focus.
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        walked << (focus ? focus->objectName() : QStringLiteral("<none>"));
        if (focus && focus->objectName() == QLatin1String("btnSave"))
            break;
    }
    // A group of buttons is one stop (its arrows move within it), as radio buttons are.
    QVERIFY2(walked.mid(0, 4) == (QStringList{"btnAlarm", "listAlarm", "btnOpenStatus", "btnDefTime"}),
             qPrintable(walked.join(QLatin1Char(' '))));
    // Then the week: the locks, each day's bar and its detail button, the templates,
    // the holiday plan, and the buttons that can act now.
    QCOMPARE(walked.count(QStringLiteral("wndDisplay")), 7);
    // One detail button per weekday, matching the seven day bars counted above.
    QCOMPARE(walked.count(QStringLiteral("btnDetail")), 7);
    // The walk must end on these six buttons, in this order.
    QVERIFY2(walked.mid(walked.size() - 6) ==
                 (QStringList{"btnTemplates", "btnHolidayPlan", "btnUndo", "btnRevert", "btnCopyTo", "btnSave"}),
             qPrintable(walked.join(QLatin1Char(' '))));

    // Arrows: from the Alarm group down to Abnormal, and from the last tab back.
    m_driver.Button(QStringLiteral("btnAlarm"))->setFocus();
    // Down within the Alarm group must check Abnormal, and Left on the last tab must check the
    // Alarm-out tab.
    QTest::keyClick(m_driver.Button(QStringLiteral("btnAlarm")), Qt::Key_Down);
    QVERIFY(m_driver.Button(QStringLiteral("btnAbnormal"))->isChecked());
    QTest::keyClick(m_driver.Button(QStringLiteral("btnDefTime")), Qt::Key_Left);
    QVERIFY(m_driver.Button(QStringLiteral("btnAlarmOut"))->isChecked());
    // Up and Down in a list choose the event.
    QWidget* list = m_page->findChild<QWidget*>(QStringLiteral("listAbnormal"));
    // Down in the Abnormal list must choose a different event.
    const int before = m_page->CurrentType();
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(m_page->CurrentType() != before);
}

// --- Copy and paste, many doors, templates ---------------------------------------

void tst_SchemePageEditing::schemeCopiedAndPastedAcrossDoors()
{
    QVERIFY(m_driver.Arm(QStringLiteral("Main Entrance:10")));
    QTest::mouseClick(m_driver.SoundSwitch(), Qt::LeftButton);
    QWidget* list = m_page->findChild<QWidget*>(QStringLiteral("listAlarm"));
    list->setFocus();
    // Ctrl+C on the list must put both the scheme MIME format and readable text on the clipboard.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat(QString::fromLatin1(Tamsic::SchemeClipboard::MimeType)));
    QVERIFY2(data->text().contains(QStringLiteral("Main Entrance")) &&
                 data->text().contains(QStringLiteral("armed")) && data->text().contains(QStringLiteral("Mon")),
             qPrintable(data->text()));

    QVERIFY(m_driver.Show(QStringLiteral("Loading Dock:10")));
    const int steps = m_page->Document()->AppliedSteps();
    list->setFocus();
    // Pasting on Loading Dock:10 must arm it, turn on sound, add one step and make its record
    // equal to the source's.
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(m_driver.OpenSwitch()->isToggled());
    QVERIFY(m_driver.SoundSwitch()->isToggled());
    QCOMPARE(m_page->Document()->AppliedSteps(), steps + 1);
    QVERIFY(m_page->Document()->Record(qMakePair(kLoadingDock, 10)) ==
            m_page->Document()->Record(qMakePair(kMainEntrance, 10)));
}

void tst_SchemePageEditing::manyDoorsEditedAsOneStep()
{
    QVERIFY(m_driver.Show(QStringLiteral("Main Entrance:10")));
    QTreeView* view = m_page->DeviceTree()->GetTreeView();
    for (const char* door : {"Side Door", "Loading Dock"}) {
        const QModelIndex index = ViewIndexOf(m_page->DeviceTree(), QString::fromLatin1(door));
        QVERIFY(index.isValid());
        // These rows are added to the existing selection, so Main Entrance stays selected and
        // three doors are chosen.
        view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("lblSource"))->text(), QStringLiteral("3 doors \u203a"));
    const int steps = m_page->Document()->AppliedSteps();
    // One click on the switch must arm all three doors as a single step.
    QTest::mouseClick(m_driver.OpenSwitch(), Qt::LeftButton);
    for (const QString& door : {kMainEntrance, QStringLiteral("11$1$0$1102"), kLoadingDock})
        QVERIFY2(m_page->Document()->IsArmed(qMakePair(door, 10)), qPrintable(door));
    QCOMPARE(m_page->Document()->AppliedSteps(), steps + 1);
    QVERIFY(m_page->findChild<QLabel*>(QStringLiteral("lblBulk"))->text().contains(QStringLiteral("armed on 3 of 3")));

    // One undo must disarm all three doors.
    Press(QKeySequence::Undo);
    for (const QString& door : {kMainEntrance, QStringLiteral("11$1$0$1102"), kLoadingDock})
        QVERIFY(!m_page->Document()->IsArmed(qMakePair(door, 10)));
}

// Templates are written to the store at once: another process reads them; and
// applying one to many doors is one step that copies the week.
void tst_SchemePageEditing::templatesKeptAndApplied()
{
    QVERIFY(m_driver.Show(QStringLiteral("Main Entrance:10")));
    m_driver.Button(QStringLiteral("btnDefTime"))->click();
    QWidget* monday = DayBar(m_page.get(), kMonday);
    QVERIFY(monday);
    DragOnBar(monday, 1, monday->width() / 2);  // erases the morning
    // The edited week, used to check both the saved template and where it is applied.
    const AlarmDefenceWeek week = m_page->Document()->Record(qMakePair(kMainEntrance, 10)).defenceTimes;

    // The timer is queued before the button click, so it runs inside the popup menu's loop; it
    // triggers the first enabled action whose text starts with the given prefix, then closes the
    // menu so the click returns.
    const auto chooseFromMenu = [this](const QString& startsWith) {
        QTimer::singleShot(0, this, [startsWith] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text().startsWith(startsWith) && action->isEnabled()) {
                    action->trigger();
                    break;
                }
            menu->close();
        });
        m_driver.Button(QStringLiteral("btnTemplates"))->click();
    };
    // Gives the name for the next template to be saved.
    Tamsic::WeekTemplateNames::SetNextName(QStringLiteral("Office hours"));
    chooseFromMenu(QStringLiteral("Save this week"));

    QProcess reader;
    // Runs this same executable as a separate process on the store file, so the templates must
    // already be on disk.
    reader.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-templates"), DbPath()});
    QVERIFY(reader.waitForFinished(30000));
    // Each line has the form "name|summary", with the summary made from the week.
    QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(),
             QStringLiteral("Office hours|") + SchemeSummary::EveryDayText(week));

    // Three doors selected, the template applied to all of them as one step.
    QTreeView* view = m_page->DeviceTree()->GetTreeView();
    // Adds Side Door and Loading Dock to the selection already holding Main Entrance.
    for (const char* door : {"Side Door", "Loading Dock"})
        view->selectionModel()->select(ViewIndexOf(m_page->DeviceTree(), QString::fromLatin1(door)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const int steps = m_page->Document()->AppliedSteps();
    chooseFromMenu(QStringLiteral("Apply \"Office hours\""));
    // Applying the template to three doors must be one step that gives each door the template's
    // week.
    QCOMPARE(m_page->Document()->AppliedSteps(), steps + 1);
    QCOMPARE(m_page->Document()->Record(qMakePair(kLoadingDock, 10)).defenceTimes, week);
    QCOMPARE(m_page->Document()->Record(qMakePair(QStringLiteral("11$1$0$1102"), 10)).defenceTimes, week);
}

// Run with --print-templates PATH, the program prints the templates a store holds.
int PrintTemplates(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // argv[2] is the store path; main only calls this function when argc is 3.
    AlarmSchemeDatabaseParser store(QString::fromLocal8Bit(argv[2]));
    QList<WeekTemplate> templates;
    // Any nonzero result from LoadWeekTemplates ends the process with exit code 1 and no output.
    if (store.LoadWeekTemplates(&templates) != 0)
        return 1;
    QTextStream out(stdout);
    for (const WeekTemplate& weekTemplate : templates)
        out << weekTemplate.name << '|' << SchemeSummary::EveryDayText(weekTemplate.week) << '\n';
    return 0;
}

int main(int argc, char** argv)
{
    // The template check runs before QApplication is created, so the child process needs only a
    // QCoreApplication; every other run goes through QtTest.
    if (argc == 3 && qstrcmp(argv[1], "--print-templates") == 0)
        return PrintTemplates(argc, argv);
    QApplication app(argc, argv);
    tst_SchemePageEditing test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_SchemePageEditing.moc"
