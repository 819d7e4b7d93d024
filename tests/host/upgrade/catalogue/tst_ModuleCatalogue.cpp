// The local module catalogue: reading, updating, and choosing what to upgrade.
#include "tests/support/LogCapture.h"
#include "tests/support/TempAppDir.h"
#include "host/upgrade/catalogue/ModuleCatalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::LogCapture;
using namespace kovara::upgrade;

namespace {

// Only id, release date, state and url are set; the default state of 1 marks a local module that
// compare treats as upgradable.
ModuleVersion module(const QString& id, qint64 releaseDate, int state = 1, const QString& url = QString())
{
    ModuleVersion m;
    m.strID = id;
    m.releaseDate = releaseDate;
    m.state = state;
    m.strUrl = url;
    return m;
}

// Keeps the order of modules, so a compare row checks both which server entries were chosen and
// their sequence.
QStringList urls(const QVector<ModuleVersion>& modules)
{
    QStringList list;
    for (const ModuleVersion& m : modules)
        list << m.strUrl;
    return list;
}

}  // namespace

class TestModuleCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void compare_data();
    void compare();
    void read_data();
    void read();
    void readFailures_data();
    void readFailures();
    void updateWritesOnlyItsFields();
    void updateAppendsNewSolution();
    void updateFailureSavesNothing_data();
    void updateFailureSavesNothing();
    void buildShipsItsModules();

private:
    QString write(const QString& name, const QByteArray& content);
    // Shared by every case; write overwrites files by name, so read.xml, for example, is rewritten
    // for each row.
    QTemporaryDir m_dir;
};

void TestModuleCatalogue::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Returns the path written, or an empty string if the file cannot be opened; how much was written
// is not checked.
QString TestModuleCatalogue::write(const QString& name, const QByteArray& content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(content);
    return path;
}

void TestModuleCatalogue::compare_data()
{
    QTest::addColumn<QVector<ModuleVersion>>("local");
    QTest::addColumn<QVector<ModuleVersion>>("server");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("chosen");  // strUrl of the appended server entries

    // Server entries get state 0. The later release row still chooses its entry, so only the local
    // state decides.
    const auto s = [](const QString& id, qint64 date, const QString& url) { return module(id, date, 0, url); };
    QTest::newRow("later release") << QVector<ModuleVersion>{module("A", 10)}
                                   << QVector<ModuleVersion>{s("A", 11, "a.7z")} << true << QStringList{"a.7z"};
    // A local state of 0 blocks the upgrade even against release date 99999, and the result stays
    // true.
    QTest::newRow("state 0 never upgrades") << QVector<ModuleVersion>{module("A", 10, 0)}
                                            << QVector<ModuleVersion>{s("A", 99999, "a.7z")} << true << QStringList{};
    // The server lists C, B, A but the chosen urls come out a, b, c, following the order of the
    // local modules.
    QTest::newRow("every state 1 to 3") << QVector<ModuleVersion>{module("A", 1, 1), module("B", 1, 2), module("C", 1, 3)}
                                        << QVector<ModuleVersion>{s("C", 2, "c"), s("B", 2, "b"), s("A", 2, "a")} << true
                                        << QStringList{"a", "b", "c"};
    ModuleVersion sameDate = s("A", 10, "a.7z");
    sameDate.strVersion = QStringLiteral("9.9");
    // Equal release dates choose nothing even with a higher version string; only releaseDate is
    // compared.
    QTest::newRow("equal dates, higher version") << QVector<ModuleVersion>{module("A", 10)}
                                                 << QVector<ModuleVersion>{sameDate} << true << QStringList{};
    QTest::newRow("earlier server release") << QVector<ModuleVersion>{module("A", 10)}
                                            << QVector<ModuleVersion>{s("A", 9, "a")} << true << QStringList{};
    // Dates compare as signed numbers: -5 is earlier than 0, so "a" is chosen.
    QTest::newRow("signed dates") << QVector<ModuleVersion>{module("A", -5)}
                                  << QVector<ModuleVersion>{s("A", 0, "a")} << true << QStringList{"a"};
    // Both server entries for A are later than 10 and are appended in server order; B has no local
    // counterpart and is ignored.
    QTest::newRow("two server entries both appended")
        << QVector<ModuleVersion>{module("A", 10)}
        << QVector<ModuleVersion>{s("A", 11, "first"), s("B", 50, "other"), s("A", 12, "second")} << true
        << QStringList{"first", "second"};
    // "a" does not match "A", so the local module finds no server entry and the result is false.
    QTest::newRow("identifiers are case-sensitive") << QVector<ModuleVersion>{module("A", 10)}
                                                    << QVector<ModuleVersion>{s("a", 11, "a")} << false << QStringList{};
    // A is matched and appended first. B then has no server entry, so the call returns false, and
    // C is never reached, which is why "c" is absent.
    QTest::newRow("missing module keeps earlier choices")
        << QVector<ModuleVersion>{module("A", 10), module("B", 10), module("C", 10)}
        << QVector<ModuleVersion>{s("A", 11, "a"), s("C", 11, "c")} << false << QStringList{"a"};
    // With no local modules there is nothing to match; the result is true and the server's extra
    // entries are ignored.
    QTest::newRow("no local modules") << QVector<ModuleVersion>{} << QVector<ModuleVersion>{s("A", 11, "a")} << true
                                      << QStringList{};
}

