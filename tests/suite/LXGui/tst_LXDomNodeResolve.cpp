/*
 * Exercises the LXDomNodeResolve handle over an XML document. It reads names, values, attributes
 * and children from a sample file, then edits through copies and navigated handles that all share
 * one document. It also saves and reloads, and checks how loads and saves fail on missing,
 * malformed, too deep or unwritable input. Most tests load or create a root handle, walk to a node
 * by name or index, and compare what comes back. Navigation from an empty handle stays empty, so a
 * wrong path shows as empty strings. All files go into one temporary directory kept for the whole
 * run.
 */
#include <LXGui/LXDomNodeResolve.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using LXGUI::LXDomNodeResolve;

namespace {

// The root Cluster has three element children (Servers, Mixed and the lower-case server) plus a
// comment. Servers holds alpha and beta around a commented-out Server. Mixed interleaves text with
// an Inner element.
const char kSample[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Cluster version=\"2\">\n"
    "  <!-- the servers we may ask -->\n"
    "  <Servers>\n"
    "    <Server name=\"alpha\">one</Server>\n"
    "    <!-- retired: <Server name=\"old\"/> -->\n"
    "    <Server name=\"beta\">two</Server>\n"
    "  </Servers>\n"
    "  <Mixed>lead<Inner>deep</Inner>tail</Mixed>\n"
    "  <server>lower case</server>\n"
    "</Cluster>\n";

// True only when the file opens and every byte is written; WriteOnly truncates a file left by an
// earlier row.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Follows a path of child names ("Servers/Server") from handle.
LXDomNodeResolve Walk(const LXDomNodeResolve& handle, const QString& path)
{
    LXDomNodeResolve node = handle;
    // SkipEmptyParts turns "" into no steps, so the root row uses the handle itself. A name not
    // found yields an empty handle, and the steps after it stay empty.
    for (const QString& name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        node = node.FindChildByNodeName(name);
    return node;
}

}  // namespace

class TestLXDomNodeResolve : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void sharedDocument();
    void roundTrip();
    void missingChild();
    void malformedAndMissingFiles_data();
    void malformedAndMissingFiles();
    void saveFailures();
    void nesting_data();
    void nesting();
    void deepDocumentIsNotSaved();
    void declarationMatchesTheBytes_data();
    void declarationMatchesTheBytes();
    void childWalkInAnyOrder();

private:
    // One directory for every test; files such as sample.xml and broken.xml are rewritten per row.
    QTemporaryDir m_dir;
};

void TestLXDomNodeResolve::operations_data()
{
    QTest::addColumn<QString>("node");  // path from the root; "-" = empty handle
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");

    // On an empty handle every getter returns empty text or 0, the setters return false, and
    // CreateChildNode returns a handle with no name.
    QTest::newRow("empty handle has no name") << "-" << "name" << "" << "";
    QTest::newRow("empty handle has no value") << "-" << "value" << "" << "";
    QTest::newRow("empty handle gives the default attribute") << "-" << "attribute" << "x" << "";
    QTest::newRow("empty handle has no children") << "-" << "count" << "" << "0";
    QTest::newRow("empty handle refuses a value") << "-" << "setValue" << "v" << "false";
    QTest::newRow("empty handle refuses an attribute") << "-" << "setAttribute" << "a" << "false";
    QTest::newRow("empty handle creates nothing") << "-" << "create" << "Child" << "";
    QTest::newRow("root stands for the root element") << "" << "name" << "" << "Cluster";
    QTest::newRow("attribute of the root") << "" << "attribute" << "version" << "2";
    QTest::newRow("absent attribute is empty") << "" << "attribute" << "missing" << "";
    // Counts Servers, Mixed and server; the comment under the root is not a child.
    QTest::newRow("comments are not children") << "" << "count" << "" << "3";
    QTest::newRow("comments between servers are not children") << "Servers" << "count" << "" << "2";
    // Index 1 is beta, not the commented-out server, because comments are skipped when indexing
    // too.
    QTest::newRow("child by position") << "Servers" << "childAttr" << "1" << "beta";
    QTest::newRow("first child by name") << "Servers/Server" << "attribute" << "name" << "alpha";
    // From the root, "Server" matches nothing, since the only root child with that spelling is the
    // lower-case server.
    QTest::newRow("names are case-sensitive") << "Server" << "name" << "" << "";
    QTest::newRow("lower-case name finds its own element") << "server" << "value" << "" << "lower case";
    QTest::newRow("child past the end is empty") << "Servers" << "childAttr" << "2" << "";
    QTest::newRow("negative child index is empty") << "Servers" << "childAttr" << "-1" << "";
    QTest::newRow("value is the element's text") << "Servers/Server" << "value" << "" << "one";
    // The value joins Mixed's own text nodes, "lead" and "tail", and skips "deep" inside Inner.
    QTest::newRow("value leaves out child elements' text") << "Mixed" << "value" << "" << "leadtail";
    // The markup characters come back unchanged, so SetNodeValue stores them as text, not as
    // markup.
    QTest::newRow("set value replaces the text exactly") << "Mixed" << "setValue" << " new <&> " << " new <&> ";
    QTest::newRow("set value keeps child elements") << "Mixed" << "setValueKeepsChild" << "x" << "deep";
    QTest::newRow("set attribute replaces") << "Servers/Server" << "setAttribute" << "name" << "changed";
    // The new Server lands at index 2, after alpha and beta.
    QTest::newRow("created child comes after the others") << "Servers" << "create" << "Server" << "2";
    QTest::newRow("created child is found by name") << "" << "createFind" << "Added" << "Added";
}

void TestLXDomNodeResolve::operations()
{
    QFETCH(QString, node);
    QFETCH(QString, operation);
    QFETCH(QString, argument);
    QFETCH(QString, expected);

    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("sample.xml"));
    // Every row rewrites and reloads the sample, so an edit made by one row never reaches the
    // next.
    QVERIFY(WriteFile(path, kSample));
    LXDomNodeResolve root;
    QVERIFY(root.LoadXML(path));
    LXDomNodeResolve handle = node == QLatin1String("-") ? LXDomNodeResolve() : Walk(root, node);

