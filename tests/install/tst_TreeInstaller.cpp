// The tree installer on real files: what a whole installation leaves, what a refused
// or failed one leaves, and recovery that will not act on a journal it cannot trust.
#include "install/InstallJournal.h"
#include "install/InstallNotice.h"
#include "install/TreeInstaller.h"
#include "tests/support/FileTree.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace kovara::install;
using kovara::test::FileTree;
using kovara::test::readFileTree;
using kovara::test::writeFileTree;

namespace {

// Source, target and work directory side by side in a temporary directory.
struct Trees
{
    // The three paths sit directly under `root`. None of them exists until a test writes it.
    QString source() const { return root.filePath(QStringLiteral("source")); }
    QString target() const { return root.filePath(QStringLiteral("target")); }
    QString work() const { return root.filePath(QStringLiteral("work")); }
    // Each call builds a fresh installer over the three paths. The log pointer is captured by
    // value, so it must outlive the returned installer, and a null pointer simply drops every
    // line.
    TreeInstaller installer(QStringList* log = nullptr) const
    {
        TreeInstaller installer(source(), target(), work());
        installer.setLog([log](const QString& line) {
            if (log)
                *log << line;
        });
        return installer;
    }
    // The `QTemporaryDir` deletes everything below it, work directory and set-aside copies
    // included, when the `Trees` object is destroyed.
    QTemporaryDir root;
};

// Every name below root, directories with a trailing slash, links with their target.
QStringList names(const QString& root)
{
    QStringList list;
    // `System` is needed for Qt to list dangling symlinks, and `Hidden` for dot-names such as the
    // staging directories. Without `FollowSymlinks` the iterator does not descend through links.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString name = QDir(root).relativeFilePath(info.filePath());
        // The link test comes first because a link to a directory also answers `isDir`, and it
        // must be reported as a link with its target.
        if (info.isSymLink())
            name += QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            name += QLatin1Char('/');
        list << name;
    }
    // Sorted so that comparing two snapshots does not depend on the iteration order of the
    // filesystem.
    list.sort();
    return list;
}

}  // namespace

class TestTreeInstaller : public QObject
{
    Q_OBJECT

private slots:
    void installsWholeTree();
    void refusesWithoutSpace();
    void failedStagingLeavesTargetAsItWas();
    void secondInstallerIsBusy();
    void recoveryLeavesUntrustedJournalAlone_data();
    void recoveryLeavesUntrustedJournalAlone();
    void noticeIsTakenOnce();
};

void TestTreeInstaller::installsWholeTree()
{
    Trees trees;
    QVERIFY(writeFileTree(trees.source(), {{".hidden", "h"}, {"bin/tool", "new tool"}, {"lib/deep/new.so", "new"}}));
    // A dangling link in the source: the expected tree below has no "dangling", so the install
    // must skip it rather than fail.
    QVERIFY(QFile::link(trees.root.filePath(QStringLiteral("outside")), trees.source() + QStringLiteral("/dangling")));
    QVERIFY(writeFileTree(trees.root.filePath(QStringLiteral("elsewhere")), {{"pointed", "pointed at"}}));
    // A link to a file outside the source: the target receives the pointed-at contents as a
    // regular file, as the symlink check further down confirms.
    QVERIFY(QFile::link(trees.root.filePath(QStringLiteral("elsewhere/pointed")), trees.source() + QStringLiteral("/link")));
    QFile tool(trees.source() + QStringLiteral("/bin/tool"));
    // The owner-execute bit must be carried over to the installed copy.
    QVERIFY(tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner));
    // "keep" is absent from the source and must survive, because the install only adds or replaces
    // and does not prune.
    QVERIFY(writeFileTree(trees.target(), {{"bin/tool", "old tool"}, {"keep", "k"}}));

    QStringList log;
    QCOMPARE(trees.installer(&log).install(), InstallOutcome::Installed);

    QCOMPARE(readFileTree(trees.target()), (FileTree{{".hidden", "h"},
                                                     {"bin/tool", "new tool"},
                                                     {"keep", "k"},
                                                     {"lib/deep/new.so", "new"},
                                                     {"link", "pointed at"}}));
    QVERIFY(QFileInfo(trees.target() + QStringLiteral("/bin/tool")).isExecutable());
    QVERIFY(!QFileInfo(trees.target() + QStringLiteral("/link")).isSymLink());
    // The work directory must be empty or absent once the install is done, with no journal, backup
    // or staging left.
    QCOMPARE(names(trees.work()), QStringList());
    QCOMPARE(log.last(), QStringLiteral("install: installed"));
}

