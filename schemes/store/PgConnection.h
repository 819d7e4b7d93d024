#pragma once

#include "schemes/model/TamsicCoreGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

struct pg_conn;
struct pg_result;

// One result of a statement, freed when it goes. Rows come in libpq's binary
// form; the readers turn each column into a value by its type, and read SQL
// NULL as 0, false or an empty text (as SQLite's column readers do).
class TAMSIC_CORE_EXPORT PgResult
{
public:
    PgResult() = default;
    explicit PgResult(pg_result* result);

    // Whether the statement ran (with or without rows).
    bool Ok() const;
    int Rows() const;
    int Columns() const;
    bool IsNull(int row, int column) const;
    int64_t Int64(int row, int column) const;
    int Int(int row, int column) const { return int(Int64(row, column)); }
    bool Bool(int row, int column) const { return Int64(row, column) != 0; }
    QString Text(int row, int column) const;
    QByteArray Bytes(int row, int column) const;
    // The server's message of a failed statement, trimmed; empty when it ran.
    QString Error() const;
    // The SQLSTATE of a failed statement ("40P01", ...); empty when it ran.
    QByteArray SqlState() const;

private:
    std::shared_ptr<pg_result> m_result;
};

// A statement parameter: text, or SQL NULL (a null QByteArray).
using PgParams = QVector<QByteArray>;

// One libpq connection. The connection string is libpq's ("host=... dbname=...
// user=..."); a password given apart from it is handed to libpq as its own
// keyword, so it never passes through a string that could be logged. Not
// thread-safe: one thread uses it.
class TAMSIC_CORE_EXPORT PgConnection
{
public:
    // Does not connect yet.
    PgConnection(const QString& strConnection, const QString& strPassword);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Connects, waiting (at most the connection string's connect_timeout, or a
    // few seconds). False, with Error() saying why, when the server cannot be
    // reached or refuses.
    bool Connect();
    // Starts connecting without waiting; PollConnect then moves it on.
    bool StartConnect();
    enum class Progress { Connecting, Connected, Failed };
    Progress PollConnect();

    bool IsOpen() const;
    void Close();
    // The reason the last connection attempt or statement failed.
    QString Error() const { return m_error; }
    // Whether the connection was lost (the server went away, the network broke).
    bool IsBroken() const;

    // Runs one statement with text parameters ($1, $2, ...); rows in binary form.
    PgResult Exec(const char* sql, const PgParams& params = PgParams());
    // Runs sql and hands over its rows in batches of a few thousand, so that a
    // table of millions of rows is never held whole. Inside a transaction only.
    // False when a statement failed.
    bool ForEachBatch(const char* sql, const PgParams& params,
                      const std::function<void(const PgResult& rows)>& batch);

    // The socket to watch for notifications; -1 when not open.
    int Socket() const;
    int BackendPid() const;
    struct Notification
    {
        QByteArray channel;
        QByteArray payload;
        int backendPid = 0;
    };
    // Reads what the server sent; false when the connection broke.
    bool ConsumeInput();
    // The notifications received so far (also those that arrived during Exec).
    QList<Notification> TakeNotifications();

private:
    void Connecting(pg_conn* connection);

    QByteArray m_connection;
    QByteArray m_password;
    pg_conn* m_conn = nullptr;
    // What the last PQconnectPoll waits for: the socket writable, or readable.
    bool m_bPollWrite = true;
    QString m_error;
};

// Whether a libpq connection string carries a password itself (it must not: a
// password is kept in the keyring or libpq's password file).
TAMSIC_CORE_EXPORT bool PgConnectionHasPassword(const QString& strConnection);
// Why libpq cannot read a connection string; empty when it can.
TAMSIC_CORE_EXPORT QString PgConnectionProblem(const QString& strConnection);

// Text forms of PostgreSQL array parameters ("{1,2,3}", {"a","b"}), for the
// statements that take a whole batch in one parameter.
namespace PgArray {
TAMSIC_CORE_EXPORT QByteArray Ints(const QVector<int64_t>& values);
TAMSIC_CORE_EXPORT QByteArray Texts(const QStringList& values);
// Texts where a null QByteArray stands for SQL NULL.
TAMSIC_CORE_EXPORT QByteArray RawTexts(const QVector<QByteArray>& values);
}  // namespace PgArray
