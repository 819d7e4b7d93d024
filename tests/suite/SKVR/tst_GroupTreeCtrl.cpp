/*
 * Tests for GroupTreeCtrl running over a GroupTreeModel built from a fixture site, checking what
 * the tree shows, what it reports and which signals it sends. initTestCase writes the fixture site
 * and loads it into one SiteDeviceManager that all tests share. init builds a fresh control with
 * its own model for each test, and cleanup deletes them, so list, search and check state never
 * carry from one test to the next. The view's model is a filtered layer over m_model: the tests
 * read names and set check states through the view, then check the source items and the signal
 * arguments against m_model.
 */
#include "tests/support/SiteFixture.h"

#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/GroupTreeModel.h>
#include "suite/SKVR/SiteDeviceManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using SKVRComponent::GroupTreeCtrl;
using SKVRModel::GroupTreeModel;

namespace {

// Item texts are kept in list order, so a comparison checks both membership and order.
QStringList Names(const QList<QStandardItem*>& items)
{
    QStringList names;
    for (const QStandardItem* item : items)
        names.append(item->text());
    return names;
}

// The names the view shows, in tree order.
QStringList VisibleNames(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    // This walks depth first, giving each row's name and then its descendants. It uses the model's
    // rowCount, so collapsed rows are still listed.
    QStringList names;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        names.append(index.data().toString());
        names += VisibleNames(model, index);
    }
    return names;
}

}  // namespace

class TestGroupTreeCtrl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modelItems();
    void lists_data();
    void lists();
    void search_data();
    void search();
    void searchIgnoresAccentsAndCase_data();
    void searchIgnoresAccentsAndCase();
    void namesWholeInTooltips();
    void checkingADeviceChecksItsVisibleChannels();
    void checkingAChannelUpdatesItsDevice();
    void checkByKeyboard();
    void codeChecksEmitNothing();
    void checkBoxesOff();
    void clickAndSelection();
    void updateSelectedState();

private:
    QTemporaryDir m_dir;
    SKVRLogic::SiteDeviceManager m_manager;
    // The model is parented to m_tree in init, so the tree owns it and cleanup only clears this
    // pointer.
    GroupTreeModel* m_model = nullptr;
    GroupTreeCtrl* m_tree = nullptr;
};

void TestGroupTreeCtrl::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(WriteSite(m_dir.filePath("site.json"), FixtureSite()));
    QVERIFY(m_manager.Load(m_dir.filePath("site.json")));
}

void TestGroupTreeCtrl::init()
{
    m_tree = new GroupTreeCtrl;
    // This uses order 0; modelItems shows that order 1 puts doors before inputs and outputs.
    m_model = new GroupTreeModel(&m_manager, 0, m_tree);
    m_tree->SetDeviceManager(&m_manager);
    m_tree->SetModel(m_model);
    m_tree->SetDragDropMode(0);
    m_tree->HideNodeEmap(true);
    // A fixed size gives rows real visual rects for the mouse-click test.
    m_tree->resize(300, 500);
}

void TestGroupTreeCtrl::cleanup()
{
    // Deleting the tree also deletes m_model, its child, so both pointers are reset.
    delete m_tree;
    m_tree = nullptr;
    m_model = nullptr;
}

