// How the event scheme page holds up on a large site: 1,000 access-control
// devices (4 doors, 2 alarm inputs and 2 alarm outputs each; every tenth device
// offline) and a store of 20,000 schemes, or the size asked (an enterprise site:
// --devices 10000 --schemes 200000). Timed, offscreen, with the repaints each
// step causes:
//   Init           constructing the page and Init (tree, lists, the whole map),
//                  then showing it, on a fresh scheme manager each round
//   door click     a door selected in the device tree until its editors show it
//   type switch    another event row of the open group
//   tab switch     notify, alarm outputs, defence time in turn
//   search key     one keystroke in the tree's search field ("Door 7" typed,
//                  then erased)
//   copy-to        the door on screen copied onto 1,000 doors (every event of
//                  its three groups: 20,000 schemes), then undone and redone
//   arrow key      one Right on a focused day bar, with its repaint
//   template       a week template applied to every door of the site, selected
//   week paste     a week pasted into the event of 1,000 selected doors
//   Save           the schemes an edit changed written (one)
// The store is filled by a child run, which times the whole-map save of every
// scheme into the empty store and then over changed rows. Memory is printed with
// the site loaded, after Init and after the steps that grow it.
// Targets on a 2-core machine, at any size up to 10,000 devices: Init <= 1 s,
// door click <= 15 ms median and <= 50 ms worst, type switch <= 10 ms, search
// keystroke <= 30 ms, undo and redo of the copy-to <= 100 ms each, arrow key
// <= 5 ms, template <= 300 ms per 4,000 doors, week paste into 1,000 doors
// <= 300 ms, Save <= 100 ms, whole-map save <= 10 s, peak memory <= 400 MiB.
//
//   QT_QPA_PLATFORM=offscreen bench_scheme_page [door clicks] [--devices N] [--schemes M]
//                                               [--store DIR]

#include "bench/common/BenchStats.h"
#include "plugin/editor/ACSEventSchemeEditor.h"
#include "plugin/editor/QAlarmListItem.h"
#include "plugin/editor/defence_time/QAlarmDefenceTimeEditor.h"
#include "plugin/entry/LogicServices.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/document/SchemeEdits.h"
#include "schemes/model/EventSource.h"

#include <LXGui/LXSwitchButton.h>
#include <Ostrel/AlarmSchemeCommon.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <SKVR/GroupTreeCtrl.h>
#include "suite/SKVR/ACSTreeExpandService.h"
#include "suite/SKVR/SiteDeviceManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QProcess>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QItemSelectionModel>
#include <QTreeView>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The site's size: 1,000 devices and 20,000 schemes unless told otherwise
// (--devices N --schemes M).
int kDevices = 1000;
int kSchemes = 20000;
constexpr int kInitRounds = 3;

// Device d (1-based) has id d; its channels are d*100 + 1..8: doors 1-4, alarm
// inputs 5-6, alarm outputs 7-8.
int64_t ChannelId(int iDevice, int iSlot)
{
    return int64_t(iDevice) * 100 + iSlot;
}

QByteArray LargeSite()
{
    QJsonArray devices;
    for (int d = 1; d <= kDevices; ++d) {
        QJsonArray channels;
        const auto add = [&](int iSlot, const QString& name, int iIndex, int iKind) {
            channels.append(QJsonObject{{"id", double(ChannelId(d, iSlot))}, {"name", name},
                                        {"index", iIndex}, {"kind", iKind}});
        };
        for (int i = 0; i < 4; ++i)
            add(1 + i, QStringLiteral("Door %1-%2").arg(d).arg(i + 1), i, 6);
        for (int i = 0; i < 2; ++i)
            add(5 + i, QStringLiteral("Input %1-%2").arg(d).arg(i + 1), i, 3);
        for (int i = 0; i < 2; ++i)
            add(7 + i, QStringLiteral("Output %1-%2").arg(d).arg(i + 1), i, 4);
        devices.append(QJsonObject{{"id", d},
                                   {"name", QStringLiteral("Controller %1").arg(d)},
                                   {"type", 12},
                                   {"available", d % 10 != 0},
                                   {"channels", channels}});
    }
    return QJsonDocument(QJsonObject{{"devices", devices}}).toJson(QJsonDocument::Compact);
}

