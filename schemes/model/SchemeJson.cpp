/*
 * Converts scheme records to and from JSON. There are two readers. The lenient one, SchemeFromJson
 * with its Read helpers and the day and week readers, checks ranges and period order. The strict
 * one, ParseExport and StoredSchemeFromJson built on Reader, refuses unknown keys and reports the
 * first problem together with its path. SchemeToJson and ExportText write the shape that both
 * read. Each reader fills a local record or map and copies it to the caller only on success;
 * ParseExport also clears its map first.
 */
#include "schemes/model/SchemeJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <climits>
#include <cmath>
#include <limits>

namespace SchemeJson {

namespace {

// Longest id text read back: event source and channel ids are a few dozen characters.
constexpr int kMaxIdLength = 1000;

// Stores the message when an error pointer was given and always returns false, so callers can
// write return Fail(...).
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
    // An absent key leaves out untouched and counts as success.
    if (value.isUndefined())
        return true;  // the record's default stays
    // Non-numbers get a fallback below every int minimum, and the isDouble test refuses them
    // anyway.
    const double number = value.toDouble(-1e300);
    // The qint64 round trip refuses fractions: 2.5 becomes 2, which differs from 2.5, so it fails.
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
    // Unlike the int and bool readers, this one fails on a missing id, because an absent value is
    // not a string.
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
    // The period count is checked before any period is read.
    if (day.size() > AlarmDefenceTime::MaxPeriodsPerDay)
        return Fail(error, QStringLiteral("a day holds more than %1 periods")
                               .arg(AlarmDefenceTime::MaxPeriodsPerDay));
    AlarmDefenceTime_t read;
    // Starting at -1 lets the first period begin at 0. Every later begin must be strictly after
    // the previous end. Example: [[0,60],[60,120]] fails on the second pair, because 60 <= 60.
    int previousEnd = -1;
    for (const QJsonValue& entry : day) {
        // An entry that is not an array turns into an empty array and then fails the size test.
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
    // Assigned only after every period has passed, so periods is untouched on failure.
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
    // Any array of the wrong length fails here. So does any value that is not an array, which is
    // tested first in the condition.
    const QJsonArray days = value.toArray();
    if (!value.isArray() || days.size() != AlarmDefenceTime::DaysPerWeek)
        return Fail(error, QStringLiteral("a week is not seven days"));
    AlarmDefenceWeek read;
    // DayFromJson writes into the local week, so a bad day leaves the caller's week as it was.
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
    // All MaxWindows windows are written, used or not, each as a six-value array: enable, combine,
    // X1, Y1, X2, Y2.
    for (const AlarmSplitWindow& window : video.windows)
        windows.append(QJsonArray{window.bEnable, window.iCombine, window.X1, window.Y1, window.X2,
                                  window.Y2});
    QJsonArray videoLinks;
    // The map key, the window index, becomes the "window" field.
    for (auto it = video.videoLinks.cbegin(); it != video.videoLinks.cend(); ++it)
        videoLinks.append(QJsonObject{{"window", it.key()}, {"channel", it->strLinkDevID},
                                      {"preposition", it->Preposition}, {"stream", it->StreamType},
                                      {"open", it->bOpen}, {"record", it->bRecord},
                                      {"time", it->Time}});
    // Both readers look these key names up, so renaming one here needs the same rename in
    // SchemeFromJson and in the Reader-based readers.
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
    // Missing flags keep the defaults of a fresh AlarmInfo.
    if (!ReadBool(object, "armed", read.bOpen, error) ||
        !ReadBool(object, "sound", read.bOpenSound, error) ||
        !ReadBool(object, "mapBlink", read.bEmapTwinkle, error) ||
        !ReadBool(object, "mail", read.bSendEmail, error))
        return false;
    // The week is optional; when present it must be exactly seven valid days.
    if (object.contains(QLatin1String("week")) &&
        !WeekFromJson(object.value(QLatin1String("week")), read.defenceTimes, error))
        return false;
    // A missing or non-array "outputs" reads as an empty list. An entry that is not an object
    // becomes an empty object and then fails on its missing id.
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
    // Rows, columns and count must each be a whole number from 0 to MaxWindows.
    if (!ReadInt(video, "rows", 0, AlarmVideoLink::MaxWindows, link.SplitRow, error) ||
        !ReadInt(video, "columns", 0, AlarmVideoLink::MaxWindows, link.SplitCloum, error) ||
        !ReadInt(video, "count", 0, AlarmVideoLink::MaxWindows, link.SplitCount, error))
        return false;
    const QJsonArray windows = video.value(QLatin1String("windows")).toArray();
    // Windows past MaxWindows are skipped rather than refused. Windows not given keep their
    // defaults.
    for (int i = 0; i < windows.size() && i < AlarmVideoLink::MaxWindows; ++i) {
        const QJsonArray w = windows.at(i).toArray();
        if (w.size() != 6)
            return Fail(error, QStringLiteral("a video window is not six values"));
        AlarmSplitWindow& window = link.windows[size_t(i)];
        // Window values are not range-checked here; other JSON types read as false or 0.
        window = {w.at(0).toBool(), w.at(1).toInt(), w.at(2).toInt(),
                  w.at(3).toInt(),  w.at(4).toInt(), w.at(5).toInt()};
    }
    for (const QJsonValue& entry : video.value(QLatin1String("links")).toArray()) {
        const QJsonObject item = entry.toObject();
        int window = -1;
        AlarmVideoLinkItem videoItem;
        // window starts at -1 and keeps that value only when the key is absent, which the next
        // check turns into an error.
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


// ---- the store's rules ---------------------------------------------------------

namespace {

// Written as the export's "format" value, and ParseExport requires the same value back.
const char* const kFormat = "kovara-schemes";
// ParseExport reads the version as a whole number from 1 to 1000, then accepts only this one.
constexpr int kVersion = 1;

// The reader of one JSON value: checks types and keys, and remembers the first
// problem with the path it was found at.
class Reader
{
public:
    // With a null error pointer, failure is still tracked; only the message is dropped.
    explicit Reader(QString* error) : m_error(error) {}

    bool Failed() const { return m_failed; }

    void Fail(const QString& path, const QString& what)
    {
        // Only the first failure is kept. The readers go on calling Fail after a failure, and
        // those later calls change nothing.
        if (m_failed)
            return;
        m_failed = true;
        if (m_error)
            *m_error = path.isEmpty() ? what : path + QStringLiteral(": ") + what;
    }

    // Refuses keys the object may not hold: a misspelt "bOpen" must not pass as
    // "not armed".
    void OnlyKeys(const QJsonObject& object, const QString& path, std::initializer_list<const char*> keys)
    {
        QSet<QString> known;
        for (const char* key : keys)
            known.insert(QLatin1String(key));
        // Each unknown key calls Fail, but only the first one is reported.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!known.contains(it.key()))
                Fail(path, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    void Bool(const QJsonObject& object, const QString& path, const char* key, bool& value)
    {
        const QJsonValue item = object.value(QLatin1String(key));
        // An absent key leaves value as it was.
        if (item.isUndefined())
            return;
        if (!item.isBool())
            return Fail(Path(path, key), QStringLiteral("not true or false"));
        value = item.toBool();
    }

    void Int(const QJsonObject& object, const QString& path, const char* key, int32_t& value,
             int64_t iMin = std::numeric_limits<int32_t>::min(),
             int64_t iMax = std::numeric_limits<int32_t>::max())
    {
        const QJsonValue item = object.value(QLatin1String(key));
        if (item.isUndefined())
            return;
        int64_t number = 0;
        if (!Integer(item, Path(path, key), iMin, iMax, number))
            return;
        // The range check in Integer makes this conversion exact.
        value = int32_t(number);
    }

    bool Integer(const QJsonValue& item, const QString& path, int64_t iMin, int64_t iMax, int64_t& value)
    {
        // A non-number reads as NaN and fails the tests below. isfinite also refuses infinities.
        const double number = item.toDouble(std::nan(""));
        // Example: 3.0 passes, while 3.5 and the string "3" fail as not whole numbers.
        if (!item.isDouble() || !std::isfinite(number) || std::floor(number) != number) {
            Fail(path, QStringLiteral("not a whole number"));
            return false;
        }
        // Both bounds are inclusive, and the message writes the number without decimals.
        if (number < double(iMin) || number > double(iMax)) {
            Fail(path, QStringLiteral("%1 is out of range (%2 to %3)").arg(number, 0, 'f', 0).arg(iMin).arg(iMax));
            return false;
        }
        value = int64_t(number);
        return true;
    }

    void Text(const QJsonObject& object, const QString& path, const char* key, QString& value)
    {
        const QJsonValue item = object.value(QLatin1String(key));
        if (item.isUndefined())
            return;
        if (!item.isString())
            return Fail(Path(path, key), QStringLiteral("not a text"));
        value = item.toString();
    }

    bool Array(const QJsonObject& object, const QString& path, const char* key, QJsonArray& array)
    {
        const QJsonValue item = object.value(QLatin1String(key));
        // A missing key returns false without failing, so callers treat a missing list as empty or
        // absent.
        if (item.isUndefined())
            return false;
        if (!item.isArray()) {
            Fail(Path(path, key), QStringLiteral("not a list"));
            return false;
        }
        array = item.toArray();
        return true;
    }

    bool Object(const QJsonValue& item, const QString& path, QJsonObject& object)
    {
        if (!item.isObject()) {
            Fail(path, QStringLiteral("not an object"));
            return false;
        }
        object = item.toObject();
        return true;
    }

    static QString Path(const QString& path, const char* key)
    {
        // Example: Path("video", "rows") gives "video.rows", and Path("", "week") gives "week".
        return path.isEmpty() ? QLatin1String(key) : path + QLatin1Char('.') + QLatin1String(key);
    }
    // Example: Index("week", 2) gives "week[2]".
    static QString Index(const QString& path, int i) { return path + QStringLiteral("[%1]").arg(i); }

private:
    QString* m_error;
    bool m_failed = false;
};

void ReadStoredWeek(Reader& reader, const QJsonObject& parent, AlarmDefenceWeek& week)
{
    QJsonArray days;
    // A missing week keeps the record's default week.
    if (!reader.Array(parent, QString(), "week", days))
        return;
    const QString path = QStringLiteral("week");
    // A list with more or fewer days than DaysPerWeek fails before any day is read.
    if (days.size() != AlarmDefenceTime::DaysPerWeek)
        return reader.Fail(path, QStringLiteral("%1 days instead of 7").arg(days.size()));
    for (int day = 0; day < days.size() && !reader.Failed(); ++day) {
        const QString dayPath = Reader::Index(path, day);
        if (!days.at(day).isArray())
            return reader.Fail(dayPath, QStringLiteral("not a list"));
        const QJsonArray periods = days.at(day).toArray();
        AlarmDefenceTime_t& list = week[size_t(day)];
        // The default list is cleared, so a day given as [] stays empty.
        list.clear();
        for (int i = 0; i < periods.size() && !reader.Failed(); ++i) {
            const QString at = Reader::Index(dayPath, i);
            const QJsonArray pair = periods.at(i).toArray();
            if (!periods.at(i).isArray() || pair.size() != 2)
                return reader.Fail(at, QStringLiteral("not a [begin, end] pair"));
            int64_t begin = 0;
            int64_t end = 0;
            // Here a period needs only begin <= end, both in 0..INT_MAX. Order between periods,
            // overlap and the day's length are not checked. Integer gets the pair's path, so a
            // failure names the pair.
            if (!reader.Integer(pair.at(0), at, 0, INT_MAX, begin) || !reader.Integer(pair.at(1), at, 0, INT_MAX, end))
                return;
            if (begin > end)
                return reader.Fail(at, QStringLiteral("ends before it begins"));
            list.append(qMakePair(int(begin), int(end)));
        }
    }
}

void ReadStoredOutputs(Reader& reader, const QJsonObject& parent, QList<AlarmOutLink>& links)
{
    QJsonArray array;
    if (!reader.Array(parent, QString(), "outputs", array))
        return;
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(QStringLiteral("outputs"), i);
        QJsonObject object;
        if (!reader.Object(array.at(i), at, object))
            return;
        // Unknown keys fail the read, but the link is still appended to the local list, which is
        // dropped on failure.
        reader.OnlyKeys(object, at, {"id", "autoOpen", "time"});
        AlarmOutLink link;
        reader.Text(object, at, "id", link.strLinkAlarmID);
        reader.Bool(object, at, "autoOpen", link.bAutoOpen);
        // Time takes any int32 value here, without the MinTime..MaxTime range of the lenient
        // reader.
        reader.Int(object, at, "time", link.Time);
        links.append(link);
    }
}

void ReadStoredDoors(Reader& reader, const QJsonObject& parent, QList<AlarmDoorLink>& links)
{
    QJsonArray array;
    if (!reader.Array(parent, QString(), "doors", array))
        return;
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(QStringLiteral("doors"), i);
        QJsonObject object;
        if (!reader.Object(array.at(i), at, object))
            return;
        reader.OnlyKeys(object, at, {"id", "alwaysOpen"});
        AlarmDoorLink link;
        reader.Text(object, at, "id", link.strLinkDoorID);
        reader.Bool(object, at, "alwaysOpen", link.bAlwaysOpen);
        links.append(link);
    }
}

void ReadStoredWindows(Reader& reader, const QJsonArray& array, const QString& path, AlarmVideoLink& video)
{
    // More windows than MaxWindows fail outright; fewer leave the rest at their defaults.
    if (array.size() > AlarmVideoLink::MaxWindows)
        return reader.Fail(path, QStringLiteral("more than %1 windows").arg(AlarmVideoLink::MaxWindows));
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(path, i);
        const QJsonArray values = array.at(i).toArray();
        // The first value must be a real boolean. The other five go through Integer as int32
        // numbers.
        if (!array.at(i).isArray() || values.size() != 6 || !values.at(0).isBool())
            return reader.Fail(at, QStringLiteral("not [enabled, combine, X1, Y1, X2, Y2]"));
        int64_t numbers[5] = {};
        for (int n = 0; n < 5; ++n)
            if (!reader.Integer(values.at(n + 1), at, INT_MIN, INT_MAX, numbers[n]))
                return;
        video.windows[size_t(i)] = AlarmSplitWindow{values.at(0).toBool(), int32_t(numbers[0]), int32_t(numbers[1]),
                                                    int32_t(numbers[2]), int32_t(numbers[3]), int32_t(numbers[4])};
    }
}

void ReadStoredVideoLinks(Reader& reader, const QJsonArray& array, const QString& path, AlarmVideoLink& video)
{
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(path, i);
        QJsonObject object;
        if (!reader.Object(array.at(i), at, object))
            return;
        reader.OnlyKeys(object, at, {"window", "channel", "preposition", "stream", "open", "record", "time"});
        // The window key is required, unlike every other field of a link.
        if (!object.contains(QStringLiteral("window")))
            return reader.Fail(at, QStringLiteral("no \"window\""));
        int32_t window = -1;
        reader.Int(object, at, "window", window);
        // A repeated window index is refused rather than replacing the first link.
        if (video.videoLinks.contains(window))
            return reader.Fail(at, QStringLiteral("window %1 is listed twice").arg(window));
        AlarmVideoLinkItem item;
        reader.Text(object, at, "channel", item.strLinkDevID);
        reader.Int(object, at, "preposition", item.Preposition);
        reader.Int(object, at, "stream", item.StreamType);
        reader.Bool(object, at, "open", item.bOpen);
        reader.Bool(object, at, "record", item.bRecord);
        reader.Int(object, at, "time", item.Time);
        video.videoLinks.insert(window, item);
    }
}

void ReadStoredVideo(Reader& reader, const QJsonObject& parent, AlarmVideoLink& video)
{
    const QString path = QStringLiteral("video");
    const QJsonValue value = parent.value(path);
    if (value.isUndefined())
        return;
    QJsonObject object;
    if (!reader.Object(value, path, object))
        return;
    reader.OnlyKeys(object, path, {"rows", "columns", "count", "windows", "links"});
    // Rows, columns and count accept any int32 value here.
    reader.Int(object, path, "rows", video.SplitRow);
    reader.Int(object, path, "columns", video.SplitCloum);
    reader.Int(object, path, "count", video.SplitCount);
    QJsonArray array;
    // Windows and links share one array variable. Array overwrites it only when the key is present
    // and is a list.
    if (reader.Array(object, path, "windows", array))
        ReadStoredWindows(reader, array, Reader::Path(path, "windows"), video);
    if (reader.Array(object, path, "links", array))
        ReadStoredVideoLinks(reader, array, Reader::Path(path, "links"), video);
}

}  // namespace

bool StoredSchemeFromJson(const QJsonValue& value, AlarmInfo& info, QString* error)
{
    Reader reader(error);
    if (!value.isObject()) {
        reader.Fail(QString(), QStringLiteral("not an object"));
        return false;
    }
    const QJsonObject object = value.toObject();
    AlarmInfo read;
    reader.OnlyKeys(object, QString(), {"armed", "sound", "mapBlink", "mail", "outputs", "doors", "week", "video"});
    reader.Bool(object, QString(), "armed", read.bOpen);
    reader.Bool(object, QString(), "sound", read.bOpenSound);
    reader.Bool(object, QString(), "mapBlink", read.bEmapTwinkle);
    reader.Bool(object, QString(), "mail", read.bSendEmail);
    // Every part reader runs even after an earlier failure. Reader keeps the first problem, and
    // the loops stop once Failed() is true.
    ReadStoredOutputs(reader, object, read.alarmOutLinks);
    ReadStoredDoors(reader, object, read.doorLinks);
    ReadStoredWeek(reader, object, read.defenceTimes);
    ReadStoredVideo(reader, object, read.videoLink);
    if (reader.Failed())
        return false;
    // Only a fully read record reaches info.
    info = read;
    return true;
}

QByteArray ExportText(const AlarmSchemeMap& map)
{
    // The text is assembled by hand so that each scheme entry, in compact form, sits on a line of
    // its own after the format and version header.
    QByteArray text = "{\"format\": \"" + QByteArray(kFormat) + "\", \"version\": " +
                      QByteArray::number(kVersion) + ", \"schemes\": [";
    bool bFirst = true;
    // Entries are written in the map's iteration order.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QJsonObject entry{{QStringLiteral("source"), it.key().first},
                                {QStringLiteral("type"), it.key().second},
                                {QStringLiteral("scheme"), SchemeToJson(it.value())}};
        text += bFirst ? "\n" : ",\n";
        text += QJsonDocument(entry).toJson(QJsonDocument::Compact);
        bFirst = false;
    }
    // An empty map still yields an empty "schemes" list.
    text += "\n]}\n";
    return text;
}