void TestGroupTreeCtrl::modelItems()
{
    QStandardItem* device = m_model->FindDeviceItem(11);
    QVERIFY(device);
    QCOMPARE(device->text(), QStringLiteral("Lobby Controller"));
    QCOMPARE(device->data(SKVRModel::RoleNodeId).toLongLong(), 11LL);
    QCOMPARE(device->data(SKVRModel::RoleNodeKind).toInt(), 2);
    QStandardItem* siren = m_model->FindChannelItem(1104);
    QVERIFY(siren);
    QCOMPARE(siren->parent(), device);
    QCOMPARE(siren->data(SKVRModel::RoleNodeKind).toInt(), 3);
    QCOMPARE(siren->data(SKVRModel::RoleChannelKind).toInt(), 4);
    // The id is 2^53+1, which a double cannot hold exactly, so the comparison fails if the id is
    // rounded at any step.
    QCOMPARE(m_model->FindDeviceItem(9007199254740993LL)->data(SKVRModel::RoleNodeId).toLongLong(),
             9007199254740993LL);

    // Access-control order puts doors first, then inputs and outputs.
    GroupTreeModel acsOrder(&m_manager, 1);
    QStandardItem* panel = acsOrder.FindDeviceItem(11);
    QCOMPARE(panel->child(0)->text(), QStringLiteral("Main Entrance"));
    QCOMPARE(panel->child(2)->text(), QStringLiteral("Lobby Input"));
    QCOMPARE(panel->child(3)->text(), QStringLiteral("Lobby Siren"));

    // A model for a tree of doors holds no other channel, but every device.
    GroupTreeModel doors(&m_manager, 1, nullptr, {SKVRLogic::CHANNEL_KIND_DOOR});
    // Top-level names and their children are collected in tree order.
    QStringList held;
    for (int row = 0; row < doors.rowCount(); ++row) {
        held << doors.item(row)->text();
        for (int c = 0; c < doors.item(row)->rowCount(); ++c)
            held << doors.item(row)->child(c)->text();
    }
    QCOMPARE(held, (QStringList{"Lobby Controller", "Main Entrance", "Side Door", "Warehouse Controller",
                                "Loading Dock", "Perimeter Panel"}));
    QVERIFY(!doors.FindChannelItem(1104));
}

void TestGroupTreeCtrl::lists_data()
{
    // Device lists take device type codes and channel lists take channel kind codes; 6 is the door
    // kind, as checkingADeviceChecksItsVisibleChannels notes.
    QTest::addColumn<QList<int>>("deviceWhite");
    QTest::addColumn<QList<int>>("deviceBlack");
    QTest::addColumn<QList<int>>("channelWhite");
    QTest::addColumn<QList<int>>("channelBlack");
    QTest::addColumn<QStringList>("visible");

    const QStringList lobby{"Lobby Controller", "Main Entrance", "Side Door", "Lobby Input", "Lobby Siren"};
    const QStringList warehouse{"Warehouse Controller", "Loading Dock", "Dock Input"};
    const QStringList panel{"Perimeter Panel", "Fence North", "Strobe"};

    // With no lists, every device and channel shows in fixture order.
    QTest::newRow("no lists") << QList<int>() << QList<int>() << QList<int>() << QList<int>()
                              << lobby + warehouse + panel;
    // Only type-12 devices and door channels remain, so the panel and every non-door channel drop
    // out.
    QTest::newRow("access-control doors")
        << QList<int>{12} << QList<int>() << QList<int>{6} << QList<int>()
        << QStringList{"Lobby Controller", "Main Entrance", "Side Door", "Warehouse Controller",
                       "Loading Dock"};
    // Warehouse Controller stays with no channel left, so a device is hidden only by the device
    // lists and not for having no visible channels.
    QTest::newRow("alarm outputs, panel black-listed")
        << QList<int>() << QList<int>{7} << QList<int>{4} << QList<int>{1, 2, 3, 5, 6, 0}
        << QStringList{"Lobby Controller", "Lobby Siren", "Warehouse Controller"};
    // Type 12 is on both lists and is hidden, so the black list wins and only type 7 remains. Its
    // kind-3 channel, Fence North, is black-listed too.
    QTest::newRow("black list beats white list")
        << QList<int>{12, 7} << QList<int>{12} << QList<int>() << QList<int>{3}
        << QStringList{"Perimeter Panel", "Strobe"};
    QTest::newRow("alarm inputs only")
        << QList<int>() << QList<int>() << QList<int>() << QList<int>{0, 1, 2, 4, 5, 6}
        << QStringList{"Lobby Controller", "Lobby Input", "Warehouse Controller", "Dock Input",
                       "Perimeter Panel", "Fence North"};
}

