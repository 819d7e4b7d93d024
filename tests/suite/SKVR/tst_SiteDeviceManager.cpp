#include "tests/support/SiteFixture.h"

#include <SKVR/ACSGroupTreeModel.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/KVRPluginManager.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace SKVRLogic;

Q_DECLARE_METATYPE(std::vector<int64_t>)

class TestSiteDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deviceLookups_data();
    void deviceLookups();
    void channelLookups_data();
    void channelLookups();
    void unknownIdsLeaveRecordsAlone();
    void deviceAndChannelObjects();
    void objectsOutliveTheManager();
    void unreadableSite_data();
    void unreadableSite();
    void failedReloadKeepsTheSite();
    void badEntriesAreSkipped();
    void namesAreUtf8_data();
    void namesAreUtf8();
    void deviceRemoval();
    void siteFromEnvironment();
    void kvrManager();
    void watchedSiteFollowsTheFile();

private:
    QString SitePath(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    SiteDeviceManager m_manager;
};

void TestSiteDeviceManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(WriteSite(SitePath("site.json"), FixtureSite()));
    QVERIFY(m_manager.Load(SitePath("site.json")));
}

void TestSiteDeviceManager::deviceLookups_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QList<qint64>>("channels");

    QTest::newRow("door controller") << qint64(11) << "Lobby Controller" << 12 << true
                                     << QList<qint64>{1101, 1102, 1103, 1104};
    QTest::newRow("offline controller") << qint64(12) << "Warehouse Controller" << 12 << false
                                        << QList<qint64>{1201, 1202};
    QTest::newRow("id beyond 2^53") << qint64(9007199254740993LL) << "Perimeter Panel" << 7 << true
                                    << QList<qint64>{3101, 3102};
}

void TestSiteDeviceManager::deviceLookups()
{
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(bool, available);
    QFETCH(QList<qint64>, channels);

    DeviceInfo info;
    QCOMPARE(m_manager.GetDeviceInfo(id, info), 0);
    QCOMPARE(info.iDevUniqueId, int64_t(id));
    QCOMPARE(QString::fromStdString(info.strName), name);
    QCOMPARE(info.iType, type);
    QCOMPARE(info.bAvailable, available);
    QCOMPARE(QList<qint64>(info.vecChannelIds.begin(), info.vecChannelIds.end()), channels);
    QCOMPARE(m_manager.GetDeviceType(id), type);
    QCOMPARE(m_manager.IsDeviceAvailable(id), available);
}

void TestSiteDeviceManager::channelLookups_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("device");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("available");

    QTest::newRow("door") << qint64(1101) << qint64(11) << "Main Entrance" << 0 << 6 << true;
    QTest::newRow("offline door") << qint64(1102) << qint64(11) << "Side Door" << 1 << 6 << false;
    QTest::newRow("alarm input") << qint64(1103) << qint64(11) << "Lobby Input" << 0 << 3 << true;
    QTest::newRow("alarm output") << qint64(1104) << qint64(11) << "Lobby Siren" << 0 << 4 << true;
    QTest::newRow("channel of an offline device")
        << qint64(1201) << qint64(12) << "Loading Dock" << 0 << 6 << false;
    QTest::newRow("channel of the panel")
        << qint64(3102) << qint64(9007199254740993LL) << "Strobe" << 0 << 4 << true;
}

void TestSiteDeviceManager::channelLookups()
{
    QFETCH(qint64, id);
    QFETCH(qint64, device);
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, kind);
    QFETCH(bool, available);

    ChannelInfo info;
    QCOMPARE(m_manager.GetChannelInfo(id, info), 0);
    QCOMPARE(info.iChannelId, int64_t(id));
    QCOMPARE(info.iDevUniqueId, int64_t(device));
    QCOMPARE(QString::fromStdString(info.strName), name);
    QCOMPARE(info.iIndex, index);
    QCOMPARE(info.iKind, kind);
    QCOMPARE(info.bAvailable, available);
}

