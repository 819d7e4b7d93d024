/*
 * Wraps libpq for the store. PgResult owns one result and decodes its columns, which arrive in
 * binary because Exec asks for binary results. PgConnection either connects in one blocking call
 * (Connect) or starts with StartConnect and is then driven by repeated PollConnect calls; both
 * paths end in Connecting, which records the error or sets up the session. Queries go through
 * Exec, and large reads stream through a cursor in ForEachBatch. Socket, ConsumeInput and
 * TakeNotifications serve a listener. The free functions inspect connection strings, and PgArray
 * builds array literals that are bound as text parameters.
 */
#include "schemes/store/PgConnection.h"

#include "platform/Socket.h"

#include <QStringList>
#include <QtEndian>

#include <libpq-fe.h>

#include <cstring>

namespace {

// libpq's type oids of the columns the store reads.
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;

// Rows fetched at a time from a cursor over a whole table.
constexpr int kBatchRows = 20000;
// Waited for a server that does not answer, unless the connection string says.
const char* const kDefaultConnectTimeout = "5";

// A null pointer becomes an empty text; trimming removes the newline that libpq ends its messages
// with.
QString Trimmed(const char* text)
{
    return QString::fromUtf8(text ? text : "").trimmed();
}

}  // namespace

// The result is freed with PQclear when the wrapper releases it; a wrapper with no result reads as
// failed, with no rows.
PgResult::PgResult(pg_result* result) : m_result(result, PQclear) {}

bool PgResult::Ok() const
{
    if (!m_result)
        return false;
    const ExecStatusType status = PQresultStatus(m_result.get());
    // Any other status, an error or an empty query among them, counts as failure.
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int PgResult::Rows() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int PgResult::Columns() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

bool PgResult::IsNull(int row, int column) const
{
    // With no result, every cell reads as null, so the getters fall back to their defaults.
    return !m_result || PQgetisnull(m_result.get(), row, column);
}

int64_t PgResult::Int64(int row, int column) const
{
    if (IsNull(row, column))
        return 0;
    const char* value = PQgetvalue(m_result.get(), row, column);
    const int length = PQgetlength(m_result.get(), row, column);
    // Binary integers are big-endian; a value whose length does not match its type reads as 0. For
    // example, int4 bytes 00 00 01 2C give 300, and a one-byte bool reads as 1 when nonzero.
    switch (PQftype(m_result.get(), column)) {
    case kBoolOid:
        return length == 1 && value[0] != 0;
    case kInt2Oid:
        return length == 2 ? qFromBigEndian<qint16>(value) : 0;
    case kInt4Oid:
        return length == 4 ? qFromBigEndian<qint32>(value) : 0;
    case kInt8Oid:
        return length == 8 ? qFromBigEndian<qint64>(value) : 0;
    default:
        // A column of another type is read as SQLite reads text: its leading number.
        return QByteArray(value, length).toLongLong();
    }
}

QByteArray PgResult::Bytes(int row, int column) const
{
    if (IsNull(row, column))
        return QByteArray();
    return QByteArray(PQgetvalue(m_result.get(), row, column), PQgetlength(m_result.get(), row, column));
}

QString PgResult::Text(int row, int column) const
{
    if (IsNull(row, column))
        return QString();
    const Oid type = PQftype(m_result.get(), column);
    // Integer columns are binary, so they are formatted in decimal here rather than returned as
    // their raw bytes.
    if (type == kInt2Oid || type == kInt4Oid || type == kInt8Oid)
        return QString::number(Int64(row, column));
    return QString::fromUtf8(Bytes(row, column));
}

QString PgResult::Error() const
{
    if (!m_result)
        return QStringLiteral("no result");
    return Ok() ? QString() : Trimmed(PQresultErrorMessage(m_result.get()));
}

QByteArray PgResult::SqlState() const
{
    if (!m_result || Ok())
        return QByteArray();
    // The five-character SQLSTATE, or empty for success or no result, so that callers can match
    // error classes.
    return QByteArray(PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE));
}

PgConnection::PgConnection(const QString& strConnection, const QString& strPassword)
    : m_connection(strConnection.toUtf8())
    , m_password(strPassword.toUtf8())
{
}

PgConnection::~PgConnection()
{
    Close();
}

// The pointer is reset, so Close may run again; the destructor and both connect paths rely on
// this.
void PgConnection::Close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

namespace {

// The keywords libpq is given: the connection string (expanded by libpq), then
// what this client adds unless the string says otherwise.
struct ConnectKeywords
{
    QVector<const char*> keys;
    QVector<const char*> values;

