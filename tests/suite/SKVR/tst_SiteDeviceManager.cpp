/*
 * Exercises SiteDeviceManager, which loads a JSON site file of devices and their channels, answers
 * lookups by id, hands out reference-counted device and channel objects, and reports a refused or
 * partly read file through SignalSiteProblem, LastProblem and LastProblemText. One site is loaded
 * into the shared m_manager in initTestCase for the lookup and object tests, while the other tests
 * build their own manager over files written into the same temporary directory. The reload tests
 * pin the rule that once a site is held, a damaged file is refused whole and the last good site
 * kept, while a sound file removes the devices that left it. The last tests reach the manager
 * through KVRPluginManager, which is expected to follow edits, renames and copies of the watched
 * file.
 */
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

// Registers the id vector with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(std::vector<int64_t>)

class TestSiteDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these private slots in declaration order with initTestCase first, so m_manager
    // has its site before any lookup test uses it.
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
    void damagedReloadKeepsTheSite_data();
    void damagedReloadKeepsTheSite();
    void badEntriesAreSkipped();
    void unusableEntries_data();
    void unusableEntries();
    void cleanLoadClearsTheProblem();
    void namesAreUtf8_data();
    void namesAreUtf8();
    void deviceRemoval();
    void siteFromEnvironment();
    void kvrManager();
    void watchedSiteFollowsTheFile();
    void watchedDamageKeepsTheSite_data();
    void watchedDamageKeepsTheSite();

private:
    QString SitePath(const QString& name) const { return m_dir.filePath(name); }
    // Every site file the tests write goes into this directory, which is deleted with the fixture.
    QTemporaryDir m_dir;
    // Loaded once from site.json and shared by the lookup and object tests, so none of them may
    // change its site or leave extra references behind.
    SiteDeviceManager m_manager;
};

// Writes the fixture site and loads it into m_manager; if this fails QtTest skips the remaining
// tests, which all rely on that site.
void TestSiteDeviceManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(WriteSite(SitePath("site.json"), FixtureSite()));
    QVERIFY(m_manager.Load(SitePath("site.json")));
}

// The third row's id is 2^53+1, the smallest positive integer a double cannot hold exactly; read
// through a double it would become 9007199254740992 and the lookup would miss.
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

// GetDeviceInfo must return 0 and fill every field, the channel ids in the listed order, and the
// shortcut queries GetDeviceType and IsDeviceAvailable must agree with that record.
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
    // Copying the std::vector into a QList<qint64> gives both sides of QCOMPARE the same type,
    // which it requires.
    QCOMPARE(QList<qint64>(info.vecChannelIds.begin(), info.vecChannelIds.end()), channels);
    QCOMPARE(m_manager.GetDeviceType(id), type);
    QCOMPARE(m_manager.IsDeviceAvailable(id), available);
}

// The index counts within one kind on a device: device 11's alarm input and alarm output both have
// index 0 beside its two doors at 0 and 1.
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
    // A channel of the offline device 12 reads unavailable too.
    QTest::newRow("channel of an offline device")
        << qint64(1201) << qint64(12) << "Loading Dock" << 0 << 6 << false;
    QTest::newRow("channel of the panel")
        << qint64(3102) << qint64(9007199254740993LL) << "Strobe" << 0 << 4 << true;
}

// Every field must be filled, including the owning device id, which for the panel must keep all 64
// bits.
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

// A failed lookup returns non-zero and leaves the caller's record as it was, so prefilled values
// survive; device and channel ids are separate, so 11 is no channel and 1101 no device.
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

