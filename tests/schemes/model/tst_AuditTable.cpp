// The audit trail's rows and their CSV.
#include "schemes/model/AuditTable.h"

#include <QtTest>

// Tests how single CSV fields are escaped, and one audit entry turned into a row and then into CSV
// text.
class TestAuditTable : public QObject
{
    Q_OBJECT

private slots:
    void csvFields_data();
    void csvFields();
    void rowsAndCsv();
};

// Fields holding a comma, quote or line break are wrapped in quotes, with inner quotes doubled.
// Text starting with '=', '+' or '@' gets a leading apostrophe, and non-ASCII text passes through
// unchanged.
void TestAuditTable::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("plain") << "viewer" << "viewer";
    QTest::newRow("a comma") << "Lobby, east" << "\"Lobby, east\"";
    QTest::newRow("a quote") << "the \"main\" door" << "\"the \"\"main\"\" door\"";
    QTest::newRow("a line break") << "a\nb" << "\"a\nb\"";
    // The apostrophe goes on first; the field is then quoted because it contains quotes.
    QTest::newRow("a formula") << "=HYPERLINK(\"x\")" << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("a leading plus") << "+1" << "'+1";
    QTest::newRow("a leading at") << "@cmd" << "'@cmd";
    QTest::newRow("Chinese") << QStringLiteral("附楼控制器") << QStringLiteral("附楼控制器");
}

void TestAuditTable::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(AuditTable::CsvField(text), field);
}

// Going from an empty record to one with bOpen set must read as "armed". The namers supply the
// operator-facing source and event names used in place of the raw key.
void TestAuditTable::rowsAndCsv()
{
    SchemeAuditEntry entry;
    entry.changedAt = QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC);
    entry.author = SchemeAuthor{QStringLiteral("viewer"), QStringLiteral("GUARD-2")};
    entry.origin = QStringLiteral("page");
    entry.key = AlarmSchemeKey(QStringLiteral("11$1$0$1101"), 10);
    entry.revision = 7;
    auto after = std::make_shared<AlarmInfo>();
    after->bOpen = true;
    entry.before = std::make_shared<AlarmInfo>();
    entry.after = after;
    AuditTable::Namers names;
    names.source = [](const QString&) { return QStringLiteral("Lobby \u203a Main Entrance"); };
    names.event = [](int32_t) { return QStringLiteral("Door Forced Open"); };
    const QVector<AuditTable::Row> rows = AuditTable::RowsOf({entry}, names);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().change, QStringLiteral("armed"));
    QCOMPARE(rows.first().sourceName, QStringLiteral("Lobby \u203a Main Entrance"));

    const QByteArray csv = AuditTable::CsvText(rows);
    // The text starts with the UTF-8 byte-order mark, three bytes that mid(3) strips before the
    // lines are split on CRLF.
    QVERIFY(csv.startsWith("\xEF\xBB\xBFTime (UTC),Operator,Workstation,"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header line and one data line; SkipEmptyParts drops the empty piece after the final
    // CRLF.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("2026-03-02T08:00:00Z,viewer,GUARD-2,Lobby \u203a Main Entrance,"
                                                   "Door Forced Open,armed,")),
             qPrintable(lines.at(1)));
    // The row ends with the raw key source, the event type, the origin and the revision.
    QVERIFY(lines.at(1).endsWith(QStringLiteral(",11$1$0$1101,10,page,7")));
}

QTEST_GUILESS_MAIN(TestAuditTable)
#include "tst_AuditTable.moc"
