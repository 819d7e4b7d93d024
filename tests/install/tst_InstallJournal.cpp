// The installation's journal and plan: what a damaged or hostile journal may not do,
// and the space an installation asks for.
#include "install/InstallJournal.h"
#include "tests/support/FileTree.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kovara::install;

// Each `_data` slot fills the rows for the slot of the same name. The slots cover the journal
// codec (`encodeJournal`/`decodeJournal`), whole-file journal writes, the space estimate
// `requiredSpace` and `scanInstallPlan`'s refusals.
class TestInstallJournal : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void refusesDamagedOrEscapingJournals_data();
    void refusesDamagedOrEscapingJournals();
    void writeReplacesWhole();
    void requiredSpaceCountsBackupsAndNewFiles_data();
    void requiredSpaceCountsBackupsAndNewFiles();
    void planRefusesTreesThatDoNotFit_data();
    void planRefusesTreesThatDoNotFit();
};

namespace {

// Covers three entry shapes: a directory that existed, an existing file being replaced, and a new
// file. Several rejection rows below edit the literal text of this journal's encoding
// ("Solutions", "5000000000", "/opt/kovara", "replacing"), so changing a value here can silently
// turn such a row into a copy of the good journal, which then fails the test.
InstallJournal sampleJournal()
{
    InstallJournal journal;
    journal.state = InstallState::Replacing;
    journal.targetDir = QStringLiteral("/opt/kovara");
    InstallEntry dir;
    dir.path = QStringLiteral("Solutions");
    dir.isDirectory = true;
    dir.existed = true;
    InstallEntry file;
    // The name mixes a space and bytes outside ASCII, so the encoding must carry the path
    // byte-exactly through UTF-8 for the round trip to compare equal.
    file.path = QStringLiteral("Solutions/libTamsic \xE4\xB8\xAD.so");
    file.existed = true;
    // 5,000,000,000 is above both the signed and unsigned 32-bit limits, so the round trip only
    // passes if sizes are stored and read back as 64-bit values.
    file.size = 5'000'000'000;
    file.replacedSize = 12;
    InstallEntry created;
    // A leading dot and an embedded newline check that such names are escaped and kept, not
    // dropped or split.
    created.path = QStringLiteral(".hidden\nname");
    created.size = 1;
    journal.plan.entries = {dir, file, created};
    return journal;
}

}  // namespace

void TestInstallJournal::roundTrip()
{
    const InstallJournal journal = sampleJournal();
    InstallJournal decoded;
    // The entries are compared as whole lists, so order and every field of each `InstallEntry`
    // must survive encoding.
    QVERIFY(decodeJournal(encodeJournal(journal), decoded));
    QCOMPARE(decoded.state, journal.state);
    QCOMPARE(decoded.targetDir, journal.targetDir);
    QCOMPARE(decoded.plan.entries, journal.plan.entries);
}

void TestInstallJournal::refusesDamagedOrEscapingJournals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = encodeJournal(sampleJournal());
    // `QByteArray::replace` rewrites every occurrence of `from` in a copy of the good bytes. Each
    // row is therefore the good journal with one textual change, and a `from` that no longer
    // appears leaves a valid journal behind.
    auto with = [&](const char* from, const char* to) { return QByteArray(good).replace(from, to); };
    QTest::newRow("empty") << QByteArray();
    // Half the bytes leaves JSON that cannot parse.
    QTest::newRow("cut short") << good.left(good.size() / 2);
    QTest::newRow("not an object") << QByteArray("[1,2]");
    QTest::newRow("other format") << with("kovara-install-journal", "other");
    QTest::newRow("newer version") << with("\"version\":1", "\"version\":2");
    QTest::newRow("unknown state") << with("replacing", "half-done");
    QTest::newRow("relative target") << with("/opt/kovara", "opt/kovara");
    // Relies on the directory entry encoding as an array ending in its path followed by true, so
    // only that entry's path becomes "../etc".
    QTest::newRow("path climbing out") << with("Solutions\",true]", "../etc\",true]");
    // "Solutions/../../lib": the first ".." returns to the root and the second leaves it, so a
    // check that only looks at the first component would pass this path.
    QTest::newRow("path climbing out below") << with("Solutions/lib", "Solutions/../../lib");
    QTest::newRow("absolute path") << with("[\"d\",\"Solutions\"", "[\"d\",\"/Solutions\"");
    // The C++ literal is Solutions\\lib, which JSON reads as a single backslash between the two
    // parts.
    QTest::newRow("backslash path") << with("Solutions/lib", "Solutions\\\\lib");
    QTest::newRow("drive path") << with("[\"d\",\"Solutions\"", "[\"d\",\"C:\"");
    QTest::newRow("empty part") << with("Solutions/lib", "Solutions//lib");
    QTest::newRow("negative size") << with("5000000000", "-5");
    // A size written as a JSON string must be refused, not converted to a number.
    QTest::newRow("size as text") << with("5000000000", "\"5\"");
    QTest::newRow("unknown entry kind") << with("[\"d\",", "[\"x\",");
    // Entries become an object holding the list. The appended brace balances the one opened, so
    // the text still parses and only the shape is wrong.
    QTest::newRow("entries not a list") << with("\"entries\":[", "\"entries\":{\"a\":[") + "}";
}

