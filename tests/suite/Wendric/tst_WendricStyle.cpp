/*
 * Tests WendricMdl::CommonFun::SetStyleSheet, which the rows expect to load a module's .qss from
 * Skin/theme1 or a named sub folder and append extra style text to it. initTestCase writes three
 * sheets into a temporary directory and makes that the working directory, so the relative Skin
 * path resolves there; cleanupTestCase restores the previous one. Rows naming a missing or empty
 * module, or leaving the skin through "..", must return false and leave the widget's sheet empty.
 * A last test checks that LXImpPushButton sets its bImportant property and that a null widget is
 * refused.
 */
#include <Wendric/CommonFun.h>
#include <Wendric/LXImpPushButton.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// The skin is read relative to the working directory, as the host runs it.
class TestWendricStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void setStyleSheet_data();
    void setStyleSheet();
    void importantButtonIsMarked();

private:
    // Holds the skin tree for the whole test case and is removed with the test object, after
    // cleanupTestCase has switched away from it.
    QTemporaryDir m_dir;
    QString m_previousDir;
};

void TestWendricStyle::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Skin/theme1/sub")));
    QFile sheet(m_dir.filePath(QStringLiteral("Skin/theme1/Tamsic.qss")));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    sheet.write("QWidget#page { color: red; }");
    sheet.close();
    QFile subSheet(m_dir.filePath(QStringLiteral("Skin/theme1/sub/Tamsic.qss")));
    QVERIFY(subSheet.open(QIODevice::WriteOnly));
    subSheet.write("QWidget#sub { color: blue; }");
    subSheet.close();
    // Skin/Outside.qss lies outside theme1; the two "leaving the skin" rows expect an empty sheet,
    // showing it is not picked up through "..".
    QFile outside(m_dir.filePath(QStringLiteral("Skin/Outside.qss")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("QWidget { color: green; }");
    outside.close();
    m_previousDir = QDir::currentPath();
    // Comes last: a failed QVERIFY above returns early, so the working directory only changes once
    // the skin is complete.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestWendricStyle::cleanupTestCase()
{
    QDir::setCurrent(m_previousDir);
}

void TestWendricStyle::setStyleSheet_data()
{
    QTest::addColumn<QString>("subDir");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("module");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("module sheet") << "" << "" << "Tamsic" << true << "QWidget#page { color: red; }";
    QTest::newRow("extra style appended")
        << "" << "QLabel { margin: 2px; }" << "Tamsic" << true
        << "QWidget#page { color: red; }\nQLabel { margin: 2px; }";
    QTest::newRow("sub folder") << "sub" << "" << "Tamsic" << true << "QWidget#sub { color: blue; }";
    QTest::newRow("missing module") << "" << "" << "Nothing" << false << "";
    QTest::newRow("empty module") << "" << "" << "" << false << "";
    QTest::newRow("module leaving the skin") << "" << "" << "../Outside" << false << "";
    QTest::newRow("folder leaving the skin") << ".." << "" << "Outside" << false << "";
}

void TestWendricStyle::setStyleSheet()
{
    QFETCH(QString, subDir);
    QFETCH(QString, extra);
    QFETCH(QString, module);
    QFETCH(bool, applied);
    QFETCH(QString, sheet);

    QWidget widget;
    // Starts from an empty sheet so that a refused call is seen as leaving it empty.
    widget.setStyleSheet(QString());
    QCOMPARE(WendricMdl::CommonFun::SetStyleSheet(&widget, subDir, extra, module), applied);
    QCOMPARE(widget.styleSheet(), sheet);
}

void TestWendricStyle::importantButtonIsMarked()
{
    LXImpPushButton button(QStringLiteral("Save"));
    QCOMPARE(button.property("bImportant").toBool(), true);
    // A null widget makes the call return false even for a module that exists.
    QVERIFY(!WendricMdl::CommonFun::SetStyleSheet(nullptr, QString(), QString(),
                                                  QStringLiteral("Tamsic")));
}

QTEST_MAIN(TestWendricStyle)
#include "tst_WendricStyle.moc"