bool ParseExport(const QByteArray& text, AlarmSchemeMap& map, QString* error)
{
    // The map is cleared first, so it is empty after any failure.
    map.clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    Reader reader(error);
    if (parseError.error != QJsonParseError::NoError) {
        reader.Fail(QString(), QStringLiteral("not JSON (%1 at byte %2)")
                                   .arg(parseError.errorString())
                                   .arg(parseError.offset));
        return false;
    }
    if (!document.isObject()) {
        reader.Fail(QString(), QStringLiteral("not a scheme export"));
        return false;
    }
    const QJsonObject top = document.object();
    reader.OnlyKeys(top, QString(), {"format", "version", "schemes"});
    // A missing format, or one that is not text, reads as an empty string and fails too.
    if (top.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        reader.Fail(QStringLiteral("format"), QStringLiteral("not \"%1\"").arg(QLatin1String(kFormat)));
    int64_t version = 0;
    // The version is checked only when everything before it passed. Example: 2 is read, then fails
    // as "version 2 is not known"; 0 fails as out of range.
    if (!reader.Failed() &&
        reader.Integer(top.value(QStringLiteral("version")), QStringLiteral("version"), 1, 1000, version) &&
        version != kVersion)
        reader.Fail(QStringLiteral("version"), QStringLiteral("version %1 is not known").arg(version));
    QJsonArray schemes;
    // A missing schemes list is an error. A present value that is not a list fails inside Array.
    if (!reader.Failed() && !reader.Array(top, QString(), "schemes", schemes))
        reader.Fail(QStringLiteral("schemes"), QStringLiteral("missing"));

    AlarmSchemeMap read;
    // After an earlier failure, the loop does not start.
    for (int i = 0; i < schemes.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(QStringLiteral("schemes"), i);
        QJsonObject entry;
        if (!reader.Object(schemes.at(i), at, entry))
            break;
        reader.OnlyKeys(entry, at, {"source", "type", "scheme"});
        const QJsonValue source = entry.value(QStringLiteral("source"));
        // The source must be non-empty text, but its form as a four-field id is not checked.
        if (!source.isString() || source.toString().isEmpty()) {
            reader.Fail(at + QStringLiteral(".source"), QStringLiteral("not an event source id"));
            break;
        }
        int64_t type = 0;
        if (!reader.Integer(entry.value(QStringLiteral("type")), at + QStringLiteral(".type"),
                            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), type))
            break;
        const AlarmSchemeKey key(source.toString(), int32_t(type));
        // A repeated (source, type) pair is refused, and the message names both.
        if (read.contains(key)) {
            reader.Fail(at, QStringLiteral("%1 type %2 is listed twice").arg(key.first).arg(key.second));
            break;
        }
        QString problem;
        AlarmInfo info;
        // The scheme reader writes its own message, which gets this entry's path in front.
        // Example: "schemes[4].scheme: week: 6 days instead of 7".
        if (!StoredSchemeFromJson(entry.value(QStringLiteral("scheme")), info, &problem)) {
            reader.Fail(at + QStringLiteral(".scheme"), problem);
            break;
        }
        read.insert(key, info);
    }
    if (reader.Failed())
        return false;
    // Only a fully read file replaces the map.
    map = read;
    return true;
}

}  // namespace SchemeJson