void TestInstallJournal::refusesDamagedOrEscapingJournals()
{
    QFETCH(QByteArray, bytes);
    InstallJournal journal = sampleJournal();
    // A marker value: after a refusal the output journal must still hold it, so `decodeJournal`
    // may assign nothing until the whole input has been checked.
    journal.targetDir = QStringLiteral("untouched");
    QVERIFY(!decodeJournal(bytes, journal));
    QCOMPARE(journal.targetDir, QStringLiteral("untouched"));
}

void TestInstallJournal::writeReplacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Install.journal"));
    InstallJournal journal = sampleJournal();
    QVERIFY(writeJournal(path, journal));
    journal.state = InstallState::Committed;
    // The second write must replace the first in full, not append or leave a second file.
    QVERIFY(writeJournal(path, journal));
    InstallJournal read;
    QVERIFY(readJournal(path, read));
    QCOMPARE(read.state, InstallState::Committed);
    // `Hidden` is included so that a leftover dot-named temporary file would also show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Install.journal"});
    // A directory where the journal's temporary file must go: the old journal stays.
    QVERIFY(QDir().mkpath(path + QStringLiteral(".new/blocker")));
    journal.state = InstallState::Preparing;
    // The write must fail rather than remove the squatting directory, and the following read shows
    // the committed journal still on disk and intact.
    QVERIFY(!writeJournal(path, journal));
    QVERIFY(readJournal(path, read));
    QCOMPARE(read.state, InstallState::Committed);
}

void TestInstallJournal::requiredSpaceCountsBackupsAndNewFiles_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("replacedSize");
    QTest::addColumn<qint64>("blocks");  // beyond the fixed margin and one block per entry
    // Expected blocks are `ceil(size/4096) + ceil(replacedSize/4096)`. For example, 4097 bytes
    // needs 2 blocks, and 900 KiB is 921600 / 4096 = 225 blocks exactly.
    QTest::newRow("empty new file") << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("one byte") << qint64(1) << qint64(0) << qint64(1);
    QTest::newRow("a block exactly") << qint64(4096) << qint64(0) << qint64(1);
    QTest::newRow("a block and a byte") << qint64(4097) << qint64(0) << qint64(2);
    // 10 new bytes take 1 block, and the 900 KiB backup of the replaced file adds 225 more.
    QTest::newRow("small file replacing a large one") << qint64(10) << qint64(900 * 1024) << qint64(1 + 225);
    QTest::newRow("large new file") << qint64(900 * 1024) << qint64(0) << qint64(225);
}

void TestInstallJournal::requiredSpaceCountsBackupsAndNewFiles()
{
    QFETCH(qint64, size);
    QFETCH(qint64, replacedSize);
    QFETCH(qint64, blocks);
    InstallPlan empty;
    InstallPlan plan;
    InstallEntry entry;
    entry.path = QStringLiteral("f");
    entry.size = size;
    entry.replacedSize = replacedSize;
    // Only a file that existed has something to back up.
    entry.existed = replacedSize > 0;
    plan.entries = {entry};
    // Subtracting the empty plan removes the fixed margin and leaves one block for the entry
    // itself plus its data blocks. For example, 4097 bytes gives (1 + 2) * 4096 = 12288.
    QCOMPARE(requiredSpace(plan) - requiredSpace(empty), (1 + blocks) * 4096);
    QVERIFY(requiredSpace(empty) >= 1024 * 1024);
}

void TestInstallJournal::planRefusesTreesThatDoNotFit_data()
{
    QTest::addColumn<kovara::test::FileTree>("source");
    QTest::addColumn<kovara::test::FileTree>("target");
    QTest::addColumn<QString>("error");
    QTest::newRow("file over a directory") << kovara::test::FileTree{{"a", "new"}}
                                           << kovara::test::FileTree{{"a/inner", "old"}} << "is a file in the packet";
    QTest::newRow("directory over a file") << kovara::test::FileTree{{"a/inner", "new"}}
                                           << kovara::test::FileTree{{"a", "old"}} << "is a directory in the packet";
    // The source's Tmp/x would land in target/Tmp, which is the work directory passed below.
    QTest::newRow("into the work directory") << kovara::test::FileTree{{"Tmp/x", "new"}} << kovara::test::FileTree()
                                             << "into the work directory";
}

void TestInstallJournal::planRefusesTreesThatDoNotFit()
{
    QFETCH(kovara::test::FileTree, source);
    QFETCH(kovara::test::FileTree, target);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(kovara::test::writeFileTree(dir.filePath(QStringLiteral("source")), source));
    QVERIFY(kovara::test::writeFileTree(dir.filePath(QStringLiteral("target")), target));
    InstallPlan plan;
    QString why;
    // The work directory lies inside the target, so a source path that starts with Tmp writes into
    // it.
    QVERIFY(!scanInstallPlan(dir.filePath(QStringLiteral("source")), dir.filePath(QStringLiteral("target")),
                             dir.filePath(QStringLiteral("target/Tmp")), plan, why));
    // `why` is printed when the expected text is missing.
    QVERIFY2(why.contains(error), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestInstallJournal)
#include "tst_InstallJournal.moc"
