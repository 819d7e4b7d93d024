// The alarm-output editor on the editor site: links made and dropped by check
// boxes, the settings panel of the selected output, the duration field, loading
// and reading back a scheme's links, and loading never editing a link. Real
// widgets on the offscreen platform, the real site device manager.

#include "plugin/editor/alarm_out/QAlarmOutEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"
#include "tests/support/DeviceTreeDriver.h"
#include "tests/support/SiteFixture.h"

#include <LXGui/LXMessageNotify.h>
#include <LXGui/LXSwitchButton.h>
#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/GroupTreeModel.h>
#include "suite/SKVR/SiteDeviceManager.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace kovara::test;

namespace {

// A link as the tests write it: channel id, auto-open, seconds.
struct Link
{
    // Channel number on the site, passed to `EventSource::AlarmOutLinkId` to build the link id.
    qint64 iChannel;
    bool bAutoOpen;
    int iTime;
};

AlarmOutLink MakeLink(const Link& link)
{
    AlarmOutLink out;
    // `loadAndReadBack` checks the exact id string this builds for channel 1104.
    out.strLinkAlarmID = EventSource::AlarmOutLinkId(link.iChannel);
    out.bAutoOpen = link.bAutoOpen;
    out.Time = link.iTime;
    return out;
}

QList<AlarmOutLink> MakeLinks(const QList<Link>& links)
{
    QList<AlarmOutLink> out;
    for (const Link& link : links)
        out << MakeLink(link);
    return out;
}

// "1104:on:20" per link, in the order given.
QStringList Describe(const QList<AlarmOutLink>& links)
{
    QStringList out;
    for (const AlarmOutLink& link : links)
        out << QStringLiteral("%1:%2:%3")
                   .arg(EventSource::AlarmOutChannelOf(link.strLinkAlarmID))
                   .arg(link.bAutoOpen ? "on" : "off")
                   .arg(link.Time);
    return out;
}

}  // namespace

class tst_QAlarmOutEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void treeShowsOutputsOnly();
    void checkingLinksUsableOutputs_data();
    void checkingLinksUsableOutputs();
    void checkingALinkedOutputKeepsItsSettings();
    void selectionDrivesThePanel_data();
    void selectionDrivesThePanel();
    void switchEditsTheSelectedLink();
    void duration_data();
    void duration();
    void durationWithoutSelectionStoresNothing();
    void loadAndReadBack();
    void loadingIsNotEditing_data();
    void loadingIsNotEditing();
    void uncheckingTheShownOutputClearsThePanel();
    void refreshMakesTheSelectedLinkedOutputCurrent();

private:
    // Reads the editor's current links through `GetAlarmOut` and warns on a non-zero result. Any
    // links filled in before that are still returned.
    QList<AlarmOutLink> Links() const;
    // These widgets are looked up by object name, so renaming one in the editor makes the helper
    // return null and the tests crash.
    QWidget* Panel() const { return m_editor->findChild<QWidget*>(QStringLiteral("wndSetting")); }
    LXSwitchButton* Switch() const
    {
        return m_editor->findChild<LXSwitchButton*>(QStringLiteral("btnAutoOpen"));
    }
    QLineEdit* TimeField() const
    {
        return m_editor->findChild<QLineEdit*>(QStringLiteral("edtTime"));
    }
    // The tree and its model are the editor's own, not copies, so operator actions on them reach
    // the editor.
    SKVRComponent::GroupTreeCtrl* Tree() const { return m_editor->GetTree(); }
    QStringList CheckedOutputs() const;

    QTemporaryDir m_dir;
    // Loaded once for the whole run. `LogicServices` keeps a pointer to it, so it must outlive
    // every editor.
    SKVRLogic::SiteDeviceManager m_manager;
    // Re-created for each test, so no links, selection or field text carry over.
    std::unique_ptr<QAlarmOutEditor> m_editor;
};

