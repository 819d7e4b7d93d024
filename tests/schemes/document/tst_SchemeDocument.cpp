// The page's edit document without widgets: steps, undo and redo, what counts
// as changed, what a save writes, and how the store's changes come in.

#include "schemes/document/SchemeDocument.h"
#include "schemes/document/SchemeEdits.h"
#include "schemes/model/EventSource.h"

#include <QSignalSpy>
#include <QtTest>

using namespace SchemeDoc;

namespace {

// kDoorA and kDoorB are expected to belong to device 1 and kDoorC not, as
// deviceRemovalForgetsWhatWasOnlyLookedAt checks.
const QString kDoorA = QStringLiteral("1$1$0$101");
const QString kDoorB = QStringLiteral("1$1$0$102");
const QString kDoorC = QStringLiteral("2$1$0$201");

// An armed record, with the sound flag set only when asked for.
SchemeRecord Armed(bool bSound = false)
{
    auto info = std::make_shared<AlarmInfo>();
    info->bOpen = true;
    info->bOpenSound = bSound;
    return info;
}

// A default-constructed record, which Snapshot reports as "default" and the table calls setting a
// scheme to its defaults.
SchemeRecord Disarmed()
{
    return std::make_shared<AlarmInfo>();
}

// "armed", "armed+sound", "default", "absent" for each key, in key order.
QStringList Snapshot(const SchemeDocument& document)
{
    QStringList states;
    const auto& working = document.Working();
    for (auto it = working.cbegin(); it != working.cend(); ++it) {
        // Every value is dereferenced, so Working() must never hold a null record: a removal has
        // to drop the key instead.
        const AlarmInfo& info = *it.value();
        QString state = info.bOpen ? QStringLiteral("armed") : QStringLiteral("default");
        if (info.bOpenSound)
            state += QStringLiteral("+sound");
        // Each entry reads "source|type=state", for example "1$1$0$101|10=armed+sound".
        states << QStringLiteral("%1|%2=%3").arg(it.key().first).arg(it.key().second).arg(state);
    }
    return states;
}

// Every record and the store itself get the same revision.
StoredSchemes Stored(const QList<QPair<AlarmSchemeKey, SchemeRecord>>& records, int64_t revision = 1)
{
    StoredSchemes stored;
    for (const auto& record : records)
        stored.schemes.insert(record.first, StoredScheme{record.second, revision});
    stored.storeRevision = revision;
    return stored;
}

// One action of the table below on the document.
void Act(SchemeDocument& document, const QString& action)
{
    // An action is a verb, a source and an event type; for "copy", the words after the type are
    // the target sources.
    const QStringList words = action.split(QLatin1Char(' '));
    const QString verb = words.at(0);
    const AlarmSchemeKey key(words.value(1), words.value(2).toInt());
    if (verb == QLatin1String("arm"))
        document.Apply(action, EditPlace(), {{key, Armed()}});
    else if (verb == QLatin1String("sound"))
        document.Apply(action, EditPlace(), {{key, Armed(true)}});
    else if (verb == QLatin1String("disarm"))
        document.Apply(action, EditPlace(), {{key, Disarmed()}});
    else if (verb == QLatin1String("remove"))
        document.Apply(action, EditPlace(), {{key, SchemeRecord()}});
    else if (verb == QLatin1String("copy"))
        document.Apply(action, EditPlace(),
                       CopyEdits(document, words.value(1), words.mid(3), {words.value(2).toInt()}));
    else if (verb == QLatin1String("touch"))
        document.Touch(key);
    else
        QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
}

}  // namespace

class tst_SchemeDocument : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoRestoreTheMap_data();
    void undoAndRedoRestoreTheMap();
    void undoBackToTheSavedStateIsNoChange();
    void noStepForNothing();
    void copyToManyIsOneStep();
    void mergedStepsUndoTogether();
    void newStepDropsTheRedoTail();
    void pendingWritesCarryTheirRevisions_data();
    void pendingWritesCarryTheirRevisions();
    void takeInLeavesEditsAlone();
    void conflictAnswers();
    void revertIsOneStep();
    void deviceRemovalForgetsWhatWasOnlyLookedAt();
    void signalsFollowTheState();
};

