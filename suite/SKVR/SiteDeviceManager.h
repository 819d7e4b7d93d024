#pragma once

#include <SKVR/IDeviceManager.h>
#include <SKVR/SKVRGlobal.h>

#include <QHash>
#include <QObject>
#include <QString>

class QFileSystemWatcher;

namespace SKVRLogic {

class SiteDevice;
class SiteChannel;

// The device manager on a site file (JSON):
//   { "devices": [ { "id": 1001, "name": "Main Entrance", "type": 12,
//                    "available": true,
//                    "channels": [ { "id": 100101, "name": "Front Door",
//                                    "index": 0, "kind": 6, "available": true } ] } ] }
// Ids are positive 64-bit integers, unique across devices and across channels
// (a number, or a decimal string for values beyond 2^53); "available" defaults to
// true. An entry without a usable id, or repeating one, is skipped with a log line.
//
// Load: a file that cannot be read or parsed gives one warning line and leaves the
// site as it was (empty before the first successful load), so a half-written file
// never makes devices vanish. A successful load replaces the site and emits
// SignalDeviceRemoved for each device no longer in it, then SignalSiteChanged.
// int64_t is registered as a meta-type, so these signals may be queued.
class SKVR_EXPORT SiteDeviceManager : public QObject, public IDeviceManager
{
    Q_OBJECT

public:
    explicit SiteDeviceManager(QObject* parent = nullptr);
    ~SiteDeviceManager() override;

    // The environment variable KOVARA_SITE when set, else
    // "<application directory>/Conf/System/Site.json".
    static QString DefaultSiteFilePath();

    // Loads path (empty: DefaultSiteFilePath()); it becomes the file Reload reads.
    bool Load(const QString& path = QString());
    bool Reload();
    QString SiteFilePath() const;
    // Reloads by itself whenever the site file changes on disk.
    void SetWatchFile(bool bWatch);

    std::vector<int64_t> GetDeviceIds() const override;
    int GetDeviceInfo(int64_t iDevUniqueId, DeviceInfo& info) const override;
    IDevice* GetDevice(int64_t iDevUniqueId) override;
    int GetDeviceType(int64_t iDevUniqueId) const override;
    bool IsDeviceAvailable(int64_t iDevUniqueId) const override;
    int GetChannelInfo(int64_t iChannelId, ChannelInfo& info) const override;

    // --- Test seam ----------------------------------------------------------
    // Device and channel objects alive in the process.
    static int LiveObjectCount();

signals:
    void SignalDeviceRemoved(int64_t iDevUniqueId);
    void SignalSiteChanged();

private:
    void OnFileChanged();
    void ReleaseSite();

    QString m_strPath;
    std::vector<int64_t> m_vecDeviceIds;
    QHash<qint64, SiteDevice*> m_devices;    // one reference each
    QHash<qint64, SiteChannel*> m_channels;  // one reference each
    QFileSystemWatcher* m_watcher = nullptr;
};

}  // namespace SKVRLogic
