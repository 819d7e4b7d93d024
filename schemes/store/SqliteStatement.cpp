/*
 * Wraps one sqlite3 statement handle. A statement built from SQL is prepared here and owned, so
 * destruction finalizes it. One from Borrow is not owned, so destruction only resets it and clears
 * its bindings, leaving it ready for the next user. Next steps one row at a time and Run steps to
 * the end; both keep the last result code, which Failed checks, and the column readers read the
 * current row.
 */
#include "schemes/store/SqliteStatement.h"

#include <sqlite3.h>

sqlite3_stmt* SqliteStatement::Prepare(sqlite3* connection, const QByteArray& sql)
{
    if (!connection)
        return nullptr;
    sqlite3_stmt* statement = nullptr;
    // The length passed includes the terminating NUL that QByteArray keeps after its data. On
    // failure the partial handle is finalized and null is returned, so an owned statement may hold
    // no handle.
    if (sqlite3_prepare_v2(connection, sql.constData(), sql.size() + 1, &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

SqliteStatement::SqliteStatement(sqlite3* connection, const QByteArray& sql)
    : handle(Prepare(connection, sql)), owned(true)
{
}

SqliteStatement SqliteStatement::Borrow(sqlite3_stmt* handle)
{
    return SqliteStatement(handle, false);
}

SqliteStatement::SqliteStatement(sqlite3_stmt* handle, bool owned) : handle(handle), owned(owned) {}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : handle(other.handle), owned(other.owned), lastStep(other.lastStep)
{
    // Only the moved-to object finalizes or resets the handle.
    other.handle = nullptr;
}

SqliteStatement::~SqliteStatement()
{
    if (!handle)
        return;
    if (owned) {
        sqlite3_finalize(handle);
    } else {
        sqlite3_reset(handle);
        sqlite3_clear_bindings(handle);
    }
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value)
{
    sqlite3_bind_int64(handle, index, value);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes sqlite copy the text, because utf8 is gone once this returns.
    sqlite3_bind_text(handle, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindUtf8(int index, const QByteArray& utf8)
{
    sqlite3_bind_text(handle, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int index)
{
    sqlite3_bind_null(handle, index);
    return *this;
}

bool SqliteStatement::Next()
{
    lastStep = sqlite3_step(handle);
    return lastStep == SQLITE_ROW;
}

bool SqliteStatement::Failed() const
{
    // Any code other than OK, ROW and DONE counts as a failure.
    return lastStep != SQLITE_OK && lastStep != SQLITE_ROW && lastStep != SQLITE_DONE;
}

int SqliteStatement::Run()
{
    while ((lastStep = sqlite3_step(handle)) == SQLITE_ROW) {
    }
    // Rows are discarded. DONE becomes SQLITE_OK, and any error code is returned as it is.
    return lastStep == SQLITE_DONE ? SQLITE_OK : lastStep;
}

void SqliteStatement::Reset()
{
    sqlite3_reset(handle);
}

int SqliteStatement::ColumnCount() const
{
    return sqlite3_column_count(handle);
}

bool SqliteStatement::IsNull(int column) const
{
    return sqlite3_column_type(handle, column) == SQLITE_NULL;
}

int SqliteStatement::Int(int column) const
{
    return sqlite3_column_int(handle, column);
}

int64_t SqliteStatement::Int64(int column) const
{
    return sqlite3_column_int64(handle, column);
}

bool SqliteStatement::Bool(int column) const
{
    return sqlite3_column_int64(handle, column) != 0;
}

QString SqliteStatement::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle, column));
    // The byte count keeps text with embedded NULs whole; a NULL column gives a null QString.
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(handle, column)) : QString();
}
