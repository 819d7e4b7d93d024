// The copy-to dialog on the editor site: what each mode shows, the ids OK hands
// over (channels of available devices only), the checked set, deletion on every
// way out, and its place above the button it opens from. Real widgets on the
// offscreen platform, the real site device manager and expansion service.

#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/entry/LogicServices.h"
#include "tests/support/DeviceTreeDriver.h"
#include "tests/support/SiteFixture.h"

#include <SKVR/GroupTreeCtrl.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QAbstractButton>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace kovara::test;

namespace {

QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

QStringList NamesOf(const QList<QStandardItem*>& items)
{
    QStringList names;
    for (const QStandardItem* item : items)
        names << item->text();
    return Sorted(names);
}

// Lets the dialog's deferred deletion happen.
void FlushDeletes()
{
    // Deletion through deleteLater only happens when the posted DeferredDelete events are
    // dispatched, so sending them here lets a QPointer read null without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

// Each test opens the popup on a button in a freshly built window, over a site reloaded from the
// same file, so state from one test does not carry into the next.
class tst_ACSEventCopyToPopup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void shownNodes_data();
    void shownNodes();
    void okHandsOverIds_data();
    void okHandsOverIds();
    void uncheckingLeavesTheSet();
    void deletedOnEveryWayOut_data();
    void deletedOnEveryWayOut();
    void placedAboveTheButton();
    void deviceLeavingTheSiteLeavesTheSet();

private:
    ACSEventCopyToPopup* Open(int iMode);

    // Holds site.json, which init rewrites before each test and deviceLeavingTheSiteLeavesTheSet
    // rewrites mid-test to drop a controller.
    QTemporaryDir m_dir;
    SKVRLogic::SiteDeviceManager m_manager;
    std::unique_ptr<SKVRModel::ACSTreeExpandService> m_expand;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through Qt parenting; it is both the popup's parent and the anchor the
    // placement test measures against.
    QPushButton* m_button = nullptr;
};

void tst_ACSEventCopyToPopup::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The manager is a member and the expansion service lives until the test object goes, so the
    // pointers handed to LogicServices stay valid for the whole run; they are set once and never
    // cleared.
    m_expand = std::make_unique<SKVRModel::ACSTreeExpandService>(&m_manager);
    Tamsic::LogicServices::Instance().deviceManager = &m_manager;
    Tamsic::LogicServices::Instance().acsTreeExpand = m_expand.get();
}

void tst_ACSEventCopyToPopup::init()
{
    // Every test starts from the unmodified EditorSite, which matters after a test has removed a
    // device from the file.
    QVERIFY(WriteSite(m_dir.filePath("site.json"), EditorSite()));
    QVERIFY(m_manager.Load(m_dir.filePath("site.json")));
    // The scheme editor's page with its "Copy to" button at the bottom right.
    m_window = std::make_unique<QWidget>();
    // A fixed window with the stretch pushing the button to the bottom right gives the placement
    // test a known, on-screen anchor.
    m_window->setGeometry(100, 100, 900, 700);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->addStretch(1);
    m_button = new QPushButton(QStringLiteral("Copy to"), m_window.get());
    m_button->setFixedSize(90, 28);
    layout->addWidget(m_button, 0, Qt::AlignRight);
    m_window->show();
    // Waiting for exposure makes mapToGlobal and the popup's geometry carry real values.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_ACSEventCopyToPopup::cleanup()
{
    // Destroying the window destroys the button and any popup still parented to it; the flush then
    // runs deletions that are still pending.
    m_window.reset();
    FlushDeletes();
}

ACSEventCopyToPopup* tst_ACSEventCopyToPopup::Open(int iMode)
{
    // Parenting the popup to the button means a popup a test leaves open goes away with the window
    // in cleanup.
    auto* popup = new ACSEventCopyToPopup(iMode, m_button);
    popup->open();
    return popup;
}

void tst_ACSEventCopyToPopup::shownNodes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("names");

    // Mode 1 shows each controller with its doors; the Annex pair is listed although
    // okHandsOverIds treats that controller as offline, so showing and handing over follow
    // separate rules.
    QTest::newRow("doors") << 1
                           << QStringList{"Lobby Controller", "Main Entrance", "Side Door",
                                          "Warehouse Controller", "Loading Dock",
                                          "Annex Controller", "Annex Door"};
    QTest::newRow("alarm inputs")
        << 2 << QStringList{"Lobby Controller", "Lobby Input", "Warehouse Controller",
                            "Dock Input", "Annex Controller", "Annex Input"};
}

