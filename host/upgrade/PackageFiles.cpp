#include "host/upgrade/PackageFiles.h"

#include <KovaraAC/ModuleVersion.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kovara::upgrade {

namespace {

constexpr qint64 kMegabyte = kBytesPerMegabyte;
constexpr double kMaxStatedMegabytes = 1024.0 * 1024.0;  // a terabyte; beyond it the free space decides

bool isWindowsDeviceName(const QString& base)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(base).hasMatch();
}

}  // namespace

bool isSafeModuleId(const QString& id)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]([A-Za-z0-9_.-]{0,62}[A-Za-z0-9_-])?$"));
    if (!form.match(id).hasMatch() || id.contains(QStringLiteral("..")))
        return false;
    const QString base = id.section(QLatin1Char('.'), 0, 0);
    // The engine's own names in the temporary directory: Packet, Backup, Install.journal,
    // Install.lock and what goes with them.
    static const QStringList own{QStringLiteral("packet"), QStringLiteral("backup"), QStringLiteral("install")};
    return !isWindowsDeviceName(base) && !own.contains(base.toLower());
}

QString packageFileName(const QString& id)
{
    return id + QStringLiteral(".7z");
}

QString partialFileName(const QString& id, const QString& sha256)
{
    return sha256.isEmpty() ? QString() : id + QLatin1Char('.') + sha256.toLower() + QStringLiteral(".part");
}

bool isPartialFileName(const QString& name)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_.-]+\\.[0-9a-f]{64}\\.part$"));
    return form.match(name).hasMatch();
}

qint64 statedPackageBytes(double statedMegabytes)
{
    const double stated = std::isfinite(statedMegabytes) ? std::clamp(statedMegabytes, 0.0, kMaxStatedMegabytes) : 0.0;
    return qint64(std::ceil(stated * double(kMegabyte)));
}

qint64 packageByteLimit(qint64 signedBytes, double statedMegabytes, qint64 freeBytes)
{
    qint64 limit = signedBytes;
    if (limit < 0) {
        const qint64 bytes = statedPackageBytes(statedMegabytes);
        // Megabytes written with one decimal, or meant as 10^6 bytes: an eighth and a megabyte cover both.
        limit = bytes + bytes / 8 + kMegabyte;
    }
    return std::min(limit, std::max<qint64>(0, freeBytes - kFreeSpaceReserve));
}

}  // namespace kovara::upgrade
