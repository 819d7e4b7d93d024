/*
 * Turns sizes, speeds and times left into short localized strings, and estimates a transfer's
 * speed from timestamped byte counts. A reply's size in megabytes is checked by isSaneSize before
 * sizeBytes converts it, and a rejected size reaches bytesText as -1, which reads "unknown".
 * TransferRate keeps a short list of samples and takes the speed from its first and last entries.
 * secondsLeft divides the bytes still to come by that speed.
 */
#include "suite/Davrune/UpgradeFigures.h"

#include <KovaraAC/ModuleVersion.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 kKilobyte = 1024;
constexpr qint64 kMegabyte = kovara::upgrade::kBytesPerMegabyte;
constexpr qint64 kGigabyte = kMegabyte * 1024;
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 60 * kMinute;

// Whole units from 10 on, one decimal below.
QString scaled(double value)
{
    // Example: 3.44 gives "3.4" and 12.6 gives "13"; the decimal and group separators follow the
    // default locale.
    return QLocale().toString(value, 'f', value < 10 ? 1 : 0);
}

}  // namespace

bool UpgradeFigures::isSaneSize(double megabytes)
{
    // NaN fails both isfinite and the > 0 test, so NaN, infinity, zero, negatives and anything
    // past the cap all count as not sane.
    return std::isfinite(megabytes) && megabytes > 0 && megabytes <= kMaxSaneMegabytes;
}

qint64 UpgradeFigures::sizeBytes(double megabytes)
{
    // Rounds up, so a fraction of a byte still counts as a whole byte.
    return isSaneSize(megabytes) ? qint64(std::ceil(megabytes * double(kMegabyte))) : -1;
}

QString UpgradeFigures::bytesText(qint64 bytes)
{
    if (bytes < 0)
        return tr("unknown");
    // Below 1024 the count is shown whole: 850 gives "850 bytes".
    if (bytes < kKilobyte)
        return tr("%1 bytes").arg(bytes);
    // From a thousand of a unit on, the next unit: "1.0 MB", never "1,021 kB".
    if (bytes < 1000 * kKilobyte)
        return tr("%1 kB").arg(scaled(double(bytes) / kKilobyte));
    // Example: 12,800 bytes / 1024 = 12.5 gives "13 kB", and 3,500 bytes gives "3.4 kB".
    if (bytes < 1000 * kMegabyte)
        return tr("%1 MB").arg(scaled(double(bytes) / kMegabyte));
    // Gigabytes always get two decimals, whatever the value.
    return tr("%1 GB").arg(QLocale().toString(double(bytes) / kGigabyte, 'f', 2));
}

QString UpgradeFigures::sizeText(double megabytes)
{
    return bytesText(sizeBytes(megabytes));
}

QString UpgradeFigures::speedText(double bytesPerSecond)
{
    // Written as !(x > 0) so that NaN also gives the empty string.
    if (!(bytesPerSecond > 0) || !std::isfinite(bytesPerSecond))
        return QString();
    // Truncated to whole bytes per second before it is formatted.
    return tr("%1/s").arg(bytesText(qint64(bytesPerSecond)));
}

QString UpgradeFigures::timeLeftText(qint64 seconds)
{
    if (seconds < 0)
        return QString();
    // Under a minute the figure is at least 1, so 0 seconds reads "about 1 s left".
    if (seconds < kMinute)
        return tr("about %1 s left").arg(std::max<qint64>(1, seconds));
    // Rounds to the nearest minute: 89 s gives (89 + 30) / 60 = 1, and 90 s gives 2.
    if (seconds < kHour)
        return tr("about %1 min left").arg((seconds + kMinute / 2) / kMinute);
    // Example: 5400 s gives (5400 + 1800) / 3600 = 2 h.
    return tr("about %1 h left").arg((seconds + kHour / 2) / kHour);
}

void TransferRate::clear()
{
    m_samples.clear();
}

void TransferRate::addSample(qint64 msecs, qint64 bytesDone)
{
    // Bytes going back (a package started afresh) start the estimate afresh.
    if (!m_samples.isEmpty() && (bytesDone < m_samples.last().bytes || msecs < m_samples.last().msecs))
        m_samples.clear();
    m_samples.append({msecs, bytesDone});
    // Trims only while the second sample is at least kWindowMs older than the newest, so the
    // oldest kept sample still spans the window. Example: samples at 0, 1000 and 5000 ms drop the
    // 0 entry, because 5000 - 1000 = 4000. At least two samples always stay.
    while (m_samples.size() > 2 && msecs - m_samples.at(1).msecs >= kWindowMs)
        m_samples.removeFirst();
}

double TransferRate::bytesPerSecond() const
{
    if (m_samples.size() < 2)
        return 0;
    const Sample& first = m_samples.first();
    const Sample& last = m_samples.last();
    const qint64 span = last.msecs - first.msecs;
    // Samples under kMinSpanMs apart give 0, which callers read as unknown. Example: a span of 500
    // ms returns 0.
    if (span < kMinSpanMs)
        return 0;
    // Example: 2,000,000 bytes over 1600 ms gives 1,250,000 bytes per second.
    return double(last.bytes - first.bytes) * 1000.0 / double(span);
}

qint64 TransferRate::secondsLeft(qint64 bytesDone, qint64 bytesTotal) const
{
    const double speed = bytesPerSecond();
    // An unknown total (negative), more bytes done than the total, or no speed all give -1.
    if (bytesTotal < 0 || bytesDone > bytesTotal || !(speed > 0))
        return -1;
    // Rounded up: 1,000 bytes left at 400 B/s gives ceil(2.5) = 3 seconds.
    return qint64(std::ceil(double(bytesTotal - bytesDone) / speed));
}