void TestSiteDeviceManager::unknownIdsLeaveRecordsAlone()
{
    DeviceInfo device;
    device.strName = "untouched";
    QVERIFY(m_manager.GetDeviceInfo(99, device) != 0);
    QCOMPARE(device.strName, std::string("untouched"));
    ChannelInfo channel;
    channel.iKind = 42;
    QVERIFY(m_manager.GetChannelInfo(11, channel) != 0);  // a device id is no channel id
    QCOMPARE(channel.iKind, 42);
    QCOMPARE(m_manager.GetDeviceType(99), -1);
    QVERIFY(!m_manager.IsDeviceAvailable(99));
    QVERIFY(!m_manager.GetDevice(99));
    QVERIFY(!m_manager.GetDevice(1101));
}

void TestSiteDeviceManager::deviceAndChannelObjects()
{
    IDevice* device = m_manager.GetDevice(11);
    QVERIFY(device);
    QCOMPARE(device->GetType(), 12);
    QVERIFY(device->IsAvailable());
    // The same object again, one more reference.
    IDevice* again = m_manager.GetDevice(11);
    QCOMPARE(again, device);
    QCOMPARE(again->Release(), 2);

    IChannel* door = device->GetChannel(CHANNEL_KIND_DOOR, 1);
    QVERIFY(door);
    QCOMPARE(door->GetId(), int64_t(1102));
    QVERIFY(!door->IsAvailable());
    IChannel* input = device->GetChannel(CHANNEL_KIND_ALARM_IN, 0);
    QVERIFY(input);
    QCOMPARE(input->GetId(), int64_t(1103));
    QVERIFY(input->IsAvailable());
    QVERIFY(!device->GetChannel(CHANNEL_KIND_DOOR, 5));
    QVERIFY(!device->GetChannel(CHANNEL_KIND_VIDEO, 0));

    IDevice* offline = m_manager.GetDevice(12);
    QVERIFY(offline);
    QVERIFY(!offline->IsAvailable());
    IChannel* dock = offline->GetChannel(CHANNEL_KIND_DOOR, 0);
    QVERIFY(dock && !dock->IsAvailable());

    // Each holder's references come back; the manager keeps its own.
    QCOMPARE(door->Release(), 2);  // the manager's and the device's
    QCOMPARE(input->Release(), 2);
    QCOMPARE(dock->Release(), 2);
    QCOMPARE(offline->Release(), 1);
    QCOMPARE(device->Release(), 1);
}

void TestSiteDeviceManager::objectsOutliveTheManager()
{
    const int before = SiteDeviceManager::LiveObjectCount();
    IDevice* device = nullptr;
    IChannel* channel = nullptr;
    {
        SiteDeviceManager manager;
        QVERIFY(manager.Load(SitePath("site.json")));
        QVERIFY(SiteDeviceManager::LiveObjectCount() > before);
        device = manager.GetDevice(11);
        channel = device->GetChannel(CHANNEL_KIND_ALARM_OUT, 0);
    }
    // Still usable after the manager is gone.
    QCOMPARE(device->GetType(), 12);
    QCOMPARE(channel->GetId(), int64_t(1104));
    QCOMPARE(channel->Release(), 1);  // the device still holds its channel
    QCOMPARE(device->Release(), 0);
    QCOMPARE(SiteDeviceManager::LiveObjectCount(), before);
}

void TestSiteDeviceManager::unreadableSite_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("special");     // a file that is no regular file of a sane size
    QTest::newRow("missing file") << QByteArray() << QString();
    QTest::newRow("not json") << QByteArray("devices = none") << QString();
    QTest::newRow("truncated json") << FixtureSite().left(200) << QString();
    QTest::newRow("no devices array") << QByteArray(R"({"device": []})") << QString();
    QTest::newRow("top level array") << QByteArray(R"([{"id": 1}])") << QString();
    // Opening a FIFO once froze the client until someone wrote to it.
    QTest::newRow("a FIFO") << QByteArray() << QStringLiteral("fifo");
    QTest::newRow("a folder") << QByteArray() << QStringLiteral("folder");
    QTest::newRow("65 MiB") << QByteArray() << QStringLiteral("huge");
}

