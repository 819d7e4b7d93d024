// Saving: only what the page changed, never over another client's change without
// asking, and taking in what other clients saved; the store's history.
#include "plugin/editor/ACSEventSchemeEditor.h"

#include "plugin/editor/SchemeConflictDialog.h"
#include "plugin/editor/history/SchemeHistoryDialog.h"
#include "plugin/editor/SchemeNames.h"
#include "schemes/document/SchemeDocument.h"
#include "schemes/document/SchemeEdits.h"
#include "ui_ACSEventSchemeEditor.h"

#include <LXGui/LXMessageBox.h>
#include <LXGui/LXMessageNotify.h>
#include <Ostrel/AlarmSchemeManager.h>
#include <Ostrel/IHolidayCalendarStore.h>
#include <Ostrel/QSystem.h>

#include <QPointer>
#include <QScopedValueRollback>
#include <QSet>
#include <QSysInfo>
#include <QTimer>

namespace {

// A save that meets new conflicts after each answer gives up after this many
// rounds rather than asking for ever.
constexpr int kMaxSaveRounds = 5;
// How often the page asks a store that cannot tell it what other clients saved.
constexpr int kStoreCheckMs = 3000;

// The shared scheme store, held by the manager singleton.
IAlarmSchemeStore* Store()
{
    return AlarmSchemeManager::Instance()->GetSchemeStore();
}

// May be null; every caller then falls back to the plain scheme store.
IHolidayCalendarStore* HolidayStore()
{
    return AlarmSchemeManager::Instance()->GetHolidayCalendarStore();
}

// A save writes the bars with their schemes; a store without bars takes the
// schemes alone, which is all a page without bars has to say.
int SaveWrites(const SchemeSaveRequest& request, const SchemeHolidayPlans& plans, SchemeSaveResult* result)
{
    // The same holiday-or-plain choice is made in ReadStoredSchemes and TakeInStoreChanges, so
    // plans are read and written through the same store.
    IHolidayCalendarStore* holidays = HolidayStore();
    if (holidays)
        return holidays->SaveSchemeChangesWithPlans(request, plans, result);
    return Store()->SaveSchemeChanges(request, result);
}

LXMessageNotify& Notify()
{
    return LXSingleton<LXMessageNotify>::Instance();
}

// What the operator reads for a store that would not take a save.
QString ReasonOf(SchemeStoreError kind, const QString& strStoreText)
{
    // Known kinds get a fixed translated phrase; None and Other fall through to the store's own
    // text, so an unclassified failure still shows something.
    switch (kind) {
    case SchemeStoreError::Busy:
        return ACSEventSchemeEditor::tr("another program is holding the store");
    case SchemeStoreError::ReadOnly:
        return ACSEventSchemeEditor::tr("the store may not be written");
    case SchemeStoreError::DiskFull:
        return ACSEventSchemeEditor::tr("the disk is full");
    case SchemeStoreError::Damaged:
        return ACSEventSchemeEditor::tr("the store is damaged");
    case SchemeStoreError::Unreachable:
        return ACSEventSchemeEditor::tr("the store cannot be reached");
    case SchemeStoreError::None:
    case SchemeStoreError::Other:
        break;
    }
    return strStoreText;
}

}  // namespace

// Shown under the "scheme-load" notice id, which RetryLoad closes once a read succeeds.
QString ACSEventSchemeEditor::NotLoadedText()
{
    return tr("The stored event schemes could not be read, so saving is off to keep them from being "
              "overwritten. Open the page again when the store is available.");
}

AlarmSchemeMap ACSEventSchemeEditor::Schemes() const
{
    return m_document->Schemes();
}

bool ACSEventSchemeEditor::HasUnsavedChanges()
{
    return m_document->IsModified();
}

QString ACSEventSchemeEditor::UnsavedChangesSummary() const
{
    return Tamsic::SchemeNames::KeyList(m_document->ChangedKeys());
}

void ACSEventSchemeEditor::OnSave()
{
    SaveSchemes();
}

