// The static text helpers of CTorvianHttp: Base64, URL coding, splitting, the
// mid-string walk, replace, time stamp, log and text files, code-page conversions.
#include "host/http/TorvianHttp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

// Lets addColumn and QFETCH carry these standard types in the data rows.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(std::wstring)
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Sets LC_CTYPE for one test and puts the previous one back.
class CtypeLocale
{
public:
    // m_previous is declared before m_ok, so it copies the current setting before m_ok's
    // initializer switches it; the copy is needed because setlocale may overwrite the string it
    // returned.
    explicit CtypeLocale(const char* name)
        : m_previous(std::setlocale(LC_CTYPE, nullptr))
        , m_ok(std::setlocale(LC_CTYPE, name) != nullptr)
    {
    }
    // Runs on scope exit, so the locale is restored even when a QVERIFY returns early.
    ~CtypeLocale() { std::setlocale(LC_CTYPE, m_previous.c_str()); }
    // Tests check this so a system without the named locale fails visibly instead of running under
    // the wrong one.
    bool ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok;
};

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

}  // namespace

class TestTorvianHttpText : public QObject
{
    Q_OBJECT

private slots:
    void base64Encode_data();
    void base64Encode();
    void base64EncodeNothing();
    void base64Decode_data();
    void base64Decode();
    void base64DecodeNothing();
    void urlEncode_data();
    void urlEncode();
    void urlDecode_data();
    void urlDecode();
    void split_data();
    void split();
    void midStringWalksRepeatedFields();
    void midStringMissingMarker_data();
    void midStringMissingMarker();
    void replace_data();
    void replace();
    void timeStamp_data();
    void timeStamp();
    void writeLogAppendsLines();
    void writeLogFailsOnUnopenableFile();
    void writeLogFailsOnAFullDisk();
    void fileNamesAreUtf8WhateverTheLocale();
    void readTextFile();
    void utf8AndWideConvertDirectly_data();
    void utf8AndWideConvertDirectly();
    void ansiIsTheLocaleCharset();
    void ansiLacksCharacters();
    void emptyInputLeavesOutput();
};

void TestTorvianHttpText::base64Encode_data()
{
    QTest::addColumn<std::string>("data");
    QTest::addColumn<std::string>("encoded");
    // RFC 4648, section 10, then bytes that use "+" and "/".
    QTest::newRow("f") << std::string("f") << std::string("Zg==");
    QTest::newRow("fo") << std::string("fo") << std::string("Zm8=");
    QTest::newRow("foo") << std::string("foo") << std::string("Zm9v");
    QTest::newRow("foob") << std::string("foob") << std::string("Zm9vYg==");
    QTest::newRow("fooba") << std::string("fooba") << std::string("Zm9vYmE=");
    QTest::newRow("foobar") << std::string("foobar") << std::string("Zm9vYmFy");
    QTest::newRow("high bytes") << std::string("\xfb\xff\xfe", 3) << std::string("+//+");
    // Two bytes fill three characters plus one '='; the zero bytes are counted by the length, not
    // cut off.
    QTest::newRow("zero bytes") << std::string("\0\0", 2) << std::string("AAA=");
}

void TestTorvianHttpText::base64Encode()
{
    QFETCH(std::string, data);
    QFETCH(std::string, encoded);
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Each row is checked both ways: encode, then decode the expected text back to the original
    // bytes.
    QCOMPARE(CTorvianHttp::sc_base64Encode(bytes, int(data.size())), encoded);
    QCOMPARE(CTorvianHttp::sc_base64Decode(encoded.data(), int(encoded.size())), data);
}

void TestTorvianHttpText::base64EncodeNothing()
{
    const unsigned char bytes[] = {'a', 'b'};
    // A null pointer, a zero length and a negative length all give an empty string.
    QCOMPARE(CTorvianHttp::sc_base64Encode(nullptr, 2), std::string());
    QCOMPARE(CTorvianHttp::sc_base64Encode(bytes, 0), std::string());
    QCOMPARE(CTorvianHttp::sc_base64Encode(bytes, -1), std::string());
}

