#include "suite/SKVR/SiteDeviceManager.h"

#include "suite/SKVR/SiteParser.h"

#include <KovaraAC/AppFolder.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

#include <atomic>

namespace SKVRLogic {

namespace {

std::atomic<int> g_liveObjects{0};

// A site of thousands of devices is a few megabytes.
constexpr qint64 kMaxSiteFileBytes = qint64(64) << 20;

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
        const int left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() { ++g_liveObjects; }
    ~RefCounted() override { --g_liveObjects; }

private:
    std::atomic<int> m_refs{1};
};

}  // namespace

class SiteChannel final : public RefCounted<IChannel>
{
public:
    explicit SiteChannel(const ChannelInfo& info) : m_info(info) {}

    int64_t GetId() const override { return m_info.iChannelId; }
    int GetType() const override { return m_info.iKind; }
    int GetIndex() const override { return m_info.iIndex; }
    bool IsAvailable() const override { return !m_bRemoved && m_info.bAvailable; }

    const ChannelInfo& Info() const { return m_info; }
    void MarkRemoved() { m_bRemoved = true; }

private:
    ChannelInfo m_info;
    bool m_bRemoved = false;
};

class SiteDevice final : public RefCounted<IDevice>
{
public:
    SiteDevice(const DeviceInfo& info, std::vector<SiteChannel*> channels)
        : m_info(info), m_channels(std::move(channels))
    {
        for (SiteChannel* channel : m_channels)
            channel->AddRef();
    }

    int64_t GetId() const override { return m_info.iDevUniqueId; }
    int GetType() const override { return m_info.iType; }
    bool IsAvailable() const override { return !m_bRemoved && m_info.bAvailable; }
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

    const DeviceInfo& Info() const { return m_info; }
    void MarkRemoved() { m_bRemoved = true; }

private:
    ~SiteDevice() override
    {
        for (SiteChannel* channel : m_channels)
            channel->Release();
    }

    DeviceInfo m_info;
    std::vector<SiteChannel*> m_channels;
    bool m_bRemoved = false;
};

SiteDeviceManager::SiteDeviceManager(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<int64_t>("int64_t");
}

SiteDeviceManager::~SiteDeviceManager()
{
    ReleaseSite();
}

void SiteDeviceManager::ReleaseSite()
{
    for (SiteDevice* device : qAsConst(m_devices))
        device->Release();
    for (SiteChannel* channel : qAsConst(m_channels))
        channel->Release();
    m_devices.clear();
    m_channels.clear();
    m_vecDeviceIds.clear();
}

QString SiteDeviceManager::DefaultSiteFilePath()
{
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
    if (info.exists() && !info.isFile()) {
        error = QCoreApplication::translate("SiteDeviceManager", "not a regular file");
    } else if (info.size() > kMaxSiteFileBytes) {
        error = QCoreApplication::translate("SiteDeviceManager", "larger than %1 MiB")
                    .arg(kMaxSiteFileBytes >> 20);
    } else if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            error = file.errorString();
    }
    return error.isEmpty() && ParseSite(bytes, site, error);
}

// The first few unusable entries, and how many more there are: a notice stays readable.
QString UnusableSummary(const QStringList& unusable)
{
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
    if (m_watcher && !m_watcher->files().contains(m_strPath) && QFileInfo::exists(m_strPath))
        m_watcher->addPath(m_strPath);

    SiteData site;
    QString error;
    if (!ReadSite(m_strPath, site, error)) {
        Refuse(error);
        return false;
    }
    if (!site.unusable.isEmpty() && m_bHasSite) {
        Refuse(UnusableSummary(site.unusable));
        return false;
    }
    for (const QString& entry : qAsConst(site.unusable))
        qWarning().noquote() << QStringLiteral("Site file: skipped %1").arg(entry);
    m_problem = site.unusable.isEmpty() ? Problem::None : Problem::EntriesSkipped;
    m_strProblem = UnusableSummary(site.unusable);
    Replace(site);
    if (m_problem != Problem::None)
        emit SignalSiteProblem(m_strPath, m_strProblem);
    return true;
}

void SiteDeviceManager::Refuse(const QString& strError)
{
    qWarning().noquote() << QStringLiteral("Site file %1 could not be loaded: %2")
                                .arg(QDir::toNativeSeparators(m_strPath), strError);
    m_problem = Problem::FileRefused;
    m_strProblem = strError;
    emit SignalSiteProblem(m_strPath, strError);
}

void SiteDeviceManager::Replace(const SiteData& site)
{
    // Objects that callers still hold learn that their device or channel is gone.
    QSet<qint64> newDevices;
    for (const DeviceInfo& device : site.devices)
        newDevices.insert(device.iDevUniqueId);
    QSet<qint64> newChannels;
    for (const ChannelInfo& channel : site.channels)
        newChannels.insert(channel.iChannelId);
    std::vector<int64_t> removed;
    for (int64_t id : m_vecDeviceIds) {
        if (!newDevices.contains(id)) {
            removed.push_back(id);
            m_devices.value(id)->MarkRemoved();
        }
    }
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) {
        if (!newChannels.contains(it.key()))
            it.value()->MarkRemoved();
    }
    ReleaseSite();

    for (const ChannelInfo& channel : site.channels)
        m_channels.insert(channel.iChannelId, new SiteChannel(channel));
    for (const DeviceInfo& device : site.devices) {
        std::vector<SiteChannel*> channels;
        for (int64_t channelId : device.vecChannelIds)
            channels.push_back(m_channels.value(channelId));
        m_devices.insert(device.iDevUniqueId, new SiteDevice(device, std::move(channels)));
        m_vecDeviceIds.push_back(device.iDevUniqueId);
    }
    m_bHasSite = true;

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
    m_settle->start();
}

std::vector<int64_t> SiteDeviceManager::GetDeviceIds() const
{
    return m_vecDeviceIds;
}

int SiteDeviceManager::GetDeviceInfo(int64_t iDevUniqueId, DeviceInfo& info) const
{
    const SiteDevice* device = m_devices.value(iDevUniqueId);
    if (!device)
        return RESULT_UNKNOWN_ID;
    info = device->Info();
    return RESULT_OK;
}

IDevice* SiteDeviceManager::GetDevice(int64_t iDevUniqueId)
{
    SiteDevice* device = m_devices.value(iDevUniqueId);
    if (device)
        device->AddRef();
    return device;
}

int SiteDeviceManager::GetDeviceType(int64_t iDevUniqueId) const
{
    const SiteDevice* device = m_devices.value(iDevUniqueId);
    return device ? device->GetType() : -1;
}

bool SiteDeviceManager::IsDeviceAvailable(int64_t iDevUniqueId) const
{
    const SiteDevice* device = m_devices.value(iDevUniqueId);
    return device && device->IsAvailable();
}

int SiteDeviceManager::GetChannelInfo(int64_t iChannelId, ChannelInfo& info) const
{
    const SiteChannel* channel = m_channels.value(iChannelId);
    if (!channel)
        return RESULT_UNKNOWN_ID;
    info = channel->Info();
    return RESULT_OK;
}

int SiteDeviceManager::LiveObjectCount()
{
    return g_liveObjects;
}

}  // namespace SKVRLogic
