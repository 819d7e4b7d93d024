#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include <AlarmScheme/StoredSchemes.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Schemes, weeks and days as JSON: what the clipboard carries between doors and
// between clients, what administrators export and import, and the records of
// the audit trail. One form, read by two sets of rules:
// - as the editors make schemes (SchemeFromJson, the clipboard): a value out of
//   range, a period that ends before it begins or a day of more than six
//   periods is refused whole, with the reason in error;
// - as a store can hold them (StoredSchemeFromJson: exports, the audit trail):
//   whatever a store reads back passes, so that a store exported is a store
//   imported, while a value of the wrong type, a number beyond 32 bits, a period
//   that ends before it begins or a key that is not known (a misspelt "armed"
//   must not pass as "not armed") is refused with where it was found.
namespace SchemeJson {

// A day: [[begin, end], ...] in seconds of the day.
TAMSIC_CORE_EXPORT QJsonArray DayToJson(const AlarmDefenceTime_t& periods);
TAMSIC_CORE_EXPORT bool DayFromJson(const QJsonValue& value, AlarmDefenceTime_t& periods,
                                    QString* error = nullptr);

// A week: seven days, Sunday first.
TAMSIC_CORE_EXPORT QJsonArray WeekToJson(const AlarmDefenceWeek& week);
TAMSIC_CORE_EXPORT bool WeekFromJson(const QJsonValue& value, AlarmDefenceWeek& week,
                                     QString* error = nullptr);

// A whole scheme, every field of the record.
TAMSIC_CORE_EXPORT QJsonObject SchemeToJson(const AlarmInfo& info);
TAMSIC_CORE_EXPORT bool SchemeFromJson(const QJsonValue& value, AlarmInfo& info,
                                       QString* error = nullptr);

// A whole scheme by the store's rules (above).
TAMSIC_CORE_EXPORT bool StoredSchemeFromJson(const QJsonValue& value, AlarmInfo& info,
                                             QString* error = nullptr);

// One record as compact JSON text (SchemeToJson); empty for none.
TAMSIC_CORE_EXPORT QByteArray RecordText(const AlarmInfo* info);
// Null for an empty text or one that is no record by the store's rules.
TAMSIC_CORE_EXPORT SchemeRecord ParseRecordText(const QByteArray& text);

// The export file: {"format": "kovara-schemes", "version": 1, "schemes": [...]}
// with one {"source", "type", "scheme"} per line, in key order, so that two
// exports of the same schemes are the same bytes.
TAMSIC_CORE_EXPORT QByteArray ExportText(const AlarmSchemeMap& map);
// Reads an export file by the store's rules; false, with error naming where,
// when it is not one or any scheme in it is refused (then map is left empty). A
// key listed twice is refused.
TAMSIC_CORE_EXPORT bool ParseExport(const QByteArray& text, AlarmSchemeMap& map, QString* error = nullptr);

}  // namespace SchemeJson