void TestTorvianHttpText::base64Decode_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<std::string>("decoded");
    // -1 passes the whole string; line breaks, tabs and spaces inside the text are skipped.
    QTest::newRow("line breaks and spaces skipped") << std::string("Zm9v\r\nYm Fy\t") << -1 << std::string("foobar");
    QTest::newRow("control bytes skipped") << std::string("Zm\x01\x1f" "9v") << -1 << std::string("foo");
    // Decoding ends at the first '=', so text after padding is ignored.
    QTest::newRow("stops at the first =") << std::string("Zg==Zm9v") << -1 << std::string("f");
    QTest::newRow("stops at a stranger") << std::string("Zm9v!Zm9v") << -1 << std::string("foo");
    // Six characters: the first four give "foo", the two left over give one more byte.
    QTest::newRow("two leftovers give one byte") << std::string("Zm9vYg") << -1 << std::string("foob");
    QTest::newRow("three leftovers give two bytes") << std::string("Zm8") << -1 << std::string("fo");
    // A lone leftover character carries only 6 bits, less than a byte, so it is dropped.
    QTest::newRow("one leftover gives nothing") << std::string("Zm9vY") << -1 << std::string("foo");
    // Only the first 4 characters, "Zm9v", are read.
    QTest::newRow("length limits the text") << std::string("Zm9vYmFy") << 4 << std::string("foo");
}

void TestTorvianHttpText::base64Decode()
{
    QFETCH(std::string, text);
    QFETCH(int, length);
    QFETCH(std::string, decoded);
    QCOMPARE(CTorvianHttp::sc_base64Decode(text.data(), length < 0 ? int(text.size()) : length), decoded);
}

void TestTorvianHttpText::base64DecodeNothing()
{
    // Null, zero and negative lengths give an empty result.
    QCOMPARE(CTorvianHttp::sc_base64Decode(nullptr, 4), std::string());
    QCOMPARE(CTorvianHttp::sc_base64Decode("Zm9v", 0), std::string());
    QCOMPARE(CTorvianHttp::sc_base64Decode("Zm9v", -4), std::string());
}

void TestTorvianHttpText::urlEncode_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("upperCase");
    QTest::addColumn<std::string>("encoded");
    // Space becomes '+', while underscore is percent-encoded.
    QTest::newRow("space and underscore") << std::string("a b_c") << true << std::string("a+b%5Fc");
    QTest::newRow("lower-case digits") << std::string("\xe9") << false << std::string("%e9");
    QTest::newRow("upper-case digits") << std::string("\xe9") << true << std::string("%E9");
    // Letters, digits and - . ~ are left as they are.
    QTest::newRow("unreserved stay") << std::string("AZaz09-.~") << true << std::string("AZaz09-.~");
    QTest::newRow("delimiters") << std::string("/?=&%+") << true << std::string("%2F%3F%3D%26%25%2B");
    // Bytes are encoded one by one, with no check that they form valid UTF-8.
    QTest::newRow("utf-8 bytes as they are") << std::string("\xc3\xa9") << false << std::string("%c3%a9");
    QTest::newRow("NUL byte") << std::string("a\0b", 3) << true << std::string("a%00b");
}

void TestTorvianHttpText::urlEncode()
{
    QFETCH(std::string, text);
    QFETCH(bool, upperCase);
    QFETCH(std::string, encoded);
    // Both forms work on the bytes alike.
    for (auto encode : {&CTorvianHttp::sc_urlEncodeAnsi, &CTorvianHttp::sc_urlEncodeUtf8}) {
        std::string value = text;
        // The encoders answer true on these inputs.
        QVERIFY(encode(value, upperCase));
        QCOMPARE(value, encoded);
    }
    for (auto decode : {&CTorvianHttp::sc_urlDecodeAnsi, &CTorvianHttp::sc_urlDecodeUtf8}) {
        std::string value = encoded;
        QVERIFY(decode(value));
        QCOMPARE(value, text);
    }
}

void TestTorvianHttpText::urlDecode_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("decoded");
    QTest::newRow("plus and lower-case hex") << std::string("a+b%5fc") << std::string("a b_c");
    QTest::newRow("mixed-case hex") << std::string("%E9%e9%eF") << std::string("\xe9\xe9\xef");
    QTest::newRow("other bytes copied") << std::string("a~b.c") << std::string("a~b.c");
    // A '%' without two hex digits after it is copied unchanged.
    QTest::newRow("percent at the end") << std::string("100%") << std::string("100%");
    QTest::newRow("percent and one digit") << std::string("x%4") << std::string("x%4");
    QTest::newRow("percent without hex") << std::string("%zz") << std::string("%zz");
}