void tst_ACSEventCopyToPopup::shownNodes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, names);
    QPointer<ACSEventCopyToPopup> popup = Open(mode);
    QCOMPARE(popup->size(), QSize(360, 560));
    QVERIFY(popup->GetCentralWidget()->findChild<QWidget*>(QStringLiteral("wndDevTree")));
    QCOMPARE(popup->GetCentralWidget()->objectName(), QStringLiteral("ACSEventCopyToPopup"));
    // The expected lists are in tree order, controller before its channels, because this
    // comparison is not sorted.
    QCOMPARE(ShownNames(popup->GetTree()), names);
    popup->close();
}

void tst_ACSEventCopyToPopup::okHandsOverIds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("ids");  // empty: no signal

    // Rows with an empty id list end with Cancel and expect no signal; rows with ids end with OK
    // and expect exactly one emission.
    QTest::newRow("nothing checked") << 1 << QStringList() << QStringList();
    QTest::newRow("one door") << 1 << QStringList{"Main Entrance"} << QStringList{"11$1$0$1101"};
    // Checking a controller checks its channels as well, and only the channel ids reach the
    // signal.
    QTest::newRow("a controller: its doors, not itself")
        << 1 << QStringList{"Lobby Controller"} << QStringList{"11$1$0$1101", "11$1$0$1102"};
    QTest::newRow("doors of two controllers")
        << 1 << QStringList{"Side Door", "Loading Dock"}
        << QStringList{"11$1$0$1102", "12$1$0$1201"};
    // The offline controller's door is checked but yields no id, so OK stays disabled.
    QTest::newRow("the offline controller") << 1 << QStringList{"Annex Controller"} << QStringList();
    QTest::newRow("an offline door among others")
        << 1 << QStringList{"Annex Door", "Loading Dock"} << QStringList{"12$1$0$1201"};
    QTest::newRow("one input") << 2 << QStringList{"Lobby Input"} << QStringList{"11$3$1$12"};
    // The Warehouse Controller's id is also the Lobby Input's: the device node must
    // not be read as that channel.
    QTest::newRow("a controller whose id a channel shares")
        << 2 << QStringList{"Warehouse Controller"} << QStringList{"12$3$1$1202"};
    QTest::newRow("the offline controller's input")
        << 2 << QStringList{"Annex Input"} << QStringList();
}

void tst_ACSEventCopyToPopup::okHandsOverIds()
{
    QFETCH(int, mode);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, ids);

    QPointer<ACSEventCopyToPopup> popup = Open(mode);
    // The spy is attached before any click so the emission from OK is caught.
    QSignalSpy copied(popup.data(), &ACSEventCopyToPopup::SignalCopyTo);
    for (const QString& name : qAsConst(checked))
        QVERIFY(OperatorCheck(popup->GetTree(), name, true));
    // Without a target OK waits: there would be nothing to copy.
    QCOMPARE(popup->GetButton(LXCustomDialog::OkButton)->isEnabled(), !ids.isEmpty());
    if (ids.isEmpty())
        popup->GetButton(LXCustomDialog::CancelButton)->click();
    else
        popup->GetButton(LXCustomDialog::OkButton)->click();

    if (ids.isEmpty()) {
        QCOMPARE(copied.count(), 0);
    } else {
        QCOMPARE(copied.count(), 1);
        // The ids arrive as the first signal argument; they are sorted so the comparison ignores
        // emission order.
        QCOMPARE(Sorted(copied.first().first().value<QList<QString>>()), ids);
    }
    FlushDeletes();
    // Both Cancel and OK must end with the popup deleted once deferred deletes are flushed.
    QVERIFY(popup.isNull());
}

void tst_ACSEventCopyToPopup::uncheckingLeavesTheSet()
{
    QPointer<ACSEventCopyToPopup> popup = Open(1);
    SKVRComponent::GroupTreeCtrl* tree = popup->GetTree();
    QVERIFY(OperatorCheck(tree, "Lobby Controller", true));
    QVERIFY(OperatorCheck(tree, "Loading Dock", true));
    // Checking the controller also checked its two doors, so the set holds the controller, Main
    // Entrance, Side Door and Loading Dock.
    QCOMPARE(NamesOf(popup->GetCheckedItems()),
             QStringList({"Loading Dock", "Lobby Controller", "Main Entrance", "Side Door"}));

    QVERIFY(OperatorCheck(tree, "Main Entrance", false));
    QCOMPARE(NamesOf(popup->GetCheckedItems()),
             QStringList({"Loading Dock", "Lobby Controller", "Side Door"}));
    // Unchecking the controller takes it and its remaining door out, leaving only Loading Dock.
    QVERIFY(OperatorCheck(tree, "Lobby Controller", false));
    QCOMPARE(NamesOf(popup->GetCheckedItems()), QStringList{"Loading Dock"});

    QSignalSpy copied(popup.data(), &ACSEventCopyToPopup::SignalCopyTo);
    popup->GetButton(LXCustomDialog::OkButton)->click();
    QCOMPARE(copied.count(), 1);
    // Only Loading Dock's id comes out, so unchecked items do not linger in what OK hands over.
    QCOMPARE(copied.first().first().value<QList<QString>>(), QList<QString>{"12$1$0$1201"});
}