    QString actual;
    if (operation == QLatin1String("name")) {
        actual = handle.GetNodeName();
    } else if (operation == QLatin1String("value")) {
        actual = handle.GetNodeValue();
    } else if (operation == QLatin1String("attribute")) {
        actual = handle.GetAttribute(argument, QString());
    } else if (operation == QLatin1String("count")) {
        actual = QString::number(handle.GetChildNodeCount());
    } else if (operation == QLatin1String("childAttr")) {
        actual = handle.GetChild(argument.toInt()).GetAttribute(QStringLiteral("name"), QString());
    } else if (operation == QLatin1String("setValue")) {
        const bool ok = handle.SetNodeValue(argument);
        // Setter rows read the value back on success and give "false" on failure, so one expected
        // column covers both outcomes.
        actual = ok ? handle.GetNodeValue() : QStringLiteral("false");
    } else if (operation == QLatin1String("setValueKeepsChild")) {
        QVERIFY(handle.SetNodeValue(argument));
        actual = handle.FindChildByNodeName(QStringLiteral("Inner")).GetNodeValue();
    } else if (operation == QLatin1String("setAttribute")) {
        const bool ok = handle.SetAttribute(argument, QStringLiteral("changed"));
        actual = ok ? handle.GetAttribute(argument, QString()) : QStringLiteral("false");
    } else if (operation == QLatin1String("create")) {
        LXDomNodeResolve child = handle.CreateChildNode(argument);
        // An empty name means no child was created, which is the empty-handle row's expected "".
        if (child.GetNodeName().isEmpty()) {
            actual.clear();
        } else {
            QVERIFY(child.SetAttribute(QStringLiteral("name"), QStringLiteral("gamma")));
            // The new child must be the last one and must carry the attribute just set through its
            // own handle.
            const int last = handle.GetChildNodeCount() - 1;
            QCOMPARE(handle.GetChild(last).GetAttribute(QStringLiteral("name"), QString()),
                     QStringLiteral("gamma"));
            actual = QString::number(last);
        }
    } else if (operation == QLatin1String("createFind")) {
        handle.CreateChildNode(argument);
        actual = handle.FindChildByNodeName(argument).GetNodeName();
    } else {
        QFAIL("unknown operation in the table");
    }
    QCOMPARE(actual, expected);
}

