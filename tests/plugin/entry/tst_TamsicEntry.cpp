// The plugin entry: loaded as the main form loads it, and driven directly for
// what only the plugin's own classes show (registry, logic services, page state).
#include "plugin/entry/ACSEventConfigWidget.h"
#include "plugin/entry/Tamsic.h"
#include "plugin/entry/TamsicPlugin.h"
#include "plugin/entry/LogicServices.h"
#include "plugin/entry/ManagerRegistry.h"
#include "plugin/editor/ACSEventSchemeEditor.h"

#include <LXPluginAPI/IClientUIPluginAPI.h>
#include <LXPluginAPI/IUnsavedChanges.h>
#include <SKVR/ACSTreeModelExpand.h>
#include "suite/SKVR/KVRPluginManager.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using Tamsic::CTamsicPlugin;
using Tamsic::LogicServices;

namespace {

// A manager of another kind under the device services' name.
class NamedManager : public LXPluginAPI::IAbstractResourceManager
{
public:
    // Reports whatever name it is given, so it can pose under the device services' name without
    // being a KVRPluginManager.
    explicit NamedManager(std::string name) : m_name(std::move(name)) {}
    std::string GetName() override { return m_name; }

private:
    std::string m_name;
};

// One device with one channel, enough for KVRPluginManager to load a site.
const QByteArray kSite = R"({ "devices": [ { "id": 1001, "name": "Main Entrance", "type": 12,
    "channels": [ { "id": 100101, "name": "Front Door", "index": 0, "kind": 6 } ] } ] })";

// Cross-casts from the plugin interface to QObject. The result is null when the module is not a
// QObject.
QObject* ModuleObject(LXPluginAPI::IAbstractWidget* module)
{
    return dynamic_cast<QObject*>(module);
}

}  // namespace

class TestTamsicEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void loadsAsTheMainFormLoadsIt();
    void unsavedChangesWithoutAPage();
    void moduleAnswers();
    void translatedTitle_data();
    void translatedTitle();
    void addingAManagerTwice();
    void logicServices_data();
    void logicServices();
    void findWidget_data();
    void findWidget();
    void getWidgetAfterTheHostDeletedThePage();
    void destroyUI();
    void destroyUIWithoutUI();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SKVRLogic::KVRPluginManager> m_kvr;
    // LogicServices.messageTarget must point here whenever the device services manager is found.
    QObject m_messageTarget;
};

// The data directory is set before any page exists. The site file and m_kvr are made once and
// shared by every test.
void TestTamsicEntry::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The page loads the scheme store when it is created: keep it in the temporary
    // directory, not beside the test program.
    qputenv("KOVARA_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toUtf8());
    QFile site(m_dir.filePath(QStringLiteral("Site.json")));
    QVERIFY(site.open(QIODevice::WriteOnly));
    site.write(kSite);
    site.close();
    m_kvr = std::make_unique<SKVRLogic::KVRPluginManager>(site.fileName());
    m_kvr->SetMessageTarget(&m_messageTarget);
}

void TestTamsicEntry::init()
{
    // Reset before each test, so services filled by an earlier test can't make logicServices pass.
    LogicServices::Instance() = LogicServices();
}

