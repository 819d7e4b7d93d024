// The exported-class contract: a main-form plugin loaded by the real KovaraAC, in
// a temporary application directory, uses CTorvianHttp through the public header
// alone (it links nothing of the host) and reports the result as its exit action.
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempAppDir.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using kovara::test::HttpTestServer;
using kovara::test::TempAppDir;

class TestTorvianHttpContract : public QObject
{
    Q_OBJECT

private slots:
    void pluginUsesTheHostsClass();
    void pluginLinksNothingOfTheHost();
};

void TestTorvianHttpContract::pluginUsesTheHostsClass()
{
    HttpTestServer server;
    QVERIFY(server.start());
    server.addResource("doc", std::string("contract content"));
    QTemporaryDir work;
    QVERIFY(work.isValid());

    TempAppDir app;
    QVERIFY(app.isValid());
    QVERIFY(app.installHost());
    QVERIFY(app.installShellPlugin(QStringLiteral(KOVARA_CONTRACT_PLUGIN)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVARA_CONTRACT_URL"), QString::fromStdString(server.url("")));
    env.insert(QStringLiteral("KOVARA_CONTRACT_FILE"), work.filePath(QStringLiteral("doc.bin")));
    QByteArray output;
    const int exitAction = app.runHost(env, 120000, &output);
    QVERIFY2(exitAction == 40, output.constData());

    const auto puts = server.requestsTo("/echo");
    QCOMPARE(puts.size(), size_t(1));
    QCOMPARE(puts[0].method, std::string("PUT"));
    QCOMPARE(puts[0].header("X-Kovara-Plugin"), std::string("contract"));
}

void TestTorvianHttpContract::pluginLinksNothingOfTheHost()
{
    // The plugin leaves the class's symbols undefined; only the executable defines them.
    QFile plugin(QStringLiteral(KOVARA_CONTRACT_PLUGIN));
    QVERIFY(plugin.open(QIODevice::ReadOnly));
    const QByteArray image = plugin.readAll();
    QVERIFY(image.contains("_ZN12CTorvianHttpC1Ev"));  // referenced by name
    QVERIFY(!image.contains("CTorvianHttp:curl_easy_init Failed"));  // the class's code is not in it
}

QTEST_GUILESS_MAIN(TestTorvianHttpContract)
#include "tst_TorvianHttpContract.moc"