void TestModuleCatalogue::compare()
{
    QFETCH(QVector<ModuleVersion>, local);
    QFETCH(QVector<ModuleVersion>, server);
    QFETCH(bool, result);
    QFETCH(QStringList, chosen);

    // Starts empty, so chosen lists only the entries this one call appended.
    QVector<ModuleVersion> needUpgrade;
    QCOMPARE(getUpdateModuleInfo(local, server, needUpgrade), result);
    QCOMPARE(urls(needUpgrade), chosen);
}

void TestModuleCatalogue::read_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("version");
    QTest::addColumn<qint64>("releaseDate");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("size");

    QTest::newRow("complete")
        << QByteArray("<Solution id=\"M\" name=\"Module\"><Version>1.2</Version><ReleaseDate>20240131</ReleaseDate>"
                      "<State>3</State><Desc>d</Desc><Size>12</Size></Solution>")
        << "1.2" << qint64(20240131) << 3 << "Module" << 12.0;
    // A State outside the accepted values reads as 0: 7 here and -1 in the next row, while 3 above
    // is kept.
    QTest::newRow("state 7 reads 0") << QByteArray("<Solution id=\"M\"><State>7</State></Solution>") << "" << qint64(0)
                                     << 0 << "" << 0.0;
    QTest::newRow("negative state reads 0") << QByteArray("<Solution id=\"M\"><State>-1</State></Solution>") << ""
                                            << qint64(0) << 0 << "" << 0.0;
    // A non-integer Size reads as 0 rather than being rounded.
    QTest::newRow("size 1.5 reads 0") << QByteArray("<Solution id=\"M\"><Size>1.5</Size></Solution>") << ""
                                      << qint64(0) << 0 << "" << 0.0;
    // -9000000000 lies outside the 32-bit range, so this row shows the release date is read as a
    // 64-bit value.
    QTest::newRow("64-bit release date") << QByteArray("<Solution id=\"M\"><ReleaseDate>-9000000000</ReleaseDate></Solution>")
                                         << "" << qint64(-9000000000LL) << 0 << "" << 0.0;
    QTest::newRow("not numbers") << QByteArray("<Solution id=\"M\"><ReleaseDate>soon</ReleaseDate><State>x</State></Solution>")
                                 << "" << qint64(0) << 0 << "" << 0.0;
}

void TestModuleCatalogue::read()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, version);
    QFETCH(qint64, releaseDate);
    QFETCH(int, state);
    QFETCH(QString, name);
    QFETCH(double, size);

    const QString path = write(QStringLiteral("read.xml"), "<Root><SolutionS>" + element + "</SolutionS></Root>");
    // The stale entry disappears and exactly one module remains, so reading replaces the vector's
    // contents instead of appending.
    QVector<ModuleVersion> modules{module("stale", 1)};
    QVERIFY(readModuleVersions(path, modules));
    QCOMPARE(modules.size(), 1);
    const ModuleVersion& m = modules.first();
    QCOMPARE(m.strID, QStringLiteral("M"));
    QCOMPARE(m.strVersion, version);
    QCOMPARE(m.releaseDate, releaseDate);
    QCOMPARE(m.state, state);
    QCOMPARE(m.strUrl, name);
    QCOMPARE(m.size, size);
}