void tst_QAlarmOutEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(WriteSite(m_dir.filePath("site.json"), EditorSite()));
    QVERIFY(m_manager.Load(m_dir.filePath("site.json")));
    // The editor reaches the site devices through this singleton, not through a constructor
    // argument.
    Tamsic::LogicServices::Instance().deviceManager = &m_manager;
}

void tst_QAlarmOutEditor::init()
{
    m_editor = std::make_unique<QAlarmOutEditor>();
    m_editor->resize(640, 480);
    // Shown and exposed on the offscreen platform so that clicks, key presses and focus changes
    // reach real widgets.
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void tst_QAlarmOutEditor::cleanup()
{
    // Destroyed after each test, before the next `init` builds a new editor.
    m_editor.reset();
}

QList<AlarmOutLink> tst_QAlarmOutEditor::Links() const
{
    QList<AlarmOutLink> links;
    if (m_editor->GetAlarmOut(links) != 0)
        qWarning("GetAlarmOut did not answer 0");
    return links;
}

QStringList tst_QAlarmOutEditor::CheckedOutputs() const
{
    QList<QStandardItem*> checked;
    // The checked list may include device and group nodes. Only channel nodes are kept, so a
    // ticked controller is not counted as an output.
    Tree()->GetAllCheckedItem(checked);
    QStringList names;
    for (const QStandardItem* item : qAsConst(checked)) {
        if (item->data(SKVRModel::RoleNodeKind).toInt() == SKVRModel::NodeKindChannel)
            names << item->text();
    }
    return names;
}

void tst_QAlarmOutEditor::treeShowsOutputsOnly()
{
    // No doors, inputs or readers; the decoder and its relay are left out.
    QCOMPARE(ShownNames(Tree()),
             QStringList({"Lobby Controller", "Lobby Siren", "Lobby Strobe", "Warehouse Controller",
                          "Dock Siren", "Annex Controller", "Annex Siren", "Perimeter Panel",
                          "Perimeter Strobe"}));
    QVERIFY(!Panel()->isEnabled());
    // The tooltip states the range that the duration rows probe, 5 to 43200 seconds.
    QCOMPARE(TimeField()->toolTip(), QStringLiteral("5s - 43200s"));
}

void tst_QAlarmOutEditor::checkingLinksUsableOutputs_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("links");

    // Checking a controller links each of its outputs with the defaults, auto-open on and 20 s.
    // Lobby Siren is channel 1104 and Lobby Strobe is 1105.
    QTest::newRow("a controller: each of its outputs")
        << "Lobby Controller" << QStringList{"1104:on:20", "1105:on:20"};
    QTest::newRow("the offline controller: none") << "Annex Controller" << QStringList();
    QTest::newRow("an output of the offline controller: none") << "Annex Siren" << QStringList();
    QTest::newRow("an alarm panel") << "Perimeter Panel" << QStringList{"2102:on:20"};
    QTest::newRow("one output") << "Dock Siren" << QStringList{"1203:on:20"};
}

void tst_QAlarmOutEditor::checkingLinksUsableOutputs()
{
    QFETCH(QString, node);
    QFETCH(QStringList, links);

    // Cleared first so that `last()` below is this check's own notification.
    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
    QVERIFY(OperatorCheck(Tree(), node, true));
    QCOMPARE(Describe(Links()), links);
    // An output that cannot be linked does not stay ticked, and the operator is told why.
    if (links.isEmpty()) {
        // Both empty rows involve the offline controller, so its siren is the output that must not
        // stay ticked.
        QVERIFY(!CheckedOutputs().contains(QStringLiteral("Annex Siren")));
        QVERIFY(LXSingleton<LXMessageNotify>::Instance().ShownNotifications().last().contains(
            QStringLiteral("offline")));
    }
    // Unticking the same node removes every link that ticking it made.
    QVERIFY(OperatorCheck(Tree(), node, false));
    QCOMPARE(Describe(Links()), QStringList());
}

