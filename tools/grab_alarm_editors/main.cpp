// Draws the alarm-output editor on the demo site with two outputs linked and one of
// them selected, the notify tab, and the copy-to dialog in both of its modes, to
// PNG files without a display: a quick look at the editors on the skin.
//
//   kovara-grab-alarm-editors [--site Site.json] [--out-dir dir]

#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/editor/ACSEventNotifyEditor.h"
#include "plugin/editor/alarm_out/QAlarmOutEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"

#include "tools/common/GrabSupport.h"

#include <SKVR/GroupTreeCtrl.h>
#include <Wendric/CommonFun.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QTextStream>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Ticks a row's check box the way the view does for a click on it.
void Check(SKVRComponent::GroupTreeCtrl* tree, const QString& name)
{
    QAbstractItemModel* model = tree->GetTreeView()->model();
    const QModelIndex index = kovara::grab::FindRowNamed(model, name);
    if (index.isValid())
        model->setData(index, Qt::Checked, Qt::CheckStateRole);
}

AlarmOutLink Link(int64_t iChannelId, bool bAutoOpen, int iTime)
{
    AlarmOutLink link;
    link.strLinkAlarmID = EventSource::AlarmOutLinkId(iChannelId);
    link.bAutoOpen = bAutoOpen;
    link.Time = iTime;
    return link;
}

// The scheme editor's frame, as the page hosts the editors: a QFrame of that name,
// which the plugin's style sheet gives the skin's dark background.
QFrame* MakePage()
{
    auto* page = new QFrame;
    page->setObjectName(QStringLiteral("ACSEventSchemeEditor"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    WendricMdl::CommonFun::SetStyleSheet(page, QString(), QString(), QStringLiteral("Tamsic"));
    return page;
}

// The copy-to dialog over a page, opened from its "Copy to" button, with a few
// targets ticked.
bool SaveCopyTo(int iMode, const QStringList& listChecked, const QString& path, QTextStream& err)
{
    QScopedPointer<QFrame> page(MakePage());
    page->resize(900, 640);
    auto* button = new QPushButton(QStringLiteral("Copy to"), page.data());
    static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
    page->layout()->addWidget(button);
    page->show();
    auto* popup = new ACSEventCopyToPopup(iMode, button);
    for (const QString& name : listChecked)
        Check(popup->GetTree(), name);
    const bool bSaved = kovara::grab::ShowAndSavePng(popup, path, err);
    popup->close();
    return bSaved;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws the alarm-output editor, the notify tab and the copy-to dialog to PNGs."));
    parser.addHelpOption();
    const QCommandLineOption siteOption(QStringLiteral("site"), QStringLiteral("The site file."),
                                        QStringLiteral("path"), QStringLiteral(KOVARA_DEMO_SITE));
    const QCommandLineOption outOption(QStringLiteral("out-dir"),
                                       QStringLiteral("The folder for the PNG files."),
                                       QStringLiteral("path"),
                                       QStringLiteral(KOVARA_DEFAULT_OUT_DIR));
    parser.addOption(siteOption);
    parser.addOption(outOption);
    parser.process(app);
    const QString site = QFileInfo(parser.value(siteOption)).absoluteFilePath();
    const QDir out(QFileInfo(parser.value(outOption)).absoluteFilePath());

    // The skin's images and style sheets are read relative to the application directory.
    QDir::setCurrent(QStringLiteral(KOVARA_APP_DIR_PATH));
    QTextStream err(stderr);

    SKVRLogic::SiteDeviceManager manager;
    if (!manager.Load(site)) {
        err << "grab: the site file " << site << " could not be loaded\n";
        return 1;
    }
    SKVRModel::ACSTreeExpandService expand(&manager);
    Tamsic::LogicServices& services = Tamsic::LogicServices::Instance();
    services.deviceManager = &manager;
    services.acsTreeExpand = &expand;

    // Two outputs linked; the second, which does not open by itself, is selected.
    {
        QScopedPointer<QFrame> page(MakePage());
        auto* editor = new QAlarmOutEditor;
        page->layout()->addWidget(editor);
        page->resize(760, 460);
        page->show();
        editor->SetAlarmOut({Link(100106, true, 20), Link(100208, false, 300)});
        QTreeView* view = editor->GetTree()->GetTreeView();
        const QModelIndex selected =
            kovara::grab::FindRowNamed(view->model(), QStringLiteral("Warehouse Alarm Out 2"));
        view->setCurrentIndex(selected);
        editor->OnGroupTreeClicked(selected, 3);
        if (!kovara::grab::ShowAndSavePng(page.data(), out.filePath(QStringLiteral("alarm-out-editor.png")), err))
            return 1;
    }
    {
        QScopedPointer<QFrame> page(MakePage());
        auto* editor = new ACSEventNotifyEditor;
        page->layout()->addWidget(editor);
        page->resize(336, 200);
        AlarmInfo info;
        info.bOpenSound = true;
        editor->SetNotify(info);
        if (!kovara::grab::ShowAndSavePng(page.data(), out.filePath(QStringLiteral("notify-editor.png")), err))
            return 1;
    }
    const QStringList listDoors{QStringLiteral("Lobby Controller"), QStringLiteral("Loading Dock")};
    if (!SaveCopyTo(ACSEventCopyToPopup::ModeDoor, listDoors,
                    out.filePath(QStringLiteral("copy-to-doors.png")), err) ||
        !SaveCopyTo(ACSEventCopyToPopup::ModeAlarmIn, {QStringLiteral("Warehouse Alarm In 1")},
                    out.filePath(QStringLiteral("copy-to-alarm-inputs.png")), err))
        return 1;

    QTextStream(stdout) << "grab: alarm editors saved to " << out.path()
                        << "/alarm-out-editor.png, notify-editor.png, copy-to-*.png\n";
    return 0;
}
