#include "ShellHost.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Tree = QMap<QString, QByteArray>;  // relative file path -> content

bool writeTree(const QString& root, const Tree& tree)
{
    if (!QDir().mkpath(root))
        return false;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        const QString path = root + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

Tree readTree(const QString& root)
{
    Tree tree;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        tree.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return tree;
}

}  // namespace

class TestCopyDirectory : public QObject
{
    Q_OBJECT

private slots:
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

    const Tree nested{{".hidden", "h"}, {"a.txt", "A"}, {"sub/b.txt", "B"}, {"sub/.deep/c", "C"}};
    QTest::newRow("hidden and nested entries into a new target")
        << true << nested << "target" << Tree() << true << nested << false;
    QTest::newRow("existing target file replaced, others kept")
        << true << Tree{{"a.txt", "new"}} << "target" << Tree{{"a.txt", "old"}, {"keep.txt", "k"}}
        << true << Tree{{"a.txt", "new"}, {"keep.txt", "k"}} << false;
    // A non-empty directory where a file must go cannot be removed, even by root.
    QTest::newRow("failed removal stops the copy")
        << true << Tree{{"a.txt", "A"}} << "target" << Tree{{"a.txt/inner", "x"}} << false
        << Tree{{"a.txt/inner", "x"}} << false;
    QTest::newRow("failure below a subdirectory stops the copy")
        << true << Tree{{"sub/a.txt", "A"}} << "target" << Tree{{"sub/a.txt/inner", "x"}} << false
        << Tree{{"sub/a.txt/inner", "x"}} << false;
    QTest::newRow("missing source leaves the target untouched")
        << false << Tree() << "target" << Tree{{"keep.txt", "k"}} << false << Tree{{"keep.txt", "k"}}
        << false;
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
    if (sourceExists)
        QVERIFY(writeTree(sourceDir, source));
    if (!targetBefore.isEmpty())
        QVERIFY(writeTree(targetDir, targetBefore));

    QCOMPARE(CopyDirectory(sourceDir, targetDir), expected);

    QCOMPARE(readTree(targetDir), targetAfter);
    QCOMPARE(QFileInfo::exists(sourceDir), sourceRemains);
}

void TestCopyDirectory::copiesLinkAsFile()
{
    QTemporaryDir root;
    QVERIFY(writeTree(root.path(), {{"outside.txt", "pointed at"}, {"source/plain", "p"}}));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.txt")), root.filePath(QStringLiteral("source/link"))));

    QVERIFY(CopyDirectory(root.filePath(QStringLiteral("source")), root.filePath(QStringLiteral("target"))));

    const QFileInfo copied(root.filePath(QStringLiteral("target/link")));
    QVERIFY(!copied.isSymLink());
    QCOMPARE(readTree(root.filePath(QStringLiteral("target"))), (Tree{{"link", "pointed at"}, {"plain", "p"}}));
    QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("outside.txt"))));
}

QTEST_GUILESS_MAIN(TestCopyDirectory)
#include "test_copy_directory.moc"
