// Draws an event list as the event configuration page shows it, styled with the
// module's sheet, to a PNG file without a display: a quick look at the rows, the
// selected row and the armed marks on the dark skin.
//
//   kovara-grab-event-list [--out list.png]

#include "plugin/editor/QAlarmListItem.h"
#include "plugin/editor/QAlarmListItemView.h"

#include <Wendric/CommonFun.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QTextStream>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws an event list, styled with the module's sheet, to a PNG file."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("The PNG to write."),
                                       QStringLiteral("path"), QStringLiteral(KOVARA_DEFAULT_PNG));
    parser.addOption(outOption);
    parser.process(app);
    const QString out = QFileInfo(parser.value(outOption)).absoluteFilePath();

    // The skin is read relative to the application directory, as in the client.
    QDir::setCurrent(QStringLiteral(KOVARA_APP_DIR_PATH));

    QTextStream err(stderr);
    // The page's frame carries the module's sheet; the list inherits it from there.
    QFrame page;
    page.setObjectName(QStringLiteral("ACSEventSchemeEditor"));
    if (!WendricMdl::CommonFun::SetStyleSheet(&page, QString(), QString(),
                                              QStringLiteral("Tamsic"))) {
        err << "grab: the module's style sheet was not found below " << QDir::currentPath()
            << "\n";
        return 1;
    }
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QAlarmListItemView(&page);
    layout->addWidget(list);
    list->SetSubAreaVisible(false);

    const QStringList names = {
        QStringLiteral("Door forced open"),   QStringLiteral("Door held open too long"),
        QStringLiteral("Duress alarm"),       QStringLiteral("Tamper alarm"),
        QStringLiteral("Invalid card"),       QStringLiteral("Anti-passback violation"),
        QStringLiteral("Door contact fault"), QStringLiteral("Card reader offline"),
    };
    for (int i = 0; i < names.size(); ++i)
        list->AddItem(names.at(i), 100 + i);
    // Two armed events, one of them the row the operator has picked.
    list->SetItemMark(100, true);
    list->SetItemMark(103, true);
    const auto rows = list->findChildren<QAlarmListItem*>();
    for (QAlarmListItem* row : rows) {
        if (row->Type() == 103)
            row->click();
    }

    page.resize(240, 300);
    page.show();
    QApplication::processEvents();
    if (!page.grab().save(out, "PNG")) {
        err << "grab: " << out << " could not be written\n";
        return 1;
    }
    QTextStream(stdout) << "grab: event list saved to " << out << "\n";
    return 0;
}
