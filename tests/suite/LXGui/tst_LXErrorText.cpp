// Reasons in words: the codes a failed save meets become sentences an operator can
// act on, checked on codes and on real failures (a full device, a read-only store).
#include <LXGui/LXErrorText.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sqlite3.h>

// Each data-driven slot pairs with its _data slot, and QtTest runs the check once per row with
// that row's code and expected sentence. The last two slots cause the failures for real and pass
// the caught codes through the same functions.
class TestLXErrorText : public QObject
{
    Q_OBJECT

private slots:
    void fromErrno_data();
    void fromErrno();
    void fromFileError_data();
    void fromFileError();
    void fromSqliteResult_data();
    void fromSqliteResult();
    void aFullDisk();
    void aReadOnlyStore();
};

void TestLXErrorText::fromErrno_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");

    // Code 0 is no failure, so the expected text is an empty string rather than a sentence.
    QTest::newRow("success") << 0 << QString();
    QTest::newRow("disk full") << ENOSPC << "The disk is full.";
    QTest::newRow("read-only file system") << EROFS << "The disk is read-only.";
    QTest::newRow("permission") << EACCES << "Permission denied: the file is read-only or belongs to another user.";
    QTest::newRow("missing") << ENOENT << "The file or its folder does not exist.";
    QTest::newRow("input/output") << EIO << "The disk reported an input/output error.";
    // A code outside the mapped ones is expected to fall back to a sentence that carries the
    // number itself, here 12345.
    QTest::newRow("unknown names the code") << 12345 << "The system reported error 12345.";
}

void TestLXErrorText::fromErrno()
{
    QFETCH(int, code);
    QFETCH(QString, words);
    QCOMPARE(LXErrorText::FromErrno(code), words);
}

void TestLXErrorText::fromFileError_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");

    // With NoError the result is empty even though errno holds ENOSPC, so the file error alone
    // decides whether there is a failure.
    QTest::newRow("no error") << int(QFileDevice::NoError) << ENOSPC << QString();
    // When errno maps to a sentence, that sentence wins over the broader Qt category, so
    // WriteError with ENOSPC reads as a full disk rather than a failed write.
    QTest::newRow("errno says more") << int(QFileDevice::WriteError) << ENOSPC << "The disk is full.";
    QTest::newRow("write without errno") << int(QFileDevice::WriteError) << 0 << "The file could not be written.";
    // An errno with no sentence of its own does not give the numbered fallback here; the Qt
    // error's own sentence is used instead.
    QTest::newRow("unknown errno: Qt's code") << int(QFileDevice::OpenError) << 12345 << "The file could not be opened.";
    QTest::newRow("resource") << int(QFileDevice::ResourceError) << 0
                              << "The disk is full or the system is out of resources.";
    QTest::newRow("rename") << int(QFileDevice::RenameError) << 0 << "The file could not be renamed.";
}

void TestLXErrorText::fromFileError()
{
    QFETCH(int, error);
    QFETCH(int, code);
    QFETCH(QString, words);
    QCOMPARE(LXErrorText::FromFileError(QFileDevice::FileError(error), code), words);
}

void TestLXErrorText::fromSqliteResult_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("words");

    QTest::newRow("ok") << SQLITE_OK << QString();
    // SQLITE_DONE marks a finished statement, not a failure, so it maps to empty just as SQLITE_OK
    // does.
    QTest::newRow("done") << SQLITE_DONE << QString();
    QTest::newRow("read-only") << SQLITE_READONLY << "The store file is read-only.";
    // An extended read-only code shares the primary code's sentence, while SQLITE_READONLY_DBMOVED
    // in the next row gets its own. The mapping therefore has to tell extended codes apart before
    // it falls back to their primary code.
    QTest::newRow("read-only, extended") << SQLITE_READONLY_DIRECTORY << "The store file is read-only.";
    QTest::newRow("moved while open") << SQLITE_READONLY_DBMOVED << "The store file was moved or deleted while it was open.";
    QTest::newRow("full") << SQLITE_FULL << "The disk is full.";
    QTest::newRow("busy") << SQLITE_BUSY << "Another program is using the store; try again in a moment.";
    QTest::newRow("busy, extended") << SQLITE_BUSY_SNAPSHOT << "Another program is using the store; try again in a moment.";
    QTest::newRow("damaged") << SQLITE_CORRUPT << "The store file is damaged.";
    QTest::newRow("not a database") << SQLITE_NOTADB << "The store file is damaged.";
    QTest::newRow("disk error") << SQLITE_IOERR_WRITE << "The disk reported an error while the store was read or written.";
    // SQLITE_IOERR_NOMEM belongs to the I/O-error family, yet it expects the memory sentence
    // rather than the disk sentence of the row above.
    QTest::newRow("out of memory while reading") << SQLITE_IOERR_NOMEM << "Out of memory.";
    QTest::newRow("cannot open") << SQLITE_CANTOPEN
                                 << "The store file could not be opened: its folder is missing or not writable.";
    QTest::newRow("unknown names the code") << 200 << "The store reported error 200.";
}

void TestLXErrorText::fromSqliteResult()
{
    QFETCH(int, code);
    QFETCH(QString, words);
    QCOMPARE(LXErrorText::FromSqliteResult(code), words);
}

// /dev/full answers every write with ENOSPC, as a full disk does.
void TestLXErrorText::aFullDisk()
{
    // Unbuffered makes write() reach the device at once; through QFile's buffer the bytes would be
    // accepted and the failure would only come at flush.
    QFile full(QStringLiteral("/dev/full"));
    // On a system without the device the test is skipped rather than failed.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full on this system");
    // errno is cleared first, so the value read after the failed write can only come from that
    // write.
    errno = 0;
    QCOMPARE(full.write("schemes", 7), qint64(-1));
    // errno is copied right after the call, before any later library call can overwrite it.
    const int code = errno;
    QCOMPARE(LXErrorText::FromFileError(full.error(), code), QStringLiteral("The disk is full."));
}

// A store opened read-only refuses a write the way a read-only file does (tests run
// as root, so a file's mode bits would not stop the write).
void TestLXErrorText::aReadOnlyStore()
{
    // The temporary folder and the database inside it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("AlarmScheme.db")));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    // The writable connection that created the table is closed before the file is reopened
    // read-only through the same handle variable.
    sqlite3_close(db);

    QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // sqlite3_exec returns only the primary code SQLITE_READONLY; the extended code of the same
    // failure is fetched next, and that is what the mapping receives.
    QCOMPARE(sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr), SQLITE_READONLY);
    const int code = sqlite3_extended_errcode(db);
    sqlite3_close(db);
    // The extended code, whatever its exact value, has to map to the same sentence as the plain
    // read-only code.
    QCOMPARE(LXErrorText::FromSqliteResult(code), QStringLiteral("The store file is read-only."));
}

QTEST_GUILESS_MAIN(TestLXErrorText)
#include "tst_LXErrorText.moc"