// GetDevice and GetChannel each add a reference to the object they return, and Release returns the
// count left; the manager and each device keep references of their own, so no count here reaches
// 0.
void TestSiteDeviceManager::deviceAndChannelObjects()
{
    IDevice* device = m_manager.GetDevice(11);
    QVERIFY(device);
    QCOMPARE(device->GetType(), 12);
    QVERIFY(device->IsAvailable());
    // The same object again, one more reference.
    IDevice* again = m_manager.GetDevice(11);
    QCOMPARE(again, device);
    // The manager's reference, the first GetDevice's and this one make 3, so this Release leaves
    // 2.
    QCOMPARE(again->Release(), 2);

    // The channel is picked by kind and index within that kind: door index 1 is 1102, offline
    // although its device is online.
    IChannel* door = device->GetChannel(CHANNEL_KIND_DOOR, 1);
    QVERIFY(door);
    QCOMPARE(door->GetId(), int64_t(1102));
    QVERIFY(!door->IsAvailable());
    IChannel* input = device->GetChannel(CHANNEL_KIND_ALARM_IN, 0);
    QVERIFY(input);
    QCOMPARE(input->GetId(), int64_t(1103));
    QVERIFY(input->IsAvailable());
    // An index past the device's doors and a kind it has none of both give null.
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
    // Only the manager's own reference stays on each device: 1.
    QCOMPARE(offline->Release(), 1);
    QCOMPARE(device->Release(), 1);
}

// The objects carry their own counts, so they stay usable after the manager that made them is
// destroyed; LiveObjectCount is static, so the objects of m_manager are part of the starting
// value.
void TestSiteDeviceManager::objectsOutliveTheManager()
{
    const int before = SiteDeviceManager::LiveObjectCount();
    IDevice* device = nullptr;
    IChannel* channel = nullptr;
    {
        SiteDeviceManager manager;
        QVERIFY(manager.Load(SitePath("site.json")));
        // Loading creates objects, so the count must rise above the starting value.
        QVERIFY(SiteDeviceManager::LiveObjectCount() > before);
        device = manager.GetDevice(11);
        channel = device->GetChannel(CHANNEL_KIND_ALARM_OUT, 0);
    }
    // Still usable after the manager is gone.
    QCOMPARE(device->GetType(), 12);
    QCOMPARE(channel->GetId(), int64_t(1104));
    // With the manager gone, the channel has this caller's reference and the device's, so Release
    // leaves 1; the device has only this caller's and drops to 0.
    QCOMPARE(channel->Release(), 1);  // the device still holds its channel
    QCOMPARE(device->Release(), 0);
    // Back to the starting value means the device freed the channel it held as it went.
    QCOMPARE(SiteDeviceManager::LiveObjectCount(), before);
}

// Each row gives file content, or a special kind of file, and a regular expression the notice must
// match.
void TestSiteDeviceManager::unreadableSite_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("special");     // a file that is no regular file of a sane size
    QTest::addColumn<QString>("said");        // a pattern of the notice; empty: any text
    QTest::newRow("missing file") << QByteArray() << QString() << QString();
    QTest::newRow("not json") << QByteArray("devices = none") << QString() << "at offset";
    QTest::newRow("truncated json") << FixtureSite().left(200) << QString() << "at offset";
    QTest::newRow("no devices array") << QByteArray(R"({"device": []})") << QString() << QString();
    // A top-level array parses as JSON yet has no "devices" key, so it is refused like a missing
    // list.
    QTest::newRow("top level array") << QByteArray(R"([{"id": 1}])") << QString() << QString();
    // Opening a FIFO once froze the client until someone wrote to it.
    QTest::newRow("a FIFO") << QByteArray() << QStringLiteral("fifo") << QString();
    QTest::newRow("a folder") << QByteArray() << QStringLiteral("folder") << QString();
    // Made by resizing a fresh file, so its 65 MiB are zero bytes; the anchored pattern allows the
    // size reason only.
    QTest::newRow("65 MiB") << QByteArray() << QStringLiteral("huge") << "^larger than 64 MiB$";
    // The limit itself is still read (and these zero bytes are then no JSON).
    QTest::newRow("one byte over 64 MiB") << QByteArray() << QStringLiteral("over") << "^larger than 64 MiB$";
    // Exactly kMaxSiteFileBytes of zero bytes passes the size check and then fails as JSON.
    QTest::newRow("64 MiB exactly") << QByteArray() << QStringLiteral("limit") << "at offset";
    // Each value costs memory once parsed, however short the file: counted before.
    const int values = int(SiteDeviceManager::kMaxSiteValues);
    // The array holds values-2 copies of "1," and a last "1", so values-1 numbers; with the array
    // and the object that makes values+1, one over the limit the notice gives as 2000000.
    QTest::newRow("one value too many")
        << R"({"devices": [)" + QByteArray("1,").repeated(values - 2) + "1]}" << QString()
        << "^more than 2000000 values$";
    // The same numbers in a bare array come to values-1 plus the array, exactly the limit, so
    // parsing gets through and only the missing devices list refuses the file.
    QTest::newRow("as many values as are read")
        << "[" + QByteArray("1,").repeated(values - 2) + "1]" << QString() << "^no \"devices\" list$";
}

