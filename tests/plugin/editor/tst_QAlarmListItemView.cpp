// The event list: rows by name, the one checked row, armed marks, what a click
// reports and the sub area below the rows. Real widgets on the offscreen platform.

#include "plugin/editor/QAlarmListItem.h"
#include "plugin/editor/QAlarmListItemView.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// One AddItem call's arguments: the text the row shows and the type it reports.
struct Row
{
    QString strName;
    int iType;
};
using Rows = QVector<Row>;
// SetItemMark calls in order: (type, on).
using MarkCalls = QList<QPair<int, bool>>;

// The rows as wndMain's layout holds them, top to bottom.
QList<QAlarmListItem*> LaidOutRows(const QAlarmListItemView& view)
{
    QList<QAlarmListItem*> rows;
    const QLayout* layout = view.findChild<QWidget*>(QStringLiteral("wndMain"))->layout();
    // Only layout items whose widget casts to QAlarmListItem are kept, so spacers and other
    // widgets in wndMain are skipped; a hidden row stays in the layout and is still counted.
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* row = qobject_cast<QAlarmListItem*>(layout->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

// Calls AddItem in vector order and passes duplicate names through unchanged, so each data row
// decides what the view does with repeats.
void Fill(QAlarmListItemView& view, const Rows& rows)
{
    for (const Row& row : rows)
        view.AddItem(row.strName, row.iType);
}

// Walks the rows in layout order and keeps the type of each row whose mark is visible; if two rows
// of type 5 both had a mark, 5 would appear twice, so the "shared type" case expecting {5} proves
// only one row got it.
QList<int> MarkedTypes(const QAlarmListItemView& view)
{
    QList<int> types;
    for (const QAlarmListItem* row : LaidOutRows(view)) {
        if (row->IsMarkVisible())
            types << row->Type();
    }
    return types;
}

bool ShownIn(const QAlarmListItemView& view, const char* name)
{
    // isVisibleTo(&view) checks the hidden flags from the child up to the view, so it gives the
    // same answer whether or not the view is on screen.
    return view.findChild<QWidget*>(QLatin1String(name))->isVisibleTo(&view);
}

// Names and types are all distinct, so an index into this vector is also the row's index in the
// layout.
const Rows kDoorAlarms = {
    {QStringLiteral("Door forced open"), 11},
    {QStringLiteral("Door held open"), 12},
    {QStringLiteral("Duress code"), 13},
};

}  // namespace

// Registers Rows with the meta-type system so QTest::addColumn<Rows> and QFETCH can carry it
// through the data table.
Q_DECLARE_METATYPE(Rows)

class TestAlarmListItemView : public QObject
{
    Q_OBJECT

private slots:
    void rowsByName_data();
    void rowsByName();
    void addingAgainShowsAHiddenRow();
    void marks_data();
    void marks();
    void clickReportsTheRow_data();
    void clickReportsTheRow();
    void checkingFromCodeSaysNothing();
    void subArea_data();
    void subArea();
};

void TestAlarmListItemView::rowsByName_data()
{
    // The columns hold the rows passed to AddItem, the texts and types expected in layout order,
    // and the CurrentType expected afterwards.
    QTest::addColumn<Rows>("added");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("current");

    // With no rows, nothing can be checked and CurrentType is expected to be -1.
    QTest::newRow("empty list, nothing checked") << Rows{} << QStringList{} << QList<int>{} << -1;
    QTest::newRow("rows in the order added, first checked")
        << kDoorAlarms
        << QStringList{"Door forced open", "Door held open", "Duress code"}
        << QList<int>{11, 12, 13} << 11;
    // Three AddItem calls give two rows: the third call repeats a name, so its type 99 never
    // shows.
    QTest::newRow("same name twice keeps the first row and its type")
        << Rows{{"Door forced open", 11}, {"Duress code", 13}, {"Door forced open", 99}}
        << QStringList{"Door forced open", "Duress code"} << QList<int>{11, 13} << 11;
    // Name matching is expected to be case-sensitive.
    QTest::newRow("names differing in case are two rows")
        << Rows{{"Tamper", 5}, {"tamper", 6}} << QStringList{"Tamper", "tamper"}
        << QList<int>{5, 6} << 5;
    // Rows are keyed by name, not type, so one type may show on two rows.
    QTest::newRow("same type under two names is two rows")
        << Rows{{"Tamper", 5}, {"Case opened", 5}} << QStringList{"Tamper", "Case opened"}
        << QList<int>{5, 5} << 5;
}

void TestAlarmListItemView::rowsByName()
{
    QFETCH(Rows, added);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, types);
    QFETCH(int, current);

    QAlarmListItemView view;
    Fill(view, added);

    QStringList shownTexts;
    QList<int> shownTypes;
    // The count of checked rows must be exactly one once any row exists, and zero for the empty
    // list.
    int checked = 0;
    for (const QAlarmListItem* row : LaidOutRows(view)) {
        shownTexts << row->text();
        shownTypes << row->Type();
        checked += row->isChecked() ? 1 : 0;
    }
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownTypes, types);
    QCOMPARE(checked, texts.isEmpty() ? 0 : 1);
    QCOMPARE(view.CurrentType(), current);
}