void TestTorvianHttpText::urlDecode()
{
    QFETCH(std::string, text);
    QFETCH(std::string, decoded);
    for (auto decode : {&CTorvianHttp::sc_urlDecodeAnsi, &CTorvianHttp::sc_urlDecodeUtf8}) {
        std::string value = text;
        QVERIFY(decode(value));
        QCOMPARE(value, decoded);
    }
}

void TestTorvianHttpText::split_data()
{
    using Pieces = std::vector<std::string>;
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("delimiter");
    QTest::addColumn<Pieces>("pieces");
    QTest::newRow("two") << std::string("a,b") << std::string(",") << Pieces{"a", "b"};
    QTest::newRow("empty middle") << std::string("a,,b") << std::string(",") << Pieces{"a", "", "b"};
    QTest::newRow("trailing delimiter") << std::string("a,b,") << std::string(",") << Pieces{"a", "b", ""};
    // There is one more piece than there are delimiters, so a trailing delimiter gives an empty
    // last piece.
    QTest::newRow("four pieces") << std::string("x;;y;") << std::string(";") << Pieces{"x", "", "y", ""};
    // Empty text still gives one empty piece.
    QTest::newRow("empty text") << std::string() << std::string(",") << Pieces{""};
    QTest::newRow("no delimiter in text") << std::string("abc") << std::string(",") << Pieces{"abc"};
    QTest::newRow("long delimiter") << std::string("a<>b<>") << std::string("<>") << Pieces{"a", "b", ""};
    // An empty delimiter splits nothing: the whole text is the only piece.
    QTest::newRow("empty delimiter") << std::string("abc") << std::string() << Pieces{"abc"};
    QTest::newRow("tail overlapping a long delimiter") << std::string("x,") << std::string(",,") << Pieces{"x,"};
    // The search resumes after each match: ",," matches at index 1, and the rest ",b" holds no
    // further ",,".
    QTest::newRow("delimiter run longer than the delimiter")
        << std::string("a,,,b") << std::string(",,") << Pieces{"a", ",b"};
}

void TestTorvianHttpText::split()
{
    using Pieces = std::vector<std::string>;
    QFETCH(std::string, text);
    QFETCH(std::string, delimiter);
    QFETCH(Pieces, pieces);
    // Preset so the test shows sc_split clears the vector before filling it.
    Pieces result{"left over"};
    // The return value equals the number of pieces.
    QCOMPARE(CTorvianHttp::sc_split(text, delimiter, result), int(pieces.size()));
    QCOMPARE(result, pieces);
}

void TestTorvianHttpText::midStringWalksRepeatedFields()
{
    const std::string text = "<a>1</a><a>2</a>";
    std::string value;
    int next = CTorvianHttp::sc_getMidString(text, value, "<a>", "</a>", 0);
    // 8 is the index just past the first "</a>": 3 for "<a>", 1 for the value and 4 for the end
    // marker; it is the start for the next call.
    QCOMPARE(next, 8);
    QCOMPARE(value, std::string("1"));
    next = CTorvianHttp::sc_getMidString(text, value, "<a>", "</a>", next);
    QCOMPARE(next, 16);
    QCOMPARE(value, std::string("2"));
    next = CTorvianHttp::sc_getMidString(text, value, "<a>", "</a>", next);
    // Once no further field is found, -1 comes back and the value is cleared.
    QCOMPARE(next, -1);
    QCOMPARE(value, std::string());
}

void TestTorvianHttpText::midStringMissingMarker_data()
{
    QTest::addColumn<std::string>("text");
    QTest::newRow("no begin marker") << std::string("x</a>");
    QTest::newRow("no end marker") << std::string("<a>x");
    // The end marker is searched only after the begin marker.
    QTest::newRow("end only before begin") << std::string("</a><a>x");
}

void TestTorvianHttpText::midStringMissingMarker()
{
    QFETCH(std::string, text);
    std::string value = "stale";
    QCOMPARE(CTorvianHttp::sc_getMidString(text, value, "<a>", "</a>", 0), -1);
    // On every failure the output is emptied, not left stale.
    QCOMPARE(value, std::string());
}

