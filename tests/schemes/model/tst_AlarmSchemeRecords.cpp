// Alarm scheme records: defaults, copies, keys and the event source id shapes.
#include <AlarmScheme/AlarmDefenceTime.h>
#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/EventSource.h"

#include <QMetaType>
#include <QtTest>

#include <limits>

// Qt Test runs each private slot as one test function; a slot named X_data fills a table of rows,
// and X then runs once per row, reading its columns with QFETCH.
class TestAlarmSchemeRecords : public QObject
{
    Q_OBJECT

private slots:
    void defaultRecord();
    void newAlarmOutLink();
    void copiesAreDeep_data();
    void copiesAreDeep();
    void mapOrderAndDefaultLookup();
    void toSchemeKey_data();
    void toSchemeKey();
    void sourceIdShapes_data();
    void sourceIdShapes();
    void parseSourceId_data();
    void parseSourceId();
    void deviceOfSource_data();
    void deviceOfSource();
    void alarmOutChannel_data();
    void alarmOutChannel();
    void dayMasks_data();
    void dayMasks();
    void defenceTimeMetaType();
};

// Checks what a default-built AlarmInfo holds: every flag off, no output or door links, full-day
// defence periods and an empty video layout.
void TestAlarmSchemeRecords::defaultRecord()
{
    const AlarmInfo info;
    QVERIFY(!info.bOpen);
    QVERIFY(!info.bOpenSound);
    QVERIFY(!info.bEmapTwinkle);
    QVERIFY(!info.bSendEmail);
    QVERIFY(info.alarmOutLinks.isEmpty());
    QVERIFY(info.doorLinks.isEmpty());
    // Each day defaults to the single period from second 0 to second 86399, that is 00:00:00
    // through 23:59:59, so a new record covers the whole week.
    for (const AlarmDefenceTime_t& day : info.defenceTimes)
        QCOMPARE(day, (AlarmDefenceTime_t{qMakePair(0, 86399)}));

    const AlarmVideoLink& video = info.videoLink;
    QCOMPARE(video.SplitRow, 0);
    QCOMPARE(video.SplitCloum, 0);
    QCOMPARE(video.SplitCount, 0);
    QVERIFY(video.videoLinks.isEmpty());
    // The window array keeps its fixed size of 64 even though the split row, column and count are
    // all zero.
    QCOMPARE(int(video.windows.size()), 64);
    for (const AlarmSplitWindow& window : video.windows)
        QVERIFY(window == (AlarmSplitWindow{true, 0, 0, 0, 1, 1}));

    // The three notification flags lie side by side: the notify editor takes them as a block.
    QCOMPARE(&info.bEmapTwinkle - &info.bOpenSound, 1);
    QCOMPARE(&info.bSendEmail - &info.bOpenSound, 2);
}

// A new output link has an empty id, is opened automatically and lasts 20; a new door link has an
// empty id and is not held open.
void TestAlarmSchemeRecords::newAlarmOutLink()
{
    const AlarmOutLink link;
    QVERIFY(link.strLinkAlarmID.isEmpty());
    QVERIFY(link.bAutoOpen);
    QCOMPARE(link.Time, 20);
    const AlarmDoorLink door;
    QVERIFY(door.strLinkDoorID.isEmpty());
    QVERIFY(!door.bAlwaysOpen);
}

// Each row names one part of the record that copiesAreDeep edits in the copy; the switch in
// copiesAreDeep maps the numbers 0 to 5 to those parts.
void TestAlarmSchemeRecords::copiesAreDeep_data()
{
    QTest::addColumn<int>("part");
    QTest::newRow("flags") << 0;
    QTest::newRow("alarm outputs") << 1;
    QTest::newRow("door links") << 2;
    QTest::newRow("defence day") << 3;
    QTest::newRow("split window") << 4;
    QTest::newRow("video link") << 5;
}