void TestModuleCatalogue::readFailures_data()
{
    QTest::addColumn<QByteArray>("content");  // null: no file
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("ids");  // what modules holds afterwards

    // When the file is missing, the vector still holds only "untouched", so nothing is cleared
    // before loading succeeds.
    QTest::newRow("missing file") << QByteArray() << false << QStringList{"load file  {file}  failed!"}
                                  << QStringList{"untouched"};
    QTest::newRow("no SolutionS") << QByteArray("<Root/>") << false << QStringList{"get node SolutionS from file failed"}
                                  << QStringList{"untouched"};
    // An empty SolutionS returns true and leaves the vector empty.
    QTest::newRow("empty SolutionS") << QByteArray("<Root><SolutionS/></Root>") << true << QStringList{} << QStringList{};
    // A is kept, the Solution without an id stops the read, and C is never added.
    QTest::newRow("module without id keeps those read")
        << QByteArray("<Root><SolutionS><Solution id=\"A\"/><Solution name=\"x\"/><Solution id=\"C\"/></SolutionS></Root>")
        << false << QStringList{"get Modul eVersion from file failed"} << QStringList{"A"};
}

void TestModuleCatalogue::readFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, result);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, ids);

    QString path = m_dir.filePath(QStringLiteral("failing.xml"));
    // Removes any file left by an earlier row, so a null content row really has no file.
    QFile::remove(path);
    if (!content.isNull())
        path = write(QStringLiteral("failing.xml"), content);
    // The logged message quotes the path, so the placeholder becomes the path wrapped in double
    // quotes.
    messages.replaceInStrings(QStringLiteral("{file}"), QLatin1Char('"') + path + QLatin1Char('"'));

    QVector<ModuleVersion> modules{module("untouched", 1)};
    LogCapture log;
    QCOMPARE(readModuleVersions(path, modules), result);
    QCOMPARE(log.messages(), messages);
    QStringList read;
    for (const ModuleVersion& m : modules)
        read << m.strID;
    QCOMPARE(read, ids);
}

void TestModuleCatalogue::updateWritesOnlyItsFields()
{
    const QString source = write(QStringLiteral("source.xml"),
                                 "<Root><SolutionS><Solution id=\"A\" name=\"Alpha\"><Version>1</Version>"
                                 "<ReleaseDate>10</ReleaseDate><State>2</State><Desc>keep</Desc><Size>7</Size>"
                                 "</Solution></SolutionS></Root>");
    const QString target = m_dir.filePath(QStringLiteral("target.xml"));
    // The url, description and size set here are not written. The read-back keeps Alpha, keep and
    // 7, while version, release date and state change.
    ModuleVersion changed = module("A", 20, 1, QStringLiteral("ignored"));
    changed.strVersion = QStringLiteral("2");
    changed.strDesc = QStringLiteral("ignored");
    changed.size = 99;
    QVERIFY(updateModuleVersions(source, target, {changed}));

    QVector<ModuleVersion> modules;
    QVERIFY(readModuleVersions(target, modules));
    QCOMPARE(modules.size(), 1);
    QCOMPARE(modules[0].strVersion, QStringLiteral("2"));
    QCOMPARE(modules[0].releaseDate, qint64(20));
    QCOMPARE(modules[0].state, 1);
    QCOMPARE(modules[0].strUrl, QStringLiteral("Alpha"));
    QCOMPARE(modules[0].strDesc, QStringLiteral("keep"));
    QCOMPARE(modules[0].size, 7.0);
}