void TestGroupTreeCtrl::lists()
{
    QFETCH(QList<int>, deviceWhite);
    QFETCH(QList<int>, deviceBlack);
    QFETCH(QList<int>, channelWhite);
    QFETCH(QList<int>, channelBlack);
    QFETCH(QStringList, visible);

    // The lists are added after SetModel, so the filter must react to changes on a tree that is
    // already filled.
    for (int code : deviceWhite)
        m_tree->AddDeviceWhiteList(code);
    for (int code : deviceBlack)
        m_tree->AddDeviceBlackList(code);
    for (int code : channelWhite)
        m_tree->AddChannelWhiteList(code);
    for (int code : channelBlack)
        m_tree->AddChannelBlackList(code);

    QCOMPARE(VisibleNames(m_tree->GetTreeView()->model()), visible);
    QList<QStandardItem*> unchecked;
    m_tree->GetAllUnCheckedItem(unchecked);
    // Nothing is checked in a fresh tree, so the unchecked items are exactly the visible ones, in
    // the same order; hidden items are not reported.
    QCOMPARE(Names(unchecked), visible);
    // After a list change every device shows its channels again.
    const QAbstractItemModel* shown = m_tree->GetTreeView()->model();
    // Only top-level rows that still show children are checked for expansion.
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QModelIndex device = shown->index(row, 0);
        if (shown->rowCount(device) > 0)
            QVERIFY2(m_tree->GetTreeView()->isExpanded(device), qPrintable(device.data().toString()));
    }
}

void TestGroupTreeCtrl::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("visible");

    // A channel match keeps its device visible but hides the device's other channels that do not
    // match.
    QTest::newRow("channel name keeps its device")
        << "dock" << QStringList{"Warehouse Controller", "Loading Dock", "Dock Input"};
    // The upper-case text still matches, and a matching device shows all the channels the lists
    // allow.
    QTest::newRow("device name shows its channels")
        << "LOBBY CONTROLLER"
        << QStringList{"Lobby Controller", "Main Entrance", "Side Door", "Lobby Input", "Lobby Siren"};
    // Fence North also contains "input", but search() black-lists the panel's type 7.
    QTest::newRow("search respects the lists") << "input"
        << QStringList{"Lobby Controller", "Lobby Input", "Warehouse Controller", "Dock Input"};
    QTest::newRow("nothing matches") << "zzz" << QStringList();
}

void TestGroupTreeCtrl::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, visible);

    // The lists hold throughout: the panel's devices are never shown.
    m_tree->AddDeviceBlackList(7);
    QSignalSpy spy(m_tree, &GroupTreeCtrl::SignalSearchChanged);
    QTest::keyClicks(m_tree->GetSearchEdit(), text);
    // keyClicks types one character at a time, so only "at least once" is asserted.
    QVERIFY(spy.count() >= 1);
    QCOMPARE(VisibleNames(m_tree->GetTreeView()->model()), visible);

    spy.clear();
    m_tree->SetSearchText(QString());
    // Clearing through the API emits exactly one signal.
    QCOMPARE(spy.count(), 1);
    // Eight names come back: 5 for the lobby and 3 for the warehouse, while the panel's 3 stay
    // hidden by the black list.
    QCOMPARE(VisibleNames(m_tree->GetTreeView()->model()).size(), 8);
    // The rows the cleared search brought back show their channels.
    const QAbstractItemModel* shown = m_tree->GetTreeView()->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        const QModelIndex device = shown->index(row, 0);
        if (shown->rowCount(device) > 0)
            QVERIFY2(m_tree->GetTreeView()->isExpanded(device), qPrintable(device.data().toString()));
    }
}

