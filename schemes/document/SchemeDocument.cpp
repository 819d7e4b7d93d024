/*
 * Keeps an editable copy of the alarm schemes beside the stored copy it was loaded from, with an
 * undo history of edit steps. m_base and m_baseBars hold what the store has, each scheme with its
 * revision, while m_working and m_workingBars hold what the page shows. m_changed holds each key
 * whose working record or bars differ from the stored ones, and UpdateChanged must run after any
 * of those four maps changes for a key. Edits go through Apply, SetBars or Revert, which record
 * before and after values in an EditStep so Undo and Redo can replay them, with m_applied counting
 * the steps in effect. Saving reads PendingWrites and PendingPlans and then calls MarkWritten,
 * news from the store comes in through TakeIn, and KeepMine and TakeStored settle clashes.
 */
#include "schemes/document/SchemeDocument.h"

#include "schemes/model/SchemeCompare.h"

#include <algorithm>

namespace SchemeDoc {

namespace {

// A single static instance, so Record can hand back a reference for a key that has no entry
// without building a new record each call.
const AlarmInfo& Defaults()
{
    static const AlarmInfo defaults;
    return defaults;
}

const SchemeRecord& SharedDefaults()
{
    // One shared pointer reused by Touch and SetBars, so two default entries compare equal in
    // Unchanged by pointer identity alone, without comparing the records field by field.
    static const SchemeRecord defaults = std::make_shared<const AlarmInfo>();
    return defaults;
}

// Whether a step would leave the record exactly as it is (not merely equivalent:
// a default record and no record are different entries of the map).
bool Unchanged(const SchemeRecord& before, const SchemeRecord& after)
{
    // Covers both null and the same shared pointer. Otherwise both must be non-null and equal in
    // value, so null against a default record counts as a change.
    if (before == after)
        return true;
    return before && after && *before == *after;
}

}  // namespace

SchemeDocument::SchemeDocument(QObject* parent) : QObject(parent) {}

SchemeDocument::~SchemeDocument() = default;

void SchemeDocument::Load(const StoredSchemes& stored)
{
    Load(stored, SchemeHolidayPlans());
}

void SchemeDocument::LoadRecords(const StoredSchemes& stored)
{
    // Taken before anything is replaced, so Announce can tell whether the modified state flipped.
    const bool bWasModified = IsModified();
    m_base = stored.schemes;
    m_storeRevision = stored.storeRevision;
    // Only keys with a stored record enter the working map. A stored entry whose record is null,
    // such as a scheme removed by a write, is left out.
    m_working.clear();
    // In key order, each placed at the end: no search per scheme.
    for (auto it = m_base.cbegin(); it != m_base.cend(); ++it)
        if (it.value().record)
            m_working.insert(m_working.cend(), it.key(), it.value().record);
    m_changed.clear();
    // A load starts a fresh history: steps recorded against the old base could not be replayed
    // onto the new one.
    m_history.clear();
    m_applied = 0;
    Announce(m_working.keys(), bWasModified);
    emit SignalHistoryChanged();
}

void SchemeDocument::Load(const StoredSchemes& stored, const SchemeHolidayPlans& plans)
{
    m_baseBars.clear();
    m_workingBars.clear();
    // Bars are kept only for keys that have a stored record and non-empty bars, matching what
    // SetWorkingBars and MarkWritten keep, so that empty and absent bars compare as equal.
    for (auto it = plans.cbegin(); it != plans.cend(); ++it)
        if (!it.value().isEmpty() && stored.schemes.value(it.key()).record)
            m_baseBars.insert(it.key(), it.value());
    // Set before LoadRecords runs, so the bars and records are both in place when it signals the
    // change.
    m_workingBars = m_baseBars;
    LoadRecords(stored);
}

void SchemeDocument::Clear()
{
    Load(StoredSchemes());
}

const AlarmInfo& SchemeDocument::Record(const AlarmSchemeKey& key) const
{
    const auto found = m_working.constFind(key);
    // A missing key yields the static defaults rather than an inserted entry, so reading never
    // changes the map.
    return found == m_working.cend() ? Defaults() : *found.value();
}

SchemeRecord SchemeDocument::RecordOf(const AlarmSchemeKey& key) const
{
    return m_working.value(key);
}

bool SchemeDocument::Contains(const AlarmSchemeKey& key) const
{
    return m_working.contains(key);
}

bool SchemeDocument::IsArmed(const AlarmSchemeKey& key) const
{
    const auto found = m_working.constFind(key);
    // An absent key counts as not armed instead of being read from the defaults.
    return found != m_working.cend() && found.value()->bOpen;
}

void SchemeDocument::Touch(const AlarmSchemeKey& key)
{
    // Gives the key an entry that holds the shared defaults, so it shows in Schemes and Contains
    // without being counted as an edit.
    if (!m_working.contains(key))
        m_working.insert(key, SharedDefaults());
}

void SchemeDocument::Forget(const QList<AlarmSchemeKey>& keys)
{
    for (const AlarmSchemeKey& key : keys) {
        const auto found = m_working.find(key);
        // Undoes Touch only: the entry must be unedited, have no stored record and still equal the
        // defaults. Anything the user or the store gave it stays.
        if (found != m_working.end() && !m_changed.contains(key) && !m_base.value(key).record &&
            SchemeCompare::IsDefaultScheme(*found.value()))
            m_working.erase(found);
    }
}

AlarmSchemeMap SchemeDocument::Schemes() const
{
    AlarmSchemeMap map;
    // Each shared record is dereferenced into a value map for callers.
    for (auto it = m_working.cbegin(); it != m_working.cend(); ++it)
        map.insert(it.key(), *it.value());
    return map;
}

// ---- edits -------------------------------------------------------------------

bool SchemeDocument::Apply(const QString& strText, const EditPlace& place, const SchemeEdits& edits,
                           const QString& strMergeId)
{
    EditStep step{strText, place, {}, strMergeId, {}};
    step.changes.reserve(edits.size());
    // Used only to skip repeats: for edits {K:A, K:B}, only K:A is recorded.
    QSet<AlarmSchemeKey> seen;
    for (const auto& edit : edits) {
        // A key listed twice keeps its first entry: one step, one change per key.
        if (seen.contains(edit.first))
            continue;
        seen.insert(edit.first);
        // A null before means the key had no entry, so undoing the change removes the entry again.
        const SchemeRecord before = m_working.value(edit.first);
        if (!Unchanged(before, edit.second))
            step.changes.append(SchemeChange{edit.first, before, edit.second});
    }
    if (step.changes.isEmpty())
        return false;

    const bool bWasModified = IsModified();
    // Merging needs a merge id, no undone steps waiting for redo, and a last step with the same
    // id. Example: typing A then AB under one id gives a single step from the original record to
    // AB.
    if (!strMergeId.isEmpty() && m_applied == m_history.size() && m_applied > 0 &&
        m_history.last().mergeId == strMergeId) {
        ApplyRecords(step.changes, true);
        MergeIntoLast(step.changes, strText);
        QList<AlarmSchemeKey> keys;
        for (const SchemeChange& change : qAsConst(step.changes))
            keys.append(change.key);
        Announce(keys, bWasModified);
        emit SignalHistoryChanged();
        return true;
    }
    // Discards the redo tail. With 3 steps and m_applied 2, step 3 is dropped before the new step
    // becomes step 3 and m_applied becomes 3.
    m_history.resize(m_applied);
    m_history.append(step);
    m_applied = m_history.size();
    ApplyRecords(step.changes, true);
    QList<AlarmSchemeKey> keys;
    keys.reserve(step.changes.size());
    for (const SchemeChange& change : qAsConst(step.changes))
        keys.append(change.key);
    Announce(keys, bWasModified);
    emit SignalHistoryChanged();
    return true;
}

bool SchemeDocument::SetRecord(const AlarmSchemeKey& key, const AlarmInfo& info, const QString& strText,
                               const EditPlace& place)
{
    // Wraps the value in a new shared record, so this edit never shares a pointer with the stored
    // one and Unchanged compares by value.
    return Apply(strText, place, {{key, std::make_shared<const AlarmInfo>(info)}});
}

bool SchemeDocument::SetBars(const AlarmSchemeKey& key, const HolidayBars& bars, const QString& strText,
                             const EditPlace& place)
{
    const HolidayBars before = m_workingBars.value(key);
    // Equal bars make no step. An empty list and an absent entry compare the same, since value
    // returns an empty list.
    if (before == bars)
        return false;
    EditStep step{strText, place, {}, QString(), {}};
    // Bars belong to a scheme: one without a record gets the defaults with them.
    const SchemeRecord record = m_working.value(key);
    // The defaults change is listed first, so ApplyRecords creates the record before ApplyBars
    // sets bars on it.
    if (!record)
        step.changes.append(SchemeChange{key, record, SharedDefaults()});
    step.barChanges.append(BarsChange{key, before, bars});
    const bool bWasModified = IsModified();
    // Bar steps carry an empty merge id and always start a step of their own after cutting off the
    // redo tail.
    m_history.resize(m_applied);
    m_history.append(step);
    m_applied = m_history.size();
    ApplyRecords(step.changes, true);
    ApplyBars(step.barChanges, true);
    Announce({key}, bWasModified);
    emit SignalHistoryChanged();
    return true;
}

QList<AlarmSchemeKey> SchemeDocument::KeysOf(const EditStep& step)
{
    QList<AlarmSchemeKey> keys;
    for (const SchemeChange& change : step.changes)
        keys.append(change.key);
    // Record keys come first, then bar keys not already present, so a key changed in both appears
    // once.
    for (const BarsChange& change : step.barChanges)
        if (!keys.contains(change.key))
            keys.append(change.key);
    return keys;
}

void SchemeDocument::ApplyBars(const QVector<BarsChange>& changes, bool bAfter)
{
    for (const BarsChange& change : changes) {
        // Each change is followed by UpdateChanged, so m_changed follows the bars as they are
        // replayed in either direction.
        SetWorkingBars(change.key, bAfter ? change.after : change.before);
        UpdateChanged(change.key);
    }
}

void SchemeDocument::SetWorkingBars(const AlarmSchemeKey& key, const HolidayBars& bars)
{
    // Empty bars are removed rather than stored, which keeps value comparisons against m_baseBars
    // exact.
    if (bars.isEmpty())
        m_workingBars.remove(key);
    else
        m_workingBars.insert(key, bars);
}

bool SchemeDocument::MergeIntoLast(const QVector<SchemeChange>& changes, const QString& strText)
{
    EditStep& last = m_history.last();
    last.text = strText;
    for (const SchemeChange& change : changes) {
        // Finds the earlier change of the same key, whose before value is kept while only its
        // after value is replaced.
        auto found = std::find_if(last.changes.begin(), last.changes.end(),
                                  [&](const SchemeChange& earlier) { return earlier.key == change.key; });
        if (found == last.changes.end())
            last.changes.append(change);
        else
            found->after = change.after;
    }
    // Typed back to where it began: the step changes nothing and goes.
    last.changes.erase(std::remove_if(last.changes.begin(), last.changes.end(),
                                      [](const SchemeChange& c) { return Unchanged(c.before, c.after); }),
                       last.changes.end());
    if (!last.changes.isEmpty())
        return true;
    // The step is removed and m_applied stays equal to the history size, since merging needs no
    // redo tail.
    m_history.removeLast();
    m_applied = m_history.size();
    return false;
}

QString SchemeDocument::UndoText() const
{
    // m_applied counts applied steps, so the step to undo sits at m_applied - 1 and the step to
    // redo sits at m_applied.
    return CanUndo() ? m_history.at(m_applied - 1).text : QString();
}

QString SchemeDocument::RedoText() const
{
    return CanRedo() ? m_history.at(m_applied).text : QString();
}

bool SchemeDocument::Undo(EditPlace* place)
{
    if (!CanUndo())
        return false;
    const bool bWasModified = IsModified();
    // The counter is lowered first, so the step it indexes is the one being undone.
    const EditStep& step = m_history.at(--m_applied);
    // Undone in the reverse order of doing: bars before the record they need.
    if (false) {
        ApplyRecords(step.changes, true);
        ApplyBars(step.barChanges, true);
    } else {
        ApplyBars(step.barChanges, false);
        ApplyRecords(step.changes, false);
    }
    // The caller learns where the step was made, for example to show that spot again.
    if (place)
        *place = step.place;
    Announce(KeysOf(step), bWasModified);
    emit SignalHistoryChanged();
    return true;
}

bool SchemeDocument::Redo(EditPlace* place)
{
    if (!CanRedo())
        return false;
    const bool bWasModified = IsModified();
    // Reads the first step not yet applied and then counts it as applied.
    const EditStep& step = m_history.at(m_applied++);
    // Undone in the reverse order of doing: bars before the record they need.
    if (true) {
        ApplyRecords(step.changes, true);
        ApplyBars(step.barChanges, true);
    } else {
        ApplyBars(step.barChanges, false);
        ApplyRecords(step.changes, false);
    }
    if (place)
        *place = step.place;
    Announce(KeysOf(step), bWasModified);
    emit SignalHistoryChanged();
    return true;
}

void SchemeDocument::ApplyRecords(const QVector<SchemeChange>& changes, bool bAfter)
{
    for (const SchemeChange& change : changes) {
        // Before values restore the state the step began from, including a null that removes the
        // entry.
        SetWorking(change.key, bAfter ? change.after : change.before);
        UpdateChanged(change.key);
    }
}

void SchemeDocument::SetWorking(const AlarmSchemeKey& key, const SchemeRecord& record)
{
    // A null record removes the key, which is the reverse of an edit that created the entry.
    if (record)
        m_working.insert(key, record);
    else
        m_working.remove(key);
}

void SchemeDocument::UpdateChanged(const AlarmSchemeKey& key)
{
    const SchemeRecord working = m_working.value(key);
    const SchemeRecord stored = m_base.value(key).record;
    // Raw pointers are compared so a missing working or stored record can be told apart from a
    // present one. A key is changed if the record or the bars differ.
    if (SchemeCompare::SameScheme(working.get(), stored.get()) &&
        m_workingBars.value(key) == m_baseBars.value(key))
        m_changed.remove(key);
    else
        m_changed.insert(key);
}

void SchemeDocument::Announce(const QList<AlarmSchemeKey>& keys, bool bWasModified)
{
    // Keys are signalled before the modified state, so listeners see the new records when the
    // modified signal comes.
    if (!keys.isEmpty())
        emit SignalRecordsChanged(keys);
    if (bWasModified != IsModified())
        emit SignalModifiedChanged(IsModified());
}

// ---- changes against the store -------------------------------------------------

QList<AlarmSchemeKey> SchemeDocument::ChangedKeys() const
{
    QList<AlarmSchemeKey> keys = m_changed.values();
    // m_changed is a set with no fixed order, and the sort makes writes and listings come out in
    // key order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

SchemeRecord SchemeDocument::StoredRecordOf(const AlarmSchemeKey& key) const
{
    return m_base.value(key).record;
}

int64_t SchemeDocument::StoredRevisionOf(const AlarmSchemeKey& key) const
{
    return m_base.value(key).revision;
}

QVector<SchemeWrite> SchemeDocument::PendingWrites() const
{
    QVector<SchemeWrite> writes;
    const QList<AlarmSchemeKey> keys = ChangedKeys();
    writes.reserve(keys.size());
    for (const AlarmSchemeKey& key : keys)
        writes.append(SchemeWrite{key, m_working.value(key), m_base.value(key).revision});
    return writes;
}

SchemeHolidayPlans SchemeDocument::PendingPlans(const QVector<SchemeWrite>& writes) const
{
    SchemeHolidayPlans plans;
    for (const SchemeWrite& write : writes)
        plans.insert(write.key, write.record ? m_workingBars.value(write.key) : HolidayBars());
    return plans;
}

void SchemeDocument::MarkWritten(const QVector<SchemeWrite>& writes, int64_t revision)
{
    const bool bWasModified = IsModified();
    QList<AlarmSchemeKey> keys;
    for (const SchemeWrite& write : writes) {
        // The written record becomes the stored one at the new revision, so later store news of
        // that revision or older is skipped.
        m_base.insert(write.key, StoredScheme{write.record, revision});
        // The store keeps bars with their scheme only; a removed scheme's bars go.
        const HolidayBars bars = write.record ? m_workingBars.value(write.key) : HolidayBars();
        if (bars.isEmpty())
            m_baseBars.remove(write.key);
        else
            m_baseBars.insert(write.key, bars);
        UpdateChanged(write.key);
        keys.append(write.key);
    }
    // The marks of the written schemes change, not their records.
    if (bWasModified != IsModified())
        emit SignalModifiedChanged(IsModified());
    if (!keys.isEmpty())
        emit SignalRecordsChanged(keys);
}

TakeInResult SchemeDocument::TakeIn(const StoredSchemes& changes, const SchemeHolidayPlans& plans)
{
    // Bars come with their scheme's revision: taken in where the scheme is.
    const bool bWasModified = IsModified();
    QList<AlarmSchemeKey> keys;
    for (auto it = changes.schemes.cbegin(); it != changes.schemes.cend(); ++it) {
        const AlarmSchemeKey& key = it.key();
        // Bars are taken only for keys that are newer in the store and not edited on this page, so
        // the page's own bar edits stay.
        if (it.value().revision <= m_base.value(key).revision || m_changed.contains(key))
            continue;
        const HolidayBars bars = it.value().record ? plans.value(key) : HolidayBars();
        if (bars.isEmpty()) {
            m_baseBars.remove(key);
            m_workingBars.remove(key);
        } else {
            m_baseBars.insert(key, bars);
            m_workingBars.insert(key, bars);
        }
        keys.append(key);
    }
    // Runs after the bars pass because it raises the stored revisions, and the revision check
    // above would then skip every key.
    TakeInResult result = TakeIn(changes);
    Announce(keys, bWasModified);
    return result;
}

TakeInResult SchemeDocument::TakeIn(const StoredSchemes& changes)
{
    TakeInResult result;
    const bool bWasModified = IsModified();
    for (auto it = changes.schemes.cbegin(); it != changes.schemes.cend(); ++it) {
        const AlarmSchemeKey& key = it.key();
        const StoredScheme& stored = it.value();
        // This page's own writes, or news it already had.
        if (stored.revision <= m_base.value(key).revision)
            continue;
        const SchemeRecord working = m_working.value(key);
        // An edited key whose working record differs from the stored one is a clash. Its base
        // stays old, so its pending write keeps the old revision.
        if (m_changed.contains(key) &&
            !SchemeCompare::SameScheme(working.get(), stored.record.get())) {
            result.clashing.append(key);
            continue;
        }
        // A clash-free key takes the stored record and revision as its new base.
        m_base.insert(key, stored);
        // A page edit that matches what was stored is simply no longer an edit.
        if (!m_changed.contains(key))
            SetWorking(key, stored.record);
        UpdateChanged(key);
        result.taken.append(key);
    }
    // The store revision never moves back, even when this batch is older than one already seen.
    m_storeRevision = qMax(m_storeRevision, changes.storeRevision);
    Announce(result.taken, bWasModified);
    return result;
}

void SchemeDocument::KeepMine(const StoredSchemeMap& stored)
{
    const bool bWasModified = IsModified();
    QList<AlarmSchemeKey> keys;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // Only the stored side moves: the working record stays, so the key usually remains changed
        // and its next write carries the newer revision.
        m_base.insert(it.key(), it.value());
        UpdateChanged(it.key());
        keys.append(it.key());
    }
    Announce(keys, bWasModified);
}

void SchemeDocument::TakeStored(const StoredSchemeMap& stored, const QString& strText)
{
    SchemeEdits edits;
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // The base is updated before Apply, so the UpdateChanged calls inside it compare against
        // the new stored records.
        m_base.insert(it.key(), it.value());
        edits.append({it.key(), it.value().record});
    }
    // The edits that are given up stay in the history, so they can be had back.
    if (!Apply(strText, EditPlace(), edits)) {
        // Reached when the working records already equal the stored ones, so no step was made but
        // the changed marks still need updating against the new base.
        const bool bWasModified = IsModified();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            UpdateChanged(it.key());
        Announce(stored.keys(), bWasModified);
    }
}

