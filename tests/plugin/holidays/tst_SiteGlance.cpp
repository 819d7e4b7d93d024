// "Site at a glance": rows of every saved scheme at a moment, the view's
// filters and its CSV export.
#include "plugin/holidays/SiteGlance.h"
#include "plugin/holidays/SiteGlanceDialog.h"
#include "plugin/holidays/SiteGlanceModel.h"
#include "tests/support/ScheduleFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace ScheduleFixture;
using namespace Tamsic;

namespace {

// Builds four stored schemes: two event types on one source, one on another, and a null record.
// rowsAtAMoment expects three rows, so the null entry must not produce one.
StoredSchemeMap Schemes()
{
    // Wraps a weekly plan from the fixture's Week and the bOpen flag into a StoredScheme at
    // revision 1.
    const auto record = [](const QString& week, bool bOpen) {
        auto info = std::make_shared<AlarmInfo>();
        info->bOpen = bOpen;
        info->defenceTimes = Week(week);
        return StoredScheme{info, 1};
    };
    StoredSchemeMap schemes;
    schemes.insert({QStringLiteral("7$1$0$3"), 10}, record(QStringLiteral("office"), true));
    schemes.insert({QStringLiteral("7$1$0$3"), 11}, record(QStringLiteral("allday"), false));
    schemes.insert({QStringLiteral("7$1$0$4"), 10}, record(QStringLiteral("night"), true));
    // A null record at revision 2, which Rows has to skip rather than dereference.
    schemes.insert({QStringLiteral("7$1$0$5"), 10}, StoredScheme{nullptr, 2});  // removed
    return schemes;
}

// Only the key (7$1$0$3, 10) gets a holiday plan, and only row 0 is asserted to name a holiday.
SchemeHolidayPlans Plans()
{
    SchemeHolidayPlans plans;
    plans[{QStringLiteral("7$1$0$3"), 10}] = Bars(QStringLiteral("1:none"));
    return plans;
}

// Gives 7$1$0$3 a name holding a comma and quotes, and 7$1$0$4 one starting with "=", so both need
// quoting or guarding on export. Any other source is returned unchanged.
QString Name(const QString& source)
{
    if (source == QLatin1String("7$1$0$3"))
        return QStringLiteral("Hall, \"Main\" door");
    return source == QLatin1String("7$1$0$4") ? QStringLiteral("=Side door") : source;
}

// Type 10 gets its own name, and every other type shares the second one.
QString Event(int32_t type)
{
    return type == 10 ? QStringLiteral("Door Forced Open") : QStringLiteral("Door Held Open");
}

}  // namespace

class TestSiteGlance : public QObject
{
    Q_OBJECT

private slots:
    void rowsAtAMoment();
    void csvQuotesAndGuards();
    void viewFiltersAndExports();
};

void TestSiteGlance::rowsAtAMoment()
{
    const QTimeZone zone("Europe/Berlin");
    // The moment is resolved once, as 10:00 local on 2026-12-25 in the Berlin zone; every row is
    // evaluated against it.
    const Schedule::ArmedEvaluator evaluator(
        SiteCalendar(), zone, Schedule::ArmedEvaluator::ResolveLocal(QDate(2026, 12, 25), QTime(10, 0), zone));
    const QVector<SiteGlance::Row> rows = SiteGlance::Rows(Schemes(), Plans(), evaluator, &Name, &Event);
    QCOMPARE(rows.size(), 3);
    // Rows are expected in map key order: rows 0 and 1 are source 7$1$0$3 with types 10 and 11,
    // and row 2 is 7$1$0$4.
    QCOMPARE(rows.at(0).strSource, QStringLiteral("Hall, \"Main\" door"));
    QCOMPARE(SiteGlance::StateText(rows.at(0)), QStringLiteral("Not armed"));
    QCOMPARE(rows.at(0).strNext, QStringLiteral("2026-12-28 08:00"));
    QCOMPARE(rows.at(0).strHoliday, QStringLiteral("Christmas"));
    QCOMPARE(SiteGlance::StateText(rows.at(1)), QStringLiteral("Switched off"));
    QCOMPARE(rows.at(1).strNext, QStringLiteral("never"));
    QCOMPARE(SiteGlance::StateText(rows.at(2)), QStringLiteral("Not armed"));
    QCOMPARE(rows.at(2).strNext, QStringLiteral("2026-12-25 22:00"));
}