void tst_SchemeDocument::undoAndRedoRestoreTheMap_data()
{
    QTest::addColumn<QStringList>("actions");

    const QString a = kDoorA;
    const QString b = kDoorB;
    QTest::newRow("arm") << QStringList{"arm " + a + " 10"};
    QTest::newRow("arm, then sound") << QStringList{"arm " + a + " 10", "sound " + a + " 10"};
    QTest::newRow("arm two events") << QStringList{"arm " + a + " 10", "arm " + a + " 11"};
    QTest::newRow("arm, then remove") << QStringList{"arm " + a + " 10", "remove " + a + " 10"};
    // kDoorB 10 is the one record every row loads, armed with sound, so this removes a stored
    // scheme.
    QTest::newRow("remove a stored scheme") << QStringList{"remove " + b + " 10"};
    QTest::newRow("copy an armed scheme to two doors")
        << QStringList{"arm " + a + " 10", "copy " + a + " 10 " + b + " " + kDoorC};
    // The touch leaves A 10 at its defaults, and copying defaults removes kDoorB's stored armed
    // record.
    QTest::newRow("copy a default scheme removes the targets")
        << QStringList{"touch " + a + " 10", "copy " + a + " 10 " + b};
    QTest::newRow("looked at in between")
        << QStringList{"arm " + a + " 10", "touch " + a + " 11", "disarm " + a + " 10"};
}

// Every prefix of the actions, undone step by step, gives back the map it
// started from; redone, the map it reached.
void tst_SchemeDocument::undoAndRedoRestoreTheMap()
{
    QFETCH(QStringList, actions);

    SchemeDocument document;
    // Every row starts from the same stored map, and maps collects the start plus one snapshot per
    // action.
    document.Load(Stored({{qMakePair(kDoorB, 10), Armed(true)}}));
    QList<QStringList> maps{Snapshot(document)};
    for (const QString& action : qAsConst(actions)) {
        Act(document, action);
        maps << Snapshot(document);
    }
    const QStringList reached = maps.last();
    // Looking at an event adds a default record without a step, so an undone
    // map may keep such a record: compare what the steps changed.
    const auto withoutLooks = [](QStringList map) {
        map.erase(std::remove_if(map.begin(), map.end(),
                                 [](const QString& entry) { return entry.endsWith("=default"); }),
                  map.end());
        return map;
    };
    // Undoing everything must land back on the loaded state, which is why IsModified is then
    // false.
    while (document.CanUndo())
        QVERIFY(document.Undo());
    QCOMPARE(withoutLooks(Snapshot(document)), withoutLooks(maps.first()));
    QVERIFY(!document.IsModified());
    while (document.CanRedo())
        QVERIFY(document.Redo());
    QCOMPARE(withoutLooks(Snapshot(document)), withoutLooks(reached));
}

void tst_SchemeDocument::undoBackToTheSavedStateIsNoChange()
{
    SchemeDocument document;
    const AlarmSchemeKey key(kDoorA, 10);
    Act(document, "arm " + kDoorA + " 10");
    // Saved here: the store took the write under revision 7.
    const QVector<SchemeWrite> writes = document.PendingWrites();
    QCOMPARE(writes.size(), 1);
    // MarkWritten makes the current map the saved baseline and records 7 as the key's stored
    // revision.
    document.MarkWritten(writes, 7);
    QVERIFY(!document.IsModified());
    QCOMPARE(document.StoredRevisionOf(key), int64_t(7));

    Act(document, "sound " + kDoorA + " 10");
    QVERIFY(document.IsModified());
    QVERIFY(document.Undo());
    // IsModified compares against the saved map, not against the start of the history.
    QVERIFY(!document.IsModified());
    // Undoing past the save is a change again: the store holds the armed scheme.
    QVERIFY(document.Undo());
    QVERIFY(document.IsModified());
    QCOMPARE(document.ChangedKeys(), QList<AlarmSchemeKey>{key});
}