void TestLXDomNodeResolve::sharedDocument()
{
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("Root")));

    // Changes through a copy, a created child and a navigated handle all land in
    // the one document that the root handle saves.
    LXDomNodeResolve copy = root;
    LXDomNodeResolve servers = copy.CreateChildNode(QStringLiteral("Servers"));
    LXDomNodeResolve server = servers.CreateChildNode(QStringLiteral("Server"));
    QVERIFY(server.SetAttribute(QStringLiteral("name"), QStringLiteral("alpha")));
    QVERIFY(root.FindChildByNodeName(QStringLiteral("Servers"))
                .FindChildByNodeName(QStringLiteral("Server"))
                .SetNodeValue(QStringLiteral("payload")));
    QVERIFY(copy.SetAttribute(QStringLiteral("version"), QStringLiteral("3")));

    const QString path = m_dir.filePath(QStringLiteral("shared.xml"));
    // The root handle saves every change made through copy, servers and server.
    QVERIFY(root.SaveXML(path));

    LXDomNodeResolve loaded;
    QVERIFY(loaded.LoadXML(path));
    QCOMPARE(loaded.GetAttribute(QStringLiteral("version"), QString()), QStringLiteral("3"));
    const LXDomNodeResolve found = Walk(loaded, QStringLiteral("Servers/Server"));
    QCOMPARE(found.GetAttribute(QStringLiteral("name"), QString()), QStringLiteral("alpha"));
    QCOMPARE(found.GetNodeValue(), QStringLiteral("payload"));

    // A navigated handle saves the whole document too.
    const QString fromChild = m_dir.filePath(QStringLiteral("shared-child.xml"));
    QVERIFY(server.SaveXML(fromChild));
    QVERIFY(loaded.LoadXML(fromChild));
    // The reloaded file's root is Root, not the Server that the save was called on.
    QCOMPARE(loaded.GetNodeName(), QStringLiteral("Root"));
}

void TestLXDomNodeResolve::roundTrip()
{
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("Modules")));
    // Holds the five characters that XML must escape, both quote kinds and non-ASCII letters, so
    // the round trip tests escaping in attributes and in text.
    const QString tricky = QStringLiteral("a & b < c > \"d\" 'e' \u00e9\u4e2d");
    for (int i = 0; i < 3; ++i) {
        LXDomNodeResolve module = root.CreateChildNode(QStringLiteral("Module"));
        QVERIFY(module.SetAttribute(QStringLiteral("id"), QString::number(i)));
        QVERIFY(module.SetAttribute(QStringLiteral("note"), tricky));
        QVERIFY(module.SetNodeValue(tricky + QString::number(i)));
    }
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.xml"));
    QVERIFY(root.SaveXML(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved file starts with an XML declaration.
    QVERIFY(file.readAll().startsWith("<?xml"));

    LXDomNodeResolve loaded;
    QVERIFY(loaded.LoadXML(path));
    // The three Module children come back in creation order, each checked by index.
    QCOMPARE(loaded.GetChildNodeCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const LXDomNodeResolve module = loaded.GetChild(i);
        QCOMPARE(module.GetAttribute(QStringLiteral("id"), QString()), QString::number(i));
        QCOMPARE(module.GetAttribute(QStringLiteral("note"), QString()), tricky);
        QCOMPARE(module.GetNodeValue(), tricky + QString::number(i));
    }
}

void TestLXDomNodeResolve::missingChild()
{
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("Root")));
    // FindChildByNodeName on a name that is absent gives an empty handle rather than failing.
    const LXDomNodeResolve missing = root.FindChildByNodeName(QStringLiteral("Nothing"));
    QVERIFY(missing.GetNodeName().isEmpty());
    QVERIFY(missing.GetNodeValue().isEmpty());
    QCOMPARE(missing.GetChildNodeCount(), 0);
    // Navigation from nothing stays nothing.
    QVERIFY(missing.FindChildByNodeName(QStringLiteral("Deeper")).GetNodeName().isEmpty());
    QVERIFY(missing.GetChild(0).GetNodeName().isEmpty());
}

