#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Finishes an upgrade after the host has ended: installs <tmpDir>/Packet over the
// host's directory, removes <tmpDir> and starts the host again.
class Installer
{
public:
    using LogSink = std::function<void(const QString&)>;

    Installer(QString tmpDir, QString hostPath, LogSink log);

    // Checks the arguments without touching anything; on failure error says why.
    bool validate(QString& error) const;

    // Waits up to timeoutMs for every process running the host to end.
    bool waitForHostExit(int timeoutMs) const;

    // Installs the packet over the host directory, all or nothing, and removes the
    // temporary directory on success; a failure keeps it and leaves the client a notice.
    bool install();

    // Starts the host detached.
    bool restartHost() const;

private:
    QString m_tmpDir;
    QString m_hostPath;
    LogSink m_log;
};

// The upgrader's exit codes.
enum UpgraderExit {
    kUpgraderDone = 0,              // installed and the host started again
    kUpgraderFailed = 1,            // the installation or the restart failed
    kUpgraderBadArguments = 2,      // nothing installed: the arguments do not name an upgrade
    kUpgraderHostStillRunning = 3,  // nothing installed: the host did not end
};

// Runs the whole upgrader for the given arguments (without the program name);
// returns the process exit code.
int runUpgrader(const QStringList& arguments, const Installer::LogSink& log);