// Builds what the row asks for at the path, then expects Load to fail with an empty site, no
// change signal and exactly one problem signal carrying the path and a non-empty text that
// LastProblemText repeats.
void TestSiteDeviceManager::unreadableSite()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, special);
    QFETCH(QString, said);
    const QString path = SitePath("broken.json");
    // Earlier rows may leave either a file or a folder at this path, so both are removed before
    // this row builds its own.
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
    if (special == QLatin1String("over") || special == QLatin1String("limit")) {
        QFile sized(path);
        const qint64 size = SiteDeviceManager::kMaxSiteFileBytes + (special == QLatin1String("over") ? 1 : 0);
        QVERIFY(sized.open(QIODevice::WriteOnly) && sized.resize(size));
    }

    SiteDeviceManager manager;
    QSignalSpy changed(&manager, &SiteDeviceManager::SignalSiteChanged);
    QSignalSpy problem(&manager, &SiteDeviceManager::SignalSiteProblem);
    // ignoreMessage also fails the test if no matching warning arrives, so the log line is checked
    // as well as silenced; ".+" requires a non-empty reason.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file .*broken\\.json could not be loaded: .+"));
    QVERIFY(!manager.Load(path));
    QVERIFY(manager.GetDeviceIds().empty());
    QVERIFY(!manager.GetDevice(11));
    QCOMPARE(changed.count(), 0);
    // Said, not only logged: the main window shows it, at start as later.
    QCOMPARE(problem.count(), 1);
    QCOMPARE(problem.first().at(0).toString(), path);
    QVERIFY(!problem.first().at(1).toString().isEmpty());
    // A refused file is FileRefused whatever the cause, and no site is held afterwards.
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::FileRefused);
    QCOMPARE(manager.LastProblemText(), problem.first().at(1).toString());
    QVERIFY2(said.isEmpty() || manager.LastProblemText().contains(QRegularExpression(said)),
             qPrintable(manager.LastProblemText()));
    QVERIFY(!manager.HasSite());
}

