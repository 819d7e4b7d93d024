#include "schemes/model/SchemeJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <cmath>
#include <limits>

namespace SchemeJson {

namespace {

const char* const kFormat = "kovara-schemes";
constexpr int kVersion = 1;

// The reader of one JSON value: checks types and keys, and remembers the first
// problem with the path it was found at.
class Reader
{
public:
    explicit Reader(QString* error) : m_error(error) {}

    bool Failed() const { return m_failed; }

    void Fail(const QString& path, const QString& what)
    {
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
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!known.contains(it.key()))
                Fail(path, QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }

    void Bool(const QJsonObject& object, const QString& path, const char* key, bool& value)
    {
        const QJsonValue item = object.value(QLatin1String(key));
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
        value = int32_t(number);
    }

    bool Integer(const QJsonValue& item, const QString& path, int64_t iMin, int64_t iMax, int64_t& value)
    {
        const double number = item.toDouble(std::nan(""));
        if (!item.isDouble() || !std::isfinite(number) || std::floor(number) != number) {
            Fail(path, QStringLiteral("not a whole number"));
            return false;
        }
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
        return path.isEmpty() ? QLatin1String(key) : path + QLatin1Char('.') + QLatin1String(key);
    }
    static QString Index(const QString& path, int i) { return path + QStringLiteral("[%1]").arg(i); }

private:
    QString* m_error;
    bool m_failed = false;
};

QJsonObject WindowJson(const AlarmSplitWindow& window)
{
    return QJsonObject{{QStringLiteral("bEnable"), window.bEnable},
                       {QStringLiteral("iCombine"), window.iCombine},
                       {QStringLiteral("X1"), window.X1},
                       {QStringLiteral("Y1"), window.Y1},
                       {QStringLiteral("X2"), window.X2},
                       {QStringLiteral("Y2"), window.Y2}};
}

QJsonObject VideoJson(const AlarmVideoLink& video)
{
    QJsonArray windows;
    const int64_t used = qBound<int64_t>(0, int64_t(video.SplitRow) * video.SplitCloum, AlarmVideoLink::MaxWindows);
    for (int64_t i = 0; i < used; ++i)
        windows.append(WindowJson(video.windows[size_t(i)]));
    QJsonArray links;
    for (auto it = video.videoLinks.cbegin(); it != video.videoLinks.cend(); ++it) {
        const AlarmVideoLinkItem& item = it.value();
        links.append(QJsonObject{{QStringLiteral("window"), it.key()},
                                 {QStringLiteral("strLinkDevID"), item.strLinkDevID},
                                 {QStringLiteral("Preposition"), item.Preposition},
                                 {QStringLiteral("StreamType"), item.StreamType},
                                 {QStringLiteral("bOpen"), item.bOpen},
                                 {QStringLiteral("bRecord"), item.bRecord},
                                 {QStringLiteral("Time"), item.Time}});
    }
    return QJsonObject{{QStringLiteral("SplitRow"), video.SplitRow},
                       {QStringLiteral("SplitCloum"), video.SplitCloum},
                       {QStringLiteral("SplitCount"), video.SplitCount},
                       {QStringLiteral("windows"), windows},
                       {QStringLiteral("videoLinks"), links}};
}

void ReadWindows(Reader& reader, const QJsonArray& array, const QString& path, AlarmVideoLink& video)
{
    if (array.size() > AlarmVideoLink::MaxWindows)
        return reader.Fail(path, QStringLiteral("more than %1 windows").arg(AlarmVideoLink::MaxWindows));
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(path, i);
        QJsonObject object;
        if (!reader.Object(array.at(i), at, object))
            return;
        reader.OnlyKeys(object, at, {"bEnable", "iCombine", "X1", "Y1", "X2", "Y2"});
        AlarmSplitWindow& window = video.windows[size_t(i)];
        reader.Bool(object, at, "bEnable", window.bEnable);
        reader.Int(object, at, "iCombine", window.iCombine);
        reader.Int(object, at, "X1", window.X1);
        reader.Int(object, at, "Y1", window.Y1);
        reader.Int(object, at, "X2", window.X2);
        reader.Int(object, at, "Y2", window.Y2);
    }
}

void ReadVideoLinks(Reader& reader, const QJsonArray& array, const QString& path, AlarmVideoLink& video)
{
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(path, i);
        QJsonObject object;
        if (!reader.Object(array.at(i), at, object))
            return;
        reader.OnlyKeys(object, at,
                        {"window", "strLinkDevID", "Preposition", "StreamType", "bOpen", "bRecord", "Time"});
        int32_t window = -1;
        if (!object.contains(QStringLiteral("window")))
            return reader.Fail(at, QStringLiteral("no \"window\""));
        reader.Int(object, at, "window", window, 0);
        if (video.videoLinks.contains(window))
            return reader.Fail(at, QStringLiteral("window %1 is listed twice").arg(window));
        AlarmVideoLinkItem item;
        reader.Text(object, at, "strLinkDevID", item.strLinkDevID);
        reader.Int(object, at, "Preposition", item.Preposition);
        reader.Int(object, at, "StreamType", item.StreamType);
        reader.Bool(object, at, "bOpen", item.bOpen);
        reader.Bool(object, at, "bRecord", item.bRecord);
        reader.Int(object, at, "Time", item.Time);
        video.videoLinks.insert(window, item);
    }
}

