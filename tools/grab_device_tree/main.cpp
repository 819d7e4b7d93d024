// Draws the device tree of a site, with check boxes, to a PNG file, without a
// display: a quick look at what the device tree control makes of a site file.
//
//   kovara-grab-device-tree [--site Site.json] [--out tree.png]

#include <SKVR/GroupTreeCtrl.h>
#include <SKVR/GroupTreeModel.h>
#include "suite/SKVR/SiteDeviceManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardItem>
#include <QTextStream>
#include <QTreeView>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Draws the device tree of a site, with check boxes, to a PNG file."));
    parser.addHelpOption();
    const QCommandLineOption siteOption(QStringLiteral("site"), QStringLiteral("The site file."),
                                        QStringLiteral("path"), QStringLiteral(KOVARA_DEMO_SITE));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("The PNG to write."),
                                       QStringLiteral("path"), QStringLiteral(KOVARA_DEFAULT_PNG));
    parser.addOption(siteOption);
    parser.addOption(outOption);
    parser.process(app);
    const QString site = QFileInfo(parser.value(siteOption)).absoluteFilePath();
    const QString out = QFileInfo(parser.value(outOption)).absoluteFilePath();

    // The skin's style sheets are read relative to the application directory.
    QDir::setCurrent(QStringLiteral(KOVARA_APP_DIR_PATH));

    QTextStream err(stderr);
    SKVRLogic::SiteDeviceManager manager;
    if (!manager.Load(site)) {
        err << "grab: the site file " << site << " could not be loaded\n";
        return 1;
    }

    SKVRComponent::GroupTreeCtrl tree;
    SKVRModel::GroupTreeModel model(&manager, SKVRModel::TreeModeAccessControl);
    tree.SetDeviceManager(&manager);
    tree.SetModel(&model);
    tree.SetDragDropMode(0);
    tree.HideNodeEmap(true);
    tree.EnableCheckBox(true);
    tree.resize(320, 720);

    // Check the first device and the first channel of the second, as an operator
    // would, so that checked and partly checked states show.
    QAbstractItemModel* view = tree.GetTreeView()->model();
    if (view->rowCount() > 0)
        view->setData(view->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    if (view->rowCount() > 1 && view->rowCount(view->index(1, 0)) > 0)
        view->setData(view->index(0, 0, view->index(1, 0)), Qt::Checked, Qt::CheckStateRole);

    tree.show();
    QApplication::processEvents();
    if (!tree.grab().save(out, "PNG")) {
        err << "grab: " << out << " could not be written\n";
        return 1;
    }
    QTextStream(stdout) << "grab: device tree of " << site << " saved to " << out << "\n";
    return 0;
}
