// Draws the event scheme page on the demo site to PNG files without a display: a
// door on each tab (notify, alarm outputs with two linked, defence time with a
// week drawn), a controller's external events with one input armed, and the
// copy-to dialog open over the page. The schemes come from a throw-away store.
// With --language the page is drawn in that language, from the built
// translations, to scheme-page-<language>-*.png (zh_cn: scheme-page-zh-*.png).
//
//   kovara-grab-scheme-page [--site Site.json] [--out-dir dir] [--language zh_cn]

#include "plugin/editor/ACSEventCopyToPopup.h"
#include "plugin/editor/ACSEventSchemeEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/model/EventSource.h"

#include "tools/common/GrabSupport.h"

#include <KovaraAC/AppFolder.h>

#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <SKVR/GroupTreeCtrl.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>
#include <QTreeView>

#include <memory>
#include <vector>

namespace {

constexpr int64_t kLobby = 1001;
constexpr int64_t kMainEntrance = 100101;
constexpr int64_t kLobbyAlarmIn1 = 100104;

// Selects a row of a device tree as a click on it does.
bool Select(ACSEventSchemeEditor* page, const QString& name)
{
    QTreeView* view = page->DeviceTree()->GetTreeView();
    const QModelIndex index = kovara::grab::FindRowNamed(view->model(), name);
    if (!index.isValid())
        return false;
    view->setCurrentIndex(index);
    page->OnGroupTreeFocusChanged();
    return true;
}

AlarmOutLink Link(int64_t iChannelId, bool bAutoOpen, int iTime)
{
    AlarmOutLink link;
    link.strLinkAlarmID = EventSource::AlarmOutLinkId(iChannelId);
    link.bAutoOpen = bAutoOpen;
    link.Time = iTime;
    return link;
}

// Forced door open at the main entrance: armed with sound, two outputs, and
// working hours on weekdays (closed at the weekend).
AlarmSchemeMap DemoSchemes()
{
    AlarmInfo forced;
    forced.bOpen = true;
    forced.bOpenSound = true;
    forced.alarmOutLinks = {Link(100106, true, 20), Link(100107, false, 300)};
    for (int iDay = 0; iDay < 7; ++iDay) {
        const bool bWeekend = iDay == 0 || iDay == 6;
        forced.defenceTimes[size_t(iDay)] =
            bWeekend ? AlarmDefenceTime_t()
                     : AlarmDefenceTime_t{{0, 7 * 3600}, {12 * 3600, 13 * 3600 + 1800},
                                          {18 * 3600, 86399}};
    }
    AlarmInfo held;
    held.bOpen = true;
    AlarmInfo input;
    input.bOpen = true;

    const QString door = EventSource::DoorId(kLobby, kMainEntrance);
    return {
        {{door, AlarmSchemeCommon::EventForcedDoorOpen}, forced},
        {{door, AlarmSchemeCommon::EventDoorHeldOpen}, held},
        {{EventSource::AlarmInId(kLobby, kLobbyAlarmIn1, true), ExternalAlarmEventType}, input},
    };
}

bool SavePage(ACSEventSchemeEditor* page, const QString& path, QTextStream& err)
{
    QApplication::processEvents();
    return kovara::grab::SavePng(page->grab(), path, err);
}

// The page with the copy-to dialog drawn where it stands over it.
bool SaveWithPopup(ACSEventSchemeEditor* page, QWidget* popup, const QString& path,
                   QTextStream& err)
{
    QApplication::processEvents();
    QPixmap pixmap = page->grab();
    QPainter painter(&pixmap);
    painter.drawPixmap(popup->mapToGlobal(QPoint()) - page->mapToGlobal(QPoint()), popup->grab());
    painter.end();
    return kovara::grab::SavePng(pixmap, path, err);
}

// Installs every built translation of language, as the main form does for the
// operator's language; the translators live as long as the returned list.
std::vector<std::unique_ptr<QTranslator>> InstallTranslations(const QString& language)
{
    std::vector<std::unique_ptr<QTranslator>> translators;
    const QDir dir(kovara::appfolder::translationsDir(QStringLiteral(KOVARA_APP_DIR_PATH)));
    for (const QString& file :
         dir.entryList({QStringLiteral("*_%1.qm").arg(language)}, QDir::Files, QDir::Name)) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(dir.filePath(file)) &&
            QCoreApplication::installTranslator(translator.get()))
            translators.push_back(std::move(translator));
    }
    return translators;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("KOVARA_DATA_DIR", data.path().toUtf8());
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the event scheme page to PNGs."));
    parser.addHelpOption();
    const QCommandLineOption siteOption(QStringLiteral("site"), QStringLiteral("The site file."),
                                        QStringLiteral("path"), QStringLiteral(KOVARA_DEMO_SITE));
    const QCommandLineOption outOption(QStringLiteral("out-dir"),
                                       QStringLiteral("The folder for the PNG files."),
                                       QStringLiteral("path"),
                                       QStringLiteral(KOVARA_DEFAULT_OUT_DIR));
    const QCommandLineOption languageOption(
        QStringLiteral("language"), QStringLiteral("Draw the page in this language (zh_cn)."),
        QStringLiteral("code"));
    parser.addOption(siteOption);
    parser.addOption(outOption);
    parser.addOption(languageOption);
    parser.process(app);
    const QString language = parser.value(languageOption);
    // "scheme-page-notify.png", or "scheme-page-zh-notify.png" in Chinese.
    const QString prefix =
        language.isEmpty() ? QStringLiteral("scheme-page-")
                           : QStringLiteral("scheme-page-%1-")
                                 .arg(language.section(QLatin1Char('_'), 0, 0));
    const QString site = QFileInfo(parser.value(siteOption)).absoluteFilePath();
    const QDir out(QFileInfo(parser.value(outOption)).absoluteFilePath());

    // The skin's images and style sheets are read relative to the application directory.
    QDir::setCurrent(QStringLiteral(KOVARA_APP_DIR_PATH));
    QTextStream err(stderr);
    const auto translators = InstallTranslations(language);
    if (!language.isEmpty() && translators.empty()) {
        err << "grab: no translation for " << language << " in " << KOVARA_APP_DIR_PATH << "\n";
        return 1;
    }

    SKVRLogic::SiteDeviceManager manager;
    if (!data.isValid() || !manager.Load(site)) {
        err << "grab: the site file " << site << " could not be loaded\n";
        return 1;
    }
    SKVRModel::ACSTreeExpandService expand(&manager);
    Tamsic::LogicServices& services = Tamsic::LogicServices::Instance();
    services.deviceManager = &manager;
    services.acsTreeExpand = &expand;
    if (AlarmSchemeManager::Instance()->GetSchemeStore()->SaveAlarmSchemes(DemoSchemes()) != 0) {
        err << "grab: the demo schemes could not be stored\n";
        return 1;
    }

    QScopedPointer<ACSEventSchemeEditor> page(new ACSEventSchemeEditor);
    page->Init(nullptr);
    page->show();
    if (!Select(page.data(), QStringLiteral("Main Entrance"))) {
        err << "grab: the demo site has no Main Entrance\n";
        return 1;
    }
    const QList<QPair<const char*, const char*>> tabs = {
        {"btnNotify", "notify.png"},
        {"btnAlarmOut", "alarm-out.png"},
        {"btnDefTime", "defence-time.png"},
    };
    for (const auto& tab : tabs) {
        page->findChild<QAbstractButton*>(QLatin1String(tab.first))->click();
        if (!SavePage(page.data(), out.filePath(prefix + QLatin1String(tab.second)), err))
            return 1;
    }
    if (!Select(page.data(), QStringLiteral("Lobby Controller")) ||
        !SavePage(page.data(), out.filePath(prefix + QStringLiteral("external.png")), err))
        return 1;

    Select(page.data(), QStringLiteral("Main Entrance"));
    page->findChild<QAbstractButton*>(QStringLiteral("btnCopyTo"))->click();
    auto* popup = page->findChild<ACSEventCopyToPopup*>();
    if (!popup) {
        err << "grab: Copy to opened no dialog\n";
        return 1;
    }
    QTreeView* view = popup->GetTree()->GetTreeView();
    for (const char* name : {"Loading Dock", "Warehouse Office"}) {
        const QModelIndex index = kovara::grab::FindRowNamed(view->model(), QLatin1String(name));
        if (index.isValid())
            view->model()->setData(index, Qt::Checked, Qt::CheckStateRole);
    }
    if (!SaveWithPopup(page.data(), popup, out.filePath(prefix + QStringLiteral("copy-to.png")),
                       err))
        return 1;
    popup->close();

    QTextStream(stdout) << "grab: the scheme page saved to " << out.path()
                        << "/" << prefix << "*.png\n";
    return 0;
}