void TestTorvianHttpText::replace_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("search");
    QTest::addColumn<std::string>("replacement");
    QTest::addColumn<std::string>("result");
    // The search resumes after the inserted text, so each of the 3 a's becomes aa once and the
    // loop ends.
    QTest::newRow("inserted text not searched again") << std::string("aaa") << std::string("a") << std::string("aa")
                                                      << std::string("aaaaaa");
    QTest::newRow("every occurrence") << std::string("abcabc") << std::string("bc") << std::string("X")
                                      << std::string("aXaX");
    QTest::newRow("removal") << std::string("a-b-c") << std::string("-") << std::string() << std::string("abc");
    QTest::newRow("not found") << std::string("abc") << std::string("z") << std::string("y") << std::string("abc");
    // An empty search string leaves the text as it is.
    QTest::newRow("empty search") << std::string("abc") << std::string() << std::string("y") << std::string("abc");
}

void TestTorvianHttpText::replace()
{
    QFETCH(std::string, text);
    QFETCH(std::string, search);
    QFETCH(std::string, replacement);
    QFETCH(std::string, result);
    CTorvianHttp::sc_replace(text, search.c_str(), replacement.c_str());
    QCOMPARE(text, result);
}

void TestTorvianHttpText::timeStamp_data()
{
    QTest::addColumn<int>("offset");
    QTest::newRow("now") << 0;
    // The offset is in milliseconds; 86400000 is one day ahead.
    QTest::newRow("ahead") << 86400000;
    QTest::newRow("behind") << -5000;
}

void TestTorvianHttpText::timeStamp()
{
    QFETCH(int, offset);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const std::string stamp = CTorvianHttp::sc_getTimeStamp(offset);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    bool ok = false;
    const qint64 value = QString::fromStdString(stamp).toLongLong(&ok);
    QVERIFY(ok);
    // The stamp is decimal milliseconds since the epoch plus the offset, so it falls between the
    // two clock reads shifted by that offset.
    QVERIFY(value >= before + offset);
    QVERIFY(value <= after + offset);
}