void TestAlarmListItemView::addingAgainShowsAHiddenRow()
{
    QAlarmListItemView view;
    Fill(view, kDoorAlarms);
    // Index 1 is "Door held open", since kDoorAlarms is laid out in order with unique names.
    QAlarmListItem* held = LaidOutRows(view).at(1);
    // hide() leaves the widget in wndMain's layout, so LaidOutRows still finds it.
    held->hide();

    // The same name again is expected to unhide the existing row rather than add one, so the count
    // stays at three.
    view.AddItem(QStringLiteral("Door held open"), 12);

    QVERIFY(!held->isHidden());
    QCOMPARE(LaidOutRows(view).size(), kDoorAlarms.size());
}

void TestAlarmListItemView::marks_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<MarkCalls>("calls");
    QTest::addColumn<QList<int>>("marked");

    // Two names share type 5, so a mark set by type could match either row.
    const Rows sharedType = {{"Tamper", 5}, {"Case opened", 5}};
    QTest::newRow("new rows carry no mark") << kDoorAlarms << MarkCalls{}
                                            << QList<int>{};
    QTest::newRow("mark one type")
        << kDoorAlarms << MarkCalls{{12, true}} << QList<int>{12};
    // Type 99 matches no row, so turning it on and then off leaves only 12 marked.
    QTest::newRow("unknown type changes nothing")
        << kDoorAlarms << MarkCalls{{12, true}, {99, true}, {99, false}}
        << QList<int>{12};
    // Trace: 11 on gives {11}, 13 on gives {11, 13}, and 11 off leaves {13}.
    QTest::newRow("off takes the mark away")
        << kDoorAlarms << MarkCalls{{11, true}, {13, true}, {11, false}}
        << QList<int>{13};
    // SetItemMark(5, true) is expected to mark "Tamper" and leave "Case opened" bare.
    QTest::newRow("only the first row of a shared type")
        << sharedType << MarkCalls{{5, true}} << QList<int>{5};
}

void TestAlarmListItemView::marks()
{
    QFETCH(Rows, rows);
    QFETCH(MarkCalls, calls);
    QFETCH(QList<int>, marked);

    QAlarmListItemView view;
    Fill(view, rows);
    // Calls are replayed in list order, so a later call for the same type overrides an earlier
    // one.
    for (const auto& call : calls)
        view.SetItemMark(call.first, call.second);

    QCOMPARE(MarkedTypes(view), marked);
    // Marks only ever land on the first row of a type.
    const QList<QAlarmListItem*> laidOut = LaidOutRows(view);
    // Only rows that share row 0's type are checked; with kDoorAlarms no types repeat and the loop
    // asserts nothing, while with sharedType it requires "Case opened" to stay unmarked.
    for (int i = 1; i < laidOut.size(); ++i) {
        if (laidOut.at(i)->Type() == laidOut.at(0)->Type())
            QVERIFY(!laidOut.at(i)->IsMarkVisible());
    }
}

void TestAlarmListItemView::clickReportsTheRow_data()
{
    QTest::addColumn<QList<int>>("clicked");
    QTest::addColumn<bool>("onMark");
    QTest::addColumn<int>("current");

    // Clicking index 2 chooses "Duress code", so CurrentType becomes 13.
    QTest::newRow("another row") << QList<int>{2} << false << 13;
    // Re-clicking the already checked row still emits one signal, because the count check below
    // expects one signal per click.
    QTest::newRow("the checked row again stays checked") << QList<int>{0} << false << 11;
    QTest::newRow("two rows in turn, the last wins") << QList<int>{2, 1} << false << 12;
    // The armed mark lies over the row; a click there must still choose the row.
    QTest::newRow("on the armed mark") << QList<int>{1} << true << 12;
}

