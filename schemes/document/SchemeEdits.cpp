/*
 * Works out the edits for a copy-to and for removing a device's schemes, plus a preview of a copy,
 * by reading the document's working and stored records without changing it; the caller applies the
 * returned edits as one step. Each key comes from ToSchemeKey, which pairs an event source id with
 * an event type. CopiedRecord decides what every target receives, and PreviewCopy uses it too, so
 * its counts follow the same rule as CopyEdits.
 */
#include "schemes/document/SchemeEdits.h"

#include "schemes/model/EventSource.h"
#include "schemes/model/SchemeCompare.h"

#include <QSet>

namespace SchemeDoc {

namespace {

// The record a copy gives its targets: the source's, or none when the source is
// missing or at its defaults.
SchemeRecord CopiedRecord(const SchemeDocument& document, const AlarmSchemeKey& sourceKey)
{
    const SchemeRecord source = document.RecordOf(sourceKey);
    // A source at its defaults yields null, so the copy removes the target's record instead of
    // storing a default one.
    return source && !SchemeCompare::IsDefaultScheme(*source) ? source : SchemeRecord();
}

}  // namespace

SchemeEdits CopyEdits(const SchemeDocument& document, const QString& strSource, QList<QString> listTargets,
                      const QList<int>& listTypes, bool* ok)
{
    SchemeEdits edits;
    // ok starts true; an empty source returns no edits and still reports success.
    if (ok)
        *ok = true;
    if (strSource.isEmpty())
        return edits;
    // listTargets is taken by value, so dropping the source here leaves the caller's list
    // untouched.
    listTargets.removeAll(strSource);
    for (int iType : listTypes) {
        AlarmSchemeKey sourceKey;
        if (!ToSchemeKey(strSource, iType, sourceKey)) {
            if (ok)
                *ok = false;
            // Edits built for earlier types or targets stay in the returned list.
            return edits;
        }
        // Worked out once per type and given to every target; the order is type by type, so types
        // {1,2} and targets {A,B} give A1, B1, A2, B2.
        const SchemeRecord record = CopiedRecord(document, sourceKey);
        for (const QString& strTarget : qAsConst(listTargets)) {
            AlarmSchemeKey targetKey;
            if (!ToSchemeKey(strTarget, iType, targetKey)) {
                if (ok)
                    *ok = false;
                return edits;
            }
            edits.append({targetKey, record});
        }
    }
    return edits;
}

CopyPreview PreviewCopy(const SchemeDocument& document, const QString& strSource, QList<QString> listTargets,
                        const QList<int>& listTypes)
{
    CopyPreview preview;
    listTargets.removeAll(strSource);
    // Counted after the source is dropped, so a source listed among the targets is not counted.
    preview.targets = listTargets.size();
    bool bCommon = true;
    for (int iType : listTypes) {
        AlarmSchemeKey sourceKey;
        if (!ToSchemeKey(strSource, iType, sourceKey))
            continue;
        const SchemeRecord record = CopiedRecord(document, sourceKey);
        if (!record)
            continue;
        ++preview.copiedSchemes;
        if (record->bOpen)
            ++preview.armedSchemes;
        // The first copied record becomes the candidate; any later one that differs clears it
        // below, e.g. equal records for two types keep it, a different third clears it.
        if (!preview.commonRecord)
            preview.commonRecord = record;
        else if (*preview.commonRecord != *record)
            bCommon = false;
    }
    if (!bCommon)
        preview.commonRecord.reset();

    for (const QString& strTarget : qAsConst(listTargets)) {
        for (int iType : listTypes) {
            AlarmSchemeKey sourceKey;
            AlarmSchemeKey targetKey;
            // Ids that do not normalise are skipped here, whereas CopyEdits stops at them.
            if (!ToSchemeKey(strSource, iType, sourceKey) || !ToSchemeKey(strTarget, iType, targetKey))
                continue;
            const SchemeRecord current = document.RecordOf(targetKey);
            if (current && current->bOpen &&
                !SchemeCompare::SameScheme(current.get(), CopiedRecord(document, sourceKey).get())) {
                // A target counts once, at its first type whose armed record the copy would
                // change; break skips its remaining types.
                ++preview.armedReplaced;
                break;
            }
        }
    }
    return preview;
}

bool BelongsToDevice(const QString& strSource, int64_t iDevUniqueId)
{
    int64_t iDevice = 0;
    // An id DeviceOf cannot read belongs to no device.
    return EventSource::DeviceOf(strSource, iDevice) && iDevice == iDevUniqueId;
}

SchemeEdits DeviceRemovalEdits(const SchemeDocument& document, int64_t iDevUniqueId,
                               QList<AlarmSchemeKey>* lookedAt)
{
    SchemeEdits edits;
    const auto& working = document.Working();
    for (auto it = working.cbegin(); it != working.cend(); ++it) {
        if (!BelongsToDevice(it.key().first, iDevUniqueId))
            continue;
        // Unchanged, not stored and at its defaults: removing it would change nothing, so it is
        // reported for Forget instead of becoming an edit.
        const bool bOnlyLooked = !document.IsChanged(it.key()) && !document.StoredRecordOf(it.key()) &&
                                 SchemeCompare::IsDefaultScheme(*it.value());
        if (bOnlyLooked) {
            if (lookedAt)
                lookedAt->append(it.key());
        } else {
            // A null record removes the scheme when the step applies.
            edits.append({it.key(), SchemeRecord()});
        }
    }
    return edits;
}

}  // namespace SchemeDoc