void TestAlarmSchemeRecords::copiesAreDeep()
{
    QFETCH(int, part);

    // The original gets one element in each list and map, so every case in the switch has an
    // element to edit in place.
    AlarmInfo original;
    AlarmOutLink out;
    out.strLinkAlarmID = QStringLiteral("9$3$0$0");
    original.alarmOutLinks.append(out);
    original.doorLinks.append(AlarmDoorLink{QStringLiteral("41"), true});
    original.videoLink.videoLinks.insert(1, AlarmVideoLinkItem{QStringLiteral("v"), 1, 2, true, false, 3});
    const AlarmInfo snapshot = original;

    // The copy is made twice: once by copy-constructing a temporary and assigning it, once by
    // plain copy assignment.
    for (bool byAssignment : {false, true}) {
        AlarmInfo copy;
        if (byAssignment)
            copy = original;
        else
            copy = AlarmInfo(original);
        // Equality before the edit shows that the following inequality comes from the edit alone.
        QVERIFY(copy == original);
        switch (part) {
        case 0: copy.bSendEmail = true; break;
        case 1: copy.alarmOutLinks.first().Time = 99; break;
        case 2: copy.doorLinks.first().strLinkDoorID = QStringLiteral("42"); break;
        case 3: copy.defenceTimes[3].append(qMakePair(1, 2)); break;
        // Index 63 is the last of the 64 windows.
        case 4: copy.videoLink.windows[63].X2 = 7; break;
        case 5: copy.videoLink.videoLinks[1].strLinkDevID = QStringLiteral("w"); break;
        }
        QVERIFY(copy != original);
        // Qt containers share their data until written; if a write through the copy failed to
        // detach, the edit would show up in the original and this check would fail.
        QVERIFY(original == snapshot);
    }
}

// AlarmSchemeMap orders its keys by source text and then by type, and operator[] inserts a default
// record on a miss.
void TestAlarmSchemeRecords::mapOrderAndDefaultLookup()
{
    AlarmSchemeMap map;
    map[AlarmSchemeKey(QStringLiteral("b"), 1)].bOpen = true;
    map[AlarmSchemeKey(QStringLiteral("a"), 6)].bOpen = true;
    map[AlarmSchemeKey(QStringLiteral("a"), 5)].bOpen = true;
    map[AlarmSchemeKey(QStringLiteral("A"), 9)].bOpen = true;
    // Sources compare case-sensitively, so "A" sorts before "a"; the two "a" keys are then ordered
    // by type, 5 before 6.
    QCOMPARE(map.keys(), (QList<AlarmSchemeKey>{{"A", 9}, {"a", 5}, {"a", 6}, {"b", 1}}));

    // Reading an absent key through operator[] leaves a default record behind.
    const AlarmSchemeKey absent(QStringLiteral("c"), 2);
    QVERIFY(map[absent] == AlarmInfo());
    QVERIFY(map.contains(absent));
    // Four keys inserted above plus the one added by the lookup make five.
    QCOMPARE(map.size(), 5);
    map.remove(absent);
    QVERIFY(!map.contains(absent));
}

// For type 22 the source must parse as four fields and collapses to "<device>$1$0$-1", whatever
// its class, marker and channel; other types keep the source text as it is, even text that is no
// id.
void TestAlarmSchemeRecords::toSchemeKey_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("keySource");

    QTest::newRow("device-scoped, door 3 of device 7") << "7$1$0$3" << 22 << true << "7$1$0$-1";
    QTest::newRow("device-scoped, door 4 of device 7") << "7$1$0$4" << 22 << true << "7$1$0$-1";
    QTest::newRow("device-scoped, device form") << "7$1$1$0" << 22 << true << "7$1$0$-1";
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this row fails if the
    // device field passes through floating point.
    QTest::newRow("device-scoped, 64-bit id") << "9007199254740993$1$0$5" << 22 << true
                                              << "9007199254740993$1$0$-1";
    QTest::newRow("door event keeps its door") << "7$1$0$3" << 10 << true << "7$1$0$3";
    QTest::newRow("external alarm keeps the input") << "7$3$1$12" << 2 << true << "7$3$1$12";
    QTest::newRow("other type, not an id") << "garbage" << 10 << true << "garbage";
    // A failed conversion for type 22 returns false, and toSchemeKey checks that the key is then
    // left unchanged.
    QTest::newRow("device-scoped, three fields") << "7$1$0" << 22 << false << "";
    QTest::newRow("device-scoped, five fields") << "7$1$0$3$9" << 22 << false << "";
    QTest::newRow("device-scoped, empty") << "" << 22 << false << "";
}