void TestAlarmListItemView::clickReportsTheRow()
{
    QFETCH(QList<int>, clicked);
    QFETCH(bool, onMark);
    QFETCH(int, current);

    QAlarmListItemView view;
    Fill(view, kDoorAlarms);
    // Every row gets the same mark state, so lblPix is visible only in the onMark case.
    for (const Row& row : kDoorAlarms)
        view.SetItemMark(row.iType, onMark);
    // The view must be shown and exposed before mouseClick can deliver events to visible widgets
    // and before isVisible can be true.
    view.resize(240, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The spy is attached after filling and marking, so it counts only the clicks.
    QSignalSpy spy(&view, &QAlarmListItemView::SignalCurrentItemChanged);

    const QList<QAlarmListItem*> rows = LaidOutRows(view);
    for (int index : clicked) {
        QWidget* target = rows.at(index);
        // The click lands on the mark label inside the row instead of on the row itself.
        if (onMark)
            target = target->findChild<QLabel*>(QStringLiteral("lblPix"));
        QVERIFY(target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    }

    // Each signal carries the row's name as argument 0 and its type as argument 1, in click order.
    QCOMPARE(spy.count(), clicked.size());
    for (int i = 0; i < clicked.size(); ++i) {
        const Row& expected = kDoorAlarms.at(clicked.at(i));
        QCOMPARE(spy.at(i).at(0).toString(), expected.strName);
        QCOMPARE(spy.at(i).at(1).toInt(), expected.iType);
    }
    QCOMPARE(view.CurrentType(), current);
    int checked = 0;
    for (const QAlarmListItem* row : rows)
        checked += row->isChecked() ? 1 : 0;
    // Clicking rows one after another must leave exactly one of them checked.
    QCOMPARE(checked, 1);
}

// Filling a list and checking a row from code must not look like an operator's choice.
void TestAlarmListItemView::checkingFromCodeSaysNothing()
{
    QAlarmListItemView view;
    // The spy exists before Fill, so any signal from AddItem checking the first row would also be
    // counted.
    QSignalSpy spy(&view, &QAlarmListItemView::SignalCurrentItemChanged);
    Fill(view, kDoorAlarms);
    // Checking row 2 from code is expected to uncheck row 0, move CurrentType to 13 and emit
    // nothing.
    LaidOutRows(view).at(2)->setChecked(true);

    QCOMPARE(spy.count(), 0);
    QCOMPARE(view.CurrentType(), 13);
    QVERIFY(!LaidOutRows(view).at(0)->isChecked());
}

void TestAlarmListItemView::subArea_data()
{
    // The inputs are the argument to SetSubAreaVisible and the number of header clicks; the rest
    // are expected visibilities, with wndSub and wndSubSpace both following "sub".
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("headerClicks");
    QTest::addColumn<bool>("container");
    QTest::addColumn<bool>("space");
    QTest::addColumn<bool>("sub");
    QTest::addColumn<bool>("subSpace2");

    // When the area is hidden, the inner widgets keep their unfolded state inside the hidden
    // container, so "sub" is still true.
    QTest::newRow("hidden: plain space instead") << false << 0 << false << true << true << false;
    QTest::newRow("shown: opens unfolded") << true << 0 << true << false << true << false;
    // Each header click toggles the fold: one click hides wndSub and wndSubSpace and shows
    // wndSubSpace2, and a second click undoes that.
    QTest::newRow("shown, header clicked: folded") << true << 1 << true << false << false << true;
    QTest::newRow("shown, header clicked twice: unfolded")
        << true << 2 << true << false << true << false;
}

void TestAlarmListItemView::subArea()
{
    QFETCH(bool, visible);
    QFETCH(int, headerClicks);
    QFETCH(bool, container);
    QFETCH(bool, space);
    QFETCH(bool, sub);
    QFETCH(bool, subSpace2);

    QAlarmListItemView view;
    Fill(view, kDoorAlarms);
    view.resize(240, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // This checks the starting state before SetSubAreaVisible is ever called.
    QVERIFY(!ShownIn(view, "wndSubContainer"));  // a new list starts without it

    view.SetSubAreaVisible(visible);
    auto* header = view.findChild<QPushButton*>(QStringLiteral("btnSubControll"));
    for (int i = 0; i < headerClicks; ++i)
        QTest::mouseClick(header, Qt::LeftButton, Qt::NoModifier, header->rect().center());

    QCOMPARE(ShownIn(view, "wndSubContainer"), container);
    QCOMPARE(ShownIn(view, "wndSpace"), space);
    auto* subContainer = view.findChild<QWidget*>(QStringLiteral("wndSubContainer"));
    // The inner widgets are judged relative to wndSubContainer, so their fold state is still
    // tested when the container itself is hidden.
    QCOMPARE(view.findChild<QWidget*>(QStringLiteral("wndSub"))->isVisibleTo(subContainer), sub);
    QCOMPARE(view.findChild<QWidget*>(QStringLiteral("wndSubSpace"))->isVisibleTo(subContainer),
             sub);
    QCOMPARE(view.findChild<QWidget*>(QStringLiteral("wndSubSpace2"))->isVisibleTo(subContainer),
             subSpace2);
}

// QTEST_MAIN supplies main and the application object; the .moc include provides the meta-object
// code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TestAlarmListItemView)
#include "tst_QAlarmListItemView.moc"