void tst_QAlarmOutEditor::checkingALinkedOutputKeepsItsSettings()
{
    // Preloads 1104 with off and 300 s, so ticking the controller only adds 1105 with defaults and
    // leaves 1104 as loaded.
    m_editor->SetAlarmOut(MakeLinks({{1104, false, 300}}));
    QVERIFY(OperatorCheck(Tree(), "Lobby Controller", true));
    QCOMPARE(Describe(Links()), QStringList({"1104:off:300", "1105:on:20"}));
}

void tst_QAlarmOutEditor::selectionDrivesThePanel_data()
{
    QTest::addColumn<QString>("row");  // empty: no row at all
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("switchOn");
    QTest::addColumn<QString>("field");

    QTest::newRow("a linked output") << "Lobby Strobe" << true << false << "90";
    QTest::newRow("an unchecked output") << "Dock Siren" << false << false << "";
    QTest::newRow("a device node") << "Lobby Controller" << false << false << "";
    // Annex Siren is linked as 1303 but belongs to the offline controller, so the panel stays
    // disabled even though a link exists.
    QTest::newRow("a linked output of the offline controller")
        << "Annex Siren" << false << false << "";
    QTest::newRow("nothing") << "" << false << false << "";
}

void tst_QAlarmOutEditor::selectionDrivesThePanel()
{
    QFETCH(QString, row);
    QFETCH(bool, enabled);
    QFETCH(bool, switchOn);
    QFETCH(QString, field);

    m_editor->SetAlarmOut(MakeLinks({{1104, true, 45}, {1105, false, 90}, {1303, true, 20}}));
    // Start from a shown output, so that a disabled panel is the click's doing.
    QVERIFY(OperatorClick(Tree(), "Lobby Siren"));
    QVERIFY(Panel()->isEnabled());
    QCOMPARE(TimeField()->text(), QStringLiteral("45"));

    if (row.isEmpty()) {
        // Clears the current index and emits `clicked` with an invalid index, imitating a click on
        // empty space, since no row exists to click.
        Tree()->GetTreeView()->setCurrentIndex(QModelIndex());
        emit Tree()->SignalClicked(QModelIndex(), 0);
    } else {
        QVERIFY(OperatorClick(Tree(), row));
    }
    QCOMPARE(Panel()->isEnabled(), enabled);
    QCOMPARE(Switch()->isToggled(), switchOn);
    QCOMPARE(TimeField()->text(), field);
    // A current id exists exactly when the panel is enabled.
    QCOMPARE(m_editor->GetCurrentId().isEmpty(), !enabled);
    // Looking changed nothing.
    QCOMPARE(Describe(Links()), QStringList({"1104:on:45", "1105:off:90", "1303:on:20"}));
}

void tst_QAlarmOutEditor::switchEditsTheSelectedLink()
{
    m_editor->SetAlarmOut(MakeLinks({{1104, true, 45}, {1105, true, 90}}));
    QVERIFY(OperatorClick(Tree(), "Lobby Strobe"));
    // Each click toggles auto-open for the shown output (1105) only, and 1104 stays as loaded.
    QTest::mouseClick(Switch(), Qt::LeftButton);
    QCOMPARE(Describe(Links()), QStringList({"1104:on:45", "1105:off:90"}));
    QTest::mouseClick(Switch(), Qt::LeftButton);
    QCOMPARE(Describe(Links()), QStringList({"1104:on:45", "1105:on:90"}));
}

