#pragma once

#include "schemes/model/TamsicCoreGlobal.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

// One compiled SQLite statement in use: bound, stepped and read by one caller.
// Either it owns the statement (compiled here, finalized when it goes) or it
// borrows one a cache keeps (reset and unbound when it goes, so the next user
// starts from scratch). An invalid statement is one that did not compile.
class TAMSIC_CORE_EXPORT SqliteStatement
{
public:
    // Compiles the UTF-8 text sql; null when it does not compile (whatever was
    // partly compiled is finalized).
    static sqlite3_stmt* Prepare(sqlite3* connection, const QByteArray& sql);

    // A statement of its own, compiled from sql; invalid without a connection.
    SqliteStatement(sqlite3* connection, const QByteArray& sql);
    // Borrows handle (may be null) from whoever keeps it compiled.
    static SqliteStatement Borrow(sqlite3_stmt* handle);

    SqliteStatement(SqliteStatement&& other) noexcept;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    SqliteStatement& operator=(SqliteStatement&&) = delete;

    bool IsValid() const { return handle != nullptr; }

    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, const QString& text);
    // Text that is UTF-8 already, bound without a round trip through QString.
    SqliteStatement& BindUtf8(int index, const QByteArray& utf8);
    SqliteStatement& BindNull(int index);

    // True while a row is available. False at the end of the rows and when a step
    // fails (a lock held too long, a damaged page): Failed() tells the two apart.
    bool Next();
    // Whether the last step failed instead of giving a row or reaching the end.
    bool Failed() const;
    // SQLite's result code of the last step; SQLITE_OK before the first.
    int LastStep() const { return lastStep; }
    // Steps through every row; SQLITE_OK when the statement ran to its end,
    // else the failing step's result code.
    int Run();
    void Reset();

    int ColumnCount() const;
    bool IsNull(int column) const;
    int Int(int column) const;
    int64_t Int64(int column) const;
    bool Bool(int column) const;
    QString Text(int column) const;

private:
    SqliteStatement(sqlite3_stmt* handle, bool owned);

    sqlite3_stmt* handle;
    bool owned;
    int lastStep = 0;
};