void TestGroupTreeCtrl::searchIgnoresAccentsAndCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<bool>("saysNothing");

    // The device Annexe Lobby stays visible as the parent of each matching channel.
    QTest::newRow("plain letters find accented ones") << "cafe" << QStringList{"Annexe Lobby", "Café Side Door"} << false;
    QTest::newRow("accents and case typed") << "CAFÉ" << QStringList{"Annexe Lobby", "Café Side Door"} << false;
    QTest::newRow("an accented search finds plain names") << "entrée"
                                                          << QStringList{"Annexe Lobby", "Entree Hall"} << false;
    QTest::newRow("nothing matches, and the tree says so") << "zzz" << QStringList() << true;
}

void TestGroupTreeCtrl::searchIgnoresAccentsAndCase()
{
    QFETCH(QString, text);
    QFETCH(QStringList, visible);
    QFETCH(bool, saysNothing);

    SKVRLogic::SiteDeviceManager manager;
    // This site has its own accented and plain door names, so the test does not depend on the
    // fixture.
    QVERIFY(WriteSite(m_dir.filePath("accents.json"), R"({"devices": [
  {"id": 41, "name": "Annexe Lobby", "type": 12, "channels": [
    {"id": 4101, "name": "Café Side Door", "index": 0, "kind": 6},
    {"id": 4102, "name": "Entree Hall", "index": 1, "kind": 6}]}]})"));
    QVERIFY(manager.Load(m_dir.filePath("accents.json")));
    GroupTreeCtrl tree;
    GroupTreeModel model(&manager, 0);
    tree.SetDeviceManager(&manager);
    tree.SetModel(&model);
    // The tree must be shown, or isVisible on the label could never be true.
    tree.show();
    // Typed as an input method would (QTest types ASCII only).
    tree.GetSearchEdit()->insert(text);
    QCOMPARE(VisibleNames(tree.GetTreeView()->model()), visible);
    // The label is found by object name; it must be shown only when nothing matches, and it must
    // quote the search text.
    auto* noMatch = tree.findChild<QLabel*>(QStringLiteral("lblNoMatch"));
    QVERIFY(noMatch);
    QCOMPARE(noMatch->isVisible(), saysNothing);
    if (saysNothing)
        QVERIFY(noMatch->text().contains(text));
}