// An armed scheme with two outputs and working hours on weekdays.
AlarmInfo BusyScheme(int iDevice)
{
    AlarmInfo info;
    info.bOpen = true;
    info.bOpenSound = true;
    for (int i = 0; i < 2; ++i) {
        AlarmOutLink link;
        link.strLinkAlarmID = EventSource::AlarmOutLinkId(ChannelId(iDevice, 7 + i));
        link.bAutoOpen = i == 0;
        link.Time = 30;
        info.alarmOutLinks.append(link);
    }
    for (int iDay = 1; iDay < 6; ++iDay)
        info.defenceTimes[size_t(iDay)] = AlarmDefenceTime_t{{0, 7 * 3600}, {18 * 3600, 86399}};
    return info;
}

// 20,000 schemes: every alarm input's external event, then the doors' events
// group by group until the count is reached.
AlarmSchemeMap LargeStore()
{
    AlarmSchemeMap map;
    for (int d = 1; d <= kDevices; ++d)
        for (int i = 0; i < 2; ++i)
            map.insert({EventSource::AlarmInId(d, ChannelId(d, 5 + i), true),
                        ExternalAlarmEventType},
                       BusyScheme(d));
    QList<int> types = AlarmSchemeCommon::ACSAlarmEvent;
    types << AlarmSchemeCommon::ACSAbnormalEvent << AlarmSchemeCommon::ACSNormalEvent;
    for (int iType : types) {
        for (int d = 1; d <= kDevices && map.size() < kSchemes; ++d) {
            for (int i = 0; i < 4 && map.size() < kSchemes; ++i) {
                AlarmSchemeKey key;
                const QString door = EventSource::DoorId(d, ChannelId(d, 1 + i));
                if (ToSchemeKey(door, iType, key))
                    map.insert(key, BusyScheme(d));
            }
        }
    }
    return map;
}

// Resident memory now, from /proc (Linux), in MiB; 0 when it cannot be read.
long ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) / 1024 : 0;
}

long PeakMiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double Milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Report(QTextStream& out, const char* what, const std::vector<double>& samples,
            double target)
{
    const double median = kovara::bench::median(samples);
    out << qSetFieldWidth(14) << Qt::left << what << qSetFieldWidth(0) << " median "
        << QString::number(median, 'f', 2) << " ms, worst "
        << QString::number(*std::max_element(samples.begin(), samples.end()), 'f', 2) << " ms ("
        << samples.size() << " samples), target " << target << " ms"
        << (median <= target ? "" : "  MISSED") << "\n";
    out.flush();
}

// The door's row, found under its device's row without walking the whole tree.
QModelIndex DoorRow(const QAbstractItemModel* model, int iDevice, int iDoor)
{
    const QModelIndex device = model->index(iDevice - 1, 0);
    const QString name = QStringLiteral("Door %1-%2").arg(iDevice).arg(iDoor);
    for (int row = 0; row < model->rowCount(device); ++row)
        if (model->index(row, 0, device).data().toString() == name)
            return model->index(row, 0, device);
    return QModelIndex();
}

// Selects a row as the operator's click does and lets the page draw the result.
double TimedSelect(ACSEventSchemeEditor* page, const QModelIndex& index)
{
    QTreeView* view = page->DeviceTree()->GetTreeView();
    QElapsedTimer timer;
    timer.start();
    view->setCurrentIndex(index);
    page->OnGroupTreeFocusChanged();
    QApplication::processEvents();
    return Milliseconds(timer);
}

template<typename Step>
double Timed(Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QApplication::processEvents();
    return Milliseconds(timer);
}