void tst_ACSEventCopyToPopup::deletedOnEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("OK") << "btnOk";
    QTest::newRow("Cancel") << "btnCancel";
    QTest::newRow("title bar close button") << "btnClose";
    // An empty name selects the Escape key path instead of a button lookup by object name.
    QTest::newRow("Escape") << "";
}

void tst_ACSEventCopyToPopup::deletedOnEveryWayOut()
{
    QFETCH(QString, way);
    QPointer<ACSEventCopyToPopup> popup = Open(2);
    QSignalSpy copied(popup.data(), &ACSEventCopyToPopup::SignalCopyTo);
    QVERIFY(OperatorCheck(popup->GetTree(), "Lobby Input", true));
    if (way.isEmpty())
        QTest::keyClick(popup.data(), Qt::Key_Escape);
    else
        popup->findChild<QAbstractButton*>(way)->click();
    FlushDeletes();
    QVERIFY(popup.isNull());
    // An input is checked on every path, yet only OK emits.
    QCOMPARE(copied.count(), way == QLatin1String("btnOk") ? 1 : 0);
}

void tst_ACSEventCopyToPopup::placedAboveTheButton()
{
    QPointer<ACSEventCopyToPopup> popup = Open(1);
    // The button's top-right corner in global coordinates is the anchor for the popup.
    const QPoint buttonTopRight = m_button->mapToGlobal(QPoint(m_button->width(), 0));
    const QRect placed = popup->geometry();
    // The popup's right edge lines up with the button's right edge and its bottom sits 10 pixels
    // above the button's top; with the 560-pixel height, its top is 570 pixels above the button.
    QCOMPARE(placed.x() + placed.width(), buttonTopRight.x());
    QCOMPARE(placed.y() + placed.height(), buttonTopRight.y() - 10);
    popup->close();
}

void tst_ACSEventCopyToPopup::deviceLeavingTheSiteLeavesTheSet()
{
    QPointer<ACSEventCopyToPopup> popup = Open(1);
    QVERIFY(OperatorCheck(popup->GetTree(), "Lobby Controller", true));
    QVERIFY(OperatorCheck(popup->GetTree(), "Loading Dock", true));

    // The site loses the Lobby Controller while the dialog is open: its items go
    // from the model, and must go from the set with them.
    QByteArray site = EditorSite();
    // The cut runs from the Lobby Controller's object up to the Warehouse Controller's, which
    // removes controller 11 and its channels only if the Warehouse entry follows it directly in
    // EditorSite.
    const int start = site.indexOf(R"({"id": 11,)");
    const int end = site.indexOf(R"({"id": 12, "name": "Warehouse)");
    // indexOf returns -1 for a missing marker, so this check fails if either marker is absent or
    // they appear in the wrong order.
    QVERIFY(start > 0 && end > start);
    site.remove(start, end - start);
    QVERIFY(WriteSite(m_dir.filePath("site.json"), site));
    // Reloading the manager while the popup is open is what must update both the tree and the
    // checked set.
    QVERIFY(m_manager.Load(m_dir.filePath("site.json")));
    QVERIFY(!ViewIndexOf(popup->GetTree(), "Lobby Controller").isValid());
    QCOMPARE(NamesOf(popup->GetCheckedItems()), QStringList{"Loading Dock"});

    QSignalSpy copied(popup.data(), &ACSEventCopyToPopup::SignalCopyTo);
    popup->GetButton(LXCustomDialog::OkButton)->click();
    QCOMPARE(copied.count(), 1);
    QCOMPARE(copied.first().first().value<QList<QString>>(), QList<QString>{"12$1$0$1201"});
}

QTEST_MAIN(tst_ACSEventCopyToPopup)
#include "tst_ACSEventCopyToPopup.moc"
