// Schemes as JSON by the store's rules: records round-trip, exports are stable,
// and files that would be read wrongly are refused with the place of the fault.
#include "schemes/model/SchemeJson.h"
#include "schemes/store/StoredForm.h"
#include "tests/support/RawDatabase.h"
#include "tests/support/SchemeSamples.h"

#include <QJsonDocument>
#include <QtTest>

using namespace kovara::test;

// Declaring AlarmInfo as a meta-type lets whole records be QTest data columns.
Q_DECLARE_METATYPE(AlarmInfo)

class TestSchemeJson : public QObject
{
    Q_OBJECT

private slots:
    void recordsRoundTrip_data();
    void recordsRoundTrip();
    void exportIsStableAndReadsBack();
    void refusedFiles_data();
    void refusedFiles();
    void keysLeftOutTakeTheDefaults();
};

// One row per sample record, each first passed through StoredForm::Of so it holds only what the
// store keeps.
void TestSchemeJson::recordsRoundTrip_data()
{
    QTest::addColumn<AlarmInfo>("record");
    for (const auto& sample : SampleRecords())
        QTest::newRow(qPrintable(sample.first)) << StoredForm::Of(sample.second);
}

// What a store reads back goes through JSON unchanged (the audit trail, exports).
void TestSchemeJson::recordsRoundTrip()
{
    QFETCH(AlarmInfo, record);
    // Written straight, the text is the one the JSON document model writes.
    QCOMPARE(SchemeJson::RecordText(&record),
             QJsonDocument(SchemeJson::SchemeToJson(record)).toJson(QJsonDocument::Compact));
    // A door id with a quote, a backslash, control characters and non-ASCII text checks that
    // RecordText escapes the same way QJsonDocument does.
    AlarmInfo oddNames = record;
    oddNames.doorLinks.append({QStringLiteral("q\"b\\s\n\t\x01\u00e9\u4e2d"), true});
    QCOMPARE(SchemeJson::RecordText(&oddNames),
             QJsonDocument(SchemeJson::SchemeToJson(oddNames)).toJson(QJsonDocument::Compact));
    // ParseRecordText returns a record that tests false on failure and can be dereferenced on
    // success; both sides are compared in stored form, and FirstDifference names the first
    // mismatch.
    const SchemeRecord back = SchemeJson::ParseRecordText(SchemeJson::RecordText(&record));
    QVERIFY(back);
    QVERIFY2(StoredForm::Of(*back) == record, qPrintable(FirstDifference(StoredForm::Of(*back), record)));
    // A null record gives empty text, and empty text parses to no record.
    QVERIFY(SchemeJson::RecordText(nullptr).isEmpty());
    QVERIFY(!SchemeJson::ParseRecordText(QByteArray()));
}

// Exporting the same map twice must give the same bytes, with a fixed first line, one scheme per
// line and a closing line: demo.size() + 2 newlines in all.
void TestSchemeJson::exportIsStableAndReadsBack()
{
    const AlarmSchemeMap demo = DemoSchemes();
    const QByteArray text = SchemeJson::ExportText(demo);
    QCOMPARE(SchemeJson::ExportText(demo), text);
    QVERIFY(text.startsWith("{\"format\": \"kovara-schemes\", \"version\": 1, \"schemes\": [\n"));
    QCOMPARE(text.count('\n'), demo.size() + 2);  // one scheme a line
    AlarmSchemeMap read;
    QString error;
    QVERIFY2(SchemeJson::ParseExport(text, read, &error), qPrintable(error));
    // Reading the export back gives the same keys in the same order and records equal in stored
    // form.
    QCOMPARE(read.keys(), demo.keys());
    for (auto it = demo.cbegin(); it != demo.cend(); ++it)
        QVERIFY(StoredForm::Of(read.value(it.key())) == StoredForm::Of(it.value()));
}

// Each row is a whole file that ParseExport must refuse, paired with a fragment its error must
// contain; the fragments show errors naming their path, such as schemes[0].scheme.
void TestSchemeJson::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");

    const QByteArray head = "{\"format\": \"kovara-schemes\", \"version\": 1, \"schemes\": [";
    // Wraps one scheme object in a file with a single entry for source 1$1$0$2 and type 10.
    const auto one = [&head](const QByteArray& scheme) {
        return head + "{\"source\": \"1$1$0$2\", \"type\": 10, \"scheme\": " + scheme + "}]}";
    };
    QTest::newRow("not JSON") << QByteArray("{\"format\": ") << "not JSON";
    QTest::newRow("another format") << QByteArray("{\"format\": \"x\", \"version\": 1, \"schemes\": []}") << "format";
    QTest::newRow("a later version") << QByteArray("{\"format\": \"kovara-schemes\", \"version\": 2, \"schemes\": []}")
                                     << "version 2 is not known";
    QTest::newRow("a misspelt flag") << one("{\"armd\": true}") << "schemes[0].scheme: unknown key \"armd\"";
    QTest::newRow("a flag as a number") << one("{\"armed\": 1}") << "schemes[0].scheme: armed: not true or false";
    QTest::newRow("six days") << one("{\"week\": [[],[],[],[],[],[]]}") << "6 days instead of 7";
    QTest::newRow("a period ending before it begins")
        << one("{\"week\": [[[500,100]],[],[],[],[],[],[]]}") << "week[0][0]: ends before it begins";
    QTest::newRow("a fraction of a second")
        << one("{\"week\": [[[0.5,100]],[],[],[],[],[],[]]}") << "not a whole number";
    // 4294967296 is 2^32, one past the 32-bit unsigned range.
    QTest::newRow("a duration beyond 32 bits")
        << one("{\"outputs\": [{\"id\": \"1$3$0$0\", \"time\": 4294967296}]}") << "out of range";
    // 64 copies plus one more window make 65.
    QTest::newRow("65 windows")
        << one("{\"video\": {\"windows\": [" + QByteArray("[true,0,0,0,1,1],").repeated(64) + "[true,0,0,0,1,1]]}}")
        << "more than 64 windows";
    QTest::newRow("a window of five values") << one("{\"video\": {\"windows\": [[true,0,0,1,1]]}}")
                                            << "video.windows[0]: not [enabled";
    QTest::newRow("a key listed twice")
        << head + "{\"source\": \"1$1$0$2\", \"type\": 10, \"scheme\": {}},"
                  "{\"source\": \"1$1$0$2\", \"type\": 10, \"scheme\": {}}]}"
        << "listed twice";
    QTest::newRow("no source") << head + "{\"type\": 10, \"scheme\": {}}]}" << "source: not an event source id";
}

// The map starts with a stale entry; a refused file must leave it empty, so a caller never keeps
// old or half-read schemes.
void TestSchemeJson::refusedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);
    AlarmSchemeMap map{{AlarmSchemeKey(QStringLiteral("stale"), 1), AlarmInfo()}};
    QString error;
    QVERIFY(!SchemeJson::ParseExport(text, map, &error));
    QVERIFY2(error.contains(problem), qPrintable(error));
    QVERIFY(map.isEmpty());
}

// A scheme object that gives only "armed" leaves every other field at its AlarmInfo default.
void TestSchemeJson::keysLeftOutTakeTheDefaults()
{
    AlarmInfo info;
    QVERIFY(SchemeJson::StoredSchemeFromJson(QJsonDocument::fromJson("{\"armed\": true}").object(), info));
    AlarmInfo expected;
    expected.bOpen = true;
    QVERIFY(info == expected);
}

QTEST_GUILESS_MAIN(TestSchemeJson)
#include "tst_SchemeJson.moc"