void TestSiteGlance::csvQuotesAndGuards()
{
    SiteGlance::Row row;
    row.strSource = QStringLiteral("Hall, \"Main\" door");
    row.strEvent = QStringLiteral("=HYPERLINK(\"x\")");
    row.bEventOn = true;
    row.bArmed = true;
    row.strNext = QStringLiteral("never");
    const QByteArray csv = SiteGlance::ToCsv({row});
    // The export starts with the three-byte UTF-8 byte order mark, which is why the text is read
    // from mid(3).
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    // A field with a comma or quote is wrapped in quotes, with its inner quotes doubled. A field
    // starting with "=" gets a leading apostrophe before quoting. Each line ends in CRLF, and the
    // empty holiday leaves a trailing comma.
    QCOMPARE(QString::fromUtf8(csv.mid(3)),
             QStringLiteral("Door or input,Event,State,Next change,Holiday plan\r\n"
                            "\"Hall, \"\"Main\"\" door\",\"'=HYPERLINK(\"\"x\"\")\",Armed,never,\r\n"));
}

void TestSiteGlance::viewFiltersAndExports()
{
    SiteGlanceDialog dialog(QTimeZone("Europe/Berlin"));
    dialog.SetLocalMoment(QDate(2026, 12, 16), QTime(10, 0));
    // The moment is set before the schemes, so the first evaluation already uses it.
    dialog.SetSchemes(Schemes(), Plans(), SiteCalendar());
    dialog.show();
    QCOMPARE(dialog.Filter().rowCount(), 3);
    auto* count = dialog.findChild<QLabel*>(QStringLiteral("labelCount"));
    // The label counts shown rows out of all rows, plus the armed total at the dialog's moment.
    QCOMPARE(count->text(), QStringLiteral("3 of 3 schemes shown; 1 armed at this time"));

    dialog.findChild<QComboBox*>(QStringLiteral("comboState"))->setCurrentIndex(SiteGlanceFilter::ArmedOnly);
    QCOMPARE(dialog.Filter().rowCount(), 1);
    dialog.findChild<QComboBox*>(QStringLiteral("comboState"))->setCurrentIndex(SiteGlanceFilter::AllStates);
    dialog.findChild<QLineEdit*>(QStringLiteral("editFilter"))->setText(QStringLiteral("held"));
    QCOMPARE(dialog.Filter().rowCount(), 1);
    // With one row shown, the armed total still covers all three schemes, not only the shown one.
    QCOMPARE(count->text(), QStringLiteral("1 of 3 schemes shown; 1 armed at this time"));

    // A later moment: the office door is armed no more.
    dialog.findChild<QLineEdit*>(QStringLiteral("editFilter"))->clear();
    // Changing the moment re-evaluates the loaded schemes without calling SetSchemes again.
    dialog.SetLocalMoment(QDate(2026, 12, 16), QTime(23, 0));
    QCOMPARE(count->text(), QStringLiteral("3 of 3 schemes shown; 1 armed at this time"));
    dialog.findChild<QComboBox*>(QStringLiteral("comboState"))->setCurrentIndex(SiteGlanceFilter::ArmedOnly);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glance.csv"));
    // Only rows passing the current filter are written: with ArmedOnly at 23:00, that is just the
    // 7$1$0$4 row.
    QVERIFY(dialog.ExportTo(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Without a device manager the view names sources by their ids.
    const QStringList lines = QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{QStringLiteral("Door or input,Event,State,Next change,Holiday plan"),
                                 QStringLiteral("7$1$0$4,Door Forced Open,Armed,2026-12-17 06:00,")}));
    // ExportTo returns false when the target folder does not exist, rather than creating it.
    QVERIFY(!dialog.ExportTo(dir.filePath(QStringLiteral("missing/folder/glance.csv"))));
}

QTEST_MAIN(TestSiteGlance)
#include "tst_SiteGlance.moc"
