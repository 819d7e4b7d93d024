// The tree installer on real files: what a whole installation leaves, what a refused
// or failed one leaves, and recovery that will not act on a journal it cannot trust.
#include "install/InstallJournal.h"
#include "install/InstallNotice.h"
#include "install/TreeInstaller.h"
#include "tests/support/FileTree.h"

#include <QDirIterator>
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
    QString source() const { return root.filePath(QStringLiteral("source")); }
    QString target() const { return root.filePath(QStringLiteral("target")); }
    QString work() const { return root.filePath(QStringLiteral("work")); }
    TreeInstaller installer(QStringList* log = nullptr) const
    {
        TreeInstaller installer(source(), target(), work());
        installer.setLog([log](const QString& line) {
            if (log)
                *log << line;
        });
        return installer;
    }
    QTemporaryDir root;
};

// Every name below root, directories with a trailing slash, links with their target.
QStringList names(const QString& root)
{
    QStringList list;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString name = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink())
            name += QStringLiteral(" -> ") + info.symLinkTarget();
        else if (info.isDir())
            name += QLatin1Char('/');
        list << name;
    }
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
    QVERIFY(QFile::link(trees.root.filePath(QStringLiteral("outside")), trees.source() + QStringLiteral("/dangling")));
    QVERIFY(writeFileTree(trees.root.filePath(QStringLiteral("elsewhere")), {{"pointed", "pointed at"}}));
    QVERIFY(QFile::link(trees.root.filePath(QStringLiteral("elsewhere/pointed")), trees.source() + QStringLiteral("/link")));
    QFile tool(trees.source() + QStringLiteral("/bin/tool"));
    QVERIFY(tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner));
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
    QCOMPARE(names(trees.work()), QStringList());
    QCOMPARE(log.last(), QStringLiteral("install: installed"));
}

void TestTreeInstaller::refusesWithoutSpace()
{
    Trees trees;
    QVERIFY(writeFileTree(trees.source(), {{"a", "new"}}));
    QVERIFY(writeFileTree(trees.target(), {{"a", "old"}}));
    TreeInstaller installer = trees.installer();
    installer.setFreeSpace([](const QString&) { return qint64(1024); });
    QCOMPARE(installer.install(), InstallOutcome::NotStarted);
    QCOMPARE(readFileTree(trees.target()), (FileTree{{"a", "old"}}));
    QVERIFY(!TreeInstaller::hasUnfinished(trees.work()));
}

// A directory squats on the staging name of the last file: by then every other new
// file and directory has been written, and all of it must go again.
void TestTreeInstaller::failedStagingLeavesTargetAsItWas()
{
    Trees trees;
    QVERIFY(writeFileTree(trees.source(), {{"a", "new a"}, {"new/dir/b", "new b"}, {"z", "new z"}}));
    QVERIFY(writeFileTree(trees.target(), {{"a", "old a"}, {"z", "old z"}, {".z.installing/squatter", "x"}}));
    QVERIFY(QFile::link(QStringLiteral("a"), trees.target() + QStringLiteral("/relative-link")));
    QVERIFY(writeFileTree(trees.source(), {{"relative-link", "new link content"}}));
    const QStringList before = names(trees.target());

    QStringList log;
    QVERIFY2(trees.installer(&log).install() == InstallOutcome::RolledBack, qPrintable(log.join(QLatin1Char('\n'))));

    QCOMPARE(names(trees.target()), before);
    QCOMPARE(readFileTree(trees.target()).value("z"), QByteArray("old z"));
    QVERIFY(!TreeInstaller::hasUnfinished(trees.work()));
    QVERIFY(!QFileInfo::exists(trees.work() + QStringLiteral("/Backup")));
    QVERIFY2(log.contains(QStringLiteral("install: cannot write %1/.z.installing").arg(trees.target())),
             qPrintable(log.join('\n')));
}

void TestTreeInstaller::secondInstallerIsBusy()
{
    Trees trees;
    QVERIFY(writeFileTree(trees.source(), {{"a", "new"}}));
    QVERIFY(QDir().mkpath(trees.work()));
    QLockFile held(trees.work() + QStringLiteral("/Install.lock"));
    QVERIFY(held.tryLock(0));
    QCOMPARE(trees.installer().install(), InstallOutcome::Busy);
    QVERIFY(!QFileInfo::exists(trees.target() + QStringLiteral("/a")));

    // Recovery leaves a journal alone while its installer still holds the lock.
    InstallJournal journal;
    journal.targetDir = trees.target();
    QVERIFY(writeJournal(trees.work() + QStringLiteral("/Install.journal"), journal));
    QCOMPARE(trees.installer().recoverUnfinished(), RecoveryOutcome::Busy);
    QVERIFY(TreeInstaller::hasUnfinished(trees.work()));
}

void TestTreeInstaller::recoveryLeavesUntrustedJournalAlone_data()
{
    QTest::addColumn<QByteArray>("journal");  // %target% and %other% are replaced
    QTest::newRow("damaged") << QByteArray("{\"format\":\"kovara-install-journal\",");
    InstallJournal foreign;
    foreign.state = InstallState::Replacing;
    foreign.targetDir = QStringLiteral("%other%");
    InstallEntry entry;
    entry.path = QStringLiteral("a");
    entry.existed = true;
    foreign.plan.entries = {entry};
    QTest::newRow("another target") << encodeJournal(foreign);
}

void TestTreeInstaller::recoveryLeavesUntrustedJournalAlone()
{
    QFETCH(QByteArray, journal);
    Trees trees;
    QVERIFY(writeFileTree(trees.target(), {{"a", "current"}}));
    QVERIFY(writeFileTree(trees.root.filePath(QStringLiteral("other")), {{"a", "other"}}));
    QVERIFY(writeFileTree(trees.work(), {{"Backup/a", "backup"}}));
    journal.replace("%other%", trees.root.filePath(QStringLiteral("other")).toUtf8());
    QVERIFY(writeFileTree(trees.work(), {{"Install.journal", journal}}));

    QStringList log;
    QCOMPARE(trees.installer(&log).recoverUnfinished(), RecoveryOutcome::Incomplete);
    QCOMPARE(trees.installer().install(), InstallOutcome::NotStarted);

    QCOMPARE(readFileTree(trees.target()), (FileTree{{"a", "current"}}));
    QCOMPARE(readFileTree(trees.root.filePath(QStringLiteral("other"))), (FileTree{{"a", "other"}}));
    QCOMPARE(readFileTree(trees.work()).value("Backup/a"), QByteArray("backup"));
    QVERIFY(TreeInstaller::hasUnfinished(trees.work()));
    QCOMPARE(log.size(), 1);
}

void TestTreeInstaller::noticeIsTakenOnce()
{
    QTemporaryDir app;
    QCOMPARE(takeInstallNotice(app.path()), InstallNotice::None);
    QVERIFY(postInstallNotice(app.path(), InstallNotice::UpgradeFailed));
    QVERIFY(postInstallNotice(app.path(), InstallNotice::RolledBack));
    QCOMPARE(takeInstallNotice(app.path()), InstallNotice::RolledBack);
    QCOMPARE(takeInstallNotice(app.path()), InstallNotice::None);
}

QTEST_GUILESS_MAIN(TestTreeInstaller)
#include "tst_TreeInstaller.moc"
