/*
 * Reads and writes the signed release document: a fixed first line, then exactly seven key=value
 * lines in a fixed order, each ending in a newline. parseReleaseDocument accepts only that exact
 * form, with strict UTF-8, decimals without leading zeros, a lower-case checksum and a fixed UTC
 * time form, so a set of values has one spelling. formatReleaseDocument writes that spelling, and
 * releaseTimeText gives the time form both use.
 */
#include "host/upgrade/release/ReleaseDocument.h"

#include <QList>
#include <QTextCodec>

#include <limits>

namespace kovara::upgrade {

namespace {

const char kFirstLine[] = "kovara-release 1";
// The order here is the line order, and the values[] indices in parse and format follow it: 2 is
// releaseDate, 4 size, 6 expires.
const char* const kKeys[] = {"id", "version", "releaseDate", "sha256", "size", "channel", "expires"};
constexpr int kFieldCount = 7;

bool isStrictUtf8(const QByteArray& bytes, QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("UTF-8");
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    // invalidChars counts malformed sequences, and remainingChars counts a sequence cut off at the
    // end; either one rejects the bytes.
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// "0", or digits without a leading zero, optionally after "-" where allowed; within 64 bits.
bool readDecimal(const QString& text, bool allowNegative, qint64& value)
{
    const bool negative = allowNegative && text.startsWith(QLatin1Char('-'));
    const QStringRef digits = text.midRef(negative ? 1 : 0);
    // For example, "007" and "-0" are refused and "0" is accepted. "-" alone leaves no digits, and
    // "+5" fails the digit loop, as does "-5" where negatives are not allowed.
    if (digits.isEmpty() || digits.size() > 19 || (digits.size() > 1 && digits.at(0) == QLatin1Char('0'))
        || (negative && digits == QLatin1String("0")))
        return false;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    // Parses the whole text, sign included; 19 digits above the qint64 maximum, such as
    // 9999999999999999999, make ok false.
    value = text.toLongLong(&ok);
    return ok;
}

bool isLowerSha256(const QString& text)
{
    if (text.size() != 64)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

// The decimal number of count digits at text[at]; -1 where one is not a digit.
int readDigits(const QString& text, int at, int count)
{
    // The caller must keep at + count within text; readTime checks the length first.
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// "yyyy-MM-ddTHH:mm:ssZ", read field by field as UTC: no local time zone is consulted
// (a parse through the local zone costs more than the signature check beside it, and
// bends hours that a daylight-saving change skips).
bool readTime(const QString& text, QDateTime& utc)
{
    static const char kForm[] = "0000-00-00T00:00:00Z";
    if (text.size() != int(sizeof(kForm)) - 1)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        // A '0' in kForm stands for any character, which readDigits then requires to be a digit;
        // every other position must match exactly, as in "2030-01-31T23:59:59Z".
        if (kForm[i] != '0' && text.at(i) != QLatin1Char(kForm[i]))
            return false;
    }
    const int fields[] = {readDigits(text, 0, 4),  readDigits(text, 5, 2),  readDigits(text, 8, 2),
                          readDigits(text, 11, 2), readDigits(text, 14, 2), readDigits(text, 17, 2)};
    for (const int field : fields) {
        if (field < 0)
            return false;
    }
    const QDate date(fields[0], fields[1], fields[2]);
    // QDate refuses dates such as February 30, and QTime refuses hour 24 and second 60.
    if (!date.isValid() || !QTime::isValid(fields[3], fields[4], fields[5]))
        return false;
    utc = QDateTime(date, QTime(fields[3], fields[4], fields[5]), Qt::UTC);
    return true;
}

}  // namespace

QString releaseTimeText(const QDateTime& utc)
{
    // toUTC prints a local time as UTC; milliseconds are dropped.
    return utc.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

bool parseReleaseDocument(const QByteArray& bytes, ReleaseDocument& document)
{
    QString text;
    if (bytes.size() > kMaxReleaseDocumentBytes || !bytes.endsWith('\n') || !isStrictUtf8(bytes, text))
        return false;
    // The final newline is removed before splitting; an extra trailing newline adds an empty ninth
    // line and the count check refuses it, while a CR before each newline would stay inside the
    // values.
    const QStringList lines = text.left(text.size() - 1).split(QLatin1Char('\n'));
    if (lines.size() != kFieldCount + 1 || lines.at(0) != QLatin1String(kFirstLine))
        return false;
    QString values[kFieldCount];
    for (int i = 0; i < kFieldCount; ++i) {
        const QString prefix = QLatin1String(kKeys[i]) + QLatin1Char('=');
        // Keys must appear once each, in kKeys order; a reordered, missing or repeated key is
        // refused.
        if (!lines.at(i + 1).startsWith(prefix))
            return false;
        values[i] = lines.at(i + 1).mid(prefix.size());
    }
    ReleaseDocument read;
    read.id = values[0];
    // version is not checked, so an empty version is accepted.
    read.version = values[1];
    read.sha256 = values[3];
    read.channel = values[5];
    if (read.id.isEmpty() || read.channel.isEmpty() || !readDecimal(values[2], true, read.releaseDate)
        || !isLowerSha256(read.sha256) || !readDecimal(values[4], false, read.size)
        || !readTime(values[6], read.expires))
        return false;
    // document is assigned only after every check passes.
    document = read;
    return true;
}

// Nothing is validated here; parsing the output gives the same values back only when they meet
// parseReleaseDocument's rules and the result stays within kMaxReleaseDocumentBytes.
QByteArray formatReleaseDocument(const ReleaseDocument& document)
{
    const QString values[kFieldCount] = {document.id,
                                         document.version,
                                         QString::number(document.releaseDate),
                                         document.sha256,
                                         QString::number(document.size),
                                         document.channel,
                                         releaseTimeText(document.expires)};
    QByteArray text = QByteArray(kFirstLine) + '\n';
    for (int i = 0; i < kFieldCount; ++i)
        text += QByteArray(kKeys[i]) + '=' + values[i].toUtf8() + '\n';
    return text;
}

}  // namespace kovara::upgrade
