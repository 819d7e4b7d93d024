// What a change did to a scheme, in words: worked examples.
#include "schemes/model/SchemeDiff.h"

#include <QtTest>

#include <functional>

// Registering std::function with the meta-type system lets a lambda travel as a QTest data column.
Q_DECLARE_METATYPE(std::function<void(AlarmInfo&)>)

namespace {

using Edit = std::function<void(AlarmInfo&)>;

// Builds an output link with a given id, duration and auto-open flag.
AlarmOutLink Output(const QString& id, int seconds, bool bAuto = true)
{
    AlarmOutLink link;
    link.strLinkAlarmID = id;
    link.Time = seconds;
    link.bAutoOpen = bAuto;
    return link;
}

// Office hours on weekdays, the rest of the week not armed.
AlarmInfo Office()
{
    AlarmInfo info;
    // Monday to Friday (indices 1..5) get 28800 to 64800 seconds, 08:00 to 18:00; Sunday and
    // Saturday get no periods.
    for (int day = 0; day < 7; ++day)
        info.defenceTimes[size_t(day)] = (day >= 1 && day <= 5) ? AlarmDefenceTime_t{{28800, 64800}} : AlarmDefenceTime_t{};
    return info;
}

}  // namespace

// Each case edits a copy of a known record and checks the wording that SchemeDiff::ChangeText
// gives for the difference.
class TestSchemeDiff : public QObject
{
    Q_OBJECT

private slots:
    void changes_data();
    void changes();
    void addedAndRemovedSchemes();
    void outputsByTheirNames();
};

void TestSchemeDiff::changes_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << Edit([](AlarmInfo&) {}) << "no change";
    QTest::newRow("armed, and a period on one day")
        << Edit([](AlarmInfo& info) {
               info.bOpen = true;
               // Index 1 is Monday; 72000 and 79200 seconds are 20:00 and 22:00.
               info.defenceTimes[1] << qMakePair(72000, 79200);
           })
        << QStringLiteral("armed; Monday 20:00\u201322:00 added");
    // When the same change hits several days they are grouped, here as "Mon–Fri", and a replaced
    // period reads "new instead of old".
    QTest::newRow("the same change on weekdays")
        << Edit([](AlarmInfo& info) {
               for (int day = 1; day <= 5; ++day)
                   info.defenceTimes[size_t(day)] = {qMakePair(25200, 64800)};
           })
        << QStringLiteral("Mon\u2013Fri 07:00\u201318:00 instead of 08:00\u201318:00");
    QTest::newRow("a weekend armed all day")
        << Edit([](AlarmInfo& info) {
               info.defenceTimes[0] = {qMakePair(0, 86399)};
               info.defenceTimes[6] = {qMakePair(0, 86399)};
           })
        << QStringLiteral("Sat, Sun 00:00\u201324:00 added");
    QTest::newRow("a day emptied")
        << Edit([](AlarmInfo& info) { info.defenceTimes[3].clear(); })
        << QStringLiteral("Wednesday 08:00\u201318:00 removed");
    QTest::newRow("outputs, sound and mail")
        << Edit([](AlarmInfo& info) {
               info.alarmOutLinks << Output(QStringLiteral("7$3$0$0"), 30);
               info.bOpenSound = true;
               info.bSendEmail = true;
           })
        << QStringLiteral("alarm output 7$3$0$0 added; sound on; mail on");
    // Door links and the video layout are reported only as "changed", with no detail.
    QTest::newRow("parts the page does not edit")
        << Edit([](AlarmInfo& info) {
               info.doorLinks << AlarmDoorLink{QStringLiteral("5"), true};
               info.videoLink.SplitRow = 1;
               info.videoLink.SplitCloum = 1;
               info.videoLink.SplitCount = 1;
           })
        << QStringLiteral("door links changed; video wall linkage changed");
    // The split count is zero, so window 40 lies outside the layout and the diff ignores it.
    QTest::newRow("windows outside the layout are no part of a scheme")
        << Edit([](AlarmInfo& info) { info.videoLink.windows[40].X1 = 9; }) << "no change";
}

void TestSchemeDiff::changes()
{
    QFETCH(Edit, edit);
    QFETCH(QString, text);
    const AlarmInfo before = Office();
    AlarmInfo after = before;
    edit(after);
    QCOMPARE(SchemeDiff::ChangeText(&before, &after), text);
}

// A null before yields "added: " and a full description of the new record; a null after yields
// "removed (was: ...)".
void TestSchemeDiff::addedAndRemovedSchemes()
{
    AlarmInfo armed = Office();
    armed.bOpen = true;
    QCOMPARE(SchemeDiff::ChangeText(nullptr, &armed),
             QStringLiteral("added: armed; Mon\u2013Fri 08:00\u201318:00; Sat, Sun not armed; no alarm outputs; "
                            "no sound or mail"));
    QVERIFY(SchemeDiff::ChangeText(&armed, nullptr).startsWith(QStringLiteral("removed (was: armed;")));
}

// Outputs are matched by id: one missing from after reads as removed, and a kept one lists its new
// duration and "opened by hand" when auto-open is off. The namer turns ids into names.
void TestSchemeDiff::outputsByTheirNames()
{
    AlarmInfo before;
    before.alarmOutLinks = {Output(QStringLiteral("1$3$0$0"), 20), Output(QStringLiteral("2$3$0$0"), 20)};
    AlarmInfo after;
    after.alarmOutLinks = {Output(QStringLiteral("2$3$0$0"), 45, false)};
    const auto names = [](const QString& id) {
        return id.startsWith(QLatin1Char('1')) ? QStringLiteral("Lobby Siren") : QStringLiteral("Strobe");
    };
    QCOMPARE(SchemeDiff::ChangeText(&before, &after, names),
             QStringLiteral("alarm output Lobby Siren removed; alarm output Strobe: 45 s, opened by hand"));
    AlarmInfo reordered;
    reordered.alarmOutLinks = {before.alarmOutLinks[1], before.alarmOutLinks[0]};
    // The same outputs in another order give only "alarm outputs reordered"; no namer is passed
    // here.
    QCOMPARE(SchemeDiff::ChangeText(&before, &reordered), QStringLiteral("alarm outputs reordered"));
}

QTEST_GUILESS_MAIN(TestSchemeDiff)
#include "tst_SchemeDiff.moc"
