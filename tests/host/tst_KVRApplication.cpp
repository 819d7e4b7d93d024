/*
 * Checks how a CKVRApplication instance handles events sent through it. A tooltip request on a
 * label, combo box or line edit too narrow for its text should show the full text. A password
 * field should get no tip, and a widget with its own tooltip should keep it. An application font
 * change should be consumed before the receiver's filters, and notify should return false for a
 * null receiver or event. main creates the application before running the cases, so each
 * QApplication::sendEvent goes through its notify; init clears any tooltip before every case.
 */
#include "host/KVRApplication.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

const QString kLongText = QStringLiteral("Main entrance door of building B, north wing, ground floor");

// Any kind other than combo, lineedit or password falls through to a QLabel; the password kind is
// a line edit whose echo mode hides the text.
std::unique_ptr<QWidget> makeWidget(const QString& kind, const QString& text)
{
    if (kind == QLatin1String("combo")) {
        auto combo = std::make_unique<QComboBox>();
        combo->addItem(text);
        return combo;
    }
    if (kind == QLatin1String("lineedit") || kind == QLatin1String("password")) {
        auto edit = std::make_unique<QLineEdit>(text);
        if (kind == QLatin1String("password"))
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    return std::make_unique<QLabel>(text);
}

// Closes any tooltip at once, so each case starts with none.
void closeToolTip()
{
    QToolTip::showText(QPoint(), QString());
    // Delivers deferred deletions that are already posted, so objects queued by deleteLater are
    // gone before the next case begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class EventCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationFontChange)
            ++seen;
        // Returning false lets every event go on to the watched object, so the count only
        // observes.
        return false;
    }
    int seen = 0;
};

}  // namespace

class TestApplicationNotify : public QObject
{
    Q_OBJECT

private slots:
    void init() { closeToolTip(); }
    void toolTips_data();
    void toolTips();
    void fontChangeSwallowed();
    void nullArgumentsDeliverNothing();
    void qtClassName();
};

// Style sheets and plugins know the application object by its Qt class name.
void TestApplicationNotify::qtClassName()
{
    QCOMPARE(CKVRApplication::staticMetaObject.className(), "CKVRApplication");
}

void TestApplicationNotify::toolTips_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("ownToolTip");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("shownTip");

    // At width 400 the short text fits, so the event counts as handled yet no tooltip appears.
    QTest::newRow("label that fits") << "label" << "Door 1" << 400 << QString() << true << QString();
    QTest::newRow("shortened label") << "label" << kLongText << 60 << QString() << true << kLongText;
    QTest::newRow("shortened combo box") << "combo" << kLongText << 80 << QString() << true << kLongText;
    QTest::newRow("shortened line edit") << "lineedit" << kLongText << 60 << QString() << true << kLongText;
    // A shortened password field neither consumes the event nor shows a tip, so the hidden text is
    // never displayed.
    QTest::newRow("shortened password field")
        << "password" << kLongText << 60 << QString() << false << QString();
    QTest::newRow("own tooltip keeps Qt's behaviour")
        << "label" << kLongText << 60 << QStringLiteral("Own tip") << true << QStringLiteral("Own tip");
}

void TestApplicationNotify::toolTips()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, ownToolTip);
    QFETCH(bool, consumed);
    QFETCH(QString, shownTip);

    std::unique_ptr<QWidget> widget = makeWidget(kind, text);
    if (!ownToolTip.isNull())
        widget->setToolTip(ownToolTip);
    widget->setFixedWidth(width);
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));

    // Local point (4, 4) with its matching global position; sendEvent returns whatever notify
    // decided, which is what the consumed column checks.
    QHelpEvent event(QEvent::ToolTip, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
    QCOMPARE(QApplication::sendEvent(widget.get(), &event), consumed);

    // An empty shownTip means no tooltip may be visible at all.
    QCOMPARE(QToolTip::isVisible(), !shownTip.isEmpty());
    if (!shownTip.isEmpty())
        QCOMPARE(QToolTip::text(), shownTip);
}

void TestApplicationNotify::fontChangeSwallowed()
{
    QLabel label(QStringLiteral("Door 1"));
    EventCounter counter;
    label.installEventFilter(&counter);

    QEvent event(QEvent::ApplicationFontChange);
    // The event counts as handled, yet the filter installed on the label saw nothing.
    QVERIFY(QApplication::sendEvent(&label, &event));
    QCOMPARE(counter.seen, 0);
}

void TestApplicationNotify::nullArgumentsDeliverNothing()
{
    QEvent event(QEvent::ToolTip);
    QLabel label;
    // A null receiver or a null event must yield false instead of a delivery.
    QVERIFY(!qApp->notify(nullptr, &event));
    QVERIFY(!qApp->notify(&label, nullptr));
}

int main(int argc, char** argv)
{
    CKVRApplication app(argc, argv);
    TestApplicationNotify test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_KVRApplication.moc"