// Returns true only when the store holds everything the page changed. It refuses when nothing was
// loaded or a save is running, only takes in others' changes when nothing is modified, and asks
// about removed devices, then writes in rounds. A conflict asks the operator and retries with what
// remains, up to kMaxSaveRounds. Example: round one conflicts, the operator keeps theirs, round
// two writes and ends.
bool ACSEventSchemeEditor::SaveSchemes()
{
    if (!m_schemesLoaded) {
        Notify().AddErrorNotification(NotLoadedText(), QStringLiteral("scheme-load"));
        return false;
    }
    // A second save started from a dialog's event loop is turned away; OnCheckStore checks the
    // same flag.
    if (m_bSaving)
        return false;
    if (!m_document->IsModified()) {
        TakeInStoreChanges();
        return true;
    }
    if (!ConfirmRemovedDevices())
        return false;

    // The questions below run event loops in which the host may delete the page.
    const QPointer<ACSEventSchemeEditor> self(this);
    m_bSaving = true;
    // The controls are refreshed with the flag set before the first dialog can open.
    UpdateControls();
    bool bSaved = false;
    QString strFailure;
    // The loop also ends if the page is deleted while a dialog is open.
    for (int round = 0; round < kMaxSaveRounds && self; ++round) {
        const QVector<SchemeWrite> writes = m_document->PendingWrites();
        // No pending writes means the page already matches the store, for example after TakeStored
        // gave up every edit; that counts as saved.
        if (writes.isEmpty()) {
            bSaved = true;
            break;
        }
        SchemeSaveRequest request;
        request.writes = writes;
        request.operatorName = QSystem::GetInstance()->GetOperator();
        request.workstation = QSysInfo::machineHostName();
        SchemeSaveResult result;
        // The plans sent are exactly those of these writes.
        const int iCode = SaveWrites(request, m_document->PendingPlans(writes), &result);
        if (iCode == SchemeSaveDone) {
            // The returned revision lets later reads ask only for changes after it.
            m_document->MarkWritten(writes, result.revision);
            bSaved = true;
            break;
        }
        // Any code other than done or conflict ends the save with a reason; the edits stay
        // pending.
        if (iCode != SchemeSaveConflict) {
            strFailure = ReasonOf(result.errorKind, result.error);
            break;
        }
        // Declining the conflict dialog leaves bSaved false and strFailure null, so no error
        // notice follows.
        if (!ResolveConflicts(result.conflicts))
            break;
    }
    // A deleted page must not be touched, so this returns before any member is reset.
    if (!self)
        return false;
    m_bSaving = false;

    if (bSaved) {
        // The removals are now confirmed and written, so the next save does not ask about them
        // again.
        m_removedDevices.clear();
        Notify().CloseErrorNotification(QStringLiteral("scheme-save"));
        // Changes others saved meanwhile are taken in now and reported in the same notice.
        const QString taken = TakeInStoreChanges();
        QString text = tr("Event schemes saved.");
        if (!taken.isEmpty())
            text += QLatin1Char(' ') + taken;
        Notify().AddTextNotification(text);
    } else if (!strFailure.isNull()) {
        // The edits stay on the page, so a failed save can simply be retried; the
        // notice stays until it is read.
        Notify().AddErrorNotification(
            tr("The event schemes could not be saved (%1). Your changes are kept: press Save to "
               "try again.")
                .arg(strFailure),
            QStringLiteral("scheme-save"));
    }
    UpdateControls();
    // Taking in can leave clashing edits pending, so a save that wrote can still return false.
    return bSaved && !m_document->IsModified();
}

