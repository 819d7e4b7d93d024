#pragma once

#include <AlarmScheme/HolidayCalendar.h>
#include <AlarmScheme/StoredSchemes.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <cstdint>

namespace SchemeDoc {

// Where an edit was made, so that undoing it can show it again: the source the
// operator had selected (a door, a device or an alarm input), the event type and
// the tab of the scheme editor.
struct EditPlace
{
    QString source;
    int32_t type = -1;
    int tab = -1;
};

// One scheme's part of a step: its record before and after (null: no record).
struct SchemeChange
{
    AlarmSchemeKey key;
    SchemeRecord before;
    SchemeRecord after;
};

// One scheme's holiday bars before and after a step.
struct BarsChange
{
    AlarmSchemeKey key;
    HolidayBars before;
    HolidayBars after;
};

// One operator action, undone and redone as a whole.
struct EditStep
{
    QString text;
    EditPlace place;
    QVector<SchemeChange> changes;
    // Steps of one continued action (typing a duration) merge into one.
    QString mergeId;
    QVector<BarsChange> barChanges;
};

// The record each changed scheme gets; null removes the scheme.
using SchemeEdits = QVector<QPair<AlarmSchemeKey, SchemeRecord>>;

// What taking in the store's changes did.
struct TakeInResult
{
    // Schemes the page had not changed, now as the store holds them.
    QList<AlarmSchemeKey> taken;
    // Schemes changed here and there: the page keeps its edit, and the next save
    // goes through the conflict question.
    QList<AlarmSchemeKey> clashing;
};

// The event page's edit state, with no widgets: the schemes as the page shows
// them (the working map), the schemes as the store held them when the page last
// read or wrote them (the base, with revisions), and the history of edits.
//
// - Every operator action is one step (Apply), undone and redone whole.
// - A scheme is changed when its working record differs from its base record,
//   a record at its defaults counting as none (SchemeCompare); undoing back to
//   the saved state leaves nothing changed.
// - Saving writes only the changed schemes, each with the revision it was read
//   at (PendingWrites); the store refuses a write whose scheme someone else
//   changed since, and the page then decides (KeepMine or TakeStored).
// - Records are shared and never changed in place: an edit makes a new record,
//   so the base, the working map and every step can share one copy.
class TAMSIC_CORE_EXPORT SchemeDocument : public QObject
{
    Q_OBJECT

public:
    explicit SchemeDocument(QObject* parent = nullptr);
    ~SchemeDocument() override;

    // Starts over from what the store holds: base and working map both become
    // stored, the history is emptied; no holiday bars.
    void Load(const StoredSchemes& stored);
    // Load, with the schemes' holiday bars read at the same moment.
    void Load(const StoredSchemes& stored, const SchemeHolidayPlans& plans);
    // Empties everything (no schemes read).
    void Clear();

    // The record the page shows for key: the working record, else the defaults.
    const AlarmInfo& Record(const AlarmSchemeKey& key) const;
    SchemeRecord RecordOf(const AlarmSchemeKey& key) const;
    bool Contains(const AlarmSchemeKey& key) const;
    bool IsArmed(const AlarmSchemeKey& key) const;
    // Looking at a scheme adds a default record for it, as the page's map always
    // did; no edit, no step.
    void Touch(const AlarmSchemeKey& key);
    // Drops the records of keys that hold nothing worth keeping (at their
    // defaults, nothing stored): the reverse of Touch, no edit, no step.
    void Forget(const QList<AlarmSchemeKey>& keys);
    // The working map as plain records, for tools and tests.
    AlarmSchemeMap Schemes() const;
    int Count() const { return m_working.size(); }
    const QMap<AlarmSchemeKey, SchemeRecord>& Working() const { return m_working; }

    // --- Edits ----------------------------------------------------------
    // Applies one step: each key gets its record (null removes it). Keys whose
    // record would not change are left out; false, with no step, when none is left.
    // A step with the mergeId of the last step (not undone) joins it instead:
    // typing a number is one step, not one per key press.
    bool Apply(const QString& strText, const EditPlace& place, const SchemeEdits& edits,
               const QString& strMergeId = QString());
    // One key's record, as one step.
    bool SetRecord(const AlarmSchemeKey& key, const AlarmInfo& info, const QString& strText,
                   const EditPlace& place);

