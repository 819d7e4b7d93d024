/*
 * Table-driven Qt tests of CopyDirectory. Each row builds a source tree and an optional target
 * tree inside a fresh temporary directory, runs the copy, then compares three things: the boolean
 * result, the target tree afterwards, and whether the source directory still exists. Two further
 * tests put a symbolic link into the source, one pointing at a real file outside it and one
 * pointing at nothing. They check that the target gets a plain file in the first case and no entry
 * in the second. Trees are written and read back through the FileTree helpers, so each comparison
 * covers paths and contents together.
 */
#include "tests/support/FileTree.h"
#include "host/upgrade/CopyDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::FileTree;
using kovara::test::readFileTree;
using kovara::test::writeFileTree;
using kovara::upgrade::CopyDirectory;

class TestCopyDirectory : public QObject
{
    Q_OBJECT

private slots:
    void copy_data();
    void copy();
    void copiesLinkAsFile();
    void danglingLinkIsPassedOver();
};

// Of the rows that have a source, only the one whose target cannot be created expects the source
// still to exist afterwards. The others, including the two failing copies, expect it gone.
void TestCopyDirectory::copy_data()
{
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<FileTree>("source");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<FileTree>("targetBefore");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<FileTree>("targetAfter");
    QTest::addColumn<bool>("sourceRemains");

    // Dot-named entries at the top and two levels down check that hidden files and directories are
    // copied too.
    const FileTree nested{{".hidden", "h"}, {"a.txt", "A"}, {"sub/b.txt", "B"}, {"sub/.deep/c", "C"}};
    QTest::newRow("hidden and nested entries into a new target")
        << true << nested << "target" << FileTree() << true << nested << false;
    QTest::newRow("existing target file replaced, others kept")
        << true << FileTree{{"a.txt", "new"}} << "target" << FileTree{{"a.txt", "old"}, {"keep.txt", "k"}}
        << true << FileTree{{"a.txt", "new"}, {"keep.txt", "k"}} << false;
    // A non-empty directory where a file must go cannot be removed, even by root.
    QTest::newRow("failed removal stops the copy")
        << true << FileTree{{"a.txt", "A"}} << "target" << FileTree{{"a.txt/inner", "x"}} << false
        << FileTree{{"a.txt/inner", "x"}} << false;
    // The same file-over-directory clash one level down, inside sub, so the failure must come out
    // of the recursive step and still leave the target as it was.
    QTest::newRow("failure below a subdirectory stops the copy")
        << true << FileTree{{"sub/a.txt", "A"}} << "target" << FileTree{{"sub/a.txt/inner", "x"}} << false
        << FileTree{{"sub/a.txt/inner", "x"}} << false;
    // No source directory is written, so CopyDirectory gets a path that does not exist and must
    // fail without touching keep.txt.
    QTest::newRow("missing source leaves the target untouched")
        << false << FileTree() << "target" << FileTree{{"keep.txt", "k"}} << false << FileTree{{"keep.txt", "k"}}
        << false;
    // The parent no-parent is never created, so the copy fails when making the target; the source
    // must survive and nothing appears at the target path.
    QTest::newRow("target that cannot be created keeps the source")
        << true << FileTree{{"a.txt", "A"}} << "no-parent/target" << FileTree() << false << FileTree() << true;
}

void TestCopyDirectory::copy()
{
    QFETCH(bool, sourceExists);
    QFETCH(FileTree, source);
    QFETCH(QString, targetName);
    QFETCH(FileTree, targetBefore);
    QFETCH(bool, expected);
    QFETCH(FileTree, targetAfter);
    QFETCH(bool, sourceRemains);

    QTemporaryDir root;
    const QString sourceDir = root.filePath(QStringLiteral("source"));
    const QString targetDir = root.filePath(targetName);
    if (sourceExists)
        QVERIFY(writeFileTree(sourceDir, source));
    // An empty targetBefore means the target directory is not created beforehand, leaving
    // CopyDirectory to make it.
    if (!targetBefore.isEmpty())
        QVERIFY(writeFileTree(targetDir, targetBefore));

    QCOMPARE(CopyDirectory(sourceDir, targetDir), expected);

    QCOMPARE(readFileTree(targetDir), targetAfter);
    // Checked after the call because the rows expect CopyDirectory to remove the source in most
    // cases, not only copy it.
    QCOMPARE(QFileInfo::exists(sourceDir), sourceRemains);
}

void TestCopyDirectory::copiesLinkAsFile()
{
    QTemporaryDir root;
    QVERIFY(writeFileTree(root.path(), {{"outside.txt", "pointed at"}, {"source/plain", "p"}}));
    // source/link is a symbolic link to a file outside the source tree.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.txt")), root.filePath(QStringLiteral("source/link"))));

    QVERIFY(CopyDirectory(root.filePath(QStringLiteral("source")), root.filePath(QStringLiteral("target"))));

    const QFileInfo copied(root.filePath(QStringLiteral("target/link")));
    // The copy must be a regular file holding the bytes of the link's target, not a new link.
    QVERIFY(!copied.isSymLink());
    QCOMPARE(readFileTree(root.filePath(QStringLiteral("target"))), (FileTree{{"link", "pointed at"}, {"plain", "p"}}));
    // The file the link pointed at must survive removal of the source, so removing the link did
    // not follow it.
    QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("outside.txt"))));
}

// A link to nothing is no entry to copy: the upgrader beside it still arrives.
void TestCopyDirectory::danglingLinkIsPassedOver()
{
    QTemporaryDir root;
    QVERIFY(writeFileTree(root.path(), {{"source/Upgrade", "new upgrader"}}));
    // source/dangling points at root/gone, which is never created.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("gone")), root.filePath(QStringLiteral("source/dangling"))));

    QVERIFY(CopyDirectory(root.filePath(QStringLiteral("source")), root.filePath(QStringLiteral("target"))));

    QCOMPARE(readFileTree(root.filePath(QStringLiteral("target"))), (FileTree{{"Upgrade", "new upgrader"}}));
    // The source is removed even though one of its entries was passed over.
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("source"))));
}

QTEST_GUILESS_MAIN(TestCopyDirectory)
#include "tst_CopyDirectory.moc"
