/*
 * Tests CopyDirectory from the shell host by writing a FileTree into a temporary directory,
 * calling it on a source and target path, then reading the target tree back. copy also checks
 * whether the source directory still exists afterwards. Data rows cover merging into an existing
 * target, failures at the top and one level down, a missing source and a target whose parent is
 * missing. copiesLinkAsFile checks that a symbolic link is copied as a regular file holding the
 * linked contents.
 */
#include "FileTree.h"
#include "ShellHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Tree = kovara::test::FileTree;
using kovara::test::readFileTree;
using kovara::test::writeFileTree;

class TestCopyDirectory : public QObject
{
    Q_OBJECT

private slots:
    // In each row, targetBefore empty means no target directory is created beforehand. targetAfter
    // empty means the target must read back as an empty tree.
    void copy_data();
    void copy();
    void copiesLinkAsFile();
};

void TestCopyDirectory::copy_data()
{
    QTest::addColumn<bool>("sourceExists");
    QTest::addColumn<Tree>("source");
    QTest::addColumn<QString>("targetName");
    QTest::addColumn<Tree>("targetBefore");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<Tree>("targetAfter");
    QTest::addColumn<bool>("sourceRemains");

    // Dot-files at two depths and a two-level subdirectory, so hidden and nested entries are not
    // skipped.
    const Tree nested{{".hidden", "h"}, {"a.txt", "A"}, {"sub/b.txt", "B"}, {"sub/.deep/c", "C"}};
    QTest::newRow("hidden and nested entries into a new target")
        << true << nested << "target" << Tree() << true << nested << false;
    // The copy merges into the target: a same-named file is overwritten and an unrelated file is
    // kept.
    QTest::newRow("existing target file replaced, others kept")
        << true << Tree{{"a.txt", "new"}} << "target" << Tree{{"a.txt", "old"}, {"keep.txt", "k"}}
        << true << Tree{{"a.txt", "new"}, {"keep.txt", "k"}} << false;
    // A non-empty directory where a file must go cannot be removed, even by root.
    QTest::newRow("failed removal stops the copy")
        << true << Tree{{"a.txt", "A"}} << "target" << Tree{{"a.txt/inner", "x"}} << false
        << Tree{{"a.txt/inner", "x"}} << false;
    // The same blocking directory one level down; the failure must propagate out of the recursion
    // as false.
    QTest::newRow("failure below a subdirectory stops the copy")
        << true << Tree{{"sub/a.txt", "A"}} << "target" << Tree{{"sub/a.txt/inner", "x"}} << false
        << Tree{{"sub/a.txt/inner", "x"}} << false;
    QTest::newRow("missing source leaves the target untouched")
        << false << Tree() << "target" << Tree{{"keep.txt", "k"}} << false << Tree{{"keep.txt", "k"}}
        << false;
    // The parent "no-parent" is never created, so the target cannot be made. This is the only row
    // where the source must still exist afterwards.
    QTest::newRow("target that cannot be created keeps the source")
        << true << Tree{{"a.txt", "A"}} << "no-parent/target" << Tree() << false << Tree() << true;
}

void TestCopyDirectory::copy()
{
    QFETCH(bool, sourceExists);
    QFETCH(Tree, source);
    QFETCH(QString, targetName);
    QFETCH(Tree, targetBefore);
    QFETCH(bool, expected);
    QFETCH(Tree, targetAfter);
    QFETCH(bool, sourceRemains);

    QTemporaryDir root;
    const QString sourceDir = root.filePath(QStringLiteral("source"));
    const QString targetDir = root.filePath(targetName);
    // writeFileTree is only asked for a directory when the row has content for it.
    if (sourceExists)
        QVERIFY(writeFileTree(sourceDir, source));
    if (!targetBefore.isEmpty())
        QVERIFY(writeFileTree(targetDir, targetBefore));

    QCOMPARE(CopyDirectory(sourceDir, targetDir), expected);

    QCOMPARE(readFileTree(targetDir), targetAfter);
    QCOMPARE(QFileInfo::exists(sourceDir), sourceRemains);
}

// The link sits inside the source but points to a file outside it.
void TestCopyDirectory::copiesLinkAsFile()
{
    QTemporaryDir root;
    QVERIFY(writeFileTree(root.path(), {{"outside.txt", "pointed at"}, {"source/plain", "p"}}));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.txt")), root.filePath(QStringLiteral("source/link"))));

    QVERIFY(CopyDirectory(root.filePath(QStringLiteral("source")), root.filePath(QStringLiteral("target"))));

    const QFileInfo copied(root.filePath(QStringLiteral("target/link")));
    QVERIFY(!copied.isSymLink());
    QCOMPARE(readFileTree(root.filePath(QStringLiteral("target"))), (Tree{{"link", "pointed at"}, {"plain", "p"}}));
    // The file the link pointed at must survive the copy.
    QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("outside.txt"))));
}

QTEST_GUILESS_MAIN(TestCopyDirectory)
#include "test_copy_directory.moc"
