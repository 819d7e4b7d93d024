// copyDir in its three modes: backups, the record of created paths, failures.
// Tests run as root, so failures come from things root cannot do either: a
// non-empty directory where a file must go, or a file marked immutable.
#include "host/upgrade/CopyDir.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UpgradeTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::LogCapture;
using kovara::test::FileTree;
using namespace kovara::upgrade;

namespace {

// copyDir logs and records paths with native separators, so every expectation is built through
// this.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Sets or clears the immutable flag with chattr. Returns false when chattr cannot start, runs past
// 60 s, crashes or exits nonzero.
bool setImmutable(const QString& path, bool on)
{
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    return chattr.waitForFinished(60000) && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

}  // namespace

class TestCopyDir : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void emptySource_data();
    void emptySource();
    void refusedCalls_data();
    void refusedCalls();
    void safeCopyMirrorsBackups();
    void createdPathsInOrderOfCreation();
    void hiddenFilesCopied_data();
    void hiddenFilesCopied();
    void permissionsKeptLinksFollowed();
    void directoryWhereFileMustGo_data();
    void directoryWhereFileMustGo();
    void immutableTargetFile_data();
    void immutableTargetFile();

private:
    QString src() const { return m_dir->filePath(QStringLiteral("src")); }
    QString dst() const { return m_dir->filePath(QStringLiteral("dst")); }
    QString bak() const { return m_dir->filePath(QStringLiteral("bak")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The file whose immutable flag cleanup() must clear. Otherwise removing the temporary
    // directory would fail on it, even as root.
    QString m_immutable;
};

void TestCopyDir::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestCopyDir::cleanup()
{
    // Cleared before m_dir is reset, so the removal can delete the file.
    if (!m_immutable.isEmpty())
        setImmutable(m_immutable, false);
    m_immutable.clear();
    m_dir.reset();
}

void TestCopyDir::emptySource_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("targetExists");

    // Each mode runs once with a new target and once with an existing target.
    for (int mode : {1, 2, 0}) {
        QTest::addRow("mode %d, new target", mode) << mode << false;
        QTest::addRow("mode %d, existing target", mode) << mode << true;
    }
}

void TestCopyDir::emptySource()
{
    QFETCH(int, mode);
    QFETCH(bool, targetExists);

    QVERIFY(QDir().mkpath(src()));
    // Two levels below dst, which does not exist yet, so copyDir must create the whole chain.
    const QString target = dst() + QStringLiteral("/deep/er");
    if (targetExists)
        QVERIFY(QDir().mkpath(target));
    CopyDirParam param;
    param.strBackupDir = bak();
    LogCapture log;
    // Only mode 1 gets the parameter. Modes 2 and 0 get nullptr, so createdPaths stays empty for
    // them.
    QVERIFY(copyDir(src(), target, mode, mode == 1 ? &param : nullptr));
    QVERIFY(log.messages().isEmpty());
    QVERIFY(QFileInfo(target).isDir());
    // Only a target that mode 1 had to create is recorded, as a directory with a trailing
    // separator. An existing target records nothing.
    const QVector<QString> created = mode == 1 && !targetExists ? QVector<QString>{native(target) + QDir::separator()}
                                                                : QVector<QString>{};
    QCOMPARE(param.createdPaths, created);
}

void TestCopyDir::refusedCalls_data()
{
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withParam");
    QTest::addColumn<QString>("message");

    const QString needParam =
        QStringLiteral("copy safety need pCopyDirParam and pCopyDirParam->strBackupDir can't be empty");
    // The missing source is reported before the missing parameter, even in mode 1.
    QTest::newRow("missing source, mode 1 without parameter") << false << 1 << false << "srcDir is Empty";
    QTest::newRow("missing source, mode 2") << false << 2 << false << "srcDir is Empty";
    QTest::newRow("mode 1 without parameter") << true << 1 << false << needParam;
    // The parameter is passed but keeps its default empty backup directory.
    QTest::newRow("mode 1 with empty backup directory") << true << 1 << true << needParam;
}

void TestCopyDir::refusedCalls()
{
    QFETCH(bool, sourceExists);
    QFETCH(int, mode);
    QFETCH(bool, withParam);
    QFETCH(QString, message);

    if (sourceExists)
        QVERIFY(kovara::test::writeFileTree(src(), {{QStringLiteral("f"), "f"}}));
    CopyDirParam param;
    LogCapture log;
    QVERIFY(!copyDir(src(), dst(), mode, withParam ? &param : nullptr));
    QCOMPARE(log.messages(), QStringList{message});
    // A refused call creates nothing at the target.
    QVERIFY(!QFileInfo::exists(dst()));
}

void TestCopyDir::safeCopyMirrorsBackups()
{
    QVERIFY(kovara::test::writeFileTree(src(), {{"top", "new top"}, {"a/x", "new x"}, {"a/b/y", "new y"}, {"a/b/fresh", "fresh"}}));
    QVERIFY(kovara::test::writeFileTree(dst(), {{"top", "old top"}, {"a/x", "old x"}, {"a/b/y", "old y"}, {"keep", "keep"}}));
    CopyDirParam param;
    param.strBackupDir = bak();
    QVERIFY(copyDir(src(), dst(), 1, &param));

    QCOMPARE(kovara::test::readFileTree(dst()),
             (FileTree{{"top", "new top"}, {"a/x", "new x"}, {"a/b/y", "new y"}, {"a/b/fresh", "fresh"}, {"keep", "keep"}}));
    // Only files that were overwritten are backed up, with their old contents at the same relative
    // paths. "fresh" was new and "keep" was not in the source, so neither appears.
    QCOMPARE(kovara::test::readFileTree(bak()), (FileTree{{"top", "old top"}, {"a/x", "old x"}, {"a/b/y", "old y"}}));
    // Back at the root's backup directory, as the level set it.
    QCOMPARE(param.strBackupDir, native(bak()) + QDir::separator());
}

void TestCopyDir::createdPathsInOrderOfCreation()
{
    QVERIFY(kovara::test::writeFileTree(src(), {{"one", "1"}, {"n/two", "2"}, {"n/m/three", "3"}, {"old/four", "4"}}));
    QVERIFY(kovara::test::writeFileTree(dst(), {{"old/four", "was"}}));
    CopyDirParam param;
    param.strBackupDir = bak();
    // The target t does not exist, so everything under it counts as created, including old/, which
    // exists only beside t.
    QVERIFY(copyDir(src(), dst() + QStringLiteral("/t"), 1, &param));

    const QString t = native(dst() + QStringLiteral("/t/"));
    // Compared as a set, since only the parent-first order below is required. Directories end with
    // a separator.
    QCOMPARE(QSet<QString>(param.createdPaths.cbegin(), param.createdPaths.cend()),
             (QSet<QString>{t, t + "one", t + native("n/"), t + native("n/two"), t + native("n/m/"),
                            t + native("n/m/three"), t + native("old/"), t + native("old/four")}));
    QCOMPARE(param.createdPaths.first(), t);
    // Each directory comes before what was written into it.
    for (int i = 0; i < param.createdPaths.size(); ++i) {
        QString parent = QFileInfo(QDir::fromNativeSeparators(param.createdPaths[i]).chopped(
                                       param.createdPaths[i].endsWith(QDir::separator()) ? 1 : 0))
                             .path();
        const int at = param.createdPaths.indexOf(native(parent) + QDir::separator());
        QVERIFY2(at < i, qPrintable(param.createdPaths[i]));
    }
}

void TestCopyDir::hiddenFilesCopied_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("safe") << 1;
    QTest::newRow("best effort") << 2;
    QTest::newRow("plain") << 0;
}

