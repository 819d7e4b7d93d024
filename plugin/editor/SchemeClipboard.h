#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QByteArray>
#include <QString>

class QMimeData;

// What the page puts on the clipboard and takes from it: a day of periods, a
// whole week, or a whole scheme. Each goes as JSON under a type of our own, with
// a plain-text form beside it that a person can read or paste into a mail
// ("Mon 08:00–18:00; Tue …"). Whatever is on the clipboard may come from another
// program: it is read strictly, and anything not whole and valid reads as nothing.
namespace Tamsic::SchemeClipboard {

extern const char* const MimeType;

enum class Kind { Nothing, Day, Week, Scheme };

struct Content
{
    Kind kind = Kind::Nothing;
    AlarmDefenceTime_t day;
    AlarmDefenceWeek week = AlarmDefenceTime::WholeWeek();
    AlarmInfo scheme;
};

// The JSON of each kind, and reading it back.
QByteArray EncodeDay(const AlarmDefenceTime_t& periods);
QByteArray EncodeWeek(const AlarmDefenceWeek& week);
QByteArray EncodeScheme(const AlarmInfo& info);
Content Decode(const QByteArray& bytes);

// The clipboard data of each kind, both forms; the caller hands it to the
// clipboard, which takes it over.
QMimeData* DayData(int iDay, const AlarmDefenceTime_t& periods);
QMimeData* WeekData(const AlarmDefenceWeek& week);
QMimeData* SchemeData(const AlarmInfo& info, const QString& strTitle);

// The system clipboard: put, and read what it holds.
void Put(QMimeData* data);
Content Read();

}  // namespace Tamsic::SchemeClipboard