void TestGroupTreeCtrl::namesWholeInTooltips()
{
    const QAbstractItemModel* view = m_tree->GetTreeView()->model();
    const QModelIndex lobby = view->index(0, 0);
    // A device's tooltip is its name; a channel's tooltip is the device name, the separator
    // U+203A, then the channel name.
    QCOMPARE(lobby.data(Qt::ToolTipRole).toString(), QStringLiteral("Lobby Controller"));
    QCOMPARE(view->index(0, 0, lobby).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Lobby Controller \u203a Main Entrance"));
}

void TestGroupTreeCtrl::checkingADeviceChecksItsVisibleChannels()
{
    m_tree->EnableCheckBox(true);
    m_tree->AddChannelWhiteList(6);  // doors only
    QSignalSpy checked(m_tree, &GroupTreeCtrl::SignalChecked);

    QAbstractItemModel* view = m_tree->GetTreeView()->model();
    const QModelIndex lobby = view->index(0, 0);
    QCOMPARE(lobby.data().toString(), QStringLiteral("Lobby Controller"));
    // setData goes through the view's model, as a user click would.
    QVERIFY(view->setData(lobby, Qt::Checked, Qt::CheckStateRole));

    QCOMPARE(checked.count(), 1);
    const QModelIndex signalled = checked.first().at(0).value<QModelIndex>();
    // The signal carries an index of m_model rather than of the view's model, so receivers can
    // read the source roles directly.
    QCOMPARE(signalled.model(), static_cast<const QAbstractItemModel*>(m_model));
    QCOMPARE(signalled.data(SKVRModel::RoleNodeId).toLongLong(), 11LL);
    QCOMPARE(checked.first().at(1).toBool(), true);

    QList<QStandardItem*> items;
    m_tree->GetCheckedItem(signalled, items);
    // Checking the device checks only the channels the white list shows; the hidden channels 1103
    // and 1104 stay unchecked below.
    QCOMPARE(Names(items), QStringList({"Lobby Controller", "Main Entrance", "Side Door"}));
    // A view index works the same.
    m_tree->GetCheckedItem(lobby, items);
    QCOMPARE(Names(items), QStringList({"Lobby Controller", "Main Entrance", "Side Door"}));
    // Hidden channels keep their state.
    QCOMPARE(m_model->FindChannelItem(1103)->checkState(), Qt::Unchecked);
    QCOMPARE(m_model->FindChannelItem(1104)->checkState(), Qt::Unchecked);

    m_tree->GetAllCheckedItem(items);
    QCOMPARE(Names(items), QStringList({"Lobby Controller", "Main Entrance", "Side Door"}));

    // Unchecking reports the same items as unchecked.
    QVERIFY(view->setData(lobby, Qt::Unchecked, Qt::CheckStateRole));
    // Unchecking emits a second signal, whose flag is false.
    QCOMPARE(checked.count(), 2);
    QCOMPARE(checked.last().at(1).toBool(), false);
    m_tree->GetUnCheckedItem(lobby, items);
    QCOMPARE(Names(items), QStringList({"Lobby Controller", "Main Entrance", "Side Door"}));
    m_tree->GetCheckedItem(lobby, items);
    QVERIFY(items.isEmpty());
}

void TestGroupTreeCtrl::checkingAChannelUpdatesItsDevice()
{
    m_tree->EnableCheckBox(true);
    m_tree->AddChannelWhiteList(6);
    QAbstractItemModel* view = m_tree->GetTreeView()->model();
    const QModelIndex lobby = view->index(0, 0);
    const QModelIndex mainEntrance = view->index(0, 0, lobby);
    const QModelIndex sideDoor = view->index(1, 0, lobby);

    QVERIFY(view->setData(mainEntrance, Qt::Checked, Qt::CheckStateRole));
    // One of the two visible doors is checked, so the device is partly checked; only visible
    // channels count.
    QCOMPARE(m_model->FindDeviceItem(11)->checkState(), Qt::PartiallyChecked);
    QList<QStandardItem*> items;
    m_tree->GetCheckedItem(lobby, items);
    QCOMPARE(Names(items), QStringList({"Main Entrance"}));
    m_tree->GetUnCheckedItem(lobby, items);
    QCOMPARE(Names(items), QStringList({"Side Door"}));

    QVERIFY(view->setData(sideDoor, Qt::Checked, Qt::CheckStateRole));
    // With both visible doors checked the device is fully checked, even though its hidden channels
    // are not.
    QCOMPARE(m_model->FindDeviceItem(11)->checkState(), Qt::Checked);

    // A click on a partly checked device checks everything under it.
    QVERIFY(view->setData(mainEntrance, Qt::Unchecked, Qt::CheckStateRole));
    // Setting PartiallyChecked on the device, as a tri-state click would, checks every visible
    // channel under it.
    QVERIFY(view->setData(lobby, Qt::PartiallyChecked, Qt::CheckStateRole));
    m_tree->GetCheckedItem(lobby, items);
    QCOMPARE(Names(items), QStringList({"Lobby Controller", "Main Entrance", "Side Door"}));
}

void TestGroupTreeCtrl::checkByKeyboard()
{
    m_tree->EnableCheckBox(true);
    m_tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tree));
    QTreeView* view = m_tree->GetTreeView();
    // Row 1 is Warehouse Controller in the fixture's order.
    const QModelIndex warehouse = view->model()->index(1, 0);
    view->setCurrentIndex(warehouse);
    view->setFocus();
    QSignalSpy checked(m_tree, &GroupTreeCtrl::SignalChecked);
    // Space on the current row toggles its check and emits SignalChecked once.
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(checked.count(), 1);
    QList<QStandardItem*> items;
    m_tree->GetCheckedItem(warehouse, items);
    QCOMPARE(Names(items), QStringList({"Warehouse Controller", "Loading Dock", "Dock Input"}));
}

