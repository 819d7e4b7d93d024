#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include <AlarmScheme/StoredSchemes.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Schemes as JSON, in the record's own field names: the audit trail's before and
// after, and the export file administrators move schemes with.
//
// A record: {"bOpen", "bOpenSound", "bEmapTwinkle", "bSendEmail": booleans,
// "alarmOutLinks": [{"strLinkAlarmID", "bAutoOpen", "Time"}], "doorLinks":
// [{"strLinkDoorID", "bAlwaysOpen"}], "defenceTimes": seven lists (Sunday first)
// of [begin, end] seconds, "videoLink": {"SplitRow", "SplitCloum",
// "SplitCount", "windows": the windows of the layout in order, each {"bEnable",
// "iCombine", "X1", "Y1", "X2", "Y2"}, "videoLinks": [{"window",
// "strLinkDevID", "Preposition", "StreamType", "bOpen", "bRecord", "Time"}]}}.
//
// Reading is strict, because a file that is read wrongly arms the wrong doors: a
// key that is not known, a value of the wrong type, a number out of range or a
// period that ends before it begins is refused with a message naming it. A key
// left out takes the record default.
namespace SchemeJson {

TAMSIC_CORE_EXPORT QJsonObject ToJson(const AlarmInfo& info);
// False, with error saying where and what, when the object is not a record.
TAMSIC_CORE_EXPORT bool FromJson(const QJsonObject& object, AlarmInfo& info, QString* error = nullptr);

// One record as compact JSON text; empty for none.
TAMSIC_CORE_EXPORT QByteArray RecordText(const AlarmInfo* info);
// Null for an empty text or one that is no record.
TAMSIC_CORE_EXPORT SchemeRecord ParseRecordText(const QByteArray& text);

// The export file: {"format": "kovara-schemes", "version": 1, "schemes": [...]}
// with one {"source", "type", "scheme"} per line, in key order, so that two
// exports of the same schemes are the same bytes.
TAMSIC_CORE_EXPORT QByteArray ExportText(const AlarmSchemeMap& map);
// Reads an export file; false, with error, when it is not one or any scheme in it
// is refused (then map is left empty). A key listed twice is refused.
TAMSIC_CORE_EXPORT bool ParseExport(const QByteArray& text, AlarmSchemeMap& map, QString* error = nullptr);

}  // namespace SchemeJson