void TestLXDomNodeResolve::malformedAndMissingFiles_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("unclosed element") << QByteArray("<Root><Servers></Root>");
    QTest::newRow("not xml") << QByteArray("name=value\n");
    // A single space, since empty content in this table means no file is written at all.
    QTest::newRow("empty file") << QByteArray(" ");
}

void TestLXDomNodeResolve::malformedAndMissingFiles()
{
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(QStringLiteral("broken.xml"));
    // Removes the previous row's file so the missing-file row really has none.
    QFile::remove(path);
    if (!content.isEmpty())
        QVERIFY(WriteFile(path, content));

    // A handle that held a document before is left empty by the failed load.
    LXDomNodeResolve handle;
    QVERIFY(handle.CreateRootNode(QStringLiteral("Before")));
    // A failed load also clears the earlier document: the name is empty, and SaveXML refuses
    // without creating a file.
    QVERIFY(!handle.LoadXML(path));
    QVERIFY(handle.GetNodeName().isEmpty());
    QVERIFY(!handle.SaveXML(m_dir.filePath(QStringLiteral("never.xml"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.xml"))));
}

void TestLXDomNodeResolve::saveFailures()
{
    LXDomNodeResolve empty;
    QVERIFY(!empty.SaveXML(m_dir.filePath(QStringLiteral("empty.xml"))));

    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("Root")));
    // The target's folder does not exist: nothing can be written.
    QVERIFY(!root.SaveXML(m_dir.filePath(QStringLiteral("no/such/folder/file.xml"))));

    // A failed save leaves an existing file as it was.
    const QString path = m_dir.filePath(QStringLiteral("keep.xml"));
    QVERIFY(WriteFile(path, "<Old/>"));
    // Appending "/child" treats the existing file as a folder, so the save cannot open its target.
    // The reload then shows keep.xml still holds Old.
    QVERIFY(!root.SaveXML(path + QStringLiteral("/child")));
    LXDomNodeResolve loaded;
    QVERIFY(loaded.LoadXML(path));
    QCOMPARE(loaded.GetNodeName(), QStringLiteral("Old"));
}

void TestLXDomNodeResolve::nesting_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("loads");
    // Exactly MaxDepth levels must load; one more must be refused.
    QTest::newRow("as deep as allowed") << LXDomNodeResolve::MaxDepth << true;
    QTest::newRow("one level deeper") << LXDomNodeResolve::MaxDepth + 1 << false;
    // Once enough to overflow the stack of the DOM, which recurses per level.
    QTest::newRow("50,000 levels") << 50000 << false;
}

void TestLXDomNodeResolve::nesting()
{
    QFETCH(int, levels);
    QFETCH(bool, loads);
    const QString path = m_dir.filePath(QStringLiteral("nested-%1.xml").arg(levels));
    // Opens levels nested a elements and closes them all, so only the depth makes a file fail.
    QVERIFY(WriteFile(path, QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels)));
    LXDomNodeResolve handle;
    QCOMPARE(handle.LoadXML(path), loads);
    // A refused load leaves the handle empty.
    QCOMPARE(handle.GetNodeName(), loads ? QStringLiteral("a") : QString());
}