void ReadVideo(Reader& reader, const QJsonObject& parent, AlarmVideoLink& video)
{
    const QString path = QStringLiteral("videoLink");
    const QJsonValue value = parent.value(path);
    if (value.isUndefined())
        return;
    QJsonObject object;
    if (!reader.Object(value, path, object))
        return;
    reader.OnlyKeys(object, path, {"SplitRow", "SplitCloum", "SplitCount", "windows", "videoLinks"});
    reader.Int(object, path, "SplitRow", video.SplitRow);
    reader.Int(object, path, "SplitCloum", video.SplitCloum);
    reader.Int(object, path, "SplitCount", video.SplitCount);
    QJsonArray array;
    if (reader.Array(object, path, "windows", array))
        ReadWindows(reader, array, Reader::Path(path, "windows"), video);
    if (reader.Array(object, path, "videoLinks", array))
        ReadVideoLinks(reader, array, Reader::Path(path, "videoLinks"), video);
}

// Periods as the store keeps and reads them back: whole seconds, begin not after end.
void ReadWeek(Reader& reader, const QJsonObject& parent, AlarmDefenceWeek& week)
{
    QJsonArray days;
    if (!reader.Array(parent, QString(), "defenceTimes", days))
        return;
    const QString path = QStringLiteral("defenceTimes");
    if (days.size() != AlarmDefenceTime::DaysPerWeek)
        return reader.Fail(path, QStringLiteral("%1 days instead of 7").arg(days.size()));
    for (int day = 0; day < days.size() && !reader.Failed(); ++day) {
        const QString dayPath = Reader::Index(path, day);
        if (!days.at(day).isArray())
            return reader.Fail(dayPath, QStringLiteral("not a list"));
        const QJsonArray periods = days.at(day).toArray();
        AlarmDefenceTime_t& list = week[size_t(day)];
        list.clear();
        for (int i = 0; i < periods.size() && !reader.Failed(); ++i) {
            const QString at = Reader::Index(dayPath, i);
            const QJsonArray pair = periods.at(i).toArray();
            if (!periods.at(i).isArray() || pair.size() != 2)
                return reader.Fail(at, QStringLiteral("not a [begin, end] pair"));
            int64_t begin = 0;
            int64_t end = 0;
            if (!reader.Integer(pair.at(0), at, 0, std::numeric_limits<int32_t>::max(), begin) ||
                !reader.Integer(pair.at(1), at, 0, std::numeric_limits<int32_t>::max(), end))
                return;
            if (begin > end)
                return reader.Fail(at, QStringLiteral("ends before it begins"));
            list.append(qMakePair(int(begin), int(end)));
        }
    }
}

void ReadOutputs(Reader& reader, const QJsonObject& parent, QList<AlarmOutLink>& links)
{
    QJsonArray array;
    if (!reader.Array(parent, QString(), "alarmOutLinks", array))
        return;
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(QStringLiteral("alarmOutLinks"), i);
        QJsonObject object;
        if (!reader.Object(array.at(i), at, object))
            return;
        reader.OnlyKeys(object, at, {"strLinkAlarmID", "bAutoOpen", "Time"});
        AlarmOutLink link;
        reader.Text(object, at, "strLinkAlarmID", link.strLinkAlarmID);
        reader.Bool(object, at, "bAutoOpen", link.bAutoOpen);
        reader.Int(object, at, "Time", link.Time);
        links.append(link);
    }
}

void ReadDoors(Reader& reader, const QJsonObject& parent, QList<AlarmDoorLink>& links)
{
    QJsonArray array;
    if (!reader.Array(parent, QString(), "doorLinks", array))
        return;
    for (int i = 0; i < array.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(QStringLiteral("doorLinks"), i);
        QJsonObject object;
        if (!reader.Object(array.at(i), at, object))
            return;
        reader.OnlyKeys(object, at, {"strLinkDoorID", "bAlwaysOpen"});
        AlarmDoorLink link;
        reader.Text(object, at, "strLinkDoorID", link.strLinkDoorID);
        reader.Bool(object, at, "bAlwaysOpen", link.bAlwaysOpen);
        links.append(link);
    }
}

}  // namespace

