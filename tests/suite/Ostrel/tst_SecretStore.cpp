// Secrets in the desktop keyring (an unlocked gnome-keyring of the test's own,
// inside dbus-run-session), in an owner-only file where no keyring runs, and
// never through a link planted where that file goes.
#include "tests/support/KeyringSession.h"

#include "platform/FileSystem.h"
#include "suite/Ostrel/SecretStore.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace kovara::test;

namespace {

// main compares argv[1] with this flag before anything else, so a process started with it runs one
// store action and exits instead of running the test suite.
const char* const kChild = "--secret-child";
const QString kName = QStringLiteral("MailPassword");

// A second process where no keyring answers: its session bus leads nowhere.
QString RunWithoutKeyring(const QStringList& args)
{
    // The child gets a fresh empty HOME, so it sees none of the real user's files. The directory
    // is removed only when this function returns, which is after the child has finished or timed
    // out.
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The session bus points at a socket that does not exist, so every keyring lookup in the child
    // fails and the store there has to choose the file.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.remove(QStringLiteral("DISPLAY"));
    child.setProcessEnvironment(environment);
    // The child is this same binary. kChild goes first so that main routes it to RunChild, and the
    // arguments that follow are the action, the directory and an optional secret.
    child.start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(kChild)} + args);
    // A hung child yields "timed out", which no test expects, so the comparison fails instead of
    // the suite blocking.
    if (!child.waitForFinished(60000))
        return QStringLiteral("timed out");
    // Only stdout is read, and it is trimmed, so the answer is the single line RunChild prints,
    // such as "found: s3cret".
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

// The child's side: one action on the secret store of dir.
int RunChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The short timeout lets a store that tries the dead bus give up within 3 seconds, well inside
    // the parent's 60-second wait.
    SecretStore::SetKeyringTimeoutForTest(3000);
    // mid(2) drops the program name and kChild, which leaves {action, dir, secret}. value() gives
    // an empty string for any argument not passed, so "read" needs no third argument.
    const QStringList args = app.arguments().mid(2);
    SecretStore store(args.value(1));
    QTextStream out(stdout);
    QString error;
    bool found = false;
    const QString action = args.value(0);
    if (action == QLatin1String("where"))
        out << (store.Where() == SecretStore::Place::Keyring ? "keyring" : "file");
    else if (action == QLatin1String("write"))
        out << (store.Write(kName, args.value(2), &error) ? QStringLiteral("ok") : QStringLiteral("error: ") + error);
    else if (action == QLatin1String("read")) {
        const QString secret = store.Read(kName, &found, &error);
        // An error wins over found, so a refused read prints "error: ..." whatever found says. An
        // unknown action prints only the newline.
        out << (!error.isEmpty() ? QStringLiteral("error: ") + error
                                 : found ? QStringLiteral("found: ") + secret : QStringLiteral("none"));
    }
    out << '\n';
    // The exit code is always 0, because the parent judges the child only by the line it printed.
    return 0;
}

}  // namespace

class TestSecretStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyringRoundTrip();
    void keyringKeepsInstallationsApart();
    void keyringTakesOverAFileLeftFromBefore();
    void fileWhereNoKeyringRuns();
    void linkWhereTheFileGoesIsRefused_data();
    void linkWhereTheFileGoesIsRefused();

private:
    KeyringSession m_keyring;
    // This is empty when the keyring tests may run; otherwise it holds the reason each of them
    // skips with.
    QString m_noKeyring;
    QTemporaryDir m_dir;
};

void TestSecretStore::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Keyring tests run only when a keyring is available and this process is inside the test's own
    // session. Otherwise the reason is kept, and only those tests skip.
    m_noKeyring = KeyringSession::MissingReason();
    if (m_noKeyring.isEmpty() && !KeyringSession::InSession())
        m_noKeyring = QStringLiteral("not inside the test's keyring session");
    if (m_noKeyring.isEmpty()) {
        QString error;
        // If the keyring cannot be started, the whole test case fails here instead of every
        // keyring test failing on its own.
        QVERIFY2(m_keyring.Start(&error), qPrintable(error));
    }
}

void TestSecretStore::keyringRoundTrip()
{
    if (!m_noKeyring.isEmpty())
        QSKIP(qPrintable(m_noKeyring));
    SecretStore store(m_dir.filePath(QStringLiteral("one")));
    QCOMPARE(store.Where(), SecretStore::Place::Keyring);
    // found starts as true, so the next check proves that Read clears it for a name never written.
    bool found = true;
    QVERIFY(store.Read(kName, &found).isEmpty());
    QVERIFY(!found);
    QString error;
    QVERIFY2(store.Write(kName, QStringLiteral("s3cret pässwörd"), &error), qPrintable(error));
    // A keyring write must leave nothing at the path the file fallback would use.
    QVERIFY(!QFileInfo::exists(store.FilePath(kName)));
    // Another object, as the next run of the client would make.
    SecretStore again(m_dir.filePath(QStringLiteral("one")));
    QCOMPARE(again.Read(kName, &found), QStringLiteral("s3cret pässwörd"));
    QVERIFY(found);
    QVERIFY(again.Remove(kName, &error));
    QVERIFY(again.Read(kName, &found).isEmpty());
    QVERIFY(!found);
}

