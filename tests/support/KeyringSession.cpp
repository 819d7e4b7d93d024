/*
 * Sets up a private desktop keyring in two stages: RunInSession starts this same program again
 * under dbus-run-session with a temporary home and a marker variable, and inside that child
 * InSession sees the marker and Start launches an unlocked gnome-keyring-daemon on the new bus.
 */
#include "tests/support/KeyringSession.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kovara::test {

namespace {

// Only its presence matters; InSession ignores the value.
const char* const kInSession = "KOVARA_TEST_KEYRING_SESSION";

}  // namespace

KeyringSession::KeyringSession() = default;

KeyringSession::~KeyringSession() = default;

QString KeyringSession::MissingReason()
{
    // Only the first program not found is reported, so a missing daemon shows only once
    // dbus-run-session is found.
    for (const char* program : {"dbus-run-session", "gnome-keyring-daemon"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/deps.sh installs dbus-x11 and gnome-keyring)")
                .arg(QLatin1String(program));
    return QString();
}

bool KeyringSession::InSession()
{
    return qEnvironmentVariableIsSet(kInSession);
}

int KeyringSession::RunInSession(int argc, char** argv)
{
    // The keyring keeps its files below the home folder: one of the test's own.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kInSession), QStringLiteral("1"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // Without the user's bus address the child can reach only the bus dbus-run-session starts.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // dbus-run-session runs what follows "--" as its child: this program with all its own
    // arguments.
    QStringList arguments{QStringLiteral("--"), QString::fromLocal8Bit(argv[0])};
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    process.start(QStringLiteral("dbus-run-session"), arguments);
    // Waits with no timeout, so the temporary home is removed only after the child is gone; a
    // failed start or a crash both give exit code 1.
    if (!process.waitForFinished(-1))
        return 1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}

bool KeyringSession::Start(QString* error)
{
    // The daemon starts, unlocks a new login keyring with the password read from
    // standard input, and leaves its parent once it serves; it ends with the
    // session's bus, which dbus-run-session takes down when the test ends.
    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    daemon.start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!daemon.waitForStarted(10000)) {
        if (error)
            *error = QStringLiteral("gnome-keyring-daemon did not start: ") + daemon.errorString();
        return false;
    }
    // The password has no trailing newline; closing the write channel gives the daemon end of
    // input so it stops reading.
    daemon.write("kovara-test");
    daemon.closeWriteChannel();
    // A nonzero exit or no exit within 30 s is a failure; merged channels put the daemon's error
    // output into the message.
    if (!daemon.waitForFinished(30000) || daemon.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("gnome-keyring-daemon failed: ") + QString::fromLocal8Bit(daemon.readAll());
        return false;
    }
    return true;
}

}  // namespace kovara::test