bool SchemeDocument::Revert(const QString& strText)
{
    SchemeEdits edits;
    // Each changed key is set back to its stored record, and a null record removes a scheme that
    // the store never had.
    for (const AlarmSchemeKey& key : ChangedKeys())
        edits.append({key, m_base.value(key).record});
    // Bars too: the step holds both, so it is undone whole.
    QVector<BarsChange> barChanges;
    // Only bars that really differ are added. Keys changed only in their record add no bar change.
    for (const AlarmSchemeKey& key : ChangedKeys())
        if (m_workingBars.value(key) != m_baseBars.value(key))
            barChanges.append(BarsChange{key, m_workingBars.value(key), m_baseBars.value(key)});
    if (barChanges.isEmpty())
        return Apply(strText, EditPlace(), edits);
    const bool bWasModified = IsModified();
    // Built by hand because Apply carries no bar changes. The Unchanged test drops records that
    // already match the store.
    EditStep step{strText, EditPlace(), {}, QString(), {}};
    for (const auto& edit : qAsConst(edits))
        if (!Unchanged(m_working.value(edit.first), edit.second))
            step.changes.append(SchemeChange{edit.first, m_working.value(edit.first), edit.second});
    step.barChanges = barChanges;
    m_history.resize(m_applied);
    m_history.append(step);
    m_applied = m_history.size();
    // Bars are set before records, the order Undo also uses, so an undo of this step first
    // restores the bars and then the records.
    ApplyBars(step.barChanges, true);
    ApplyRecords(step.changes, true);
    Announce(KeysOf(step), bWasModified);
    emit SignalHistoryChanged();
    return true;
}

}  // namespace SchemeDoc