void tst_SchemeDocument::noStepForNothing()
{
    SchemeDocument document;
    document.Load(Stored({{qMakePair(kDoorA, 10), Armed()}}));
    // Applying a record equal to the current one, or no edits at all, returns false and adds no
    // step.
    QVERIFY(!document.Apply("again", EditPlace(), {{qMakePair(kDoorA, 10), Armed()}}));
    QVERIFY(!document.Apply("nothing", EditPlace(), {}));
    QVERIFY(!document.CanUndo());
    // A default record where none was is a step (the map changed), but no change.
    QVERIFY(document.Apply("default", EditPlace(), {{qMakePair(kDoorB, 10), Disarmed()}}));
    QVERIFY(!document.IsModified());
}

void tst_SchemeDocument::copyToManyIsOneStep()
{
    SchemeDocument document;
    Act(document, "arm " + kDoorA + " 10");
    QList<QString> targets;
    for (int door = 1; door <= 1000; ++door)
        targets << EventSource::DoorId(9, door);
    const QList<int> types{10, 11, 12};
    // The third value of EditPlace comes back as place.tab after undo. One copy over 1000 doors
    // and three types is still a single step.
    QVERIFY(document.Apply("copy", EditPlace{kDoorA, 10, 2}, CopyEdits(document, kDoorA, targets, types)));
    // Armed type 10 copied; 11 and 12 were at their defaults: nothing to remove.
    QCOMPARE(document.ChangedKeys().size(), 1 + 1000);
    // Two steps: the arm and the copy.
    QCOMPARE(document.HistorySize(), 2);

    EditPlace place;
    QVERIFY(document.Undo(&place));
    QCOMPARE(place.source, kDoorA);
    QCOMPARE(place.tab, 2);
    QCOMPARE(document.ChangedKeys().size(), 1);
    // Undo removes the copied keys entirely, rather than leaving default records behind.
    QVERIFY(!document.Contains(qMakePair(EventSource::DoorId(9, 500), 10)));
    QVERIFY(document.Redo());
    QVERIFY(document.IsArmed(qMakePair(EventSource::DoorId(9, 1000), 10)));
}

void tst_SchemeDocument::mergedStepsUndoTogether()
{
    SchemeDocument document;
    const AlarmSchemeKey key(kDoorA, 10);
    // A record with one out link whose Time is the given number of seconds.
    auto withTime = [](int seconds) {
        auto info = std::make_shared<AlarmInfo>();
        AlarmOutLink link;
        link.strLinkAlarmID = QStringLiteral("5$3$0$0");
        link.Time = seconds;
        info->alarmOutLinks << link;
        return info;
    };
    QVERIFY(document.Apply("link", EditPlace(), {{key, withTime(20)}}));
    // Consecutive Apply calls with the same merge key, here "duration", fold into one step, so 3,
    // 30 and 300 leave two steps in all.
    for (int seconds : {3, 30, 300})
        QVERIFY(document.Apply("type", EditPlace(), {{key, withTime(seconds)}}, "duration"));
    QCOMPARE(document.HistorySize(), 2);
    QCOMPARE(document.Record(key).alarmOutLinks.first().Time, 300);
    QVERIFY(document.Undo());
    // One undo takes all three typed values back to 20.
    QCOMPARE(document.Record(key).alarmOutLinks.first().Time, 20);
    // Typed back to where it began, the merged step goes.
    QVERIFY(document.Redo());
    // Typing 20 again merges into the redone step and makes it a no-op, so the step is dropped and
    // one remains.
    QVERIFY(document.Apply("type", EditPlace(), {{key, withTime(20)}}, "duration"));
    QCOMPARE(document.HistorySize(), 1);
}

void tst_SchemeDocument::newStepDropsTheRedoTail()
{
    SchemeDocument document;
    Act(document, "arm " + kDoorA + " 10");
    Act(document, "arm " + kDoorA + " 11");
    QVERIFY(document.Undo());
    QVERIFY(document.CanRedo());
    Act(document, "arm " + kDoorB + " 10");
    QVERIFY(!document.CanRedo());
    // The undone arm of A 11 is gone: the steps are A 10 and B 10.
    QCOMPARE(document.HistorySize(), 2);
}