// A file damaged while the client runs (mistyped in an editor, half written)
// must not turn the devices it lists into removed ones: the event page would drop
// their schemes and the next save would disarm them.
void TestSiteDeviceManager::damagedReloadKeepsTheSite_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");  // a pattern of what the notice says

    // Rows damage the fixture by string replacement, so each pattern must match FixtureSite's
    // exact spacing; a pattern that stopped matching would leave the file sound and the row would
    // fail.
    const QByteArray good = FixtureSite();
    QTest::newRow("half written") << good.left(120) << "at offset";
    QTest::newRow("emptied") << QByteArray("") << "at offset 0";
    QTest::newRow("not json") << QByteArray("devices = none") << "at offset";
    QTest::newRow("no devices list") << QByteArray(R"({"devices": {}})") << "no \"devices\" list";
    // The notice counts entries from 1 and adds the name in brackets.
    QTest::newRow("a controller's id not a number")
        << QByteArray(good).replace(R"("id": 11,)", R"("id": "Lobby",)")
        << "^device 1 \\(Lobby Controller\\): the id \"Lobby\" is not a positive whole number$";
    // The pattern takes the trailing ", " with the key, so the rest stays valid JSON.
    QTest::newRow("a controller's id missing")
        << QByteArray(good).replace(R"("id": 12, )", "")
        << "^device 2 \\(Warehouse Controller\\): the id is missing$";
    // With 11 twice, the later entry is the one named.
    QTest::newRow("an id repeated")
        << QByteArray(good).replace(R"("id": 12,)", R"("id": 11,)")
        << "^device 2 \\(Warehouse Controller\\): the id 11 is used twice$";
    QTest::newRow("a door's id not a number")
        << QByteArray(good).replace(R"("id": 1101,)", R"("id": "front",)")
        << "^channel 1 \\(Main Entrance\\) of device 1 \\(Lobby Controller\\): the id \"front\" is";
    QTest::newRow("a type in quotes")
        << QByteArray(good).replace(R"("type": 12,)", R"("type": "12",)")
        << "\"type\" is \"12\", not a whole number";
    QTest::newRow("available not true or false")
        << QByteArray(good).replace(R"("available": false)", R"("available": "no")")
        << "\"available\" is \"no\", not true or false";
    // Devices 2 and 3 are sound, so the notice names device 1 only.
    QTest::newRow("channels not a list")
        << QByteArray(R"({"devices": [{"id": 11, "channels": 4}, {"id": 12}, {"id": 5}]})")
        << "^device 1: \"channels\" is 4, not a list$";
    QTest::newRow("a device that is no object")
        << QByteArray(R"({"devices": [11, 12, 9007199254740993]})")
        << "^device 1: not an object; device 2: not an object; device 3: not an object$";
    // Six bad entries: three are named and the other 6 - 3 = 3 counted.
    QTest::newRow("many entries, the first three named")
        << QByteArray(R"({"devices": [1, 2, 3, 4, 5, 6]})")
        << "^device 1: not an object; device 2: not an object; device 3: not an object \\(and 3 more\\)$";
    // A name pasted with a whole description: the notice shows its start only.
    QTest::newRow("a controller's name too long")
        << QByteArray(good).replace(R"("Lobby Controller")", "\"Lobby Controller " + QByteArray(283, 'x') + '"')
        << "^device 1 \\(Lobby Controller x{23}\u2026\\): \"name\" has 300 characters, more than 256$";
    // In the row above, "Lobby Controller " has 17 characters, so with 283 x the name has 300; the
    // notice keeps the first 40 (17 plus 23 x) and an ellipsis. Here 257 d's are cut to 40 the
    // same way.
    QTest::newRow("a door's name too long")
        << QByteArray(good).replace(R"("Side Door")", '"' + QByteArray(257, 'd') + '"')
        << "^channel 2 \\(d{40}\u2026\\) of device 1 \\(Lobby Controller\\): \"name\" has 257 characters";
    // The "notes" array alone holds kMaxSiteValues+1 zeros, so the count is exceeded however sound
    // the devices are. The next row pads with kMaxSiteFileBytes - good.size() + 1 spaces, one byte
    // over the limit; spaces are valid JSON, so only the size refuses it.
    QTest::newRow("more values than are read")
        << QByteArray(good).replace(R"({"devices")",
                                    R"({"notes": [)" + QByteArray("0,").repeated(int(SiteDeviceManager::kMaxSiteValues))
                                        + R"(0], "devices")")
        << "^more than 2000000 values$";
    // Grown past the size limit, though the site in it is sound.
    QTest::newRow("larger than 64 MiB")
        << good + QByteArray(int(SiteDeviceManager::kMaxSiteFileBytes) - good.size() + 1, ' ')
        << "^larger than 64 MiB$";
}