void TestLXDomNodeResolve::deepDocumentIsNotSaved()
{
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("a")));
    LXDomNodeResolve node = root;
    // Starting at 1 adds 9999 children under the root, a chain of 10000 levels. Building it in
    // memory works, but SaveXML must return false and write no file.
    for (int i = 1; i < 10000; ++i)
        node = node.CreateChildNode(QStringLiteral("a"));
    const QString path = m_dir.filePath(QStringLiteral("deep-save.xml"));
    QVERIFY(!root.SaveXML(path));
    QVERIFY(!QFile::exists(path));
}

void TestLXDomNodeResolve::declarationMatchesTheBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    const QString chinese = QStringLiteral("\u95e8\u7981\u5ba2\u6237\u7aef");
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    // Stops the data function, and the test, when the platform has no GBK codec.
    QVERIFY(gbk);
    QTest::newRow("declared GBK") << QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><r><n>")
                                         + gbk->fromUnicode(chinese) + QByteArray("</n></r>")
                                  << chinese;
    // The same GBK bytes under a GB18030 declaration must decode to the same text.
    QTest::newRow("declared GB18030")
        << QByteArray("<?xml version=\"1.0\" encoding=\"GB18030\"?><r><n>") + gbk->fromUnicode(chinese)
               + QByteArray("</n></r>")
        << chinese;
    // An apostrophe in the encoding name must not stop the load of an otherwise plain document.
    QTest::newRow("apostrophe in the encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF'8\"?><r><n>plain</n></r>") << QStringLiteral("plain");
}

// A loaded file's declaration is not written back over UTF-8 bytes: the saved file
// reads back with the same text.
void TestLXDomNodeResolve::declarationMatchesTheBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    const QString path = m_dir.filePath(QStringLiteral("declared.xml"));
    QVERIFY(WriteFile(path, file));
    LXDomNodeResolve loaded;
    QVERIFY(loaded.LoadXML(path));
    QCOMPARE(loaded.FindChildByNodeName(QStringLiteral("n")).GetNodeValue(), text);

    QVERIFY(loaded.SaveXML(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // Whatever the source declared, the saved file must start with a UTF-8 declaration followed
    // directly by <r>; on failure the saved bytes are printed.
    QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>"), bytes.constData());
    LXDomNodeResolve reloaded;
    QVERIFY(reloaded.LoadXML(path));
    QCOMPARE(reloaded.FindChildByNodeName(QStringLiteral("n")).GetNodeValue(), text);
}

// GetChild remembers where it was; any order of indexes still finds the right child.
void TestLXDomNodeResolve::childWalkInAnyOrder()
{
    LXDomNodeResolve root;
    QVERIFY(root.CreateRootNode(QStringLiteral("list")));
    for (int i = 0; i < 5; ++i)
        QCOMPARE(root.CreateChildNode(QStringLiteral("c%1").arg(i)).GetNodeName(), QStringLiteral("c%1").arg(i));
    // Indexes jump forward, back and repeat, and 5 comes before c5 exists, so it must give an
    // empty handle.
    for (int index : {0, 1, 2, 4, 3, 0, 4, 2, 2, 5, 1}) {
        const QString expected = index < 5 ? QStringLiteral("c%1").arg(index) : QString();
        QCOMPARE(root.GetChild(index).GetNodeName(), expected);
    }
    const LXDomNodeResolve copy = root;
    // A child added through root is found at 5 by both the copy and root, since they share one
    // document.
    QCOMPARE(root.CreateChildNode(QStringLiteral("c5")).GetNodeName(), QStringLiteral("c5"));
    QCOMPARE(copy.GetChild(5).GetNodeName(), QStringLiteral("c5"));
    QCOMPARE(root.GetChild(5).GetNodeName(), QStringLiteral("c5"));
}

// Runs without a GUI application object; these tests need no event loop.
QTEST_GUILESS_MAIN(TestLXDomNodeResolve)
#include "tst_LXDomNodeResolve.moc"