void tst_SchemeDocument::pendingWritesCarryTheirRevisions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("written");  // "record" or "removed", empty for nothing
    QTest::addColumn<qint64>("baseRevision");

    // A key absent from the store is written with base revision 0; stored keys carry the 4 given
    // to Load.
    QTest::newRow("a new scheme") << "arm " + kDoorC + " 10" << "record" << qint64(0);
    QTest::newRow("a stored scheme changed") << "sound " + kDoorA + " 10" << "record" << qint64(4);
    QTest::newRow("a stored scheme removed") << "remove " + kDoorA + " 10" << "removed" << qint64(4);
    // Setting a stored scheme to its defaults writes a record, not a removal.
    QTest::newRow("a stored scheme set to its defaults")
        << "disarm " + kDoorA + " 10" << "record" << qint64(4);
    // Touching an event produces no write at all.
    QTest::newRow("looking at an event") << "touch " + kDoorC + " 10" << QString() << qint64(0);
}

void tst_SchemeDocument::pendingWritesCarryTheirRevisions()
{
    QFETCH(QString, action);
    QFETCH(QString, written);
    QFETCH(qint64, baseRevision);

    SchemeDocument document;
    document.Load(Stored({{qMakePair(kDoorA, 10), Armed()}}, 4));
    Act(document, action);
    const QVector<SchemeWrite> writes = document.PendingWrites();
    if (written.isEmpty()) {
        QVERIFY(writes.isEmpty());
        return;
    }
    QCOMPARE(writes.size(), 1);
    // A null record in a write means removal.
    QCOMPARE(writes.first().record ? QStringLiteral("record") : QStringLiteral("removed"), written);
    QCOMPARE(writes.first().baseRevision, baseRevision);
}

void tst_SchemeDocument::takeInLeavesEditsAlone()
{
    SchemeDocument document;
    document.Load(Stored({{qMakePair(kDoorA, 10), Armed()}, {qMakePair(kDoorB, 10), Armed()}}, 3));
    Act(document, "sound " + kDoorA + " 10");

    // Another client saved both doors, and removed a third scheme, at revision 5.
    StoredSchemes changes = Stored({{qMakePair(kDoorA, 10), Disarmed()},
                                    {qMakePair(kDoorB, 10), Armed(true)},
                                    {qMakePair(kDoorC, 10), SchemeRecord()}},
                                   5);
    // TakeIn adopts store changes for unedited keys, including a removal of a key the document
    // never had. An edited key is reported as clashing and keeps the page's edit.
    const TakeInResult result = document.TakeIn(changes);
    QCOMPARE(result.taken, (QList<AlarmSchemeKey>{qMakePair(kDoorB, 10), qMakePair(kDoorC, 10)}));
    QCOMPARE(result.clashing, QList<AlarmSchemeKey>{qMakePair(kDoorA, 10)});
    QVERIFY(document.Record(qMakePair(kDoorB, 10)).bOpenSound);
    QVERIFY(!document.IsChanged(qMakePair(kDoorB, 10)));
    // The page's edit stays, read at the old revision: the save meets the conflict.
    QVERIFY(document.Record(qMakePair(kDoorA, 10)).bOpenSound);
    // The clashing write keeps base revision 3 while StoreRevision moves to 5, so saving meets the
    // conflict.
    QCOMPARE(document.PendingWrites().first().baseRevision, int64_t(3));
    QCOMPARE(document.StoreRevision(), int64_t(5));

    // The page's own save, read back later, is no news.
    document.MarkWritten(document.PendingWrites(), 6);
    // After MarkWritten at 6, reading back the same record at revision 6 is not taken in.
    QVERIFY(document.TakeIn(Stored({{qMakePair(kDoorA, 10), Armed(true)}}, 6)).taken.isEmpty());
}