    // The value pointers point into the caller's byte arrays, so those must outlive this object.
    // The third argument of the connect calls (1) makes libpq expand the dbname value as a whole
    // connection string. The gap checks are plain substring tests on that raw string.
    ConnectKeywords(const QByteArray& connection, const QByteArray& password)
    {
        keys << "dbname";
        values << connection.constData();
        // Later keywords win over the expanded string; these only fill gaps.
        if (!connection.contains("connect_timeout")) {
            keys << "connect_timeout";
            values << kDefaultConnectTimeout;
        }
        if (!connection.contains("application_name")) {
            keys << "application_name";
            values << "Kovara AC";
        }
        if (!password.isEmpty()) {
            keys << "password";
            values << password.constData();
        }
        // libpq reads keywords up to this null pair.
        keys << nullptr;
        values << nullptr;
    }
};

}  // namespace

bool PgConnection::Connect()
{
    Close();
    const ConnectKeywords keywords(m_connection, m_password);
    Connecting(PQconnectdbParams(keywords.keys.constData(), keywords.values.constData(), 1));
    return IsOpen();
}

bool PgConnection::StartConnect()
{
    Close();
    const ConnectKeywords keywords(m_connection, m_password);
    m_conn = PQconnectStartParams(keywords.keys.constData(), keywords.values.constData(), 1);
    // A start that fails at once goes through Connecting as well, which records libpq's message
    // and closes.
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        Connecting(m_conn);
        return false;
    }
    // libpq's rule: begin as if the last poll had asked to wait for writing.
    m_bPollWrite = true;
    return true;
}

PgConnection::Progress PgConnection::PollConnect()
{
    if (!m_conn)
        return Progress::Failed;
    // PQconnectPoll may be called only once the socket is ready for what it last
    // asked: earlier, it could take a connect still under way for a finished one.
    if (!kovara::platform::socketReady(PQsocket(m_conn), m_bPollWrite))
        return Progress::Connecting;
    switch (PQconnectPoll(m_conn)) {
    case PGRES_POLLING_READING:
        m_bPollWrite = false;
        return Progress::Connecting;
    case PGRES_POLLING_WRITING:
        m_bPollWrite = true;
        return Progress::Connecting;
    case PGRES_POLLING_OK:
        Connecting(m_conn);
        return IsOpen() ? Progress::Connected : Progress::Failed;
    case PGRES_POLLING_FAILED:
        Connecting(m_conn);
        return Progress::Failed;
    // Any other poll state keeps the connect in progress.
    default:
        return Progress::Connecting;
    }
}

// Takes ownership of the handle. A null handle means libpq could not allocate one; a handle with a
// bad status is closed after its message is kept.
void PgConnection::Connecting(pg_conn* connection)
{
    m_conn = connection;
    if (!m_conn) {
        m_error = QStringLiteral("out of memory");
        return;
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_error = Trimmed(PQerrorMessage(m_conn));
        Close();
        return;
    }
    m_error.clear();
    // The server's notices ("already exists, skipping") are no news to anyone.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    // Texts travel as UTF-8 whatever the server's default; times as UTC.
    PQsetClientEncoding(m_conn, "UTF8");
    // The result of this statement is freed at once, and its outcome is not checked.
    PQclear(PQexec(m_conn, "set timezone = 'UTC'"));
}

bool PgConnection::IsOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

bool PgConnection::IsBroken() const
{
    // A connection still starting up counts as neither open nor broken.
    return !m_conn || PQstatus(m_conn) == CONNECTION_BAD;
}

// A null byte array binds SQL NULL, while an empty but non-null one binds an empty text. Parameter
// types are left for the server to infer and are all sent as text; results come back in binary. On
// a dead connection, the connection's message is kept in place of the result's.
PgResult PgConnection::Exec(const char* sql, const PgParams& params)
{
    if (!m_conn) {
        m_error = QStringLiteral("not connected");
        return PgResult();
    }
    QVector<const char*> values;
    QVector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const QByteArray& param : params) {
        values << (param.isNull() ? nullptr : param.constData());
        lengths << param.size();
    }
    PgResult result(PQexecParams(m_conn, sql, params.size(), nullptr, values.constData(),
                                 lengths.constData(), nullptr, 1));
    if (!result.Ok())
        m_error = IsBroken() ? Trimmed(PQerrorMessage(m_conn)) : result.Error();
    return result;
}