void TestTreeInstaller::refusesWithoutSpace()
{
    Trees trees;
    QVERIFY(writeFileTree(trees.source(), {{"a", "new"}}));
    QVERIFY(writeFileTree(trees.target(), {{"a", "old"}}));
    TreeInstaller installer = trees.installer();
    // The injected free-space query reports 1024 bytes, which is below the fixed margin
    // `requiredSpace` always asks for (at least 1 MiB), so the install must refuse before touching
    // anything.
    installer.setFreeSpace([](const QString&) { return qint64(1024); });
    QCOMPARE(installer.install(), InstallOutcome::NotStarted);
    QCOMPARE(readFileTree(trees.target()), (FileTree{{"a", "old"}}));
    // A refusal leaves no journal behind, so nothing waits for recovery.
    QVERIFY(!TreeInstaller::hasUnfinished(trees.work()));
}

// A directory squats on the staging name of the last file: by then every other new
// file and directory has been written, and all of it must go again.
void TestTreeInstaller::failedStagingLeavesTargetAsItWas()
{
    Trees trees;
    QVERIFY(writeFileTree(trees.source(), {{"a", "new a"}, {"new/dir/b", "new b"}, {"z", "new z"}}));
    // ".z.installing" is the staging name for "z" beside it. A directory already there makes
    // staging that file fail.
    QVERIFY(writeFileTree(trees.target(), {{"a", "old a"}, {"z", "old z"}, {".z.installing/squatter", "x"}}));
    // The link is relative ("a"). Because the source then writes a regular file at this name,
    // rollback has to restore the link itself, and `names` would show the difference through its "
    // -> " suffix.
    QVERIFY(QFile::link(QStringLiteral("a"), trees.target() + QStringLiteral("/relative-link")));
    QVERIFY(writeFileTree(trees.source(), {{"relative-link", "new link content"}}));
    // The snapshot includes the squatter and the link, so rollback must also leave the obstacle in
    // place and remove new/dir completely.
    const QStringList before = names(trees.target());

    QStringList log;
    // On failure the whole log is printed, to show which step went wrong.
    QVERIFY2(trees.installer(&log).install() == InstallOutcome::RolledBack, qPrintable(log.join(QLatin1Char('\n'))));

    QCOMPARE(names(trees.target()), before);
    QCOMPARE(readFileTree(trees.target()).value("z"), QByteArray("old z"));
    QVERIFY(!TreeInstaller::hasUnfinished(trees.work()));
    // A successful rollback also deletes the backup directory it restored from.
    QVERIFY(!QFileInfo::exists(trees.work() + QStringLiteral("/Backup")));
    QVERIFY2(log.contains(QStringLiteral("install: cannot write %1/.z.installing").arg(trees.target())),
             qPrintable(log.join('\n')));
}

void TestTreeInstaller::secondInstallerIsBusy()
{
    Trees trees;
    QVERIFY(writeFileTree(trees.source(), {{"a", "new"}}));
    QVERIFY(QDir().mkpath(trees.work()));
    // The lock file is held by this process. `tryLock(0)` does not wait, and the installer's own
    // attempt on the same file must fail and report `Busy` instead of blocking.
    QLockFile held(trees.work() + QStringLiteral("/Install.lock"));
    QVERIFY(held.tryLock(0));
    QCOMPARE(trees.installer().install(), InstallOutcome::Busy);
    // `Busy` is returned before anything is written to the target.
    QVERIFY(!QFileInfo::exists(trees.target() + QStringLiteral("/a")));

    // Recovery leaves a journal alone while its installer still holds the lock.
    InstallJournal journal;
    journal.targetDir = trees.target();
    QVERIFY(writeJournal(trees.work() + QStringLiteral("/Install.journal"), journal));
    QCOMPARE(trees.installer().recoverUnfinished(), RecoveryOutcome::Busy);
    // The journal is still there, so a later recovery can run once the lock is free.
    QVERIFY(TreeInstaller::hasUnfinished(trees.work()));
}

// One value per reason recovery must refuse to act on a journal.
enum Untrusted { Damaged, OtherTarget, BackupIsALink, TargetFolderIsALink, Oversized };
// Needed so that `QTest::addColumn` and `QFETCH` can store the enum in rows.
Q_DECLARE_METATYPE(Untrusted)

void TestTreeInstaller::recoveryLeavesUntrustedJournalAlone_data()
{
    QTest::addColumn<Untrusted>("kind");
    QTest::newRow("cut short") << Damaged;
    QTest::newRow("another target") << OtherTarget;
    QTest::newRow("Backup is a link out of the work directory") << BackupIsALink;
    QTest::newRow("a folder of the target is a link out of it") << TargetFolderIsALink;
    QTest::newRow("larger than 4 MiB") << Oversized;
}