void TestSiteDeviceManager::unreadableSite()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, special);
    const QString path = SitePath("broken.json");
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (!content.isEmpty())
        QVERIFY(WriteSite(path, content));
    if (special == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (special == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (special == QLatin1String("huge")) {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(65) << 20));  // sparse
    }

    SiteDeviceManager manager;
    QSignalSpy changed(&manager, &SiteDeviceManager::SignalSiteChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file .*broken\\.json could not be loaded: .+"));
    QVERIFY(!manager.Load(path));
    QVERIFY(manager.GetDeviceIds().empty());
    QVERIFY(!manager.GetDevice(11));
    QCOMPARE(changed.count(), 0);
}

void TestSiteDeviceManager::failedReloadKeepsTheSite()
{
    const QString path = SitePath("reload.json");
    QVERIFY(WriteSite(path, FixtureSite()));
    SiteDeviceManager manager;
    QVERIFY(manager.Load(path));
    QSignalSpy removed(&manager, &SiteDeviceManager::SignalDeviceRemoved);

    // A half-written file must not make the devices (and their schemes) vanish.
    QVERIFY(WriteSite(path, FixtureSite().left(120)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file .* could not be loaded"));
    QVERIFY(!manager.Reload());
    QCOMPARE(removed.count(), 0);
    QCOMPARE(manager.GetDeviceIds().size(), size_t(3));
}

void TestSiteDeviceManager::badEntriesAreSkipped()
{
    const QString path = SitePath("entries.json");
    QVERIFY(WriteSite(path, R"({"devices": [
        {"id": 5, "name": "Good", "type": 12, "channels": [
            {"id": 51, "name": "Door", "index": 0, "kind": 6},
            {"id": 51, "name": "Same id", "index": 1, "kind": 6},
            {"name": "No id", "kind": 6}]},
        {"id": 5, "name": "Repeated", "type": 12},
        {"id": -3, "name": "Negative", "type": 12},
        {"id": 2.5, "name": "Fraction", "type": 12}]})"));
    SiteDeviceManager manager;
    for (int i = 0; i < 5; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file: skipped "));
    QVERIFY(manager.Load(path));
    QCOMPARE(manager.GetDeviceIds(), std::vector<int64_t>{5});
    DeviceInfo info;
    QCOMPARE(manager.GetDeviceInfo(5, info), 0);
    QCOMPARE(info.strName, std::string("Good"));
    QCOMPARE(info.vecChannelIds, std::vector<int64_t>{51});
}

// The records carry names as UTF-8 bytes, whatever script the site file uses.
void TestSiteDeviceManager::namesAreUtf8_data()
{
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("channelName");

    QTest::newRow("Chinese") << QStringLiteral("大堂控制器") << QStringLiteral("正门");
    QTest::newRow("Latin with accents") << QStringLiteral("Contrôleur Hall")
                                        << QStringLiteral("Café Side Door");
    QTest::newRow("beyond the basic plane") << QStringLiteral("Gate \U0001F6AA")
                                            << QStringLiteral("Ω Door");
}

void TestSiteDeviceManager::namesAreUtf8()
{
    QFETCH(QString, deviceName);
    QFETCH(QString, channelName);

    const QString path = SitePath("names.json");
    const QJsonObject channel{{"id", 71}, {"name", channelName}, {"index", 0}, {"kind", 6}};
    const QJsonObject device{
        {"id", 7}, {"name", deviceName}, {"type", 12}, {"channels", QJsonArray{channel}}};
    QVERIFY(WriteSite(path, QJsonDocument(QJsonObject{{"devices", QJsonArray{device}}}).toJson()));
    SiteDeviceManager manager;
    QVERIFY(manager.Load(path));

    DeviceInfo info;
    QCOMPARE(manager.GetDeviceInfo(7, info), 0);
    QCOMPARE(QByteArray::fromStdString(info.strName), deviceName.toUtf8());
    ChannelInfo channelInfo;
    QCOMPARE(manager.GetChannelInfo(71, channelInfo), 0);
    QCOMPARE(QByteArray::fromStdString(channelInfo.strName), channelName.toUtf8());
}

void TestSiteDeviceManager::deviceRemoval()
{
    const QString path = SitePath("removal.json");
    QVERIFY(WriteSite(path, FixtureSite(true)));
    SiteDeviceManager manager;
    QVERIFY(manager.Load(path));
    SKVRModel::ACSTreeExpandService expand(&manager);
    SKVRModel::ACSGroupTreeModel model(&manager, 1);
    model.SetExpandInterface(&expand);
    QVERIFY(model.FindDeviceItem(12));

    IDevice* held = manager.GetDevice(12);
    QSignalSpy removedByManager(&manager, &SiteDeviceManager::SignalDeviceRemoved);
    QSignalSpy removedByService(&expand, &SKVRModel::ACSTreeModelExpand::SignalRemoveDevice);
    bool modelDroppedFirst = false;
    connect(&expand, &SKVRModel::ACSTreeModelExpand::SignalRemoveDevice, this,
            [&](int64_t) { modelDroppedFirst = !model.FindDeviceItem(12); });

    QVERIFY(WriteSite(path, FixtureSite(false)));
    QVERIFY(manager.Reload());

    QCOMPARE(removedByManager.count(), 1);
    QCOMPARE(removedByService.count(), 1);
    QCOMPARE(removedByService.first().first().value<int64_t>(), int64_t(12));
    QVERIFY(modelDroppedFirst);
    QVERIFY(model.FindDeviceItem(11));
    QVERIFY(!manager.GetDevice(12));
    ChannelInfo channel;
    QVERIFY(manager.GetChannelInfo(1201, channel) != 0);
    // The object someone still holds reports the device gone.
    QVERIFY(!held->IsAvailable());
    QCOMPARE(held->Release(), 0);

    // A reload without changes removes nothing.
    QVERIFY(manager.Reload());
    QCOMPARE(removedByService.count(), 1);

    // A detached model is no longer touched.
    model.SetExpandInterface(nullptr);
    QVERIFY(WriteSite(path, R"({"devices": []})"));
    QVERIFY(manager.Reload());
    QVERIFY(model.FindDeviceItem(11));
    QCOMPARE(removedByService.count(), 3);
}

void TestSiteDeviceManager::siteFromEnvironment()
{
    qputenv("KOVARA_SITE", SitePath("site.json").toUtf8());
    SiteDeviceManager manager;
    const bool loaded = manager.Load();
    qunsetenv("KOVARA_SITE");
    QVERIFY(loaded);
    QCOMPARE(manager.SiteFilePath(), SitePath("site.json"));
    QCOMPARE(SiteDeviceManager::DefaultSiteFilePath(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/Conf/System/Site.json"));
}

void TestSiteDeviceManager::kvrManager()
{
    KVRPluginManager kvr(SitePath("site.json"));
    LXPluginAPI::IAbstractResourceManager* base = &kvr;
    QCOMPARE(base->GetName(), std::string("KVRPluginManager"));
    auto* services = dynamic_cast<LXPluginAPI::IKVRManager*>(base);
    QVERIFY(services);
    QVERIFY(services->GetDeviceManager());
    QCOMPARE(services->GetDeviceManager()->GetDeviceType(11), 12);
    QVERIFY(services->GetACSTreeExpand());
    QVERIFY(!services->GetMessageTarget());
    {
        QObject target;
        kvr.SetMessageTarget(&target);
        QCOMPARE(services->GetMessageTarget(), &target);
    }
    QVERIFY(!services->GetMessageTarget());
}

void TestSiteDeviceManager::watchedSiteFollowsTheFile()
{
    const QString path = SitePath("watched.json");
    QVERIFY(WriteSite(path, FixtureSite(true)));
    KVRPluginManager kvr(path);
    QSignalSpy removed(kvr.GetACSTreeExpand(), &SKVRModel::ACSTreeModelExpand::SignalRemoveDevice);

    // Replaced the way editors save: a new file renamed over the old one.
    QSaveFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(FixtureSite(false));
    QVERIFY(file.commit());

    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 30000);
    QCOMPARE(removed.first().first().value<int64_t>(), int64_t(12));
    QCOMPARE(kvr.GetDeviceManager()->GetDeviceType(12), -1);
}

QTEST_MAIN(TestSiteDeviceManager)
#include "tst_SiteDeviceManager.moc"