// Loads the fixture, holds device 11, overwrites the file with the row's content and reloads;
// Reload must fail without removal or change signals, keep all three devices, their channels and
// the held object, and report the refusal once.
void TestSiteDeviceManager::damagedReloadKeepsTheSite()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    const QString path = SitePath("reload.json");
    QVERIFY(WriteSite(path, FixtureSite()));
    SiteDeviceManager manager;
    QVERIFY(manager.Load(path));
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::None);
    QSignalSpy removed(&manager, &SiteDeviceManager::SignalDeviceRemoved);
    QSignalSpy changed(&manager, &SiteDeviceManager::SignalSiteChanged);
    QSignalSpy problem(&manager, &SiteDeviceManager::SignalSiteProblem);
    IDevice* held = manager.GetDevice(11);

    QVERIFY(WriteSite(path, content));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file .*reload\\.json could not be loaded: "));
    QVERIFY(!manager.Reload());

    QCOMPARE(removed.count(), 0);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(manager.GetDeviceIds(), (std::vector<int64_t>{11, 12, 9007199254740993LL}));
    ChannelInfo door;
    QCOMPARE(manager.GetChannelInfo(1101, door), 0);
    QVERIFY(held->IsAvailable());
    // The manager still holds device 11, so releasing this caller's reference leaves 1.
    QCOMPARE(held->Release(), 1);
    QCOMPARE(problem.count(), 1);
    QCOMPARE(problem.first().at(0).toString(), path);
    const QString said = problem.first().at(1).toString();
    QVERIFY2(said.contains(QRegularExpression(error)), qPrintable(said));
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::FileRefused);
    QCOMPARE(manager.LastProblemText(), said);
}

// At the first load there is no last good site to keep: the usable entries are
// taken, and what was left out is logged and said.
void TestSiteDeviceManager::badEntriesAreSkipped()
{
    // At a first load each bad entry is skipped and the rest kept.
    const QString path = SitePath("entries.json");
    // The first channel 51 and the first device 5 keep their ids and later entries with the same
    // ids are skipped, so device 5 ends up with channel 51 only.
    QVERIFY(WriteSite(path, R"({"devices": [
        {"id": 5, "name": "Good", "type": 12, "channels": [
            {"id": 51, "name": "Door", "index": 0, "kind": 6},
            {"id": 51, "name": "Same id", "index": 1, "kind": 6},
            {"name": "No id", "kind": 6}]},
        {"id": 5, "name": "Repeated", "type": 12},
        {"id": -3, "name": "Negative", "type": 12},
        {"id": 2.5, "name": "Fraction", "type": 12}]})"));
    SiteDeviceManager manager;
    QSignalSpy problem(&manager, &SiteDeviceManager::SignalSiteProblem);
    const QStringList skipped{
        "channel 2 (Same id) of device 1 (Good): the id 51 is used twice",
        "channel 3 (No id) of device 1 (Good): the id is missing",
        "device 2 (Repeated): the id 5 is used twice",
        "device 3 (Negative): the id -3 is not a positive whole number",
        "device 4 (Fraction): the id 2.5 is not a positive whole number"};
    // Each skipped entry logs its own warning, all five expected.
    for (const QString& entry : skipped)
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Site file: skipped " + entry));
    QVERIFY(manager.Load(path));
    QVERIFY(manager.HasSite());
    QCOMPARE(manager.GetDeviceIds(), std::vector<int64_t>{5});
    DeviceInfo info;
    QCOMPARE(manager.GetDeviceInfo(5, info), 0);
    QCOMPARE(info.strName, std::string("Good"));
    QCOMPARE(info.vecChannelIds, std::vector<int64_t>{51});
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::EntriesSkipped);
    QCOMPARE(problem.count(), 1);
    // Five skipped: the notice joins the first three with "; " and counts 5 - 3 = 2 more.
    QCOMPARE(problem.first().at(1).toString(), skipped.mid(0, 3).join("; ") + " (and 2 more)");

    // Once a site is loaded, the same file is refused whole on a reload.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file .*entries\\.json could not be loaded: "));
    // With a site held, the file that loaded in part is refused whole and device 5 stays.
    QVERIFY(!manager.Reload());
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::FileRefused);
    QCOMPARE(manager.GetDeviceIds(), std::vector<int64_t>{5});
}

