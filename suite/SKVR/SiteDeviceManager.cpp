/*
 * Loads the site file into SiteData records and hands out reference-counted device and channel
 * objects built from them. Load reads and checks the file, then Replace swaps in the whole site at
 * once: objects whose ids are gone are marked removed, the manager's references are dropped, new
 * objects are made, and SignalDeviceRemoved for each gone device precedes SignalSiteChanged. Once
 * a site is in place, a file with unusable entries is refused and the old site kept. With watching
 * on, changes to the file or its folder restart a single-shot timer whose timeout reloads. The
 * info queries read the records through the id index hashes.
 */
#include "suite/SKVR/SiteDeviceManager.h"

#include "suite/SKVR/SiteParser.h"

#include <KovaraAC/AppFolder.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <atomic>

namespace SKVRLogic {

namespace {

// Counts live SiteDevice and SiteChannel objects of every manager; LiveObjectCount reports it.
std::atomic<int> g_liveObjects{0};

// A site of 10,000 door controllers is a few megabytes.
constexpr qint64 kMaxSiteFileBytes = SiteDeviceManager::kMaxSiteFileBytes;
constexpr qint64 kMaxSiteValues = SiteDeviceManager::kMaxSiteValues;

// How long the site file must stay unchanged before a watched change is read.
constexpr int kSettleMs = 300;

// The reference count shared by site devices and channels: the object deletes
// itself when the last holder releases it.
template <class Interface>
class RefCounted : public Interface
{
public:
    int AddRef() override { return ++m_refs; }
    int Release() override
    {
        // Uses the decremented value and never reads m_refs again, since the object may be gone; a
        // returned 0 means it was deleted.
        const int left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() { ++g_liveObjects; }
    ~RefCounted() override { --g_liveObjects; }

private:
    // Starts at 1: the creator holds the first reference without calling AddRef.
    std::atomic<int> m_refs{1};
};

}  // namespace

// The objects handed to callers carry what their interface answers; names and
// channel lists stay in the manager's records.
class SiteChannel final : public RefCounted<IChannel>
{
public:
    // Fields are copied from the record, so the object stays usable after Replace drops the site
    // that held it.
    explicit SiteChannel(const SiteChannelRecord& record)
        : m_iId(record.iId), m_iKind(record.iKind), m_iIndex(record.iIndex), m_bAvailable(record.bAvailable)
    {
    }

    int64_t GetId() const override { return m_iId; }
    int GetType() const override { return m_iKind; }
    int GetIndex() const override { return m_iIndex; }
    // After MarkRemoved, a caller still holding the object sees it unavailable.
    bool IsAvailable() const override { return !m_bRemoved && m_bAvailable; }

    void MarkRemoved() { m_bRemoved = true; }

private:
    int64_t m_iId;
    int m_iKind;
    int m_iIndex;
    bool m_bAvailable;
    bool m_bRemoved = false;
};

class SiteDevice final : public RefCounted<IDevice>
{
public:
    SiteDevice(const SiteDeviceRecord& record, std::vector<SiteChannel*> channels)
        : m_iId(record.iId), m_iType(record.iType), m_bAvailable(record.bAvailable),
          m_channels(std::move(channels))
    {
        // One reference per channel keeps the channels alive as long as the device, even after the
        // manager drops its own.
        for (SiteChannel* channel : m_channels)
            channel->AddRef();
    }

    int64_t GetId() const override { return m_iId; }
    int GetType() const override { return m_iType; }
    bool IsAvailable() const override { return !m_bRemoved && m_bAvailable; }
    // A found channel carries an added reference the caller must Release; null when no channel has
    // that kind and index.
    IChannel* GetChannel(int iKind, int iIndex) override
    {
        for (SiteChannel* channel : m_channels) {
            if (channel->GetType() == iKind && channel->GetIndex() == iIndex) {
                channel->AddRef();
                return channel;
            }
        }
        return nullptr;
    }

