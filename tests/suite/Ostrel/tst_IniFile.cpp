// The settings file as the operator keeps it: IniFile changes the keys it sets and
// nothing else, and writes values QSettings reads back as they were.
#include "suite/Ostrel/IniFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The template holds a leading comment, comments inside groups, a comment after a value, spaces
// around "=", an empty value and backslash subkeys. These are the shapes that every edit below
// must leave byte for byte.
const QByteArray kTemplate =
    "; Operator preferences of the client.\n"
    "[System]\n"
    "; en or zh_cn\n"
    "Language=en\n"
    "\n"
    "[Mail]\n"
    "Enabled=false   ; switched on by the mail settings\n"
    "; mail entries, comma separated\n"
    "Entries=\n"
    "Port = 25\n"
    "\n"
    "[Operators]\n"
    "; menu rights each demo operator lacks\n"
    "admin\\DeniedRights=\n"
    "viewer\\DeniedRights=32768\n";

// An unopenable path gives empty bytes rather than an error, so the comparison in a test fails on
// content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QSettings hands back one entry as text and none as an empty text.
QStringList AsList(const QVariant& read)
{
    if (read.type() == QVariant::StringList)
        return read.toStringList();
    return read.toString().isEmpty() ? QStringList() : QStringList{read.toString()};
}

// Truncate keeps a shorter text from inheriting the tail of an older file. Returns false on a
// short write as well as on a failed open.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editsKeepEverythingElse_data();
    void editsKeepEverythingElse();
    void valuesReadBackByQSettings_data();
    void valuesReadBackByQSettings();
    void savingKeepsPermissions();
    void unreadableFileIsNotOverwritten();

private:
    QTemporaryDir m_dir;
};

void TestIniFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestIniFile::editsKeepEverythingElse_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");  // invalid: remove the key
    QTest::addColumn<QByteArray>("after");

    // Each expectation is the template with one textual replacement, so any other byte that Save
    // changes fails the comparison.
    QByteArray t = kTemplate;
    QTest::newRow("a value in place") << t << "System/Language" << QVariant("zh_cn")
                                      << QByteArray(t).replace("Language=en", "Language=zh_cn");
    QTest::newRow("a comment after the value stays")
        << t << "Mail/Enabled" << QVariant(true)
        << QByteArray(t).replace("Enabled=false   ;", "Enabled=true   ;");
    QTest::newRow("spaces around = stay") << t << "Mail/Port" << QVariant(587)
                                          << QByteArray(t).replace("Port = 25", "Port = 587");
    // Starts from a filled list and expects the template back: an empty list is written as a bare
    // "Entries=".
    QTest::newRow("an empty list, empty")
        << QByteArray(t).replace("Entries=", "Entries=a@example.com, b@example.com") << "Mail/Entries"
        << QVariant(QStringList()) << t;
    QTest::newRow("a list") << t << "Mail/Entries" << QVariant(QStringList{"a@example.com", "b@example.com"})
                            << QByteArray(t).replace("Entries=", "Entries=a@example.com, b@example.com");
    // The nested key Operators/viewer/DeniedRights is the "viewer\DeniedRights" line in
    // [Operators]. List items are joined with ", ".
    QTest::newRow("an operator's key") << t << "Operators/viewer/DeniedRights" << QVariant(QStringList{"4", "32768"})
                                       << QByteArray(t).replace("viewer\\DeniedRights=32768",
                                                                "viewer\\DeniedRights=4, 32768");
    // A new key goes straight after the last key of its group, before the blank line, not at the
    // end of the file.
    QTest::newRow("a new key after the group's last key")
        << t << "Mail/Server" << QVariant("smtp.example.com")
        << QByteArray(t).replace("Port = 25\n", "Port = 25\nServer=smtp.example.com\n");
    // A group that does not exist is appended after one blank line.
    QTest::newRow("a new group at the end") << t << "Upgrade/CheckAtStart" << QVariant(false)
                                            << t + "\n[Upgrade]\nCheckAtStart=false\n";
    // Removing a key deletes its whole line, including the line ending.
    QTest::newRow("a key removed") << t << "Mail/Port" << QVariant()
                                   << QByteArray(t).replace("Port = 25\n", "");
    // With CRLF input, the inserted line also ends in CRLF.
    QTest::newRow("Windows line endings stay")
        << QByteArray(t).replace("\n", "\r\n") << "Mail/Server" << QVariant("smtp.example.com")
        << QByteArray(t).replace("Port = 25\n", "Port = 25\nServer=smtp.example.com\n").replace("\n", "\r\n");
    // A file without a final newline gets none added when a value changes in place.
    QTest::newRow("no line ending at the end") << QByteArray("[Mail]\nEnabled=false") << "Mail/Enabled"
                                               << QVariant(true) << QByteArray("[Mail]\nEnabled=true");
    // Empty "before" means no file is written. Load still succeeds, and Save creates the file with
    // just the group and the key.
    QTest::newRow("a missing file") << QByteArray() << "Mail/Enabled" << QVariant(true)
                                    << QByteArray("[Mail]\nEnabled=true\n");
    // A key without a group lives above the first header. The key of the same name inside [Mail]
    // is a different key and keeps 2.
    QTest::newRow("a key before any group") << QByteArray("Top=1\n[Mail]\nTop=2\n") << "Top" << QVariant(3)
                                            << QByteArray("Top=3\n[Mail]\nTop=2\n");
}