void TestSecretStore::keyringKeepsInstallationsApart()
{
    if (!m_noKeyring.isEmpty())
        QSKIP(qPrintable(m_noKeyring));
    SecretStore first(m_dir.filePath(QStringLiteral("first/Conf")));
    SecretStore second(m_dir.filePath(QStringLiteral("second/Conf")));
    // Two config directories use the same secret name, and writing "two" must not overwrite "one".
    QVERIFY(first.Write(kName, QStringLiteral("one")));
    QVERIFY(second.Write(kName, QStringLiteral("two")));
    QCOMPARE(first.Read(kName), QStringLiteral("one"));
    QCOMPARE(second.Read(kName), QStringLiteral("two"));
}

// A password a client kept in the file before a keyring ran moves into the keyring.
void TestSecretStore::keyringTakesOverAFileLeftFromBefore()
{
    if (!m_noKeyring.isEmpty())
        QSKIP(qPrintable(m_noKeyring));
    const QString dir = m_dir.filePath(QStringLiteral("moved"));
    QVERIFY(QDir().mkpath(dir));
    SecretStore store(dir);
    // The file is written directly through the platform layer, as an earlier run without a keyring
    // would have left it.
    QCOMPARE(kovara::platform::writePrivateFile(store.FilePath(kName), "old"), kovara::platform::PrivateFileResult::Ok);
    QCOMPARE(store.Read(kName), QStringLiteral("old"));
    QVERIFY(store.Write(kName, QStringLiteral("new")));
    // After a keyring write the old file is gone, so the next Read can only come from the keyring.
    QVERIFY(!QFileInfo::exists(store.FilePath(kName)));
    QCOMPARE(store.Read(kName), QStringLiteral("new"));
}

void TestSecretStore::fileWhereNoKeyringRuns()
{
    const QString dir = m_dir.filePath(QStringLiteral("fallback"));
    QVERIFY(QDir().mkpath(dir));
    // Each action runs in a separate child, so the secret must persist on disk between processes.
    // The file path is computed here, in the parent, from the same dir.
    QCOMPARE(RunWithoutKeyring({QStringLiteral("where"), dir}), QStringLiteral("file"));
    QCOMPARE(RunWithoutKeyring({QStringLiteral("write"), dir, QStringLiteral("s3cret")}), QStringLiteral("ok"));
    const QString path = SecretStore(dir).FilePath(kName);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("s3cret"));
    // The mask keeps only the group and other bits, and comparing with empty flags requires all
    // four of them to be clear.
    QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(RunWithoutKeyring({QStringLiteral("read"), dir}), QStringLiteral("found: s3cret"));
}

void TestSecretStore::linkWhereTheFileGoesIsRefused_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("writing") << "write";
    QTest::newRow("reading") << "read";
}

// A link planted at Conf/MailPassword would have the client write the password
// into (or send as a password the contents of) any file it names.
void TestSecretStore::linkWhereTheFileGoesIsRefused()
{
    QFETCH(QString, action);
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("victim"));
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("precious\n");
    file.close();
    // The link goes exactly where the store would put the file for kName.
    const QString link = SecretStore(dir.path()).FilePath(kName);
    QVERIFY(QFile::link(victim, link));

    const QString answer = RunWithoutKeyring({action, dir.path(), QStringLiteral("s3cret")});
    // The child's error text must name a symbolic link, so a refusal for some other reason does
    // not pass.
    QVERIFY2(answer.startsWith(QStringLiteral("error: ")) && answer.contains(QStringLiteral("symbolic link")),
             qPrintable(answer));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("precious\n"));
    // Neither action may replace or remove the link itself.
    QVERIFY(QFileInfo(link).isSymLink());
    // The platform layer itself, both ways.
    QByteArray read;
    QCOMPARE(kovara::platform::writePrivateFile(link, "s3cret"), kovara::platform::PrivateFileResult::NotAPlainFile);
    QCOMPARE(kovara::platform::readPrivateFile(link, &read), kovara::platform::PrivateFileResult::NotAPlainFile);
    QVERIFY(read.isEmpty());
}

int main(int argc, char** argv)
{
    // Child dispatch comes first, so a child never starts a keyring session or the suite.
    if (argc >= 2 && qstrcmp(argv[1], kChild) == 0)
        return RunChild(argc, argv);
    // When a keyring is available but this process is outside the test's session, the binary hands
    // itself to RunInSession and returns its result.
    if (!KeyringSession::InSession() && KeyringSession::MissingReason().isEmpty())
        return KeyringSession::RunInSession(argc, argv);
    QCoreApplication app(argc, argv);
    TestSecretStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SecretStore.moc"