bool PgConnection::ForEachBatch(const char* sql, const PgParams& params,
                                const std::function<void(const PgResult& rows)>& batch)
{
    // PostgreSQL keeps a cursor declared without hold only inside a transaction, so the caller
    // must have one open. The fixed name allows one such read at a time per connection.
    const QByteArray declare = QByteArray("declare kovara_rows no scroll cursor for ") + sql;
    if (!Exec(declare.constData(), params).Ok())
        return false;
    const QByteArray fetch = "fetch forward " + QByteArray::number(kBatchRows) + " from kovara_rows";
    for (;;) {
        const PgResult rows = Exec(fetch.constData());
        if (!rows.Ok())
            return false;
        if (rows.Rows() == 0)
            break;
        batch(rows);
        // With 45000 rows the fetches return 20000, 20000 and then 5000, and the short batch ends
        // the loop; with exactly 40000 rows, a third fetch returns none and ends it.
        if (rows.Rows() < kBatchRows)
            break;
    }
    return Exec("close kovara_rows").Ok();
}

int PgConnection::Socket() const
{
    // -1 when not open, so callers can skip waiting on it.
    return IsOpen() ? PQsocket(m_conn) : -1;
}

int PgConnection::BackendPid() const
{
    return IsOpen() ? PQbackendPID(m_conn) : 0;
}

bool PgConnection::ConsumeInput()
{
    if (!m_conn)
        return false;
    // This reads whatever the server has sent so far; notifications only reach the queue that
    // TakeNotifications drains through this call.
    if (PQconsumeInput(m_conn) == 0 || PQstatus(m_conn) == CONNECTION_BAD) {
        m_error = Trimmed(PQerrorMessage(m_conn));
        return false;
    }
    return true;
}

QList<PgConnection::Notification> PgConnection::TakeNotifications()
{
    QList<Notification> notifications;
    if (!m_conn)
        return notifications;
    // Each queued notification is copied and then freed with PQfreemem.
    while (PGnotify* notify = PQnotifies(m_conn)) {
        notifications.append(Notification{QByteArray(notify->relname), QByteArray(notify->extra),
                                          notify->be_pid});
        PQfreemem(notify);
    }
    return notifications;
}

bool PgConnectionHasPassword(const QString& strConnection)
{
    char* error = nullptr;
    // Only the parse is used. A password keyword counts only when its value is nonempty.
    PQconninfoOption* options = PQconninfoParse(strConnection.toUtf8().constData(), &error);
    if (error)
        PQfreemem(error);
    if (!options)
        return false;
    bool bPassword = false;
    for (PQconninfoOption* option = options; option->keyword; ++option)
        if (qstrcmp(option->keyword, "password") == 0 && option->val && option->val[0])
            bPassword = true;
    PQconninfoFree(options);
    return bPassword;
}

QString PgConnectionProblem(const QString& strConnection)
{
    char* error = nullptr;
    // An empty result means libpq parses the string; otherwise it is libpq's message, or a fixed
    // one when libpq gives none.
    PQconninfoOption* options = PQconninfoParse(strConnection.toUtf8().constData(), &error);
    QString problem;
    if (!options)
        problem = error ? Trimmed(error) : QStringLiteral("not a connection string");
    if (error)
        PQfreemem(error);
    if (options)
        PQconninfoFree(options);
    return problem;
}

namespace PgArray {

// Builds an array literal such as {1,-2,30}; an empty list gives {}.
QByteArray Ints(const QVector<int64_t>& values)
{
    QByteArray text;
    text.reserve(values.size() * 8 + 2);
    text += '{';
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += QByteArray::number(qlonglong(values.at(i)));
    }
    text += '}';
    return text;
}

// Example: a"b, a null array and an empty array give {"a\"b",NULL,""}, with quotes and backslashes
// escaped by a backslash.
QByteArray RawTexts(const QVector<QByteArray>& values)
{
    QByteArray text;
    text += '{';
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        const QByteArray& value = values.at(i);
        if (value.isNull()) {
            text += "NULL";
            continue;
        }
        // Every element quoted, so that no text can pass for NULL or a delimiter.
        text += '"';
        for (char c : value) {
            if (c == '"' || c == '\\')
                text += '\\';
            text += c;
        }
        text += '"';
    }
    text += '}';
    return text;
}

QByteArray Texts(const QStringList& values)
{
    QVector<QByteArray> raw;
    raw.reserve(values.size());
    for (const QString& value : values)
        raw << (value.isNull() ? QByteArray("") : value.toUtf8());
    return RawTexts(raw);
}

}  // namespace PgArray