void TestModuleCatalogue::updateAppendsNewSolution()
{
    const QString path = write(QStringLiteral("append.xml"), "<Root><SolutionS><Solution id=\"A\"><Version>1</Version>"
                                                             "<ReleaseDate>1</ReleaseDate><State>1</State></Solution>"
                                                             "</SolutionS></Root>");
    // Source and target are the same path, so the catalogue is updated in place; the url given
    // here must not appear.
    ModuleVersion added = module("B", 5, 3, QStringLiteral("not written"));
    added.strVersion = QStringLiteral("0.1");
    QVERIFY(updateModuleVersions(path, path, {added}));

    LXDomNodeResolve root;
    QVERIFY(root.LoadXML(path));
    const LXDomNodeResolve solutions = root.FindChildByNodeName(QStringLiteral("SolutionS"));
    // The new Solution is appended after A. It carries only an id attribute with no name, and
    // exactly Version, ReleaseDate and State as children, in that order.
    QCOMPARE(solutions.GetChildNodeCount(), 2);
    const LXDomNodeResolve appended = solutions.GetChild(1);
    QCOMPARE(appended.GetNodeName(), QStringLiteral("Solution"));
    QCOMPARE(appended.GetAttribute(QStringLiteral("id"), QString()), QStringLiteral("B"));
    QCOMPARE(appended.GetAttribute(QStringLiteral("name"), QStringLiteral("absent")), QStringLiteral("absent"));
    QCOMPARE(appended.GetChildNodeCount(), 3);
    QCOMPARE(appended.GetChild(0).GetNodeName(), QStringLiteral("Version"));
    QCOMPARE(appended.GetChild(0).GetNodeValue(), QStringLiteral("0.1"));
    QCOMPARE(appended.GetChild(1).GetNodeName(), QStringLiteral("ReleaseDate"));
    QCOMPARE(appended.GetChild(1).GetNodeValue(), QStringLiteral("5"));
    QCOMPARE(appended.GetChild(2).GetNodeName(), QStringLiteral("State"));
    QCOMPARE(appended.GetChild(2).GetNodeValue(), QStringLiteral("3"));
}

void TestModuleCatalogue::updateFailureSavesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("messages");

    // Each message row lists the missing child first and then the Solution id that could not be
    // updated; without SolutionS only the lookup failure is logged.
    QTest::newRow("no State") << QByteArray("<Root><SolutionS><Solution id=\"A\"><Version>1</Version>"
                                            "<ReleaseDate>1</ReleaseDate></Solution></SolutionS></Root>")
                              << QStringList{"get ChildNode State faield", "update ModuleVersion To Solution  \"A\""};
    QTest::newRow("no Version") << QByteArray("<Root><SolutionS><Solution id=\"A\"><ReleaseDate>1</ReleaseDate>"
                                              "</Solution></SolutionS></Root>")
                                << QStringList{"get ChildNode Version faield", "update ModuleVersion To Solution  \"A\""};
    QTest::newRow("no SolutionS") << QByteArray("<Root/>") << QStringList{"get node SolutionS from file failed"};
}

void TestModuleCatalogue::updateFailureSavesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, messages);

    const QString source = write(QStringLiteral("broken.xml"), content);
    const QString target = m_dir.filePath(QStringLiteral("never.xml"));
    // The new module B comes first, so a partial update would already hold it.
    LogCapture log;
    // The failing update must not create the target file.
    QVERIFY(!updateModuleVersions(source, target, {module("B", 2), module("A", 2)}));
    QCOMPARE(log.messages(), messages);
    QVERIFY(!QFile::exists(target));
    // Updating in place must also fail and leave the source bytes exactly as written.
    QVERIFY(!updateModuleVersions(source, source, {module("B", 2), module("A", 2)}));
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

// The application directory the build lays out names the modules it ships, so the
// upgrade check has something to compare with the server's offer.
void TestModuleCatalogue::buildShipsItsModules()
{
    QVector<ModuleVersion> modules;
    QVERIFY(kovara::upgrade::readModuleVersions(
        kovara::upgrade::solutionVersionFile(kovara::test::TempAppDir::builtAppDir()), modules));
    QStringList ids;
    for (const ModuleVersion& module : modules) {
        ids << module.strID;
        // Every shipped module needs a release date of at least 20260101, state 1 and a non-empty
        // version.
        QVERIFY(module.releaseDate >= 20260101);
        QCOMPARE(module.state, 1);
        QVERIFY(!module.strVersion.isEmpty());
    }
    // The order of ids follows the order of the Solution entries in the built catalogue.
    QCOMPARE(ids, (QStringList{"KovaraAC", "Davrune", "Tamsic", "Upgrade"}));
}

QTEST_GUILESS_MAIN(TestModuleCatalogue)
#include "tst_ModuleCatalogue.moc"