void tst_SchemeDocument::conflictAnswers()
{
    const AlarmSchemeKey key(kDoorA, 10);
    // The store's version: defaults at revision 9.
    const StoredSchemeMap theirs{{key, StoredScheme{Disarmed(), 9}}};
    {
        SchemeDocument document;
        document.Load(Stored({{key, Armed()}}, 3));
        Act(document, "sound " + kDoorA + " 10");
        // KeepMine keeps the edit but rebases its write onto revision 9, so the next save
        // overwrites theirs.
        document.KeepMine(theirs);
        QVERIFY(document.IsModified());
        QCOMPARE(document.PendingWrites().first().baseRevision, int64_t(9));
        QVERIFY(document.Record(key).bOpenSound);
    }
    {
        SchemeDocument document;
        document.Load(Stored({{key, Armed()}}, 3));
        Act(document, "sound " + kDoorA + " 10");
        // TakeStored replaces the edit with the store's record as an undoable step. Undo brings
        // the edit back, with its write already based on 9.
        document.TakeStored(theirs, "take");
        QVERIFY(!document.IsModified());
        QVERIFY(!document.Record(key).bOpen);
        // Given up as a step: undo has the page's edit back, to be saved over theirs.
        QVERIFY(document.Undo());
        QVERIFY(document.Record(key).bOpenSound);
        QCOMPARE(document.PendingWrites().first().baseRevision, int64_t(9));
    }
}

void tst_SchemeDocument::revertIsOneStep()
{
    SchemeDocument document;
    document.Load(Stored({{qMakePair(kDoorA, 10), Armed()}}));
    Act(document, "remove " + kDoorA + " 10");
    Act(document, "arm " + kDoorB + " 10");
    // Revert is one step back to the stored map; after undo, both edits return as two changed
    // keys.
    QVERIFY(document.Revert("revert"));
    QVERIFY(!document.IsModified());
    QVERIFY(document.IsArmed(qMakePair(kDoorA, 10)));
    QVERIFY(document.Undo());
    QCOMPARE(document.ChangedKeys().size(), 2);
    QVERIFY(document.Revert("revert again"));
    // With nothing changed, Revert returns false and adds no step.
    QVERIFY(!document.Revert("nothing left to revert"));
}

void tst_SchemeDocument::deviceRemovalForgetsWhatWasOnlyLookedAt()
{
    SchemeDocument document;
    document.Load(Stored({{qMakePair(kDoorA, 10), Armed()}}));
    // B 11 is only looked at, while B 12 is a real edit on the same source.
    document.Touch(qMakePair(kDoorB, 11));
    Act(document, "arm " + kDoorB + " 12");
    Act(document, "arm " + kDoorC + " 10");

    QList<AlarmSchemeKey> looked;
    // The edits remove A 10 and B 12; the key that was only looked at, B 11, comes back in looked,
    // and Forget drops it without a step.
    const SchemeEdits edits = DeviceRemovalEdits(document, 1, &looked);
    QCOMPARE(looked, QList<AlarmSchemeKey>{qMakePair(kDoorB, 11)});
    QCOMPARE(edits.size(), 2);
    document.Forget(looked);
    QVERIFY(document.Apply("remove device 1", EditPlace(), edits));
    for (const AlarmSchemeKey& key : document.Working().keys())
        QVERIFY2(!BelongsToDevice(key.first, 1), qPrintable(key.first));
    // A 10 is now a removal against the store and C 10 is new. B 12 was never stored, so its
    // removal is no change.
    QCOMPARE(document.ChangedKeys(), (QList<AlarmSchemeKey>{qMakePair(kDoorA, 10), qMakePair(kDoorC, 10)}));
}

void tst_SchemeDocument::signalsFollowTheState()
{
    SchemeDocument document;
    QSignalSpy modified(&document, &SchemeDocument::SignalModifiedChanged);
    QSignalSpy records(&document, &SchemeDocument::SignalRecordsChanged);
    Act(document, "arm " + kDoorA + " 10");
    Act(document, "sound " + kDoorA + " 10");
    QVERIFY(document.Undo());
    QVERIFY(document.Undo());
    // The modified signal fires only on transitions: true after the first arm and false after the
    // last undo. The records signal fires once per action and undo, four times.
    QCOMPARE(modified.count(), 2);
    QCOMPARE(modified.at(0).at(0).toBool(), true);
    QCOMPARE(modified.at(1).at(0).toBool(), false);
    QCOMPARE(records.count(), 4);
}

// No GUI application is created, since the document needs no widgets.
QTEST_GUILESS_MAIN(tst_SchemeDocument)
#include "tst_SchemeDocument.moc"