void Key(QLineEdit* edit, int iKey, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, iKey, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, iKey, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // The store is written by a child run (--fill-only) into the parent's folder, so
    // the peak memory printed at the end is the page's, not the generator's.
    const bool bFillOnly = std::find_if(argv, argv + argc, [](const char* arg) {
                               return qstrcmp(arg, "--fill-only") == 0;
                           }) != argv + argc;
    // --store DIR keeps the generated store in DIR and reuses it on later runs of the
    // same size, so a profile of the page need not wait for the fill each time.
    QString storeDir;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--store") == 0)
            storeDir = QString::fromLocal8Bit(argv[i + 1]);
    if (!bFillOnly)
        qputenv("KOVARA_DATA_DIR",
                (storeDir.isEmpty() ? dir.filePath(QStringLiteral("data")) : storeDir).toUtf8());
    QApplication app(argc, argv);
    int iClicks = 200;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--devices") && i + 1 < args.size())
            kDevices = std::max(10, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--schemes") && i + 1 < args.size())
            kSchemes = std::max(100, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--store") && i + 1 < args.size())
            ++i;
        else if (args.at(i) != QLatin1String("--fill-only"))
            iClicks = std::max(10, args.at(i).toInt());
    }
    QTextStream out(stdout);
    if (bFillOnly) {
        const AlarmSchemeMap stored = LargeStore();
        IAlarmSchemeStore* store = AlarmSchemeManager::Instance()->GetSchemeStore();
        const auto timedSave = [&](const char* what, const AlarmSchemeMap& map) {
            QElapsedTimer timer;
            timer.start();
            if (store->SaveAlarmSchemes(map) != 0)
                return false;
            const double ms = Milliseconds(timer);
            out << "whole-map save of " << map.size() << " schemes " << what << ": "
                << QString::number(ms, 'f', 0) << " ms, target 10000 ms" << (ms <= 10000 ? "" : "  MISSED")
                << "\n";
            out.flush();
            return true;
        };
        // Then twice over the same rows, as a Save of the whole map does on a full
        // store: every scheme changed, and changed back.
        AlarmSchemeMap changed = stored;
        for (auto it = changed.begin(); it != changed.end(); ++it)
            it.value().bOpenSound = !it.value().bOpenSound;
        if (!timedSave("into an empty store", stored) || !timedSave("over changed rows", changed) ||
            !timedSave("over changed rows, again", stored)) {
            out << "bench: the schemes could not be stored\n";
            return 1;
        }
        return 0;
    }

    const QString sitePath = dir.filePath(QStringLiteral("site.json"));
    QFile site(sitePath);
    if (!dir.isValid() || !site.open(QIODevice::WriteOnly) || site.write(LargeSite()) < 0) {
        out << "bench: the site could not be written\n";
        return 1;
    }
    site.close();
    SKVRLogic::SiteDeviceManager manager;
    if (!manager.Load(sitePath)) {
        out << "bench: the site could not be loaded\n";
        return 1;
    }
    out << "resident with the site loaded: " << ResidentMiB() << " MiB\n";
    SKVRModel::ACSTreeExpandService expand(&manager);
    Tamsic::LogicServices::Instance().deviceManager = &manager;
    Tamsic::LogicServices::Instance().acsTreeExpand = &expand;
    out.flush();
    const QString filledMark = storeDir + QStringLiteral("/filled-%1-%2").arg(kDevices).arg(kSchemes);
    const bool bReuse = !storeDir.isEmpty() && QFile::exists(filledMark);
    if (!bReuse) {
        QProcess filler;
        filler.setProcessChannelMode(QProcess::ForwardedChannels);
        filler.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--devices"), QString::number(kDevices), QStringLiteral("--schemes"),
                      QString::number(kSchemes), QStringLiteral("--fill-only")});
        if (!filler.waitForFinished(-1) || filler.exitStatus() != QProcess::NormalExit ||
            filler.exitCode() != 0) {
            out << "bench: the store could not be filled\n";
            return 1;
        }
        if (!storeDir.isEmpty()) {
            QFile mark(filledMark);
            mark.open(QIODevice::WriteOnly);
        }
    } else {
        out << "store reused from " << storeDir << "\n";
    }

    // Init, each round on a fresh manager so the store is opened and read again.
    std::vector<double> init;
    std::vector<double> shown;
    std::unique_ptr<ACSEventSchemeEditor> page;
    for (int round = 0; round < kInitRounds; ++round) {
        page.reset();
        QApplication::processEvents();
        AlarmSchemeManager::ReleaseInstance();
        QElapsedTimer timer;
        timer.start();
        page = std::make_unique<ACSEventSchemeEditor>();
        page->Init(nullptr);
        init.push_back(Milliseconds(timer));
        page->resize(1280, 800);
        page->show();
        QApplication::processEvents();
        shown.push_back(Milliseconds(timer));
        if (round == 0)
            out << "peak memory after the first Init: " << PeakMiB() << " MiB, resident "
                << ResidentMiB() << " MiB\n";
    }
    out << "Site: " << kDevices << " access-control devices (" << kDevices * 4 << " doors, "
        << kDevices * 2 << " alarm inputs), store: " << page->Document()->Count()
        << " schemes\n";
    Report(out, "Init", init, 1000);
    Report(out, "Init + show", shown, 1000);
    out << "  (resident after Init: " << ResidentMiB() << " MiB)\n";

    // Door clicks: doors of online devices picked at random, each a new source.
    const QAbstractItemModel* model = page->DeviceTree()->GetTreeView()->model();
    QRandomGenerator random(15);
    std::vector<double> clicks;
    for (int i = 0; i < iClicks; ++i) {
        int iDevice = 1 + int(random.bounded(kDevices));
        if (iDevice % 10 == 0)
            --iDevice;
        const QModelIndex door = DoorRow(model, iDevice, 1 + int(random.bounded(4)));
        if (!door.isValid()) {
            out << "bench: no row for door " << iDevice << "\n";
            return 1;
        }
        clicks.push_back(TimedSelect(page.get(), door));
    }
    Report(out, "door click", clicks, 15);
    const double worstClick = *std::max_element(clicks.begin() + 1, clicks.end());
    out << "  (worst after the first " << QString::number(worstClick, 'f', 2) << " ms, target 50 ms"
        << (worstClick <= 50 ? "" : "  MISSED") << ")\n";
    out << "  (peak after the door clicks: " << PeakMiB() << " MiB)\n";
    out << "  (the first click " << QString::number(clicks.front(), 'f', 2) << " ms)\n";

    // Event type switches within the alarm group of the door on screen.
    std::vector<double> types;
    QList<QAlarmListItem*> rows;
    for (QAlarmListItem* row : page->findChildren<QAlarmListItem*>())
        if (row->isVisible())
            rows << row;
    for (int i = 0; i < 60 && !rows.isEmpty(); ++i)
        types.push_back(Timed([&] { rows.at(i % rows.size())->click(); }));
    Report(out, "type switch", types, 10);

    std::vector<double> tabs;
    const QStringList tabNames{"btnAlarmOut", "btnDefTime", "btnNotify"};
    for (int i = 0; i < 60; ++i)
        tabs.push_back(
            Timed([&] { page->findChild<QAbstractButton*>(tabNames.at(i % 3))->click(); }));
    Report(out, "tab switch", tabs, 10);

    // Search keystrokes: "Door 7" typed and erased, three times.
    QLineEdit* search = page->DeviceTree()->GetSearchEdit();
    search->setFocus();
    std::vector<double> keys;
    const QString typed = QStringLiteral("Door 7");
    for (int round = 0; round < 3; ++round) {
        for (const QChar c : typed)
            keys.push_back(Timed([&] { Key(search, c.toUpper().unicode(), QString(c)); }));
        for (int i = 0; i < typed.size(); ++i)
            keys.push_back(Timed([&] { Key(search, Qt::Key_Backspace, QString()); }));
    }
    Report(out, "search key", keys, 30);

    // A door on screen again (the search took the selection), its first event armed.
    TimedSelect(page.get(), DoorRow(model, 1, 1));
    auto* openSwitch = page->findChild<LXSwitchButton*>(QStringLiteral("btnOpenStatus"));
    if (page->CurrentSource().isEmpty()) {
        out << "bench: no door on screen\n";
        return 1;
    }

    // Copy-to onto 1,000 doors of other devices, then undo and redo, a few times.
    QList<int> allTypes = AlarmSchemeCommon::ACSAlarmEvent;
    allTypes << AlarmSchemeCommon::ACSAbnormalEvent << AlarmSchemeCommon::ACSNormalEvent;
    QList<QString> targets;
    for (int d = 1; targets.size() < 1000; ++d)
        for (int i = 1; i <= 4 && targets.size() < 1000; ++i)
            if (EventSource::DoorId(d, ChannelId(d, i)) != page->CurrentSource())
                targets << EventSource::DoorId(d, ChannelId(d, i));
    SchemeDoc::SchemeDocument* document = page->Document();
    const SchemeDoc::SchemeEdits edits =
        SchemeDoc::CopyEdits(*document, page->CurrentSource(), targets, allTypes);
    std::vector<double> copies;
    std::vector<double> undos;
    std::vector<double> redos;
    copies.push_back(Timed([&] { document->Apply(QStringLiteral("copy"), {}, edits); }));
    for (int i = 0; i < 5; ++i) {
        undos.push_back(Timed([&] { page->OnUndo(); }));
        redos.push_back(Timed([&] { page->OnRedo(); }));
    }
    out << "copy-to onto " << targets.size() << " doors: " << edits.size() << " schemes\n";
    Report(out, "copy-to", copies, 100);
    Report(out, "  undo", undos, 100);
    Report(out, "  redo", redos, 100);
    out << "  (peak after the copy-to: " << PeakMiB() << " MiB)\n";
    page->OnUndo();

    // One arrow key on a focused day bar, repaint included.
    page->findChild<QAbstractButton*>(QStringLiteral("btnDefTime"))->click();
    QApplication::processEvents();
    QWidget* monday = page->findChild<QWidget*>(QStringLiteral("editor1"))->findChild<QWidget*>(
        QStringLiteral("wndDisplay"));
    monday->setFocus();
    std::vector<double> arrows;
    for (int i = 0; i < 60; ++i)
        arrows.push_back(Timed([&] {
            QKeyEvent press(QEvent::KeyPress, i % 30 < 15 ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
            QApplication::sendEvent(monday, &press);
            monday->repaint();
        }));
    Report(out, "arrow key", arrows, 5);

    // Many doors selected: a template onto 4,000, a week pasted into 1,000.
    QTreeView* treeView = page->DeviceTree()->GetTreeView();
    const auto selectDoors = [&](int iCount) {
        // One range a controller, as a Shift click over its doors makes.
        QItemSelection doors;
        int selected = 0;
        for (int d = 1; d <= kDevices && selected < iCount; ++d) {
            const int last = std::min(4, iCount - selected);
            doors.select(DoorRow(model, d, 1), DoorRow(model, d, last));
            selected += last;
        }
        // The first door on show, the rest selected with it (as Shift and Ctrl clicks do).
        TimedSelect(page.get(), DoorRow(model, 1, 1));
        treeView->selectionModel()->select(doors, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    WeekTemplate office;
    office.name = QStringLiteral("Office hours");
    for (int day = 1; day < 6; ++day)
        office.week[size_t(day)] = AlarmDefenceTime_t{{8 * 3600, 18 * 3600}};
    office.week[0].clear();
    office.week[6].clear();
    // Every door of the site selected; the offline controllers' doors are not
    // edited (as when one is clicked alone), the others each get the template.
    selectDoors(kDevices * 4);
    std::vector<double> templates;
    int reached = 0;
    for (int i = 0; i < 3; ++i) {
        templates.push_back(Timed([&] { page->ApplyTemplate(office); }));
        reached = page->Document()->ChangedKeys().size();
        page->OnUndo();
    }
    out << "  (peak after the template: " << PeakMiB() << " MiB, resident with its undo history "
        << ResidentMiB() << " MiB)\n";
    out << "template onto " << kDevices * 4 << " selected doors: " << reached << " online doors' schemes\n";
    Report(out, "template", templates, 300.0 * kDevices * 4 / 4000);

    selectDoors(1000);
    auto* weekEditor = page->findChild<QAlarmDefenceTimeEditor*>();
    weekEditor->SetDefenceTime(&office.week);
    weekEditor->CopyWeek();
    std::vector<double> pastes;
    for (int i = 0; i < 3; ++i) {
        pastes.push_back(Timed([&] { weekEditor->PasteWeek(); }));
        reached = page->Document()->ChangedKeys().size();
        page->OnUndo();
    }
    out << "week pasted into 1000 selected doors: " << reached << " online doors' schemes\n";
    Report(out, "week paste", pastes, 300);
    out << "  (peak after the week paste: " << PeakMiB() << " MiB)\n";
    treeView->selectionModel()->clearSelection();
    TimedSelect(page.get(), DoorRow(model, 1, 1));

    // Save after an edit, a few times.
    std::vector<double> saves;
    for (int i = 0; i < 5; ++i) {
        openSwitch->setToggle(!openSwitch->isToggled());
        if (!page->HasUnsavedChanges()) {
            out << "bench: the edit made no change to save\n";
            return 1;
        }
        saves.push_back(Timed([&] { page->OnSave(); }));
    }
    Report(out, "Save", saves, 100);
    out << "Peak memory: " << PeakMiB() << " MiB, target 400 MiB" << (PeakMiB() <= 400 ? "" : "  MISSED")
        << "\n";
    return 0;
}