// Checks the plugin's metadata, then loads it. The root object answers qt_metacast by both the
// interface name and the IID with the same pointer. GetUI is null until CreateUI, and a second
// CreateUI keeps the same UI.
void TestTamsicEntry::loadsAsTheMainFormLoadsIt()
{
    QPluginLoader loader(QStringLiteral(TAMSIC_PLUGIN));
    const QJsonObject metaData = loader.metaData();
    QCOMPARE(metaData.value("IID").toString(), QStringLiteral("org.qt-project.Qt.QStyleFactoryInterface"));
    QCOMPARE(metaData.value("className").toString(), QStringLiteral("CTamsicPlugin"));
    QCOMPARE(metaData.value("MetaData").toObject().value("Keys").toArray(),
             QJsonArray{QStringLiteral("Tamsic")});

    QObject* root = loader.instance();
    QVERIFY2(root, qPrintable(loader.errorString()));
    QCOMPARE(loader.instance(), root);  // one root object while it lives
    QCOMPARE(root->metaObject()->className(), "Tamsic::CTamsicPlugin");
    auto* api = qobject_cast<LXPluginAPI::IClientUIPluginAPI*>(root);
    QVERIFY(api);
    QCOMPARE(root->qt_metacast("LXPluginAPI::IClientUIPluginAPI"), static_cast<void*>(api));
    QCOMPARE(root->qt_metacast("com.LXPluginAPI.IClientUIPluginAPI(1.0)"), static_cast<void*>(api));

    QCOMPARE(api->GetName(), std::string("Tamsic"));
    QVERIFY(api->QueryFirstFlag());
    QVERIFY(api->QuerySecondFlag());
    QVERIFY(!api->GetUI());
    QVERIFY(api->AddManager(m_kvr.get()));
    api->CreateUI();
    LXPluginAPI::IAbstractUI* ui = api->GetUI();
    QVERIFY(ui);
    api->CreateUI();
    QCOMPARE(api->GetUI(), ui);

    LXPluginAPI::IAbstractWidget* module = ui->GetMainWidget();
    QVERIFY(module);
    // Asking again returns the same module, not a new one.
    QCOMPARE(ui->GetMainWidget(), module);
    QObject* moduleObject = ModuleObject(module);
    QVERIFY(moduleObject);
    QCOMPARE(moduleObject->metaObject()->className(), "Tamsic::CACSEventConfigWidget");
    QCOMPARE(moduleObject->qt_metacast("LXPluginAPI::IAbstractWidget"), static_cast<void*>(module));

    QPointer<QWidget> page = module->GetWidget();
    QVERIFY(page);
    QCOMPARE(page->metaObject()->className(), "ACSEventSchemeEditor");
    QCOMPARE(page->objectName(), QStringLiteral("ACSEventSchemeEditor"));
    // The page has no parent, so nothing in the plugin deletes it with the module.
    QVERIFY(!page->parent());

    api->DestroyUI();
    QVERIFY(page);  // the host's to delete
    // Deleted here, before unload, because DestroyUI left it alive.
    delete page.data();
    QVERIFY(loader.unload());
}

void TestTamsicEntry::translatedTitle_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");

    // Without a translator, the title is the raw key "EVENT_CFG-MODULE" (see moduleAnswers), so
    // "en" also needs its translation file.
    QTest::newRow("en") << "en" << QStringLiteral("Event Configuration");
    QTest::newRow("zh_cn") << "zh_cn" << QStringLiteral("\u4e8b\u4ef6\u914d\u7f6e");
}

// The shipped translation files must match the contexts and keys the module uses.
void TestTamsicEntry::translatedTitle()
{
    QFETCH(QString, language);
    QFETCH(QString, title);

    // The translator is installed before the module is built. It is removed before the compares,
    // so a failing QCOMPARE can't return while this stack object is still installed.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(APP_TRANSLATIONS_DIR "/Tamsic_%1.qm").arg(language)));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    Tamsic::ManagerRegistry registry;
    Tamsic::CACSEventConfigWidget module(&registry);
    const QString shown = module.GetTitle();
    const QString caption = module.GetCaption();
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(shown, title);
    QCOMPARE(caption, title);
}

// Without a translator, title and caption are the raw key. Icon paths are set, yet the icons
// themselves are null, and no widget exists until GetWidget.
void TestTamsicEntry::moduleAnswers()
{
    Tamsic::ManagerRegistry registry;
    Tamsic::CACSEventConfigWidget module(&registry);
    QCOMPARE(module.GetName(), std::string("Tamsic"));
    QCOMPARE(module.GetTitle(), QStringLiteral("EVENT_CFG-MODULE"));
    QCOMPARE(module.GetCaption(), QStringLiteral("EVENT_CFG-MODULE"));
    QCOMPARE(module.GetDetail(), QStringLiteral("alarm cfg details"));
    QCOMPARE(module.GetIconPath(), QStringLiteral("./Skin/theme1/homepage/alarmcfg.png"));
    QCOMPARE(module.GetSecondIconPath(), QStringLiteral("./Skin/theme1/homepage/alarmcfg.png"));
    QCOMPARE(module.GetExtraText(), QString());
    QVERIFY(module.GetIcon().isNull());
    QVERIFY(module.GetSecondIcon().isNull());
    QVERIFY(module.GetThirdIcon().isNull());
    QVERIFY(!module.GetExtraData().isValid());
    QVERIFY(!module.IsWidgetCreated());
}

