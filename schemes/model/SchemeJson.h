#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/model/TamsicCoreGlobal.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Schemes, weeks and days as JSON: what the clipboard carries between doors and
// between clients. Reading is strict, because the text comes from outside (any
// program can put it on the clipboard): a value out of range, a period that ends
// before it begins or a day of more than six periods is refused whole, with the
// reason in error.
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

}  // namespace SchemeJson