// The key starts out as a sentinel: success must replace it with (keySource, type), and failure
// must leave it as it was.
void TestAlarmSchemeRecords::toSchemeKey()
{
    QFETCH(QString, source);
    QFETCH(int, type);
    QFETCH(bool, ok);
    QFETCH(QString, keySource);

    const AlarmSchemeKey untouched(QStringLiteral("untouched"), -5);
    AlarmSchemeKey key = untouched;
    QCOMPARE(ToSchemeKey(source, type, key), ok);
    QCOMPARE(key, ok ? AlarmSchemeKey(keySource, type) : untouched);
}

// Builders and the text they give: DoorId(device, door) is device$1$0$door, DeviceScopedId is
// device$1$0$-1, DeviceId is device$1$1$0, AlarmInId puts class 3 with the flag as 1 or 0, and
// AlarmOutLinkId puts the channel first followed by $3$0$0.
void TestAlarmSchemeRecords::sourceIdShapes_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");

    QTest::newRow("door") << EventSource::DoorId(7, 300101) << "7$1$0$300101";
    QTest::newRow("device-scoped") << EventSource::DeviceScopedId(7) << "7$1$0$-1";
    QTest::newRow("device") << EventSource::DeviceId(7) << "7$1$1$0";
    QTest::newRow("alarm input of an access-control device") << EventSource::AlarmInId(7, 12, true) << "7$3$1$12";
    QTest::newRow("alarm input of another device") << EventSource::AlarmInId(7, 12, false) << "7$3$0$12";
    QTest::newRow("alarm output link") << EventSource::AlarmOutLinkId(900104) << "900104$3$0$0";
    // The int64 maximum is written in full, with no rounding or exponent form.
    QTest::newRow("large ids") << EventSource::DoorId(Q_INT64_C(9223372036854775807), 1)
                               << "9223372036854775807$1$0$1";
}

void TestAlarmSchemeRecords::sourceIdShapes()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
    // Four decimal fields, read back to the same text.
    EventSourceId id;
    QVERIFY(EventSourceId::parse(built, id));
    QCOMPARE(id.toString(), built);
}

