#pragma once

#include "schemes/document/SchemeDocument.h"

#include <QList>
#include <QString>

#include <cstdint>

// The edits of the page's larger actions, worked out on the document without
// changing it: the caller applies them as one step.
namespace SchemeDoc {

// Copy-to: for every type, the target's scheme becomes the source's. A source
// scheme that is missing or at its defaults is not copied: the targets' records
// are removed instead. The source is never its own target. ok is false when an
// id does not normalise: the edits then end there (what came before stays).
TAMSIC_CORE_EXPORT SchemeEdits CopyEdits(const SchemeDocument& document, const QString& strSource,
                                         QList<QString> listTargets, const QList<int>& listTypes,
                                         bool* ok = nullptr);

// What a copy-to would do, for the operator to review before it applies.
struct CopyPreview
{
    int copiedSchemes = 0;   // source schemes that are copied (not at their defaults)
    int armedSchemes = 0;    // of those, the armed ones
    int targets = 0;         // targets other than the source
    int armedReplaced = 0;   // targets holding an armed scheme the copy changes
    // The one record every copied scheme holds, when they all hold the same.
    SchemeRecord commonRecord;
};
TAMSIC_CORE_EXPORT CopyPreview PreviewCopy(const SchemeDocument& document, const QString& strSource,
                                           QList<QString> listTargets, const QList<int>& listTypes);

// Whether the event source id belongs to the device (four fields, the device's
// id first).
TAMSIC_CORE_EXPORT bool BelongsToDevice(const QString& strSource, int64_t iDevUniqueId);

// Removal of every scheme whose source belongs to the device: the edits that
// change something (a record not at its defaults, or one the store holds), and
// the keys that only hold the defaults of a look (for SchemeDocument::Forget).
TAMSIC_CORE_EXPORT SchemeEdits DeviceRemovalEdits(const SchemeDocument& document, int64_t iDevUniqueId,
                                                  QList<AlarmSchemeKey>* lookedAt = nullptr);

}  // namespace SchemeDoc
