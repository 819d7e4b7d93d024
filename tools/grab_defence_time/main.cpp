// Draws the weekly defence-time editor holding a realistic week, and the detail
// dialog of one day, to PNG files without a display: a quick look at the bars,
// the ruler, the locks and the dialog on the skin.
//
//   kovara-grab-defence-time [--out-dir dir]

#include "plugin/editor/defence_time/DefenceTimeMath.h"
#include "plugin/editor/defence_time/QAlarmDayDetailEditor.h"
#include "plugin/editor/defence_time/QAlarmDayEditor.h"
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"

#include "tools/common/GrabSupport.h"

#include <Wendric/CommonFun.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMouseEvent>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

int At(int iHour, int iMinute = 0, int iSecond = 0)
{
    return iHour * 3600 + iMinute * 60 + iSecond;
}

// Office hours with a lunch gap on weekdays, a night watch over the weekend, and
// on Wednesday an evening round stored to the second (off the quarter-hour grid).
AlarmDefenceWeek RealisticWeek()
{
    const AlarmDefenceTime_t office{{At(8), At(12)}, {At(13), At(18)}};
    const AlarmDefenceTime_t night{{0, At(6)}, {At(22), 86399}};
    AlarmDefenceWeek week;
    week.fill(office);
    week[0] = night;
    week[6] = night;
    week[3].append(qMakePair(At(20, 7, 30), At(20, 40)));
    week[5] = AlarmDefenceTime_t{{At(8), At(12)}, {At(13), At(16, 30)}};
    return week;
}

// The scheme editor's frame, as the page hosts the editor: a QFrame of that name,
// which the plugin's style sheet gives the skin's dark background.
QWidget* MakePage(QWidget* content)
{
    auto* page = new QFrame;
    page->setObjectName(QStringLiteral("ACSEventSchemeEditor"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    WendricMdl::CommonFun::SetStyleSheet(page, QString(), QString(), QStringLiteral("Tamsic"));
    return page;
}

// A mouse event on a day bar at the pixel of a second.
void SendMouse(QWidget* bar, QEvent::Type type, int iSecond, Qt::MouseButtons buttons)
{
    const int x = Tamsic::DefenceTimeMath::SecondToPixel(iSecond, bar->width());
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(x, bar->height() / 2), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the weekly defence-time editor and the day detail dialog to PNGs."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out-dir"),
                                       QStringLiteral("The folder for the PNG files."),
                                       QStringLiteral("path"),
                                       QStringLiteral(KOVARA_DEFAULT_OUT_DIR));
    parser.addOption(outOption);
    parser.process(app);
    const QDir out(QFileInfo(parser.value(outOption)).absoluteFilePath());

    // The skin's images and style sheets are read relative to the application directory.
    QDir::setCurrent(QStringLiteral(KOVARA_APP_DIR_PATH));
    QTextStream err(stderr);

    auto* editor = new QAlarmDefenceTimeEditor;
    const AlarmDefenceWeek week = RealisticWeek();
    editor->SetDefenceTime(&week);
    for (const char* lock : {"btn1", "btn2"})
        editor->findChild<QAbstractButton*>(QString::fromLatin1(lock))->click();
    QScopedPointer<QWidget> page(MakePage(editor));
    page->resize(866, 437);
    if (!kovara::grab::ShowAndSavePng(page.data(), out.filePath(QStringLiteral("defence-time-week.png")), err))
        return 1;
    editor->setEnabled(false);
    if (!kovara::grab::ShowAndSavePng(page.data(), out.filePath(QStringLiteral("defence-time-week-disabled.png")), err))
        return 1;
    editor->setEnabled(true);

    // Half-way through an erasing drag on the linked Monday: Tuesday previews it.
    QWidget* monday = editor->findChild<QAlarmDayEditor*>(QStringLiteral("editor1"))->Display();
    SendMouse(monday, QEvent::MouseMove, At(14, 10), Qt::NoButton);
    SendMouse(monday, QEvent::MouseButtonPress, At(14, 10), Qt::LeftButton);
    SendMouse(monday, QEvent::MouseMove, At(15, 40), Qt::LeftButton);
    const bool bDragSaved =
        kovara::grab::ShowAndSavePng(page.data(), out.filePath(QStringLiteral("defence-time-week-drag.png")), err);
    SendMouse(monday, QEvent::MouseButtonRelease, At(15, 40), Qt::NoButton);
    editor->SetDefenceTime(&week);
    if (!bDragSaved)
        return 1;

    // The dialog as Wednesday's detail button opens it.
    auto* wednesday = editor->findChild<QAlarmDayEditor*>(QStringLiteral("editor3"));
    QAlarmDayDetailEditor dialog(wednesday);
    dialog.SetDefenceTime(week[3]);
    dialog.SetTitle(QAlarmDayEditor::tr("Time Editor"));
    dialog.SetCheckedDays(8);
    if (!kovara::grab::ShowAndSavePng(&dialog, out.filePath(QStringLiteral("defence-time-detail.png")), err))
        return 1;

    QTextStream(stdout) << "grab: weekly editor and detail dialog saved to " << out.path()
                        << "/defence-time-*.png\n";
    return 0;
}