void TestCopyDir::hiddenFilesCopied()
{
    QFETCH(int, mode);
    const FileTree tree{{".hidden", "h"}, {".dir/.inner", "i"}, {"visible", "v"}};
    QVERIFY(kovara::test::writeFileTree(src(), tree));
    CopyDirParam param;
    param.strBackupDir = bak();
    // Every mode gets a parameter here, so the check covers hidden files and a hidden directory in
    // all three modes.
    QVERIFY(copyDir(src(), dst(), mode, &param));
    QCOMPARE(kovara::test::readFileTree(dst()), tree);
}

void TestCopyDir::permissionsKeptLinksFollowed()
{
    QVERIFY(kovara::test::writeFileTree(src(), {{"bin/tool", "#!/bin/sh\n"}, {"data", "linked content"}}));
    QFile tool(src() + QStringLiteral("/bin/tool"));
    QVERIFY(tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup));
    // A symbolic link in the source pointing at data.
    QVERIFY(QFile::link(src() + QStringLiteral("/data"), src() + QStringLiteral("/link")));
    QVERIFY(kovara::test::writeFileTree(dst(), {{"bin/tool", "old"}, {"link", "old"}}));

    CopyDirParam param;
    param.strBackupDir = bak();
    QVERIFY(copyDir(src(), dst(), 1, &param));
    QVERIFY(QFileInfo(dst() + QStringLiteral("/bin/tool")).permissions() & QFileDevice::ExeOwner);
    const QFileInfo link(dst() + QStringLiteral("/link"));
    // The link is followed: the target holds a regular file with the linked content.
    QVERIFY(!link.isSymLink());
    QCOMPARE(kovara::test::readFileTree(dst()).value("link"), QByteArray("linked content"));
    // data was not in the target before, so only the two overwritten files are backed up.
    QCOMPARE(kovara::test::readFileTree(bak()), (FileTree{{"bin/tool", "old"}, {"link", "old"}}));
}