// Adding the same pointer twice returns false. Managers keeps insertion order, and FindManager
// matches names case-sensitively.
void TestTamsicEntry::addingAManagerTwice()
{
    CTamsicPlugin plugin;
    NamedManager other("Other");
    QVERIFY(plugin.AddManager(m_kvr.get()));
    QVERIFY(!plugin.AddManager(m_kvr.get()));
    QVERIFY(plugin.AddManager(&other));
    QCOMPARE(plugin.Registry()->Managers(),
             (std::vector<LXPluginAPI::IAbstractResourceManager*>{m_kvr.get(), &other}));
    QCOMPARE(plugin.Registry()->FindManager("Other"), &other);
    QCOMPARE(plugin.Registry()->FindManager("other"), nullptr);
    plugin.DestroyUI();
}

void TestTamsicEntry::logicServices_data()
{
    QTest::addColumn<QString>("managers");  // k: the device services manager, n: same name, other kind; o: other
    QTest::addColumn<bool>("found");

    QTest::newRow("no manager") << "" << false;
    QTest::newRow("device services") << "k" << true;
    QTest::newRow("after another manager") << "ok" << true;
    QTest::newRow("right name, wrong kind") << "n" << false;
    QTest::newRow("wrong kind comes first") << "nk" << false;
}

// Managers are added in the row's order. The services stay empty after CreateUI and are filled by
// GetMainWidget. The "nk" row shows that the first manager under the device services' name
// decides: a wrong kind there means nothing is found, even with the right one after it.
void TestTamsicEntry::logicServices()
{
    QFETCH(QString, managers);
    QFETCH(bool, found);

    NamedManager sameName(LXPluginAPI::IKVRManager::KVRManagerName);
    NamedManager other("Other");
    CTamsicPlugin plugin;
    for (const QChar c : managers)
        plugin.AddManager(c == 'k' ? static_cast<LXPluginAPI::IAbstractResourceManager*>(m_kvr.get())
                          : c == 'n' ? static_cast<LXPluginAPI::IAbstractResourceManager*>(&sameName)
                                     : &other);
    plugin.CreateUI();
    QVERIFY(!LogicServices::Instance().deviceManager);  // nothing refreshed yet
    plugin.GetUI()->GetMainWidget();

    const LogicServices& services = LogicServices::Instance();
    QCOMPARE(services.deviceManager, found ? m_kvr->GetDeviceManager() : nullptr);
    QCOMPARE(services.acsTreeExpand.data(), found ? m_kvr->GetACSTreeExpand() : nullptr);
    QCOMPARE(services.messageTarget.data(), found ? &m_messageTarget : nullptr);

    // Every GetWidget refreshes again.
    LogicServices::Instance() = LogicServices();
    // services is a reference to the singleton, so it sees GetWidget alone refill it after the
    // reset.
    QWidget* page = plugin.GetUI()->GetMainWidget()->GetWidget();
    QCOMPARE(services.deviceManager, found ? m_kvr->GetDeviceManager() : nullptr);
    plugin.DestroyUI();
    // Deleted after DestroyUI, since the plugin leaves the page to its owner.
    delete page;
}

void TestTamsicEntry::findWidget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("its name") << "Tamsic" << true;
    QTest::newRow("other case") << "tamsic" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("longer") << "Tamsic " << false;
}

// FindWidget matches only the exact name "Tamsic", and only once GetMainWidget has made the
// module.
void TestTamsicEntry::findWidget()
{
    QFETCH(QString, name);
    QFETCH(bool, found);

    CTamsicPlugin plugin;
    plugin.CreateUI();
    LXPluginAPI::IAbstractUI* ui = plugin.GetUI();
    QCOMPARE(ui->FindWidget(name.toStdString()), nullptr);  // no module before the first request
    LXPluginAPI::IAbstractWidget* module = ui->GetMainWidget();
    QCOMPARE(ui->FindWidget(name.toStdString()), found ? module : nullptr);
    plugin.DestroyUI();
}