// The fields of an entry: what is missing takes its default, what has the wrong
// kind makes the entry unusable, named as the operator would look for it.
void TestSiteDeviceManager::unusableEntries_data()
{
    // Each row's device entry is wrapped into a file of its own; Load is expected to succeed
    // either way.
    QTest::addColumn<QByteArray>("device");  // the one device entry of the file
    QTest::addColumn<QString>("unusable");   // empty: the entry is usable

    // An id alone is enough; every other field takes its default.
    QTest::newRow("only an id") << QByteArray(R"({"id": 7})") << QString();
    // An id in a decimal string is read as the number, unlike "7a" below.
    QTest::newRow("id as a decimal string") << QByteArray(R"({"id": "7"})") << QString();
    QTest::newRow("id zero") << QByteArray(R"({"id": 0, "name": "Gate"})")
                             << "device 1 (Gate): the id 0 is not a positive whole number";
    // JSON true is not taken as 1.
    QTest::newRow("id true") << QByteArray(R"({"id": true})")
                             << "device 1: the id true is not a positive whole number";
    QTest::newRow("id as text") << QByteArray(R"({"id": "7a"})")
                                << "device 1: the id \"7a\" is not a positive whole number";
    QTest::newRow("name a number") << QByteArray(R"({"id": 7, "name": 3})")
                                   << "device 1: \"name\" is 3, not text";
    QTest::newRow("type a fraction") << QByteArray(R"({"id": 7, "type": 12.5})")
                                     << "device 1: \"type\" is 12.5, not a whole number";
    // Negative numbers are refused with the same wording as fractions.
    QTest::newRow("a negative channel index")
        << QByteArray(R"({"id": 7, "name": "Gate", "channels": [{"id": 71, "index": -1}]})")
        << "channel 1 of device 1 (Gate): \"index\" is -1, not a whole number";
    QTest::newRow("a channel kind as text")
        << QByteArray(R"({"id": 7, "channels": [{"id": 71, "name": "Door", "kind": "door"}]})")
        << "channel 1 (Door) of device 1: \"kind\" is \"door\", not a whole number";
    QTest::newRow("a channel that is no object")
        << QByteArray(R"({"id": 7, "channels": [[71]]})") << "channel 1 of device 1: not an object";
    // Names count characters, not bytes or UTF-16 units, up to 256.
    const auto named = [](const QString& name, const QString& channel = QString()) {
        // Builds one device with id 7 and the given name, adding a single channel with id 71 only
        // when a channel name is given; a null QString, not an empty one, means no channel.
        QJsonObject device{{"id", 7}, {"name", name}};
        if (!channel.isNull())
            device.insert("channels", QJsonArray{QJsonObject{{"id", 71}, {"name", channel}}});
        return QJsonDocument(device).toJson(QJsonDocument::Compact);
    };
    // 256 is the limit in characters, whatever the width: 256 letters, 256 Chinese characters or
    // 256 characters of two UTF-16 units each (512 units) all pass.
    QTest::newRow("a name of 256 characters") << named(QString(256, 'a')) << QString();
    QTest::newRow("a name of 256 Chinese characters") << named(QString(256, QChar(0x95e8))) << QString();
    QTest::newRow("a name of 256 characters beyond the basic plane")
        << named(QStringLiteral("\U0001F6AA").repeated(256)) << QString();
    QTest::newRow("a name of 257 characters")
        << named(QString(257, 'a'))
        << "device 1 (" + QString(40, 'a') + QChar(0x2026) + "): \"name\" has 257 characters, more than 256";
    // The shortened name keeps 20 of these characters, 40 UTF-16 units, as many units as the 40
    // letters of the row before.
    QTest::newRow("a name of 257 characters beyond the basic plane")
        << named(QStringLiteral("\U0001F6AA").repeated(257))
        << "device 1 (" + QStringLiteral("\U0001F6AA").repeated(20) + QChar(0x2026)
               + "): \"name\" has 257 characters, more than 256";
    // The length is reported in full while the shown name is cut to 40.
    QTest::newRow("a channel name of 3,000 characters")
        << named(QStringLiteral("Gate"), QString(3000, 'c'))
        << "channel 1 (" + QString(40, 'c') + QChar(0x2026) + ") of device 1 (Gate): \"name\" has 3000 characters, more than 256";
}