void TestGroupTreeCtrl::codeChecksEmitNothing()
{
    m_tree->EnableCheckBox(true);
    QSignalSpy checked(m_tree, &GroupTreeCtrl::SignalChecked);
    // Setting the state on the model item directly bypasses the view, so no signal is sent, but
    // the state is still reported.
    m_model->FindChannelItem(1104)->setCheckState(Qt::Checked);
    QCOMPARE(checked.count(), 0);
    QList<QStandardItem*> items;
    m_tree->GetAllCheckedItem(items);
    // Lobby Controller is not listed, because only one of its channels is checked.
    QCOMPARE(Names(items), QStringList({"Lobby Siren"}));
}

void TestGroupTreeCtrl::checkBoxesOff()
{
    QAbstractItemModel* view = m_tree->GetTreeView()->model();
    const QModelIndex lobby = view->index(0, 0);
    // Without EnableCheckBox, no check state is exposed, items are not checkable, and setData is
    // refused.
    QVERIFY(!lobby.data(Qt::CheckStateRole).isValid());
    QVERIFY(!(view->flags(lobby) & Qt::ItemIsUserCheckable));
    QVERIFY(!view->setData(lobby, Qt::Checked, Qt::CheckStateRole));

    m_tree->EnableCheckBox(true);
    // Enabling takes effect on the existing model, so a fresh index shows the check state.
    QVERIFY(view->index(0, 0).data(Qt::CheckStateRole).isValid());
    QVERIFY(view->flags(view->index(0, 0)) & Qt::ItemIsUserCheckable);
}

void TestGroupTreeCtrl::clickAndSelection()
{
    m_tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tree));
    QVERIFY(!m_tree->GetSelectedItem());

    QTreeView* view = m_tree->GetTreeView();
    // Row 3 under Lobby Controller is Lobby Siren in order 0.
    const QModelIndex siren = view->model()->index(3, 0, view->model()->index(0, 0));
    QSignalSpy clicked(m_tree, &GroupTreeCtrl::SignalClicked);
    // The click lands at the centre of the row's visual rect, which needs the window exposed
    // first.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(siren).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).value<QModelIndex>().data(SKVRModel::RoleNodeId).toLongLong(),
             1104LL);
    // The second argument matches the node kind that modelItems reads for channels.
    QCOMPARE(clicked.first().at(1).toInt(), 3);
    QVERIFY(m_tree->GetSelectedItem());
    QCOMPARE(m_tree->GetSelectedItem()->text(), QStringLiteral("Lobby Siren"));
}

void TestGroupTreeCtrl::updateSelectedState()
{
    m_tree->EnableCheckBox(true);
    QStandardItem* siren = m_model->FindChannelItem(1104);
    siren->setCheckState(Qt::Checked);
    // This makes the checked item bold and recomputes its device's state from its channels.
    m_tree->UpdateSelectedState(siren, true);
    QVERIFY(siren->font().bold());
    QCOMPARE(m_model->FindDeviceItem(11)->checkState(), Qt::PartiallyChecked);

    siren->setCheckState(Qt::Unchecked);
    m_tree->UpdateSelectedState(siren, false);
    QVERIFY(!siren->font().bold());
    QCOMPARE(m_model->FindDeviceItem(11)->checkState(), Qt::Unchecked);
    // A null item must be accepted without a crash.
    m_tree->UpdateSelectedState(nullptr, true);
}

QTEST_MAIN(TestGroupTreeCtrl)
#include "tst_GroupTreeCtrl.moc"