void TestIniFile::editsKeepEverythingElse()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, after);

    // A file of its own per row: QSettings keeps what it read of a path.
    const QString path = m_dir.filePath(QStringLiteral("edit-%1.ini").arg(QTest::currentDataTag()));
    // Removes any file of this name left by an earlier run, so the "a missing file" row really
    // starts without one.
    QFile::remove(path);
    if (!before.isEmpty())
        QVERIFY(WriteAll(path, before));
    IniFile file;
    QVERIFY(file.Load(path));
    if (value.isValid())
        file.SetValue(key, value);
    else
        file.Remove(key);
    QVERIFY(file.Save(path));
    QCOMPARE(ReadAll(path), after);
    // And what QSettings reads is the value set.
    const QSettings settings(path, QSettings::IniFormat);
    // Lists are compared through AsList, other values as text, and an invalid value as a key that
    // must be absent.
    if (value.type() == QVariant::StringList)
        QCOMPARE(AsList(settings.value(key)), value.toStringList());
    else if (value.isValid())
        QCOMPARE(settings.value(key).toString(), value.toString());
    else
        QVERIFY(!settings.contains(key));
}

// Texts with everything QSettings treats specially: what it reads is what was set.
void TestIniFile::valuesReadBackByQSettings_data()
{
    QTest::addColumn<QVariant>("value");

    QTest::newRow("plain") << QVariant("smtp.example.com");
    QTest::newRow("empty") << QVariant("");
    QTest::newRow("a comma") << QVariant("Alarms, Kovara <alarms@example.com>");
    QTest::newRow("a semicolon") << QVariant("a;b");
    QTest::newRow("an equals sign") << QVariant("a=b");
    QTest::newRow("quotes and backslashes") << QVariant("say \"hi\" C:\\Kovara\\");
    QTest::newRow("spaces around") << QVariant("  padded  ");
    QTest::newRow("Chinese") << QVariant(QStringLiteral("报警邮件 中心"));
    // A non-ASCII letter followed by characters that are hex digits must still read back as the
    // same text.
    QTest::newRow("accent then a hex digit") << QVariant(QStringLiteral("Café1b"));
    QTest::newRow("beyond the basic plane") << QVariant(QStringLiteral("Gate \U0001F6AA"));
    QTest::newRow("line breaks and tabs") << QVariant("one\ntwo\tthree\r");
    // QSettings gives a leading "@" a meaning of its own, so this text must be written so that it
    // still reads back as plain text.
    QTest::newRow("starts with @") << QVariant("@Invalid()");
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("a number") << QVariant(587);
    QTest::newRow("a list with separators")
        << QVariant(QStringList{"a, b", "c;d", QStringLiteral("é"), " e "});
    // An empty list must read back as an empty list, not as a missing or invalid value.
    QTest::newRow("an empty list") << QVariant(QStringList());
}

void TestIniFile::valuesReadBackByQSettings()
{
    QFETCH(QVariant, value);

    const QString path = m_dir.filePath(QStringLiteral("values-%1.ini").arg(QTest::currentDataTag()));
    // Each row writes the full template first, so the final check can confirm the rest of the file
    // still reads as before.
    QVERIFY(WriteAll(path, kTemplate));
    IniFile file;
    QVERIFY(file.Load(path));
    file.SetValue(QStringLiteral("Mail/Value"), value);
    QVERIFY(file.Save(path));
    // The raw bytes may hold "@Invalid()" only when that text is itself the value; otherwise an
    // empty list or empty value was written that way.
    QVERIFY(!ReadAll(path).contains("@Invalid()") || value.toString() == QLatin1String("@Invalid()"));

    const QSettings settings(path, QSettings::IniFormat);
    const QVariant read = settings.value(QStringLiteral("Mail/Value"));
    if (value.type() == QVariant::StringList) {
        QCOMPARE(AsList(read), value.toStringList());
    } else {
        QCOMPARE(read.toString(), value.toString());
    }
    // The rest of the file is still the template's.
    QCOMPARE(settings.value(QStringLiteral("Operators/viewer/DeniedRights")).toString(),
             QStringLiteral("32768"));
}

void TestIniFile::savingKeepsPermissions()
{
    const QString path = m_dir.filePath(QStringLiteral("private.ini"));
    QVERIFY(WriteAll(path, kTemplate));
    // Read and write for the owner only, with no group or other bits.
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QVERIFY(QFile::setPermissions(path, owner));
    IniFile file;
    QVERIFY(file.Load(path));
    file.SetValue(QStringLiteral("Mail/Enabled"), true);
    QVERIFY(file.Save(path));
    // ReadUser and WriteUser describe the current user and are masked out, leaving exactly the
    // owner bits set above: the save must not widen access.
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), owner);
}

void TestIniFile::unreadableFileIsNotOverwritten()
{
    // A folder where the file should be cannot be read, and is left alone.
    const QString path = m_dir.filePath(QStringLiteral("folder.ini"));
    // Creates a directory named folder.ini where the file would be.
    QVERIFY(QDir().mkpath(path));
    IniFile file;
    QVERIFY(!file.Load(path));
    // Save after a failed Load must also fail, rather than replace the directory with a new file.
    QVERIFY(!file.Save(path));
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