QJsonObject ToJson(const AlarmInfo& info)
{
    QJsonArray outputs;
    for (const AlarmOutLink& link : info.alarmOutLinks)
        outputs.append(QJsonObject{{QStringLiteral("strLinkAlarmID"), link.strLinkAlarmID},
                                   {QStringLiteral("bAutoOpen"), link.bAutoOpen},
                                   {QStringLiteral("Time"), link.Time}});
    QJsonArray doors;
    for (const AlarmDoorLink& link : info.doorLinks)
        doors.append(QJsonObject{{QStringLiteral("strLinkDoorID"), link.strLinkDoorID},
                                 {QStringLiteral("bAlwaysOpen"), link.bAlwaysOpen}});
    QJsonArray week;
    for (const AlarmDefenceTime_t& day : info.defenceTimes) {
        QJsonArray periods;
        for (const QPair<int, int>& period : day)
            periods.append(QJsonArray{period.first, period.second});
        week.append(periods);
    }
    return QJsonObject{{QStringLiteral("bOpen"), info.bOpen},
                       {QStringLiteral("bOpenSound"), info.bOpenSound},
                       {QStringLiteral("bEmapTwinkle"), info.bEmapTwinkle},
                       {QStringLiteral("bSendEmail"), info.bSendEmail},
                       {QStringLiteral("alarmOutLinks"), outputs},
                       {QStringLiteral("doorLinks"), doors},
                       {QStringLiteral("defenceTimes"), week},
                       {QStringLiteral("videoLink"), VideoJson(info.videoLink)}};
}

bool FromJson(const QJsonObject& object, AlarmInfo& info, QString* error)
{
    Reader reader(error);
    AlarmInfo read;
    reader.OnlyKeys(object, QString(),
                    {"bOpen", "bOpenSound", "bEmapTwinkle", "bSendEmail", "alarmOutLinks", "doorLinks",
                     "defenceTimes", "videoLink"});
    reader.Bool(object, QString(), "bOpen", read.bOpen);
    reader.Bool(object, QString(), "bOpenSound", read.bOpenSound);
    reader.Bool(object, QString(), "bEmapTwinkle", read.bEmapTwinkle);
    reader.Bool(object, QString(), "bSendEmail", read.bSendEmail);
    ReadOutputs(reader, object, read.alarmOutLinks);
    ReadDoors(reader, object, read.doorLinks);
    ReadWeek(reader, object, read.defenceTimes);
    ReadVideo(reader, object, read.videoLink);
    if (reader.Failed())
        return false;
    info = read;
    return true;
}

QByteArray RecordText(const AlarmInfo* info)
{
    return info ? QJsonDocument(ToJson(*info)).toJson(QJsonDocument::Compact) : QByteArray();
}

SchemeRecord ParseRecordText(const QByteArray& text)
{
    if (text.isEmpty())
        return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    auto info = std::make_shared<AlarmInfo>();
    if (!document.isObject() || !FromJson(document.object(), *info))
        return nullptr;
    return info;
}

QByteArray ExportText(const AlarmSchemeMap& map)
{
    QByteArray text = "{\"format\": \"" + QByteArray(kFormat) + "\", \"version\": " +
                      QByteArray::number(kVersion) + ", \"schemes\": [";
    bool bFirst = true;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QJsonObject entry{{QStringLiteral("source"), it.key().first},
                                {QStringLiteral("type"), it.key().second},
                                {QStringLiteral("scheme"), ToJson(it.value())}};
        text += bFirst ? "\n" : ",\n";
        text += QJsonDocument(entry).toJson(QJsonDocument::Compact);
        bFirst = false;
    }
    text += "\n]}\n";
    return text;
}

bool ParseExport(const QByteArray& text, AlarmSchemeMap& map, QString* error)
{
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
    if (top.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        reader.Fail(QStringLiteral("format"), QStringLiteral("not \"%1\"").arg(QLatin1String(kFormat)));
    int64_t version = 0;
    if (!reader.Failed() &&
        reader.Integer(top.value(QStringLiteral("version")), QStringLiteral("version"), 1, 1000, version) &&
        version != kVersion)
        reader.Fail(QStringLiteral("version"), QStringLiteral("version %1 is not known").arg(version));
    QJsonArray schemes;
    if (!reader.Failed() && !reader.Array(top, QString(), "schemes", schemes))
        reader.Fail(QStringLiteral("schemes"), QStringLiteral("missing"));

    AlarmSchemeMap read;
    for (int i = 0; i < schemes.size() && !reader.Failed(); ++i) {
        const QString at = Reader::Index(QStringLiteral("schemes"), i);
        QJsonObject entry;
        if (!reader.Object(schemes.at(i), at, entry))
            break;
        reader.OnlyKeys(entry, at, {"source", "type", "scheme"});
        const QJsonValue source = entry.value(QStringLiteral("source"));
        if (!source.isString() || source.toString().isEmpty()) {
            reader.Fail(at + QStringLiteral(".source"), QStringLiteral("not an event source id"));
            break;
        }
        int64_t type = 0;
        if (!reader.Integer(entry.value(QStringLiteral("type")), at + QStringLiteral(".type"),
                            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), type))
            break;
        const AlarmSchemeKey key(source.toString(), int32_t(type));
        if (read.contains(key)) {
            reader.Fail(at, QStringLiteral("%1 type %2 is listed twice").arg(key.first).arg(key.second));
            break;
        }
        QJsonObject scheme;
        if (!reader.Object(entry.value(QStringLiteral("scheme")), at + QStringLiteral(".scheme"), scheme))
            break;
        QString problem;
        AlarmInfo info;
        if (!FromJson(scheme, info, &problem)) {
            reader.Fail(at + QStringLiteral(".scheme"), problem);
            break;
        }
        read.insert(key, info);
    }
    if (reader.Failed())
        return false;
    map = read;
    return true;
}

}  // namespace SchemeJson