// Deleting the page makes IsWidgetCreated false. The next GetWidget builds a new, initialised page
// on the same registry.
void TestTamsicEntry::getWidgetAfterTheHostDeletedThePage()
{
    CTamsicPlugin plugin;
    plugin.AddManager(m_kvr.get());
    plugin.CreateUI();
    LXPluginAPI::IAbstractWidget* module = plugin.GetUI()->GetMainWidget();

    auto* first = qobject_cast<ACSEventSchemeEditor*>(module->GetWidget());
    QVERIFY(first);
    QVERIFY(first->IsInitialised());
    QCOMPARE(first->Registry(), plugin.Registry());
    QVERIFY(module->IsWidgetCreated());
    QCOMPARE(module->GetWidget(), first);

    delete first;
    QVERIFY(!module->IsWidgetCreated());
    auto* second = qobject_cast<ACSEventSchemeEditor*>(module->GetWidget());
    QVERIFY(second);
    QVERIFY(second->IsInitialised());
    QCOMPARE(second->Registry(), plugin.Registry());
    QVERIFY(module->IsWidgetCreated());

    plugin.DestroyUI();
    delete second;
}

// With the page parented to host, DestroyUI deletes the module object and clears the UI and the
// registry, including the page's link to it. The page survives until host goes out of scope. With
// no registry left, AddManager fails.
void TestTamsicEntry::destroyUI()
{
    CTamsicPlugin plugin;
    QVERIFY(plugin.AddManager(m_kvr.get()));
    plugin.CreateUI();
    LXPluginAPI::IAbstractWidget* module = plugin.GetUI()->GetMainWidget();
    QPointer<QObject> moduleObject = ModuleObject(module);
    QWidget host;  // the main form parents the page
    QPointer<ACSEventSchemeEditor> page = qobject_cast<ACSEventSchemeEditor*>(module->GetWidget());
    page->setParent(&host);

    plugin.DestroyUI();
    QVERIFY(!moduleObject);
    QVERIFY(!plugin.GetUI());
    QVERIFY(!plugin.Registry());
    QVERIFY(page);
    QVERIFY(page->IsInitialised());
    QCOMPARE(page->Registry(), nullptr);
    QVERIFY(!plugin.AddManager(m_kvr.get()));

    plugin.DestroyUI();  // a second teardown finds nothing to do
    QVERIFY(page);
}

// Even without CreateUI, DestroyUI drops the registry, so later managers are refused.
void TestTamsicEntry::destroyUIWithoutUI()
{
    CTamsicPlugin plugin;
    QVERIFY(plugin.AddManager(m_kvr.get()));
    plugin.DestroyUI();
    QVERIFY(!plugin.Registry());
    QVERIFY(!plugin.AddManager(m_kvr.get()));
}

// The main form finds the optional interface on the root object; with no page
// there is nothing to save, and saving nothing succeeds.
void TestTamsicEntry::unsavedChangesWithoutAPage()
{
    CTamsicPlugin plugin;
    // Found through qobject_cast, which matches by IID, the way the main form looks for it on the
    // root object.
    auto* unsaved = qobject_cast<LXPluginAPI::IUnsavedChanges*>(&plugin);
    QVERIFY(unsaved);
    QCOMPARE(plugin.qt_metacast(LXPluginAPI_IUnsavedChanges_iid), static_cast<void*>(unsaved));
    QVERIFY(!unsaved->HasUnsavedChanges());
    QVERIFY(unsaved->SaveChanges());
    plugin.CreateUI();
    QVERIFY(!unsaved->HasUnsavedChanges());  // no page asked for yet
    QVERIFY(unsaved->SaveChanges());
    plugin.DestroyUI();
    QVERIFY(!unsaved->HasUnsavedChanges());
}

QTEST_MAIN(TestTamsicEntry)
#include "tst_TamsicEntry.moc"