// Load returns true even when the only entry is skipped and no device remains; LastProblemText is
// then the skip reason, or empty when the entry was usable.
void TestSiteDeviceManager::unusableEntries()
{
    QFETCH(QByteArray, device);
    QFETCH(QString, unusable);

    const QString path = SitePath("entry.json");
    QVERIFY(WriteSite(path, R"({"devices": [)" + device + "]}"));
    SiteDeviceManager manager;
    if (!unusable.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Site file: skipped " + unusable));
    QVERIFY(manager.Load(path));
    QCOMPARE(manager.LastProblemText(), unusable);
    QCOMPARE(manager.LastProblem(), unusable.isEmpty() ? SiteDeviceManager::Problem::None
                                                       : SiteDeviceManager::Problem::EntriesSkipped);
}

// Steps from a refused file to one taken in part and on to a sound one, checking the problem state
// at each.
void TestSiteDeviceManager::cleanLoadClearsTheProblem()
{
    const QString path = SitePath("mended.json");
    QVERIFY(WriteSite(path, "{"));
    SiteDeviceManager manager;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be loaded"));
    QVERIFY(!manager.Load(path));
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::FileRefused);

    // Nothing was loaded yet, so a file with an unusable entry is taken in part.
    QVERIFY(WriteSite(path, R"({"devices": [{"id": 11}, {"id": "x"}]})"));
    // After a refusal no site is held yet, so Reload takes the usable device 11 and skips device 2
    // with its non-numeric id.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Site file: skipped device 2"));
    QVERIFY(manager.Reload());
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::EntriesSkipped);
    QCOMPARE(manager.GetDeviceIds(), std::vector<int64_t>{11});

    // The spy starts here, so it sees only the clean reload, which must raise no problem and reset
    // both LastProblem and its text.
    QSignalSpy problem(&manager, &SiteDeviceManager::SignalSiteProblem);
    QVERIFY(WriteSite(path, FixtureSite()));
    QVERIFY(manager.Reload());
    QCOMPARE(manager.LastProblem(), SiteDeviceManager::Problem::None);
    QVERIFY(manager.LastProblemText().isEmpty());
    QCOMPARE(problem.count(), 0);
    QCOMPARE(manager.GetDeviceIds().size(), size_t(3));
}

// The records carry names as UTF-8 bytes, whatever script the site file uses.
void TestSiteDeviceManager::namesAreUtf8_data()
{
    // Each row pairs a device name and a channel name in one script.
    QTest::addColumn<QString>("deviceName");
    QTest::addColumn<QString>("channelName");

    QTest::newRow("Chinese") << QStringLiteral("大堂控制器") << QStringLiteral("正门");
    QTest::newRow("Latin with accents") << QStringLiteral("Contrôleur Hall")
                                        << QStringLiteral("Café Side Door");
    QTest::newRow("beyond the basic plane") << QStringLiteral("Gate \U0001F6AA")
                                            << QStringLiteral("Ω Door");
}

// Names go in as JSON text and must come out in strName as exactly the UTF-8 bytes of the same
// string.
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

// FixtureSite(true) holds device 12 and FixtureSite(false) does not, so the reload removes exactly
// that device; the expand service is expected to pass the manager's removal on to the model.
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
    // Checks, at the moment the service announces the removal, that the model no longer holds
    // device 12.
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
    // The manager no longer holds device 12, so this caller's release frees it.
    QCOMPARE(held->Release(), 0);

    // A reload without changes removes nothing.
    QVERIFY(manager.Reload());
    // An unchanged file gives no further removal signal.
    QCOMPARE(removedByService.count(), 1);

    // A detached model is no longer touched.
    model.SetExpandInterface(nullptr);
    QVERIFY(WriteSite(path, R"({"devices": []})"));
    QVERIFY(manager.Reload());
    QVERIFY(model.FindDeviceItem(11));
    // The empty site removes device 11 and the panel, two more signals on top of the first, 1 + 2
    // = 3, while the detached model keeps 11.
    QCOMPARE(removedByService.count(), 3);
}