void TestCopyDir::directoryWhereFileMustGo_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("failure");  // the first line logged

    // In mode 1 the backup copy of the blocking directory fails first. In the other modes the
    // delete of the target fails. The doubled spaces are part of the logged text.
    QTest::newRow("safe: the backup copy fails") << 1 << "copy file to  \"{bak}x\" failed!";
    QTest::newRow("best effort: logged and skipped") << 2 << "delete file  \"{dst}x\" failed!";
    QTest::newRow("plain: stops") << 0 << "delete file  \"{dst}x\" failed!";
}

void TestCopyDir::directoryWhereFileMustGo()
{
    QFETCH(int, mode);
    QFETCH(QString, failure);

    // The failing entry sits in a subdirectory so that the copy has to carry the
    // failure up a level; its siblings show whether the walk goes on.
    QVERIFY(kovara::test::writeFileTree(src(), {{"sub/x", "file"}, {"sub/s1", "1"}, {"sub/s2", "2"}, {"top", "t"}}));
    QVERIFY(kovara::test::writeFileTree(dst(), {{"sub/x/inside", "blocks the file"}}));
    CopyDirParam param;
    param.strBackupDir = bak();

    LogCapture log;
    QVERIFY(!copyDir(src(), dst(), mode, &param));
    const QString subDst = native(dst() + "/sub/");
    // The placeholders become the sub level's paths, with trailing separators.
    failure.replace(QStringLiteral("{bak}"), native(bak() + "/sub/")).replace(QStringLiteral("{dst}"), subDst);
    const QStringList messages = log.messages();
    QCOMPARE(messages.value(0), failure);
    // The enclosing level logs its own failure for sub, with both paths lacking a trailing
    // separator.
    QVERIFY(messages.contains(QStringLiteral("copyDir  \"%1\"  to  \"%2\" failed")
                                  .arg(native(src() + "/sub/") .chopped(1), subDst.chopped(1))));
    // The directory that blocks the file is left as it was.
    QCOMPARE(kovara::test::readFileTree(dst()).value(QStringLiteral("sub/x/inside")), QByteArray("blocks the file"));
    if (mode == 2) {
        // Everything else is still copied.
        const FileTree copied = kovara::test::readFileTree(dst());
        QCOMPARE(copied.value("sub/s1"), QByteArray("1"));
        QCOMPARE(copied.value("sub/s2"), QByteArray("2"));
        QCOMPARE(copied.value("top"), QByteArray("t"));
    }
    if (mode == 1)
        QCOMPARE(param.strBackupDir, native(bak()) + QDir::separator());
}

void TestCopyDir::immutableTargetFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("safe") << 1;
    QTest::newRow("best effort") << 2;
}

void TestCopyDir::immutableTargetFile()
{
    QFETCH(int, mode);

    QVERIFY(kovara::test::writeFileTree(src(), {{"x", "new"}, {"other", "o"}}));
    QVERIFY(kovara::test::writeFileTree(dst(), {{"x", "old"}}));
    const QString x = dst() + QStringLiteral("/x");
    // Without chattr or filesystem support, the case is skipped.
    if (!setImmutable(x, true))
        QSKIP("the file system offers no immutable files here");
    // Set before the removal attempt, so cleanup() clears the flag even if the case is skipped.
    m_immutable = x;
    // When removal still works, the flag is not enforced here, and the case is skipped.
    if (QFile::remove(x))
        QSKIP("an immutable file could be removed here");

    CopyDirParam param;
    param.strBackupDir = bak();
    LogCapture log;
    QVERIFY(!copyDir(src(), dst(), mode, &param));
    QCOMPARE(log.messages().value(0), QStringLiteral("delete file  \"%1\" failed!").arg(native(x)));
    // The immutable file keeps its old content.
    QCOMPARE(kovara::test::readFileTree(dst()).value("x"), QByteArray("old"));
    if (mode == 1) {
        // The fresh backup of the file that stayed is removed again.
        QVERIFY(!QFileInfo::exists(bak() + QStringLiteral("/x")));
        QVERIFY(!param.createdPaths.contains(native(x)));
    } else {
        // Mode 2 goes on and still copies the file after the failure.
        QCOMPARE(kovara::test::readFileTree(dst()).value("other"), QByteArray("o"));
    }
}

QTEST_GUILESS_MAIN(TestCopyDir)
#include "tst_CopyDir.moc"