// A journal recovery cannot use is moved aside with its backup, untouched; nothing it
// names is changed, nothing outside is touched, and the next installation runs.
void TestTreeInstaller::recoveryLeavesUntrustedJournalAlone()
{
    QFETCH(Untrusted, kind);
    Trees trees;
    const QString outside = trees.root.filePath(QStringLiteral("outside"));
    QVERIFY(writeFileTree(trees.target(), {{"a", "current"}}));
    QVERIFY(writeFileTree(outside, {{"a", "outside"}, {"sub/b", "outside b"}}));
    InstallJournal journal;
    journal.state = InstallState::Replacing;
    // Every kind except `OtherTarget` uses the target's absolute path, so the journal otherwise
    // matches this installer exactly.
    journal.targetDir = kind == OtherTarget ? outside : QFileInfo(trees.target()).absoluteFilePath();
    InstallEntry entry;
    entry.path = QStringLiteral("a");
    entry.existed = true;
    // A new file under "sub". When "sub" is made a link to outside/sub, undoing this entry would
    // delete outside/sub/b.
    InstallEntry inLink;
    inLink.path = QStringLiteral("sub/b");
    inLink.existed = false;
    journal.plan.entries = {entry, inLink};
    QByteArray bytes = encodeJournal(journal);
    switch (kind) {
    case Damaged:
        // Cuts away half the bytes, leaving JSON that cannot parse.
        bytes.chop(bytes.size() / 2);
        break;
    case Oversized:
        // Adds 5 MiB of trailing spaces, which keeps the text well-formed JSON, so the refusal can
        // only come from the journal's size.
        bytes.append(QByteArray(5 * 1024 * 1024, ' '));
        break;
    case BackupIsALink:
        QVERIFY(QDir().mkpath(trees.work()));
        // If recovery restored "a" from this Backup link, the content "outside" would be copied
        // over the target's "a".
        QVERIFY(QFile::link(outside, trees.work() + QStringLiteral("/Backup")));
        break;
    case TargetFolderIsALink:
        QVERIFY(QFile::link(outside + QStringLiteral("/sub"), trees.target() + QStringLiteral("/sub")));
        break;
    case OtherTarget:
        break;
    }
    // The backup holds "backup" for "a". Trusting the journal would copy it over "current", which
    // the later check rules out. It is skipped for the link case because it would be written
    // through the link into outside.
    if (kind != BackupIsALink)
        QVERIFY(writeFileTree(trees.work(), {{"Backup/a", "backup"}}));
    QVERIFY(writeFileTree(trees.work(), {{"Install.journal", bytes}}));
    const FileTree outsideBefore = readFileTree(outside);

    QStringList log;
    TreeInstaller recovery = trees.installer(&log);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(recovery.recoverUnfinished(), RecoveryOutcome::SetAside);
    // Every row must finish within 10 seconds, including the 5 MiB journal.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(readFileTree(outside), outsideBefore);
    QCOMPARE(readFileTree(trees.target()).value("a"), QByteArray("current"));
    QVERIFY(!TreeInstaller::hasUnfinished(trees.work()));
    const QString aside = recovery.setAsidePath();
    QVERIFY2(QFileInfo(aside + QStringLiteral("/Install.journal")).isFile(), qPrintable(aside));
    // The set-aside directory is a sibling of the work directory, under the same parent.
    QCOMPARE(QFileInfo(aside).absolutePath(), QFileInfo(trees.work()).absolutePath());
    if (kind == BackupIsALink)
        QCOMPARE(QFileInfo(aside + QStringLiteral("/Backup")).symLinkTarget(), outside);
    else
        QCOMPARE(readFileTree(aside).value("Backup/a"), QByteArray("backup"));
    // Recovery logs exactly one line, and that line names the set-aside path.
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(QStringLiteral("set aside in %1").arg(aside)), qPrintable(log.first()));

    // Upgrades work again.
    QVERIFY(writeFileTree(trees.source(), {{"a", "new"}}));
    // With the journal moved away, the work directory no longer counts as unfinished, so a new
    // install proceeds.
    QCOMPARE(trees.installer().install(), InstallOutcome::Installed);
    QCOMPARE(readFileTree(trees.target()).value("a"), QByteArray("new"));
    QCOMPARE(readFileTree(outside), outsideBefore);
}

void TestTreeInstaller::noticeIsTakenOnce()
{
    QTemporaryDir app;
    // Nothing has been posted yet, so there is nothing to take.
    QCOMPARE(takeInstallNotice(app.path()), InstallNotice::None);
    QVERIFY(postInstallNotice(app.path(), InstallNotice::UpgradeFailed));
    // A second post replaces the first rather than queueing behind it, so only `RolledBack` is
    // taken.
    QVERIFY(postInstallNotice(app.path(), InstallNotice::RolledBack));
    QCOMPARE(takeInstallNotice(app.path()), InstallNotice::RolledBack);
    // Taking a notice consumes it.
    QCOMPARE(takeInstallNotice(app.path()), InstallNotice::None);
    // What was set aside travels with the notice.
    QVERIFY(postInstallNotice(app.path(), InstallNotice::JournalSetAside, QStringLiteral("/opt/kovara/Tmp.set-aside-1")));
    QString detail;
    // The detail is delivered through the optional out pointer.
    QCOMPARE(takeInstallNotice(app.path(), &detail), InstallNotice::JournalSetAside);
    QCOMPARE(detail, QStringLiteral("/opt/kovara/Tmp.set-aside-1"));
}

QTEST_GUILESS_MAIN(TestTreeInstaller)
#include "tst_TreeInstaller.moc"