// The variable is cleared before QVERIFY, which returns on failure, so a failed load cannot leave
// it set for later tests; Load without a path is expected to take the file it names.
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

// The manager is reached through its resource-manager base and then cast to the service interface;
// its device manager answers from the same site.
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
        // The target lives only in this block; once it is destroyed the manager is expected to
        // answer null.
        QObject target;
        kvr.SetMessageTarget(&target);
        QCOMPARE(services->GetMessageTarget(), &target);
    }
    // Null here, after the block, shows the destroyed target was dropped rather than left
    // dangling.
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
    // QSaveFile writes elsewhere and renames over the path on commit, so the file is replaced
    // rather than changed in place.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(FixtureSite(false));
    QVERIFY(file.commit());

    // The reaction to a change is asynchronous, so the test polls for up to 30 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 30000);
    QCOMPARE(removed.first().first().value<int64_t>(), int64_t(12));
    QCOMPARE(kvr.GetDeviceManager()->GetDeviceType(12), -1);
}

// The same, changed on disk under a watching manager the way people change files:
// written in place, replaced by a rename, emptied and refilled by a copy.
void TestSiteDeviceManager::watchedDamageKeepsTheSite_data()
{
    // Each damage comes in two forms: written into the existing file, or renamed over it.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("replaced");  // renamed over the old file instead of written in place

    QTest::newRow("truncated, in place") << FixtureSite().left(200) << false;
    QTest::newRow("truncated, replaced") << FixtureSite().left(200) << true;
    QTest::newRow("a controller's id not a number, in place")
        << FixtureSite().replace(R"("id": 12,)", R"("id": "Warehouse",)") << false;
    QTest::newRow("a controller's id not a number, replaced")
        << FixtureSite().replace(R"("id": 12,)", R"("id": "Warehouse",)") << true;
}

void TestSiteDeviceManager::watchedDamageKeepsTheSite()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, replaced);

    const QString path = SitePath("watched-damage.json");
    QVERIFY(WriteSite(path, FixtureSite(true)));
    KVRPluginManager kvr(path);
    SiteDeviceManager* manager = kvr.GetSiteDeviceManager();
    QSignalSpy removed(kvr.GetACSTreeExpand(), &SKVRModel::ACSTreeModelExpand::SignalRemoveDevice);
    QSignalSpy problem(manager, &SiteDeviceManager::SignalSiteProblem);

    // Set before the write because the reload happens later, inside the polling below.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be loaded"));
    if (replaced) {
        QSaveFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        QVERIFY(file.commit());
    } else {
        QVERIFY(WriteSite(path, content));
    }
    QTRY_COMPARE_WITH_TIMEOUT(problem.count(), 1, 30000);
    QCOMPARE(problem.first().at(0).toString(), path);
    QCOMPARE(removed.count(), 0);
    // Device 12 is still there with its type: the last good site is kept.
    QCOMPARE(manager->GetDeviceIds().size(), size_t(3));
    QCOMPARE(manager->GetDeviceType(12), 12);

    // Mended the way a copy does it (emptied, then written): read once it has
    // settled, and a device that really left the site is removed as before.
    QFile copy(path);
    // Truncate empties the file as a copy would, before any new content arrives.
    QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Flushing and then waiting 50 ms leaves the empty file on disk for a while before it is
    // filled.
    QVERIFY(copy.flush());
    QTest::qWait(50);
    copy.write(FixtureSite(false));
    copy.close();
    QTRY_COMPARE_WITH_TIMEOUT(removed.count(), 1, 30000);
    QCOMPARE(removed.first().first().value<int64_t>(), int64_t(12));
    // Still one problem, so the empty file in between was not reported, and the sound content sets
    // LastProblem back to None.
    QCOMPARE(problem.count(), 1);
    QCOMPARE(manager->LastProblem(), SiteDeviceManager::Problem::None);
}

QTEST_MAIN(TestSiteDeviceManager)
#include "tst_SiteDeviceManager.moc"
