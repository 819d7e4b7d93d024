#include "schemes/model/SchemeJson.h"

#include <QJsonValue>

#include <climits>

namespace SchemeJson {

namespace {

// Longest id text read back: event source and channel ids are a few dozen characters.
constexpr int kMaxIdLength = 1000;

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool ReadInt(const QJsonObject& object, const char* key, int iMin, int iMax, int& out,
             QString* error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;  // the record's default stays
    const double number = value.toDouble(-1e300);
    if (!value.isDouble() || number < iMin || number > iMax || number != qint64(number))
        return Fail(error, QStringLiteral("\"%1\" is not a whole number from %2 to %3")
                               .arg(QLatin1String(key))
                               .arg(iMin)
                               .arg(iMax));
    out = int(number);
    return true;
}

bool ReadBool(const QJsonObject& object, const char* key, bool& out, QString* error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!value.isBool())
        return Fail(error, QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
    out = value.toBool();
    return true;
}

bool ReadId(const QJsonObject& object, const char* key, QString& out, QString* error)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().size() > kMaxIdLength)
        return Fail(error, QStringLiteral("\"%1\" is not an id").arg(QLatin1String(key)));
    out = value.toString();
    return true;
}

}  // namespace

QJsonArray DayToJson(const AlarmDefenceTime_t& periods)
{
    QJsonArray day;
    for (const QPair<int, int>& period : periods)
        day.append(QJsonArray{period.first, period.second});
    return day;
}

