// Records as the compact JSON text the stores keep in their audit rows, and back.
#include "schemes/model/SchemeJson.h"

#include <QJsonDocument>

#include <charconv>

namespace SchemeJson {

namespace {

// The compact text QJsonDocument writes for SchemeToJson, written straight: a
// whole-map save writes a before and an after for each of up to 200,000 schemes,
// and the document model costs most of that save's time. Keys in the order a
// QJsonObject keeps them (sorted); strings escaped as its writer escapes them.
class RecordWriter
{
public:
    // The writer appends to the caller's array by reference and never clears it. The array must
    // outlive the writer, and any bytes already in it stay in front of the record.
    explicit RecordWriter(QByteArray& out) : m_out(out) {}

    RecordWriter& Raw(const char* text)
    {
        m_out += text;
        return *this;
    }
    RecordWriter& Key(const char* key)
    {
        m_out += '"';
        m_out += key;
        m_out += "\":";
        return *this;
    }
    RecordWriter& Bool(bool value) { return Raw(value ? "true" : "false"); }
    // std::to_chars writes the decimal digits with no terminator. The longest int64_t,
    // "-9223372036854775808", takes 20 characters, so it fits in the 24-byte buffer.
    RecordWriter& Int(int64_t value)
    {
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
        m_out.append(digits, int(end.ptr - digits));
        return *this;
    }
    RecordWriter& Bytes(const QByteArray& bytes)
    {
        m_out += bytes;
        return *this;
    }
    // Size and Since let a caller mark a position and later copy out everything written after it.
    // WriteRecord uses them to reuse a window's text.
    int Size() const { return m_out.size(); }
    QByteArray Since(int iPosition) const { return m_out.mid(iPosition); }
    RecordWriter& String(const QString& text)
    {
        m_out += '"';
        const QByteArray utf8 = text.toUtf8();
        for (const char c : utf8) {
            // The range test uses the unsigned byte. A plain char above 0x7f can be negative, and
            // it would otherwise pass the < 0x20 test and be escaped as a control.
            const auto byte = static_cast<unsigned char>(c);
            switch (c) {
            case '"': m_out += "\\\""; break;
            case '\\': m_out += "\\\\"; break;
            case '\b': m_out += "\\b"; break;
            case '\f': m_out += "\\f"; break;
            case '\n': m_out += "\\n"; break;
            case '\r': m_out += "\\r"; break;
            case '\t': m_out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    static const char kHex[] = "0123456789abcdef";
                    m_out += "\\u00";
                    m_out += kHex[byte >> 4];
                    m_out += kHex[byte & 0xf];
                } else {
                    m_out += c;
                }
            }
        }
        m_out += '"';
        return *this;
    }

private:
    QByteArray& m_out;
};

// Keys go out in sorted order at each level. The top level is armed, doors, mail, mapBlink,
// outputs, sound, video, week, and video holds columns, count, links, rows, windows. Commas are
// placed by hand before every element but the first, so no element ends with a trailing comma.
void WriteRecord(RecordWriter& w, const AlarmInfo& info)
{
    w.Raw("{").Key("armed").Bool(info.bOpen).Raw(",").Key("doors").Raw("[");
    for (int i = 0; i < info.doorLinks.size(); ++i) {
        const AlarmDoorLink& link = info.doorLinks.at(i);
        w.Raw(i ? ",{" : "{").Key("alwaysOpen").Bool(link.bAlwaysOpen).Raw(",").Key("id").String(
            link.strLinkDoorID);
        w.Raw("}");
    }
    w.Raw("],").Key("mail").Bool(info.bSendEmail).Raw(",").Key("mapBlink").Bool(info.bEmapTwinkle);
    w.Raw(",").Key("outputs").Raw("[");
    for (int i = 0; i < info.alarmOutLinks.size(); ++i) {
        const AlarmOutLink& link = info.alarmOutLinks.at(i);
        w.Raw(i ? ",{" : "{").Key("autoOpen").Bool(link.bAutoOpen).Raw(",").Key("id").String(link.strLinkAlarmID);
        w.Raw(",").Key("time").Int(link.Time).Raw("}");
    }
    const AlarmVideoLink& video = info.videoLink;
    w.Raw("],").Key("sound").Bool(info.bOpenSound).Raw(",").Key("video").Raw("{");
    w.Key("columns").Int(video.SplitCloum).Raw(",").Key("count").Int(video.SplitCount).Raw(",").Key("links").Raw("[");
    bool bFirst = true;
    // bFirst is cleared in the loop's increment. Each link's map key is written as its "window"
    // field rather than taken from the link itself.
    for (auto it = video.videoLinks.cbegin(); it != video.videoLinks.cend(); ++it, bFirst = false) {
        w.Raw(bFirst ? "{" : ",{").Key("channel").String(it->strLinkDevID).Raw(",").Key("open").Bool(it->bOpen);
        w.Raw(",").Key("preposition").Int(it->Preposition).Raw(",").Key("record").Bool(it->bRecord);
        w.Raw(",").Key("stream").Int(it->StreamType).Raw(",").Key("time").Int(it->Time);
        w.Raw(",").Key("window").Int(it.key()).Raw("}");
    }
    w.Raw("],").Key("rows").Int(video.SplitRow).Raw(",").Key("windows").Raw("[");
    bFirst = true;
    // Most windows equal the one before (all cleared): their text is written once.
    const AlarmSplitWindow* previous = nullptr;
    QByteArray previousText;
    for (const AlarmSplitWindow& window : video.windows) {
        if (!bFirst)
            w.Raw(",");
        if (previous && *previous == window) {
            w.Bytes(previousText);
        } else {
            const int iStart = w.Size();
            // A window is a six-element array: enable, combine, X1, Y1, X2, Y2. It is not an
            // object with keys.
            w.Raw("[").Bool(window.bEnable).Raw(",").Int(window.iCombine).Raw(",").Int(window.X1);
            w.Raw(",").Int(window.Y1).Raw(",").Int(window.X2).Raw(",").Int(window.Y2).Raw("]");
            previousText = w.Since(iStart);
            previous = &window;
        }
        bFirst = false;
    }
    w.Raw("]},").Key("week").Raw("[");
    bFirst = true;
    // Days follow the container order of defenceTimes. An unarmed day writes [], and a day with
    // two periods writes [[b,e],[b,e]].
    for (const AlarmDefenceTime_t& day : info.defenceTimes) {
        w.Raw(bFirst ? "[" : ",[");
        for (int i = 0; i < day.size(); ++i)
            w.Raw(i ? ",[" : "[").Int(day.at(i).first).Raw(",").Int(day.at(i).second).Raw("]");
        w.Raw("]");
        bFirst = false;
    }
    w.Raw("]}");
}

}  // namespace

// A null record gives an empty array. The 2048-byte reserve avoids repeated growth for a typical
// record.
QByteArray RecordText(const AlarmInfo* info)
{
    QByteArray text;
    if (!info)
        return text;
    text.reserve(2048);
    RecordWriter writer(text);
    WriteRecord(writer, *info);
    return text;
}

// Empty text, text that is not a JSON object, and an object that StoredSchemeFromJson refuses all
// give null. This means the empty text from RecordText(nullptr) reads back as null.
SchemeRecord ParseRecordText(const QByteArray& text)
{
    if (text.isEmpty())
        return nullptr;
    const QJsonDocument document = QJsonDocument::fromJson(text);
    auto info = std::make_shared<AlarmInfo>();
    if (!document.isObject() || !StoredSchemeFromJson(document.object(), *info))
        return nullptr;
    return info;
}

}  // namespace SchemeJson
