#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The figures the upgrade dialog shows, as pure functions: sizes, speeds, time left.
// A server's reply is outside input: a size that is not a sane number shows as
// unknown, never as three hundred digits that widen the dialog past the screen.
class UpgradeFigures
{
    Q_DECLARE_TR_FUNCTIONS(UpgradeFigures)

public:
    // The largest package size taken as meant: a terabyte, in the reply's megabytes.
    static constexpr double kMaxSaneMegabytes = 1024.0 * 1024.0;

    // True for a finite size above 0 and at most kMaxSaneMegabytes.
    static bool isSaneSize(double megabytes);

    // The bytes a sane size stands for; -1 for any other.
    static qint64 sizeBytes(double megabytes);

    // "850 bytes", "12 kB", "3.4 MB", "1.25 GB" (units of 1024); "unknown" below 0.
    static QString bytesText(qint64 bytes);

    // A size from a reply: bytesText of a sane one, "unknown" otherwise.
    static QString sizeText(double megabytes);

    // "1.4 MB/s"; empty while no speed is known.
    static QString speedText(double bytesPerSecond);

    // "about 5 s left", "about 3 min left", "about 2 h left"; empty when not known.
    static QString timeLeftText(qint64 seconds);
};

// The speed of a transfer over the last few seconds, from samples of the bytes done.
class TransferRate
{
public:
    // Samples older than this do not count.
    static constexpr qint64 kWindowMs = 4000;
    // A speed needs samples this far apart at least.
    static constexpr qint64 kMinSpanMs = 800;

    void clear();
    void addSample(qint64 msecs, qint64 bytesDone);

    // Bytes per second over the window; 0 while not known.
    double bytesPerSecond() const;

    // Seconds until bytesTotal at the present speed; -1 when not known.
    qint64 secondsLeft(qint64 bytesDone, qint64 bytesTotal) const;

private:
    struct Sample
    {
        qint64 msecs;
        qint64 bytes;
    };
    QVector<Sample> m_samples;
};
