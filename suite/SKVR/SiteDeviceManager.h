#pragma once

#include <SKVR/IDeviceManager.h>
#include <SKVR/SKVRGlobal.h>

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace SKVRLogic {

class SiteDevice;
class SiteChannel;
struct SiteData;

// The device manager on a site file (JSON):
//   { "devices": [ { "id": 1001, "name": "Main Entrance", "type": 12,
//                    "available": true,
//                    "channels": [ { "id": 100101, "name": "Front Door",
//                                    "index": 0, "kind": 6, "available": true } ] } ] }
// Ids are positive 64-bit integers, unique across devices and across channels
// (a number, or a decimal string for values beyond 2^53); "available" defaults to
// true. An entry without a usable id, repeating one, with a field of the wrong
// kind, or with a name longer than 256 characters (kMaxSiteNameLength) is
// unusable (SiteParser.h).
//
// Size: the file is read once, into compact records. A site file larger than
// 64 MiB (kMaxSiteFileBytes), or holding more than 2,000,000 JSON values
// (kMaxSiteValues, counted before it is parsed: a site of 10,000 door controllers
// of 8 channels each holds about 460,000), is refused whole, as an unreadable
// one is, with the notice "larger than 64 MiB" or "more than 2000000 values".
// Together with the name limit this bounds what a load needs: while the file is
// parsed, its text and then Qt's parsed form of it (up to about 300 MiB for a file
// at both limits; 55 MiB for those 10,000 controllers); afterwards only the
// records, each name once as UTF-8: about 170 bytes per device and per channel
// beside the names (15 MiB for those 10,000 controllers). Lookups copy a record
// out on request; nothing else is kept per consumer.
//
// Contract: a damaged or unreadable site file never makes devices vanish.
// - A load that reads and parses the file, with every entry usable, replaces the
//   site: SignalDeviceRemoved for each device no longer in it, then
//   SignalSiteChanged. A site file listing no device at all ("devices": []) is
//   such a load: it removes every device.
// - A file that cannot be read or parsed is refused whole: the site stays as it
//   was (empty before the first load), no signal but SignalSiteProblem, one
//   warning line, and the load answers false.
// - A file with any unusable entry is refused whole in the same way once a site is
//   loaded: a reload must not turn an entry mistyped in an editor into a removed
//   device (whose schemes the event page would then drop and disarm).
// - Before any site is loaded there is nothing to keep: the first load of a file
//   with unusable entries takes the usable ones (SignalSiteChanged, true), logs a
//   "Site file: skipped ..." line for each entry left out, and reports them with
//   SignalSiteProblem.
// - SignalSiteProblem(file, error) carries the file's path and what is wrong, in
//   the operator's language (for a notice); LastProblem() and LastProblemText()
//   answer the same for the last load, so that a window made after the first
//   load can still show it. A clean load clears them.
// - While watched, changes on disk are read once they have settled (a short
//   quiet time), so an editor's half-written file is seldom seen at all.
// int64_t is registered as a meta-type, so these signals may be queued.
class SKVR_EXPORT SiteDeviceManager : public QObject, public IDeviceManager
{
    Q_OBJECT

public:
    // What the last load found wrong with the site file.
    enum class Problem {
        None,            // the file was loaded as it stands
        EntriesSkipped,  // first load: the usable entries were taken, the others left out
        FileRefused,     // the file was not used; the site is as before
    };
    Q_ENUM(Problem)

    // The largest site file that is read, in bytes and in JSON values.
    static constexpr qint64 kMaxSiteFileBytes = qint64(64) << 20;
    static constexpr qint64 kMaxSiteValues = 2000000;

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
    // Whether a site was ever loaded (false: the site is empty because the file
    // has not been usable yet).
    bool HasSite() const;
    Problem LastProblem() const;
    QString LastProblemText() const;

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
    void SignalSiteProblem(const QString& strFile, const QString& strError);

private:
    void OnFileChanged();
    void ReleaseSite();
    void Refuse(const QString& strError);
    void Replace(std::unique_ptr<SiteData> site);
    SiteDevice* Device(int64_t iDevUniqueId) const;

    QString m_strPath;
    std::unique_ptr<SiteData> m_site;         // the records, always set
    std::vector<SiteDevice*> m_devices;       // beside m_site->devices, one reference each
    std::vector<SiteChannel*> m_channels;     // beside m_site->channels, one reference each
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_settle = nullptr;
    bool m_bHasSite = false;
    Problem m_problem = Problem::None;
    QString m_strProblem;
};

}  // namespace SKVRLogic