void TestTorvianHttpText::writeLogAppendsLines()
{
    QTemporaryDir dir;
    const std::wstring path = wide(dir.filePath(QStringLiteral("logs.txt")));
    QVERIFY(CTorvianHttp::sc_writeLog(path.c_str(), "first line"));
    QVERIFY(CTorvianHttp::sc_writeLog(path.c_str(), "second"));
    QFile file(dir.filePath(QStringLiteral("logs.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each call appends its line and ends it with \r\n.
    QCOMPARE(file.readAll(), QByteArray("first line\r\nsecond\r\n"));
}

void TestTorvianHttpText::writeLogFailsOnUnopenableFile()
{
    // A directory cannot be opened as a file, not even by root.
    QTemporaryDir dir;
    QVERIFY(!CTorvianHttp::sc_writeLog(wide(dir.path()).c_str(), "text"));
    // A missing parent directory is not created, so the write fails.
    QVERIFY(!CTorvianHttp::sc_writeLog(wide(dir.filePath(QStringLiteral("no/such/dir/log.txt"))).c_str(), "text"));
}

void TestTorvianHttpText::writeLogFailsOnAFullDisk()
{
    // Opening /dev/full works; the line is lost when the file is flushed.
    QVERIFY(!CTorvianHttp::sc_writeLog(L"/dev/full", "text"));
}

void TestTorvianHttpText::fileNamesAreUtf8WhateverTheLocale()
{
    CtypeLocale locale("C");
    // The plain C locale cannot represent the name, yet the file must still get it exactly.
    QVERIFY(locale.ok());
    QTemporaryDir dir;
    const QString name = QStringLiteral("\u65e5\u5fd7.log");
    QVERIFY(CTorvianHttp::sc_writeLog(wide(dir.filePath(name)).c_str(), "x"));
    // The directory holds exactly one file, under the exact name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
}

void TestTorvianHttpText::readTextFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("text.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 18 bytes with a CRLF and an embedded NUL, which must come back unchanged: no line-ending
    // translation and no stop at the NUL.
    file.write(QByteArray("line one\r\nline\0two", 18));
    file.close();
    std::string text = "stale";
    QVERIFY(CTorvianHttp::sc_readTextFile(wide(file.fileName()).c_str(), text));
    QCOMPARE(text, std::string("line one\r\nline\0two", 18));

    text = "kept";
    // A missing file gives false and leaves the output string as it was.
    QVERIFY(!CTorvianHttp::sc_readTextFile(wide(dir.filePath(QStringLiteral("missing.txt"))).c_str(), text));
    QCOMPARE(text, std::string("kept"));
}

void TestTorvianHttpText::utf8AndWideConvertDirectly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("latin") << QStringLiteral("Gr\u00fc\u00dfe");
    QTest::newRow("cjk") << QStringLiteral("\u65e5\u672c\u8a9e");
    // A character outside the Basic Multilingual Plane, which needs four UTF-8 bytes.
    QTest::newRow("outside the BMP") << QString::fromUtf8("smile \xf0\x9f\x98\x80");
}

void TestTorvianHttpText::utf8AndWideConvertDirectly()
{
    QFETCH(QString, text);
    // Under a plain ASCII locale a detour through the ANSI code page would lose
    // every one of these characters.
    CtypeLocale locale("C");
    QVERIFY(locale.ok());
    std::string utf8;
    CTorvianHttp::sc_unicodeToUtf8(wide(text), utf8);
    // The result must match Qt's own UTF-8 encoding byte for byte.
    QCOMPARE(utf8, text.toUtf8().toStdString());
    std::wstring back;
    CTorvianHttp::sc_utf8ToUnicode(utf8, back);
    QCOMPARE(back, wide(text));
}

void TestTorvianHttpText::ansiIsTheLocaleCharset()
{
    // C.UTF-8 makes the locale charset UTF-8, so every ANSI conversion below must leave the bytes
    // unchanged.
    CtypeLocale locale("C.UTF-8");
    QVERIFY(locale.ok());
    const QString text = QStringLiteral("Stra\u00dfe \u65e5\u672c");
    const std::string bytes = text.toUtf8().toStdString();

    std::wstring wideText;
    CTorvianHttp::sc_ansiToUnicode(bytes, wideText);
    QCOMPARE(wideText, wide(text));
    std::string ansi;
    CTorvianHttp::sc_unicodeToAnsi(wide(text), ansi);
    QCOMPARE(ansi, bytes);
    std::string inPlace = bytes;
    CTorvianHttp::sc_ansiToUtf8(inPlace);
    // Under this locale, ANSI to UTF-8 in place is the identity.
    QCOMPARE(inPlace, bytes);
    CTorvianHttp::sc_utf8ToAnsi(inPlace);
    QCOMPARE(inPlace, bytes);

    // A file name with non-ASCII characters reaches the file system intact.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("\u0436\u0443\u0440\u043d\u0430\u043b.log"));
    QVERIFY(CTorvianHttp::sc_writeLog(wide(path).c_str(), "x"));
    QVERIFY(QFile::exists(path));
}

void TestTorvianHttpText::ansiLacksCharacters()
{
    CtypeLocale locale("C");
    QVERIFY(locale.ok());
    std::string ansi;
    CTorvianHttp::sc_unicodeToAnsi(L"a\u00e9b", ansi);
    // Under the C locale a character it cannot represent becomes '?'.
    QCOMPARE(ansi, std::string("a?b"));
    std::string utf8 = "a\xc3\xa9";
    CTorvianHttp::sc_utf8ToAnsi(utf8);
    // The two bytes of one UTF-8 character give a single '?'.
    QCOMPARE(utf8, std::string("a?"));
    std::wstring wideText;
    CTorvianHttp::sc_ansiToUnicode("a\xe9", wideText);
    // A byte the locale cannot decode becomes U+FFFD.
    QCOMPARE(wideText, std::wstring(L"a\uFFFD"));
}

void TestTorvianHttpText::emptyInputLeavesOutput()
{
    std::wstring wideOut = L"keep";
    CTorvianHttp::sc_ansiToUnicode(std::string(), wideOut);
    CTorvianHttp::sc_utf8ToUnicode(std::string(), wideOut);
    // Empty input leaves the output alone instead of clearing it.
    QCOMPARE(wideOut, std::wstring(L"keep"));
    std::string out = "keep";
    CTorvianHttp::sc_unicodeToAnsi(std::wstring(), out);
    CTorvianHttp::sc_unicodeToUtf8(std::wstring(), out);
    QCOMPARE(out, std::string("keep"));
}

QTEST_GUILESS_MAIN(TestTorvianHttpText)
#include "tst_TorvianHttpText.moc"