bool ACSEventSchemeEditor::ConfirmRemovedDevices()
{
    if (m_removedDevices.isEmpty())
        return true;
    // Counts pending deletions of stored schemes whose key belongs to a removed device; a key
    // matched by two removed devices counts twice.
    int iRemoved = 0;
    for (const SchemeWrite& write : m_document->PendingWrites()) {
        if (write.record || !m_document->StoredRecordOf(write.key))
            continue;
        for (int64_t iDevice : qAsConst(m_removedDevices))
            if (SchemeDoc::BelongsToDevice(write.key.first, iDevice))
                ++iRemoved;
    }
    if (iRemoved == 0)
        return true;
    const int iAnswer = LXMessageBox::ShowInformation(
        this, tr("Save"),
        tr("Saving removes %n stored scheme(s) of devices that left the site: their events will "
           "no longer be armed. Save anyway?",
           nullptr, iRemoved),
        LXMessageBox::Ok | LXMessageBox::No);
    // Any answer other than Ok cancels the save.
    return iAnswer == LXMessageBox::Ok;
}

bool ACSEventSchemeEditor::ResolveConflicts(const StoredSchemeMap& conflicts)
{
    // Pairs each conflicting key with the page's own record, so the dialog can show both versions.
    QMap<AlarmSchemeKey, SchemeRecord> mine;
    for (auto it = conflicts.cbegin(); it != conflicts.cend(); ++it)
        mine.insert(it.key(), m_document->RecordOf(it.key()));
    const QPointer<ACSEventSchemeEditor> self(this);
    SchemeConflictDialog dialog(mine, conflicts, this);
    const int iAnswer = dialog.exec();
    if (!self)
        return false;
    // Each answer settles every conflict at once; any other result, such as closing the dialog,
    // returns false and ends the save.
    if (iAnswer == SchemeConflictDialog::KeepMine) {
        m_document->KeepMine(conflicts);
        return true;
    }
    if (iAnswer == SchemeConflictDialog::TakeStored) {
        m_document->TakeStored(conflicts, tr("Take the stored versions of %n scheme(s)", nullptr,
                                             conflicts.size()));
        return true;
    }
    return false;
}

// Reads the store's changes after the document's revision and merges them in. Returns a sentence
// for the operator, which is empty when nothing was loaded, the read failed, or nothing was taken
// or clashes.
QString ACSEventSchemeEditor::TakeInStoreChanges()
{
    if (!m_schemesLoaded)
        return QString();
    StoredSchemes changes;
    SchemeHolidayPlans plans;
    IHolidayCalendarStore* holidays = HolidayStore();
    if (holidays ? holidays->ReadSchemeChangesWithPlans(m_document->StoreRevision(), &changes, &plans) != 0
                 : Store()->ReadSchemeChanges(m_document->StoreRevision(), &changes) != 0)
        return QString();
    const SchemeDoc::TakeInResult result =
        holidays ? m_document->TakeIn(changes, plans) : m_document->TakeIn(changes);
    // Who made the changes taken in, where the store's audit trail tells.
    QList<SchemeAuthor> authors;
    for (const AlarmSchemeKey& key : result.taken) {
        // The author is found through the revision at which the scheme was stored; repeats are
        // dropped so a single author can be named.
        const SchemeAuthor author = changes.authors.value(changes.schemes.value(key).revision);
        if (!authors.contains(author))
            authors.append(author);
    }
    QStringList notice;
    const int iTaken = result.taken.size();
    // The wording narrows with what is known. One author with both names gives operator and
    // workstation; one with only a workstation gives the workstation; several authors, or none
    // known, name nobody. Example: three schemes by one operator give the first sentence with %n
    // as 3.
    if (iTaken > 0 && authors.size() == 1 && !authors.first().operatorName.isEmpty() &&
        !authors.first().workstation.isEmpty())
        notice << tr("%n scheme(s) changed by operator %1 on %2 were taken into the page.", nullptr, iTaken)
                      .arg(authors.first().operatorName, authors.first().workstation);
    else if (iTaken > 0 && authors.size() == 1 && !authors.first().workstation.isEmpty())
        notice << tr("%n scheme(s) changed by another client on %1 were taken into the page.", nullptr, iTaken)
                      .arg(authors.first().workstation);
    else if (iTaken > 0)
        notice << tr("%n scheme(s) changed by another client were taken into the page.", nullptr, iTaken);
    // These keys were changed here and in the store; the page keeps its own versions until Save's
    // conflict round.
    if (!result.clashing.isEmpty())
        notice << tr("%n scheme(s) you have edited were changed there too: Save asks which version to keep.",
                     nullptr, result.clashing.size());
    return notice.join(QLatin1Char(' '));
}