    void MarkRemoved() { m_bRemoved = true; }

private:
    // Private, so only Release deletes a device; its channel references go with it.
    ~SiteDevice() override
    {
        for (SiteChannel* channel : m_channels)
            channel->Release();
    }

    int64_t m_iId;
    int m_iType;
    bool m_bAvailable;
    bool m_bRemoved = false;
    std::vector<SiteChannel*> m_channels;
};

// The empty site lets queries made before any Load find nothing instead of reading a null pointer.
SiteDeviceManager::SiteDeviceManager(QObject* parent)
    : QObject(parent), m_site(std::make_unique<SiteData>())
{
    qRegisterMetaType<int64_t>("int64_t");
}

SiteDeviceManager::~SiteDeviceManager()
{
    ReleaseSite();
}

// Drops only the manager's references: objects callers still hold live on until they are released.
void SiteDeviceManager::ReleaseSite()
{
    for (SiteDevice* device : m_devices)
        device->Release();
    for (SiteChannel* channel : m_channels)
        channel->Release();
    m_devices.clear();
    m_channels.clear();
}

QString SiteDeviceManager::DefaultSiteFilePath()
{
    // KOVARA_SITE, when set and non-empty, overrides the application folder's site file.
    const QString fromEnvironment = qEnvironmentVariable("KOVARA_SITE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return kovara::appfolder::siteFile(kovara::appfolder::applicationDir());
}

namespace {

// Reads and parses the file; false with error set when it cannot be used at all.
bool ReadSite(const QString& path, SiteData& site, QString& error)
{
    QByteArray bytes;
    QFile file(path);
    // Opening a FIFO would block the GUI thread until someone writes to it, and a
    // huge file is no site: only a regular file of a sane size is read.
    const QFileInfo info(path);
    // A missing path passes these checks, its size being 0, and fails at open with the file's own
    // error.
    if (info.exists() && !info.isFile()) {
        error = QCoreApplication::translate("SiteDeviceManager", "not a regular file");
    } else if (info.size() > kMaxSiteFileBytes) {
        // Shifting by 20 turns the byte limit into MiB for the message.
        error = QCoreApplication::translate("SiteDeviceManager", "larger than %1 MiB")
                    .arg(kMaxSiteFileBytes >> 20);
    } else if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            error = file.errorString();
        else if (CountJsonValues(bytes) > kMaxSiteValues)
            error = QCoreApplication::translate("SiteDeviceManager", "more than %1 values")
                        .arg(kMaxSiteValues);
    }
    // ParseSite runs only when no error was found, and may set one itself.
    return error.isEmpty() && ParseSite(std::move(bytes), site, error);
}

// The first few unusable entries, and how many more there are: a notice stays readable.
QString UnusableSummary(const QStringList& unusable)
{
    // Five entries give the first three joined by "; " followed by " (and 2 more)".
    constexpr int kShown = 3;
    QString text = QStringList(unusable.mid(0, kShown)).join(QStringLiteral("; "));
    if (unusable.size() > kShown)
        text += QCoreApplication::translate("SiteDeviceManager", " (and %n more)", nullptr,
                                            unusable.size() - kShown);
    return text;
}

}  // namespace

bool SiteDeviceManager::Load(const QString& path)
{
    m_strPath = path.isEmpty() ? DefaultSiteFilePath() : path;
    // A changed path joins the watcher only when watching is on, and only if the file exists.
    if (m_watcher && !m_watcher->files().contains(m_strPath) && QFileInfo::exists(m_strPath))
        m_watcher->addPath(m_strPath);

    auto site = std::make_unique<SiteData>();
    QString error;
    if (!ReadSite(m_strPath, *site, error)) {
        Refuse(error);
        return false;
    }
    // The first load accepts a site with skipped entries; later loads refuse such a file and keep
    // the site in place.
    if (!site->unusable.isEmpty() && m_bHasSite) {
        Refuse(UnusableSummary(site->unusable));
        return false;
    }
    for (const QString& entry : qAsConst(site->unusable))
        qWarning().noquote() << QStringLiteral("Site file: skipped %1").arg(entry);
    // The problem state is set before Replace, so SignalSiteChanged handlers reading LastProblem
    // see this load's result.
    m_problem = site->unusable.isEmpty() ? Problem::None : Problem::EntriesSkipped;
    m_strProblem = UnusableSummary(site->unusable);
    // The skipped entries were logged and summarised, so the kept site does not carry them.
    site->unusable.clear();
    Replace(std::move(site));
    if (m_problem != Problem::None)
        emit SignalSiteProblem(m_strPath, m_strProblem);
    return true;
}

// Leaves the current site, its objects and HasSite untouched; only the problem state changes.
void SiteDeviceManager::Refuse(const QString& strError)
{
    qWarning().noquote() << QStringLiteral("Site file %1 could not be loaded: %2")
                                .arg(QDir::toNativeSeparators(m_strPath), strError);
    m_problem = Problem::FileRefused;
    m_strProblem = strError;
    emit SignalSiteProblem(m_strPath, strError);
}

void SiteDeviceManager::Replace(std::unique_ptr<SiteData> site)
{
    // Objects that callers still hold learn that their device or channel is gone.
    std::vector<int64_t> removed;
    // m_devices and m_channels run parallel to the old site's record vectors, so position d names
    // the same device in both.
    for (size_t d = 0; d < m_devices.size(); ++d) {
        const int64_t id = m_site->devices[d].iId;
        if (!site->deviceIndex.contains(id)) {
            removed.push_back(id);
            // Marked before ReleaseSite, since an object no caller holds is deleted there.
            m_devices[d]->MarkRemoved();
        }
    }
    for (size_t c = 0; c < m_channels.size(); ++c) {
        // Channels are marked too but get no signal.
        if (!site->channelIndex.contains(m_site->channels[c].iId))
            m_channels[c]->MarkRemoved();
    }
    ReleaseSite();
    m_site = std::move(site);

    m_channels.reserve(m_site->channels.size());
    for (const SiteChannelRecord& channel : m_site->channels)
        m_channels.push_back(new SiteChannel(channel));
    m_devices.reserve(m_site->devices.size());
    for (const SiteDeviceRecord& device : m_site->devices) {
        // A device's channels are a run in the channel list: iFirstChannel 4 with iChannelCount 2
        // gives channels 4 and 5.
        const auto first = m_channels.begin() + device.iFirstChannel;
        m_devices.push_back(new SiteDevice(device, std::vector<SiteChannel*>(first, first + device.iChannelCount)));
    }
    // Once set, HasSite stays true; a refused later load does not clear it.
    m_bHasSite = true;

    // Emitted after the new site is installed, so handlers querying the manager see it.
    for (int64_t id : removed)
        emit SignalDeviceRemoved(id);
    emit SignalSiteChanged();
}

bool SiteDeviceManager::Reload()
{
    return Load(m_strPath);
}

QString SiteDeviceManager::SiteFilePath() const
{
    return m_strPath;
}

bool SiteDeviceManager::HasSite() const
{
    return m_bHasSite;
}

SiteDeviceManager::Problem SiteDeviceManager::LastProblem() const
{
    return m_problem;
}

QString SiteDeviceManager::LastProblemText() const
{
    return m_strProblem;
}

void SiteDeviceManager::SetWatchFile(bool bWatch)
{
    // Turning watching off deletes the watcher and the timer; turning it on while already watching
    // changes nothing.
    if (!bWatch) {
        delete m_watcher;
        m_watcher = nullptr;
        delete m_settle;
        m_settle = nullptr;
        return;
    }
    if (m_watcher)
        return;
    m_watcher = new QFileSystemWatcher(this);
    const QString path = m_strPath.isEmpty() ? DefaultSiteFilePath() : m_strPath;
    // A file missing now is not watched itself; the folder watch still notices when it appears,
    // and Load adds it then.
    if (QFileInfo::exists(path))
        m_watcher->addPath(path);
    // Editors replace the file rather than write it: watch the folder as well.
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    // A copy truncates the file before it writes it, an editor may remove it before
    // renaming the new one into place: read once the changes have settled.
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, [this] { Reload(); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &SiteDeviceManager::OnFileChanged);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &SiteDeviceManager::OnFileChanged);
}

void SiteDeviceManager::OnFileChanged()
{
    // Each change restarts the timer: a burst of changes less than 300 ms apart gives one Reload,
    // 300 ms after the last.
    m_settle->start();
}

SiteDevice* SiteDeviceManager::Device(int64_t iDevUniqueId) const
{
    // deviceIndex maps an id to its position in both m_site->devices and m_devices; unknown ids
    // give null.
    const auto it = m_site->deviceIndex.constFind(iDevUniqueId);
    return it == m_site->deviceIndex.cend() ? nullptr : m_devices[*it];
}

std::vector<int64_t> SiteDeviceManager::GetDeviceIds() const
{
    std::vector<int64_t> ids;
    ids.reserve(m_site->devices.size());
    for (const SiteDeviceRecord& device : m_site->devices)
        ids.push_back(device.iId);
    return ids;
}

int SiteDeviceManager::GetDeviceInfo(int64_t iDevUniqueId, DeviceInfo& info) const
{
    const auto it = m_site->deviceIndex.constFind(iDevUniqueId);
    // RESULT_UNKNOWN_ID for ids not in the current site; info is then left untouched.
    if (it == m_site->deviceIndex.cend())
        return RESULT_UNKNOWN_ID;
    const SiteDeviceRecord& device = m_site->devices[*it];
    info.iDevUniqueId = device.iId;
    info.strName = m_site->Name(device);
    info.iType = device.iType;
    info.bAvailable = device.bAvailable;
    info.vecChannelIds.clear();
    info.vecChannelIds.reserve(device.iChannelCount);
    // Channel ids are read from the device's run in the channel records.
    for (uint32_t c = device.iFirstChannel; c < device.iFirstChannel + device.iChannelCount; ++c)
        info.vecChannelIds.push_back(m_site->channels[c].iId);
    return RESULT_OK;
}

IDevice* SiteDeviceManager::GetDevice(int64_t iDevUniqueId)
{
    SiteDevice* device = Device(iDevUniqueId);
    // The caller gets its own reference and must Release it.
    if (device)
        device->AddRef();
    return device;
}

int SiteDeviceManager::GetDeviceType(int64_t iDevUniqueId) const
{
    const SiteDevice* device = Device(iDevUniqueId);
    // -1 for an unknown id.
    return device ? device->GetType() : -1;
}

bool SiteDeviceManager::IsDeviceAvailable(int64_t iDevUniqueId) const
{
    const SiteDevice* device = Device(iDevUniqueId);
    // False for an unknown id.
    return device && device->IsAvailable();
}

int SiteDeviceManager::GetChannelInfo(int64_t iChannelId, ChannelInfo& info) const
{
    const auto it = m_site->channelIndex.constFind(iChannelId);
    if (it == m_site->channelIndex.cend())
        return RESULT_UNKNOWN_ID;
    const SiteChannelRecord& channel = m_site->channels[*it];
    info.iChannelId = channel.iId;
    info.iDevUniqueId = channel.iDeviceId;
    info.strName = m_site->Name(channel);
    info.iIndex = channel.iIndex;
    info.iKind = channel.iKind;
    info.bAvailable = channel.bAvailable;
    return RESULT_OK;
}

int SiteDeviceManager::LiveObjectCount()
{
    // The count spans every manager, not just this one.
    return g_liveObjects;
}

}  // namespace SKVRLogic