    // The holiday bars the page shows for key (empty: the scheme uses no group).
    HolidayBars Bars(const AlarmSchemeKey& key) const { return m_workingBars.value(key); }
    // Gives key these bars, as one step; the scheme gets a record if it had none.
    bool SetBars(const AlarmSchemeKey& key, const HolidayBars& bars, const QString& strText,
                 const EditPlace& place);

    bool CanUndo() const { return m_applied > 0; }
    bool CanRedo() const { return m_applied < m_history.size(); }
    QString UndoText() const;
    QString RedoText() const;
    // Undoes or redoes one step; place tells where it was made. False when there
    // is nothing to undo or redo.
    bool Undo(EditPlace* place = nullptr);
    bool Redo(EditPlace* place = nullptr);
    int HistorySize() const { return m_history.size(); }
    int AppliedSteps() const { return m_applied; }

    // --- Changes against the store ----------------------------------------
    bool IsModified() const { return !m_changed.isEmpty(); }
    bool IsChanged(const AlarmSchemeKey& key) const { return m_changed.contains(key); }
    // In key order.
    QList<AlarmSchemeKey> ChangedKeys() const;
    // The base record of key: what the store held when the page read or wrote it.
    SchemeRecord StoredRecordOf(const AlarmSchemeKey& key) const;
    int64_t StoredRevisionOf(const AlarmSchemeKey& key) const;
    int64_t StoreRevision() const { return m_storeRevision; }

    // What a save writes: every changed scheme with the revision it was read at.
    // A scheme the page removed is written as removed (null) where the store holds
    // one, otherwise as its working record.
    QVector<SchemeWrite> PendingWrites() const;
    // The bars to save with writes: each written scheme's working bars (empty: none).
    SchemeHolidayPlans PendingPlans(const QVector<SchemeWrite>& writes) const;
    // The store took the writes under revision: they become the base.
    void MarkWritten(const QVector<SchemeWrite>& writes, int64_t revision);
    // Changes the store reports (since StoreRevision()): schemes the page has not
    // changed are taken in; changed ones stay as the page holds them.
    TakeInResult TakeIn(const StoredSchemes& changes);
    // The same, with the bars of the changed schemes (those without any have none).
    TakeInResult TakeIn(const StoredSchemes& changes, const SchemeHolidayPlans& plans);
    // After a refused save, for the conflicting schemes: keep the page's records
    // (the next save writes over stored), or take the stored ones (the page's
    // edits of those schemes go, as one step that can be undone).
    void KeepMine(const StoredSchemeMap& stored);
    void TakeStored(const StoredSchemeMap& stored, const QString& strText);
    // Returns every changed scheme to its base record, as one step.
    bool Revert(const QString& strText);

signals:
    // The records of these keys changed (an edit, an undo, a redo, a take-in).
    void SignalRecordsChanged(const QList<AlarmSchemeKey>& keys);
    void SignalModifiedChanged(bool bModified);
    // Undo or redo became possible or not, or their texts changed.
    void SignalHistoryChanged();

private:
    void LoadRecords(const StoredSchemes& stored);
    void ApplyRecords(const QVector<SchemeChange>& changes, bool bAfter);
    void ApplyBars(const QVector<BarsChange>& changes, bool bAfter);
    static QList<AlarmSchemeKey> KeysOf(const EditStep& step);
    void SetWorkingBars(const AlarmSchemeKey& key, const HolidayBars& bars);
    bool MergeIntoLast(const QVector<SchemeChange>& changes, const QString& strText);
    void SetWorking(const AlarmSchemeKey& key, const SchemeRecord& record);
    void UpdateChanged(const AlarmSchemeKey& key);
    void Announce(const QList<AlarmSchemeKey>& keys, bool bWasModified);

    QMap<AlarmSchemeKey, SchemeRecord> m_working;
    StoredSchemeMap m_base;
    // Holiday bars beside the records: as shown and as the store held them;
    // a scheme without bars has no entry.
    SchemeHolidayPlans m_workingBars;
    SchemeHolidayPlans m_baseBars;
    int64_t m_storeRevision = 0;
    QSet<AlarmSchemeKey> m_changed;
    QVector<EditStep> m_history;
    int m_applied = 0;
};

}  // namespace SchemeDoc