bool DayFromJson(const QJsonValue& value, AlarmDefenceTime_t& periods, QString* error)
{
    if (!value.isArray())
        return Fail(error, QStringLiteral("a day is not a list of periods"));
    const QJsonArray day = value.toArray();
    if (day.size() > AlarmDefenceTime::MaxPeriodsPerDay)
        return Fail(error, QStringLiteral("a day holds more than %1 periods")
                               .arg(AlarmDefenceTime::MaxPeriodsPerDay));
    AlarmDefenceTime_t read;
    int previousEnd = -1;
    for (const QJsonValue& entry : day) {
        const QJsonArray pair = entry.toArray();
        if (pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
            return Fail(error, QStringLiteral("a period is not [begin, end]"));
        const double begin = pair.at(0).toDouble();
        const double end = pair.at(1).toDouble();
        // Ascending, neither overlapping nor touching, inside the day: what the
        // editors themselves make.
        if (begin != qint64(begin) || end != qint64(end) || begin < 0 ||
            end > AlarmDefenceTime::LastSecond || begin >= end || begin <= previousEnd)
            return Fail(error, QStringLiteral("a period is out of order or outside the day"));
        read.append(qMakePair(int(begin), int(end)));
        previousEnd = int(end);
    }
    periods = read;
    return true;
}

QJsonArray WeekToJson(const AlarmDefenceWeek& week)
{
    QJsonArray days;
    for (const AlarmDefenceTime_t& day : week)
        days.append(DayToJson(day));
    return days;
}

bool WeekFromJson(const QJsonValue& value, AlarmDefenceWeek& week, QString* error)
{
    const QJsonArray days = value.toArray();
    if (!value.isArray() || days.size() != AlarmDefenceTime::DaysPerWeek)
        return Fail(error, QStringLiteral("a week is not seven days"));
    AlarmDefenceWeek read;
    for (int day = 0; day < AlarmDefenceTime::DaysPerWeek; ++day)
        if (!DayFromJson(days.at(day), read[size_t(day)], error))
            return false;
    week = read;
    return true;
}

QJsonObject SchemeToJson(const AlarmInfo& info)
{
    QJsonArray outputs;
    for (const AlarmOutLink& link : info.alarmOutLinks)
        outputs.append(QJsonObject{{"id", link.strLinkAlarmID}, {"autoOpen", link.bAutoOpen},
                                   {"time", link.Time}});
    QJsonArray doors;
    for (const AlarmDoorLink& link : info.doorLinks)
        doors.append(QJsonObject{{"id", link.strLinkDoorID}, {"alwaysOpen", link.bAlwaysOpen}});
    const AlarmVideoLink& video = info.videoLink;
    QJsonArray windows;
    for (const AlarmSplitWindow& window : video.windows)
        windows.append(QJsonArray{window.bEnable, window.iCombine, window.X1, window.Y1, window.X2,
                                  window.Y2});
    QJsonArray videoLinks;
    for (auto it = video.videoLinks.cbegin(); it != video.videoLinks.cend(); ++it)
        videoLinks.append(QJsonObject{{"window", it.key()}, {"channel", it->strLinkDevID},
                                      {"preposition", it->Preposition}, {"stream", it->StreamType},
                                      {"open", it->bOpen}, {"record", it->bRecord},
                                      {"time", it->Time}});
    return QJsonObject{
        {"armed", info.bOpen},
        {"sound", info.bOpenSound},
        {"mapBlink", info.bEmapTwinkle},
        {"mail", info.bSendEmail},
        {"outputs", outputs},
        {"doors", doors},
        {"week", WeekToJson(info.defenceTimes)},
        {"video", QJsonObject{{"rows", video.SplitRow}, {"columns", video.SplitCloum},
                              {"count", video.SplitCount}, {"windows", windows},
                              {"links", videoLinks}}},
    };
}

bool SchemeFromJson(const QJsonValue& value, AlarmInfo& info, QString* error)
{
    if (!value.isObject())
        return Fail(error, QStringLiteral("a scheme is not an object"));
    const QJsonObject object = value.toObject();
    AlarmInfo read;
    if (!ReadBool(object, "armed", read.bOpen, error) ||
        !ReadBool(object, "sound", read.bOpenSound, error) ||
        !ReadBool(object, "mapBlink", read.bEmapTwinkle, error) ||
        !ReadBool(object, "mail", read.bSendEmail, error))
        return false;
    if (object.contains(QLatin1String("week")) &&
        !WeekFromJson(object.value(QLatin1String("week")), read.defenceTimes, error))
        return false;
    for (const QJsonValue& entry : object.value(QLatin1String("outputs")).toArray()) {
        AlarmOutLink link;
        const QJsonObject output = entry.toObject();
        if (!ReadId(output, "id", link.strLinkAlarmID, error) ||
            !ReadBool(output, "autoOpen", link.bAutoOpen, error) ||
            !ReadInt(output, "time", AlarmOutLink::MinTime, AlarmOutLink::MaxTime, link.Time, error))
            return false;
        read.alarmOutLinks.append(link);
    }
    for (const QJsonValue& entry : object.value(QLatin1String("doors")).toArray()) {
        AlarmDoorLink link;
        const QJsonObject door = entry.toObject();
        if (!ReadId(door, "id", link.strLinkDoorID, error) ||
            !ReadBool(door, "alwaysOpen", link.bAlwaysOpen, error))
            return false;
        read.doorLinks.append(link);
    }
    const QJsonObject video = object.value(QLatin1String("video")).toObject();
    AlarmVideoLink& link = read.videoLink;
    if (!ReadInt(video, "rows", 0, AlarmVideoLink::MaxWindows, link.SplitRow, error) ||
        !ReadInt(video, "columns", 0, AlarmVideoLink::MaxWindows, link.SplitCloum, error) ||
        !ReadInt(video, "count", 0, AlarmVideoLink::MaxWindows, link.SplitCount, error))
        return false;
    const QJsonArray windows = video.value(QLatin1String("windows")).toArray();
    for (int i = 0; i < windows.size() && i < AlarmVideoLink::MaxWindows; ++i) {
        const QJsonArray w = windows.at(i).toArray();
        if (w.size() != 6)
            return Fail(error, QStringLiteral("a video window is not six values"));
        AlarmSplitWindow& window = link.windows[size_t(i)];
        window = {w.at(0).toBool(), w.at(1).toInt(), w.at(2).toInt(),
                  w.at(3).toInt(),  w.at(4).toInt(), w.at(5).toInt()};
    }
    for (const QJsonValue& entry : video.value(QLatin1String("links")).toArray()) {
        const QJsonObject item = entry.toObject();
        int window = -1;
        AlarmVideoLinkItem videoItem;
        if (!ReadInt(item, "window", 0, AlarmVideoLink::MaxWindows - 1, window, error) ||
            !ReadId(item, "channel", videoItem.strLinkDevID, error) ||
            !ReadInt(item, "preposition", 0, INT_MAX, videoItem.Preposition, error) ||
            !ReadInt(item, "stream", 0, INT_MAX, videoItem.StreamType, error) ||
            !ReadBool(item, "open", videoItem.bOpen, error) ||
            !ReadBool(item, "record", videoItem.bRecord, error) ||
            !ReadInt(item, "time", 0, INT_MAX, videoItem.Time, error))
            return false;
        if (window < 0)
            return Fail(error, QStringLiteral("a video link names no window"));
        link.videoLinks.insert(window, videoItem);
    }
    info = read;
    return true;
}

}  // namespace SchemeJson