void tst_QAlarmOutEditor::duration_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");       // after typing
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("afterLeaving");  // after the field lost focus
    QTest::addColumn<bool>("refused");          // framed red, and said when left so

    // Typing 50000 key by key: the fifth key would exceed 43200, so it is refused and 5000 is both
    // shown and stored.
    QTest::newRow("above the top: last digit dropped") << "50000" << "5000" << 5000 << "5000" << false;
    QTest::newRow("just above the top") << "43201" << "4320" << 4320 << "4320" << false;
    QTest::newRow("the top") << "43200" << "43200" << 43200 << "43200" << false;
    QTest::newRow("the bottom") << "5" << "5" << 5 << "5" << false;
    // Below 5 the field shows what was typed, but the link keeps its previous 20 s and the field
    // is marked refused. On leaving, the field reverts to 20 and a notice is shown.
    QTest::newRow("below the bottom: nothing stored") << "3" << "3" << 20 << "20" << true;
    QTest::newRow("zero: nothing stored") << "0" << "0" << 20 << "20" << true;
    QTest::newRow("emptied: nothing stored") << "" << "" << 20 << "20" << true;
    QTest::newRow("a valid value") << "300" << "300" << 300 << "300" << false;
}

void tst_QAlarmOutEditor::duration()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(QString, afterLeaving);
    QFETCH(bool, refused);

    // Channel 1104 is Lobby Siren, the row clicked next.
    m_editor->SetAlarmOut(MakeLinks({{1104, true, 20}}));
    QVERIFY(OperatorClick(Tree(), "Lobby Siren"));
    QLineEdit* edit = TimeField();
    edit->setFocus();
    edit->selectAll();
    // Select-all plus backspace empties the field by key events, so the editor handles the empty
    // value before any digit arrives.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // One key event per character, so the range check runs after each keystroke.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), field);
    QCOMPARE(Describe(Links()), QStringList{QStringLiteral("1104:on:%1").arg(stored)});
    // The editor sets a dynamic "refused" property on the field to frame it red.
    QCOMPARE(edit->property("refused").toBool(), refused);

    LXSingleton<LXMessageNotify>::Instance().ClearShownNotifications();
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    // The focus-out event is sent straight to the field instead of moving focus elsewhere, so no
    // other widget gets involved.
    QApplication::sendEvent(edit, &leave);
    QCOMPARE(edit->text(), afterLeaving);
    QCOMPARE(Describe(Links()), QStringList{QStringLiteral("1104:on:%1").arg(stored)});
    // A refused value is never kept silently: leaving says what the output keeps.
    const QStringList notices = LXSingleton<LXMessageNotify>::Instance().ShownNotifications();
    QCOMPARE(notices.size(), refused ? 1 : 0);
    if (refused)
        QVERIFY2(notices.first().contains(QStringLiteral("keeps 20 s")), qPrintable(notices.first()));
    // Leaving the field clears the refused marking in every row.
    QVERIFY(!edit->property("refused").toBool());
}

void tst_QAlarmOutEditor::durationWithoutSelectionStoresNothing()
{
    m_editor->SetAlarmOut(MakeLinks({{1104, true, 20}}));
    QLineEdit* edit = TimeField();
    Panel()->setEnabled(true);  // a panel enabled by mistake still edits no link
    // Nothing is selected, so there is no current id, and the typed value must not reach 1104.
    QTest::keyClicks(edit, "300");
    QCOMPARE(Describe(Links()), QStringList{"1104:on:20"});
}

void tst_QAlarmOutEditor::loadAndReadBack()
{
    // Holds two entries for 1104, with the later one off and 99 s. It also holds 999999, a channel
    // the site lacks, and 1101, which is not an output.
    QList<AlarmOutLink> links = MakeLinks({{1104, true, 30}, {1203, true, 20}, {1104, false, 99},
                                           {1303, true, 60}, {999999, true, 20}, {1101, true, 20}});
    AlarmOutLink malformed;
    // Differs from the well-formed id for 1105 in its second field, so it must be dropped rather
    // than read as 1105.
    malformed.strLinkAlarmID = QStringLiteral("1105$2$0$0");
    links << malformed;
    m_editor->SetAlarmOut(links);

    // Check marks for what the site has as outputs, the offline one included.
    QCOMPARE(CheckedOutputs(), QStringList({"Lobby Siren", "Dock Siren", "Annex Siren"}));
    QVERIFY(OperatorClick(Tree(), "Lobby Siren"));
    QCOMPARE(Switch()->isToggled(), false);
    // The shown settings come from the later duplicate, off and 99 s.
    QCOMPARE(TimeField()->text(), QStringLiteral("99"));

    // The later duplicate wins; a deleted channel, a door and a malformed id drop out;
    // ids come back in ascending order.
    const QList<AlarmOutLink> back = Links();
    QCOMPARE(Describe(back), QStringList({"1104:off:99", "1203:on:20", "1303:on:60"}));
    QCOMPARE(back.first().strLinkAlarmID, QStringLiteral("1104$3$0$0"));
}

