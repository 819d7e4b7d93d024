/*
 * Serialises a day, a week or a whole scheme to compact JSON inside an envelope that carries a
 * format number and a kind tag. It bundles that JSON with a readable summary into QMimeData under
 * a private MIME type. Reading goes the other way: Read fetches only that MIME type from the
 * system clipboard, and Decode unwraps it. Decode fills the matching member of Content only when
 * both the envelope and the payload check out.
 */
#include "plugin/editor/SchemeClipboard.h"

#include "schemes/model/SchemeJson.h"
#include "schemes/model/SchemeSummary.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace Tamsic::SchemeClipboard {

const char* const MimeType = "application/x-kovara-scheme+json";

namespace {

// Far more than any scheme takes; a larger clipboard is nothing of ours.
constexpr int kMaxBytes = 1 << 20;
// Written into every envelope and required on decode; a payload with any other number reads as
// nothing.
constexpr int kFormat = 1;

// Puts the payload under key, next to the format number and the kind tag, in one flat object.
QByteArray Wrap(const char* kind, const QString& key, const QJsonValue& value)
{
    return QJsonDocument(QJsonObject{{"kovara", kFormat}, {"kind", QLatin1String(kind)}, {key, value}})
        .toJson(QJsonDocument::Compact);
}

QMimeData* Data(const QByteArray& json, const QString& text)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(MimeType), json);
    data->setText(text);
    return data;
}

}  // namespace

QByteArray EncodeDay(const AlarmDefenceTime_t& periods)
{
    return Wrap("day", QStringLiteral("day"), SchemeJson::DayToJson(periods));
}

QByteArray EncodeWeek(const AlarmDefenceWeek& week)
{
    return Wrap("week", QStringLiteral("week"), SchemeJson::WeekToJson(week));
}

QByteArray EncodeScheme(const AlarmInfo& info)
{
    return Wrap("scheme", QStringLiteral("scheme"), SchemeJson::SchemeToJson(info));
}

Content Decode(const QByteArray& bytes)
{
    Content content;
    // Checked before parsing, so an oversized clipboard costs no JSON work.
    if (bytes.size() > kMaxBytes)
        return content;
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    // Invalid JSON or a non-object gives an empty object, whose missing format number reads as 0
    // and fails here.
    if (object.value(QLatin1String("kovara")).toInt() != kFormat)
        return content;
    const QString kind = object.value(QLatin1String("kind")).toString();
    // The kind tag picks one parser; if that parser refuses the payload, the kind stays Nothing
    // and no other parser is tried.
    if (kind == QLatin1String("day") &&
        SchemeJson::DayFromJson(object.value(QLatin1String("day")), content.day))
        content.kind = Kind::Day;
    else if (kind == QLatin1String("week") &&
             SchemeJson::WeekFromJson(object.value(QLatin1String("week")), content.week))
        content.kind = Kind::Week;
    else if (kind == QLatin1String("scheme") &&
             SchemeJson::SchemeFromJson(object.value(QLatin1String("scheme")), content.scheme))
        content.kind = Kind::Scheme;
    return content;
}

QMimeData* DayData(int iDay, const AlarmDefenceTime_t& periods)
{
    return Data(EncodeDay(periods),
                SchemeSummary::DayName(iDay) + QLatin1Char(' ') + SchemeSummary::DayText(periods));
}

QMimeData* WeekData(const AlarmDefenceWeek& week)
{
    return Data(EncodeWeek(week), SchemeSummary::EveryDayText(week));
}

QMimeData* SchemeData(const AlarmInfo& info, const QString& strTitle)
{
    return Data(EncodeScheme(info), strTitle + QStringLiteral(": ") + SchemeSummary::SchemeText(info) +
                                        QStringLiteral(" (") +
                                        SchemeSummary::EveryDayText(info.defenceTimes) +
                                        QLatin1Char(')'));
}

void Put(QMimeData* data)
{
    // QClipboard takes ownership on setMimeData; with no clipboard the data is freed here, so a
    // caller never keeps it.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(data);
    else
        delete data;
}

Content Read()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // No clipboard, no data, or no data of this type all give a default Content, whose kind is
    // Nothing.
    if (!data || !data->hasFormat(QString::fromLatin1(MimeType)))
        return Content();
    return Decode(data->data(QString::fromLatin1(MimeType)));
}

}  // namespace Tamsic::SchemeClipboard
