/*
 * Keeps named secrets in the desktop keyring through QtKeychain, or in private files of the
 * configuration folder when no keyring answers. Where asks the keyring once with a probe read and
 * caches the answer in m_iKeyring; Write, Read and Remove each call it first. Every keyring call
 * goes through RunJob, which starts a self-deleting job and runs a local event loop until the job
 * finishes or g_keyringTimeoutMs passes. Keys join the secret's name and the cleaned absolute
 * configuration folder, so two folders keep separate entries.
 */
#include "suite/Ostrel/SecretStore.h"

#include "platform/FileSystem.h"

#include <qt5keychain/keychain.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

const char* const kService = "Kovara AC";
// Shared by every SecretStore in the process; only the test seam changes it.
int g_keyringTimeoutMs = 5000;

struct JobOutcome
{
    // Stays false when the wait times out, and callers treat that as no answer.
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString text;
    QString secret;
};

// Runs one keyring job and waits for it (never longer than the timeout). The
// job lives on the heap and deletes itself when it ends, so one that outlasts
// the wait cannot write into a frame that is gone.
std::shared_ptr<JobOutcome> RunJob(QKeychain::Job* job)
{
    auto outcome = std::make_shared<JobOutcome>();
    job->setAutoDelete(true);
    // With no insecure fallback, a failing keyring reports an error instead of keeping the secret
    // somewhere weaker.
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The lambda may run after loop is gone; the QPointer is null then, so quit is skipped.
    QPointer<QEventLoop> waiting(&loop);
    // The outcome is shared with the lambda, so a late finish writes into heap memory the lambda
    // still holds.
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, waiting](QKeychain::Job* done) {
        outcome->finished = true;
        outcome->error = done->error();
        outcome->text = done->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            outcome->secret = read->textData();
        if (waiting)
            waiting->quit();
    });
    // The timer's context is loop, so a timer that fires after this frame is gone cannot quit a
    // later loop.
    QTimer::singleShot(g_keyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finished inside start needs no loop; entering it anyway would wait out the whole
    // timeout.
    if (!outcome->finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

QString FileProblem(kovara::platform::PrivateFileResult result, const QString& path, const QString& error)
{
    if (result == kovara::platform::PrivateFileResult::NotAPlainFile)
        return QCoreApplication::translate("SecretStore",
                                           "%1 is a symbolic link or not a plain file: it was left as it is and "
                                           "nothing was written through it.")
            .arg(QDir::toNativeSeparators(path));
    return QCoreApplication::translate("SecretStore", "%1 could not be written (%2).")
        .arg(QDir::toNativeSeparators(path), error);
}

}  // namespace

SecretStore::SecretStore(const QString& strConfDir) : m_strConfDir(strConfDir) {}

void SecretStore::SetKeyringTimeoutForTest(int iMilliseconds)
{
    g_keyringTimeoutMs = iMilliseconds;
}

QString SecretStore::FilePath(const QString& strName) const
{
    return QDir(m_strConfDir).filePath(strName);
}

QString SecretStore::KeyOf(const QString& strName) const
{
    // For name "DatabasePassword" and folder "conf/" under "/opt/app", the key is
    // "DatabasePassword@/opt/app/conf", because cleanPath drops the trailing slash.
    return strName + QLatin1Char('@') + QDir::cleanPath(QFileInfo(m_strConfDir).absoluteFilePath());
}

SecretStore::Place SecretStore::Where()
{
    // Asked once per object; a new SecretStore asks the keyring again.
    if (m_iKeyring < 0) {
        auto* probe = new QKeychain::ReadPasswordJob(QLatin1String(kService));
        probe->setKey(KeyOf(QStringLiteral("KeyringProbe")));
        const auto outcome = RunJob(probe);
        // EntryNotFound still counts as a running keyring, since it answered. A timeout or any
        // other error selects the file.
        m_iKeyring = outcome->finished &&
                     (outcome->error == QKeychain::NoError || outcome->error == QKeychain::EntryNotFound);
    }
    return m_iKeyring ? Place::Keyring : Place::File;
}

bool SecretStore::Write(const QString& strName, const QString& strSecret, QString* error)
{
    if (Where() == Place::Keyring) {
        auto* job = new QKeychain::WritePasswordJob(QLatin1String(kService));
        job->setKey(KeyOf(strName));
        job->setTextData(strSecret);
        const auto outcome = RunJob(job);
        if (outcome->finished && outcome->error == QKeychain::NoError) {
            // A copy left in a file from before would outlive what the keyring keeps.
            QFile::remove(FilePath(strName));
            return true;
        }
        if (error)
            *error = QCoreApplication::translate("SecretStore", "The desktop keyring refused it (%1).")
                         .arg(outcome->finished ? outcome->text
                                                : QCoreApplication::translate("SecretStore", "no answer"));
        return false;
    }
    // No keyring, so the secret goes to a private file; a link or non-plain file there comes back
    // as NotAPlainFile.
    QString problem;
    const auto result = kovara::platform::writePrivateFile(FilePath(strName), strSecret.toUtf8(), &problem);
    if (result == kovara::platform::PrivateFileResult::Ok)
        return true;
    if (error)
        *error = FileProblem(result, FilePath(strName), problem);
    return false;
}

QString SecretStore::Read(const QString& strName, bool* found, QString* error)
{
    // Cleared first, so every return below leaves it false unless a secret is found.
    if (found)
        *found = false;
    // A keyring miss, error or timeout falls through to the file, so a secret written before the
    // keyring ran is still found.
    if (Where() == Place::Keyring) {
        auto* job = new QKeychain::ReadPasswordJob(QLatin1String(kService));
        job->setKey(KeyOf(strName));
        const auto outcome = RunJob(job);
        if (outcome->finished && outcome->error == QKeychain::NoError) {
            if (found)
                *found = true;
            return outcome->secret;
        }
    }
    const QString path = FilePath(strName);
    QFileInfo info(path);
    // A dangling link reports exists false but isSymLink true; it goes on, so readPrivateFile can
    // refuse it and say why.
    if (!info.exists() && !info.isSymLink())
        return QString();
    QByteArray bytes;
    QString problem;
    const auto result = kovara::platform::readPrivateFile(path, &bytes, 1 << 16, &problem);
    if (result != kovara::platform::PrivateFileResult::Ok) {
        if (error)
            *error = result == kovara::platform::PrivateFileResult::NotAPlainFile
                         ? QCoreApplication::translate("SecretStore",
                                                       "%1 is a symbolic link or not a plain file: it was not read.")
                               .arg(QDir::toNativeSeparators(path))
                         : problem;
        // A file that cannot be read leaves found false, with error telling why.
        return QString();
    }
    if (found)
        *found = true;
    return QString::fromUtf8(bytes);
}

bool SecretStore::Remove(const QString& strName, QString* error)
{
    // Starts true, so a secret kept in neither place counts as removed.
    bool bRemoved = true;
    if (Where() == Place::Keyring) {
        auto* job = new QKeychain::DeletePasswordJob(QLatin1String(kService));
        job->setKey(KeyOf(strName));
        const auto outcome = RunJob(job);
        // EntryNotFound counts as success here, as there was nothing to delete.
        if (!outcome->finished ||
            (outcome->error != QKeychain::NoError && outcome->error != QKeychain::EntryNotFound)) {
            bRemoved = false;
            if (error)
                *error = QCoreApplication::translate("SecretStore", "The desktop keyring refused it (%1).")
                             .arg(outcome->text);
        }
    }
    // Removing a link removes the link itself, never what it names.
    const QString path = FilePath(strName);
    // The file is removed whichever place was used, so a file left from before the keyring also
    // goes; isSymLink catches a dangling link.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink()) && !QFile::remove(path)) {
        bRemoved = false;
        if (error)
            *error = QCoreApplication::translate("SecretStore", "%1 could not be removed.")
                         .arg(QDir::toNativeSeparators(path));
    }
    return bRemoved;
}