// The columns give the four numeric fields and the two class tests that a successful parse must
// produce.
void TestAlarmSchemeRecords::parseSourceId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("deviceId");
    QTest::addColumn<int>("sourceClass");
    QTest::addColumn<int>("marker");
    QTest::addColumn<qlonglong>("channelId");
    QTest::addColumn<bool>("door");
    QTest::addColumn<bool>("alarmIn");

    const qlonglong max = std::numeric_limits<qint64>::max();
    const qlonglong min = std::numeric_limits<qint64>::min();
    QTest::newRow("door") << EventSource::DoorId(7, 300101) << true << 7LL << 1 << 0 << 300101LL << true << false;
    // The channel -1 makes this a non-door id even though class and marker match the door row.
    QTest::newRow("device-scoped") << EventSource::DeviceScopedId(7) << true << 7LL << 1 << 0 << -1LL << false << false;
    QTest::newRow("device") << EventSource::DeviceId(7) << true << 7LL << 1 << 1 << 0LL << false << false;
    QTest::newRow("alarm input, access-control device") << EventSource::AlarmInId(7, 12, true) << true << 7LL
                                                        << 3 << 1 << 12LL << false << true;
    QTest::newRow("alarm input, other device") << EventSource::AlarmInId(7, 12, false) << true << 7LL << 3 << 0
                                               << 12LL << false << true;
    // With the int64 minimum as its channel, DoorId's output is not a door either, so negative
    // channels do not count as doors here.
    QTest::newRow("64-bit extremes") << EventSource::DoorId(max, min) << true << max << 1 << 0 << min << false << false;

    // Failure rows leave their numeric columns at zero; parseSourceId returns before fetching
    // them.
    const auto bad = [](const char* name, const QString& text) {
        QTest::newRow(name) << text << false << 0LL << 0 << 0 << 0LL << false << false;
    };
    // The parser accepts only the exact text toString would write: four fields, decimal digits
    // with at most a leading minus, no leading zeros, no "-0", no blanks, and each value within
    // its type.
    bad("empty", QString());
    bad("three fields", QStringLiteral("7$1$0"));
    bad("five fields", QStringLiteral("7$1$0$3$9"));
    bad("only separators", QStringLiteral("$$$"));
    bad("empty last field", QStringLiteral("7$1$0$"));
    bad("device not a number", QStringLiteral("x$1$0$3"));
    bad("channel not a number", QStringLiteral("7$1$0$door"));
    bad("hexadecimal", QStringLiteral("0x7$1$0$3"));
    bad("plus sign", QStringLiteral("+7$1$0$3"));
    bad("leading zero", QStringLiteral("07$1$0$3"));
    bad("negative zero", QStringLiteral("7$1$0$-0"));
    bad("blank before a field", QStringLiteral("7$ 1$0$3"));
    bad("blank at the end", QStringLiteral("7$1$0$3 "));
    // 9223372036854775808 is one more than the int64 maximum.
    bad("device beyond 64 bits", QStringLiteral("9223372036854775808$1$0$3"));
    // -9223372036854775809 is one less than the int64 minimum.
    bad("channel beyond 64 bits", QStringLiteral("7$1$0$-9223372036854775809"));
    // 4294967297 is 2^32 + 1; cut to 32 bits it would read as 1, so it has to be refused rather
    // than truncated.
    bad("class beyond 32 bits", QStringLiteral("7$4294967297$0$3"));
    // 2147483648 is one more than the int32 maximum.
    bad("marker beyond 32 bits", QStringLiteral("7$1$2147483648$3"));
}

// A failed parse must not write any part of the output; a successful one must give back the same
// text through toString.
void TestAlarmSchemeRecords::parseSourceId()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);

    const EventSourceId untouched{-5, -5, -5, -5};
    EventSourceId id = untouched;
    QCOMPARE(EventSourceId::parse(text, id), ok);
    if (!ok) {
        QVERIFY(id == untouched);
        return;
    }
    QFETCH(qlonglong, deviceId);
    QFETCH(int, sourceClass);
    QFETCH(int, marker);
    QFETCH(qlonglong, channelId);
    QCOMPARE(qlonglong(id.deviceId), deviceId);
    QCOMPARE(id.sourceClass, sourceClass);
    QCOMPARE(id.marker, marker);
    QCOMPARE(qlonglong(id.channelId), channelId);
    QCOMPARE(id.toString(), text);
    QFETCH(bool, door);
    QFETCH(bool, alarmIn);
    QCOMPARE(id.isDoor(), door);
    QCOMPARE(id.isAlarmIn(), alarmIn);
}

// DeviceOf reads only the device field and is looser than parse: a non-numeric first field yields
// 0 and still succeeds, and an empty last field is allowed.
void TestAlarmSchemeRecords::deviceOfSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qlonglong>("device");

    QTest::newRow("door") << "1001$1$0$100101" << true << 1001LL;
    QTest::newRow("first field not a number") << "x$1$0$1" << true << 0LL;
    // With one or two fields DeviceOf returns false and leaves the output at its starting -1.
    QTest::newRow("two fields") << "1001$1" << false << -1LL;
    QTest::newRow("no separator") << "1001" << false << -1LL;
    QTest::newRow("empty last field still counts") << "1001$1$0$" << true << 1001LL;
}

void TestAlarmSchemeRecords::deviceOfSource()
{
    QFETCH(QString, source);
    QFETCH(bool, ok);
    QFETCH(qlonglong, device);
    // Starting at -1 lets the failure rows expect -1, which shows the output was left alone.
    int64_t id = -1;
    QCOMPARE(EventSource::DeviceOf(source, id), ok);
    QCOMPARE(qlonglong(id), device);
}