void ACSEventSchemeEditor::OnCheckStore()
{
    // Never while a save or one of its questions runs: the save takes them in itself.
    if (m_bSaving || !m_initialised)
        return;
    // While nothing is loaded, each check is a fresh attempt to read instead.
    if (!m_schemesLoaded) {
        RetryLoad();
        return;
    }
    const QString notice = TakeInStoreChanges();
    if (!notice.isEmpty())
        Notify().AddTextNotification(notice);
}

void ACSEventSchemeEditor::WatchStore()
{
    // A store that signals its changes and connection is followed by signals; otherwise a timer
    // asks every kStoreCheckMs, 3000 ms.
    if (SchemeStoreWatcher* watcher = Store()->Watcher()) {
        connect(watcher, &SchemeStoreWatcher::SignalStoreChanged, this, &ACSEventSchemeEditor::OnCheckStore);
        connect(watcher, &SchemeStoreWatcher::SignalConnectionChanged, this,
                &ACSEventSchemeEditor::OnStoreConnection);
        return;
    }
    // Parented to the page, so the timer is stopped and deleted with it.
    m_storeCheck = new QTimer(this);
    m_storeCheck->setInterval(kStoreCheckMs);
    connect(m_storeCheck, &QTimer::timeout, this, &ACSEventSchemeEditor::OnCheckStore);
    m_storeCheck->start();
}

void ACSEventSchemeEditor::OnStoreConnection(bool bConnected)
{
    // The loss stays on screen until the store is back (or the operator closes it).
    if (!bConnected) {
        // The "scheme-store" id lets the reconnect close this same notice rather than stack
        // another.
        Notify().AddErrorNotification(tr("The shared scheme store cannot be reached. Your edits stay on the page; "
                                         "saving works again once it is back."),
                                      QStringLiteral("scheme-store"));
        return;
    }
    Notify().CloseErrorNotification(QStringLiteral("scheme-store"));
    Notify().AddTextNotification(tr("The shared scheme store can be reached again."));
}

void ACSEventSchemeEditor::OnHistory()
{
    // The input on screen, else the door or controller; nothing chosen: the site.
    const QString strScope = ui->btnExternalAlarm->isChecked() && !m_strExternalSource.isEmpty()
                                 ? m_strExternalSource
                                 : m_strCurrentSource;
    // Modal: the page waits until the history dialog is closed.
    SchemeHistoryDialog dialog(strScope, this);
    dialog.exec();
}

// True only when the store returns 0; the holiday store, when present, also fills the plans.
bool ACSEventSchemeEditor::ReadStoredSchemes(StoredSchemes* stored, SchemeHolidayPlans* plans)
{
    if (IHolidayCalendarStore* holidays = HolidayStore())
        return holidays->LoadStoredSchemesWithPlans(stored, plans) == 0;
    return Store()->LoadStoredSchemes(stored) == 0;
}

void ACSEventSchemeEditor::RetryLoad()
{
    // Edits made meanwhile rest on nothing read: reading now would drop them, so
    // the page waits to be opened again instead.
    if (m_document->IsModified())
        return;
    StoredSchemes stored;
    SchemeHolidayPlans plans;
    if (!ReadStoredSchemes(&stored, &plans))
        return;
    // Set before LoadCurrent and UpdateControls, so both see saving as on.
    m_schemesLoaded = true;
    m_document->Load(stored, plans);
    LoadCurrent();
    UpdateControls();
    Notify().CloseErrorNotification(QStringLiteral("scheme-load"));
    Notify().AddTextNotification(tr("The stored event schemes could be read now: saving is on again."));
}