void tst_QAlarmOutEditor::loadingIsNotEditing_data()
{
    QTest::addColumn<bool>("search");  // else: the next event's links are loaded

    QTest::newRow("a tree search") << true;
    QTest::newRow("the next scheme loaded") << false;
}

void tst_QAlarmOutEditor::loadingIsNotEditing()
{
    QFETCH(bool, search);

    m_editor->SetAlarmOut(MakeLinks({{1104, true, 45}}));
    QVERIFY(OperatorClick(Tree(), "Lobby Siren"));
    QVERIFY(Switch()->isToggled());

    // A search rebuilds what the tree shows. Neither the links nor the shown output may change.
    if (search)
        Tree()->SetSearchText(QStringLiteral("Siren"));
    else
        m_editor->SetAlarmOut(MakeLinks({{1104, true, 120}, {1203, true, 20}}));

    const QStringList expected = search ? QStringList{"1104:on:45"}
                                        : QStringList{"1104:on:120", "1203:on:20"};
    QCOMPARE(Describe(Links()), expected);
    // The output stays on show with its own settings.
    QVERIFY(Panel()->isEnabled());
    QVERIFY(Switch()->isToggled());
    QCOMPARE(TimeField()->text(), search ? QStringLiteral("45") : QStringLiteral("120"));
}

void tst_QAlarmOutEditor::uncheckingTheShownOutputClearsThePanel()
{
    m_editor->SetAlarmOut(MakeLinks({{1104, true, 45}}));
    QVERIFY(OperatorClick(Tree(), "Lobby Siren"));
    // Cleared by keyboard, which reports no click: the panel must not edit a link
    // that is gone.
    QVERIFY(OperatorCheck(Tree(), "Lobby Siren", false));
    // Both the panel and the current id are cleared, so the switch and field cannot write to the
    // removed link.
    QVERIFY(!Panel()->isEnabled());
    QVERIFY(m_editor->GetCurrentId().isEmpty());
    QCOMPARE(Describe(Links()), QStringList());
}

void tst_QAlarmOutEditor::refreshMakesTheSelectedLinkedOutputCurrent()
{
    QVERIFY(OperatorClick(Tree(), "Dock Siren"));
    // Dock Siren is not linked yet, so clicking it leaves the panel disabled.
    QVERIFY(!Panel()->isEnabled());
    // Ticked by keyboard (no click), then a search: the panel opens for it, and
    // what it shows is what it edits.
    QVERIFY(OperatorCheck(Tree(), "Dock Siren", true));
    Tree()->SetSearchText(QStringLiteral("Dock"));
    QVERIFY(Panel()->isEnabled());
    // After the search the current id is Dock Siren's link (1203), and the field shows its default
    // 20 s.
    QCOMPARE(m_editor->GetCurrentId(), QStringLiteral("1203$3$0$0"));
    QCOMPARE(TimeField()->text(), QStringLiteral("20"));
    QTest::mouseClick(Switch(), Qt::LeftButton);
    // The switch edits the link that the refresh made current.
    QCOMPARE(Describe(Links()), QStringList{"1203:off:20"});
}

// `QTEST_MAIN` builds a full `QApplication`, which the real widgets need.
QTEST_MAIN(tst_QAlarmOutEditor)
#include "tst_QAlarmOutEditor.moc"
