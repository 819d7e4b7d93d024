#pragma once

#include <QString>

namespace kovara::test {

// A desktop keyring of a test's own. A test program runs itself again inside
// dbus-run-session (RunInSession, from main), with a home folder of its own;
// inside, Start runs an unlocked gnome-keyring there, which ends with the
// session's bus when the test ends. Nothing of the user's own session is used.
class KeyringSession
{
public:
    KeyringSession();
    ~KeyringSession();
    KeyringSession(const KeyringSession&) = delete;
    KeyringSession& operator=(const KeyringSession&) = delete;

    // Why no keyring session can be made here (dbus-run-session or
    // gnome-keyring-daemon missing); empty when one can.
    static QString MissingReason();
    // Whether this process runs inside the session RunInSession made.
    static bool InSession();
    // Runs argv[0] again inside dbus-run-session with its own home folder and
    // waits; its exit code. Call from main when !InSession() and nothing is missing.
    static int RunInSession(int argc, char** argv);

    // Starts the unlocked keyring on the session's bus; false with error.
    bool Start(QString* error = nullptr);
};

}  // namespace kovara::test