// AlarmOutChannelOf returns the first field only for a four-field id whose second field is 3 and
// whose first field is a number; every other case returns -1.
void TestAlarmSchemeRecords::alarmOutChannel_data()
{
    QTest::addColumn<QString>("linkId");
    QTest::addColumn<qlonglong>("channel");

    QTest::newRow("as written") << EventSource::AlarmOutLinkId(1205) << 1205LL;
    QTest::newRow("large channel id") << "9007199254740993$3$0$0" << 9007199254740993LL;
    QTest::newRow("node kind of a device") << "1205$2$0$0" << -1LL;
    // Unlike DeviceOf, a non-numeric field here gives -1 rather than 0.
    QTest::newRow("node kind not a number") << "1205$x$0$0" << -1LL;
    QTest::newRow("channel not a number") << "door$3$0$0" << -1LL;
    QTest::newRow("empty channel field") << "$3$0$0" << -1LL;
    QTest::newRow("three fields") << "1205$3$0" << -1LL;
    QTest::newRow("five fields") << "1205$3$0$0$0" << -1LL;
    QTest::newRow("empty") << "" << -1LL;
}

void TestAlarmSchemeRecords::alarmOutChannel()
{
    QFETCH(QString, linkId);
    QFETCH(qlonglong, channel);
    QCOMPARE(qlonglong(EventSource::AlarmOutChannelOf(linkId)), channel);
}

// Day n maps to bit 1 << n, Sunday 0 (bit 1) through Saturday 6 (bit 64); the "every day" row
// forces AllDaysMask to be 127.
void TestAlarmSchemeRecords::dayMasks_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QList<int>>("days");

    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("sunday") << 1 << QList<int>{0};
    QTest::newRow("saturday") << 64 << QList<int>{6};
    QTest::newRow("weekdays") << (2 | 4 | 8 | 16 | 32) << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("every day") << AlarmDefenceTime::AllDaysMask << QList<int>{0, 1, 2, 3, 4, 5, 6};
    // 129 & 127 is 1, so only Sunday remains and the rebuilt mask is 1.
    QTest::newRow("bits above saturday ignored") << (128 | 1) << QList<int>{0};
}

// The days are rebuilt bit by bit and compared with the mask limited to the seven day bits. Days
// outside 0..6 must give no bit, and day 7 must never read as set, even where the mask carries bit
// 128.
void TestAlarmSchemeRecords::dayMasks()
{
    QFETCH(int, mask);
    QFETCH(QList<int>, days);

    QCOMPARE(AlarmDefenceTime::DaysOfMask(mask), days);
    int rebuilt = 0;
    for (int day : days)
        rebuilt |= AlarmDefenceTime::DayMaskBit(day);
    QCOMPARE(rebuilt, mask & AlarmDefenceTime::AllDaysMask);
    QCOMPARE(AlarmDefenceTime::DayMaskBit(7), 0);
    QCOMPARE(AlarmDefenceTime::DayMaskBit(-1), 0);
    QVERIFY(!AlarmDefenceTime::IsDayInMask(mask, 7));
}

// The name lookup runs before this function calls qMetaTypeId, so it passes only if the type was
// already registered under that name.
void TestAlarmSchemeRecords::defenceTimeMetaType()
{
    const int id = QMetaType::type("AlarmDefenceTime_t");
    QVERIFY(id != QMetaType::UnknownType);
    QCOMPARE(id, qMetaTypeId<AlarmDefenceTime_t>());
    // The registration call must return the id that is already in use, not a second one.
    QCOMPARE(AlarmDefenceTime::RegisterAlarmDefenceTimeMetaType(), id);

    const AlarmDefenceTime_t day{qMakePair(0, 900), qMakePair(1800, 86399)};
    // Wrapping the list in a QVariant and taking it back must keep the type id and the periods.
    const QVariant carried = QVariant::fromValue(day);
    QCOMPARE(carried.userType(), id);
    QCOMPARE(carried.value<AlarmDefenceTime_t>(), day);
}

// Builds main() around a QCoreApplication; the .moc include carries the meta-object code for the
// Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAlarmSchemeRecords)
#include "tst_AlarmSchemeRecords.moc"
