/*
 * Opens a store file through SQLite directly and returns query results as text rows joined by '|',
 * so tests compare them with literal strings; FirstDifference names where two AlarmInfo records
 * part, for readable failures.
 */
#pragma once

#include <AlarmScheme/AlarmInfo.h>
#include "schemes/store/SqliteStatement.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

// A second, plain connection to a store file, for looking at what the store
// wrote (and for planting rows the store would never write itself).
class RawDatabase
{
public:
    explicit RawDatabase(const QString& path)
    {
        // sqlite3_open can hand back a handle even when it fails, so it is closed here and m_db
        // left null; isOpen then reports false and exec returns false.
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    bool exec(const QString& sql)
    {
        // Any failing statement gives false, with no error text kept.
        return m_db && sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Every row of a query, columns joined by '|' (NULL shows as "<null>").
    QStringList rows(const QString& sql)
    {
        QStringList result;
        SqliteStatement statement(m_db, sql.toUtf8());
        if (!statement.IsValid())
            return {QStringLiteral("<prepare failed: %1>").arg(m_db ? sqlite3_errmsg(m_db) : "closed")};
        while (statement.Next()) {
            QStringList columns;
            for (int i = 0; i < statement.ColumnCount(); ++i)
                columns << (statement.IsNull(i) ? QStringLiteral("<null>") : statement.Text(i));
            result << columns.join(QLatin1Char('|'));
        }
        return result;
    }

    QString value(const QString& sql)
    {
        const QStringList all = rows(sql);
        // Empty both for no rows and for one row whose only column is an empty string.
        return all.isEmpty() ? QString() : all.first();
    }

    int count(const QString& table)
    {
        // The table name goes into the SQL unquoted; for a table that does not exist the
        // prepare-failure row reaches toInt, which yields 0.
        return value(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }

private:
    sqlite3* m_db = nullptr;
};

// Names the first part in which two records differ, for failure messages.
inline QString FirstDifference(const AlarmInfo& actual, const AlarmInfo& expected)
{
    // Checks run in this fixed order and only the first difference is named; an empty result means
    // every compared part agrees.
    if (actual.bOpen != expected.bOpen)
        return QStringLiteral("bOpen");
    if (actual.bOpenSound != expected.bOpenSound || actual.bEmapTwinkle != expected.bEmapTwinkle
        || actual.bSendEmail != expected.bSendEmail)
        return QStringLiteral("notification flags");
    const AlarmVideoLink& a = actual.videoLink;
    const AlarmVideoLink& e = expected.videoLink;
    // Reads as rows x columns / count, e.g. "split layout 2x2/4 vs 3x3/9".
    if (a.SplitRow != e.SplitRow || a.SplitCloum != e.SplitCloum || a.SplitCount != e.SplitCount)
        return QStringLiteral("split layout %1x%2/%3 vs %4x%5/%6")
            .arg(a.SplitRow).arg(a.SplitCloum).arg(a.SplitCount)
            .arg(e.SplitRow).arg(e.SplitCloum).arg(e.SplitCount);
    for (int i = 0; i < AlarmVideoLink::MaxWindows; ++i)
        if (a.windows[size_t(i)] != e.windows[size_t(i)])
            return QStringLiteral("split window %1").arg(i);
    if (a.videoLinks != e.videoLinks)
        return QStringLiteral("video links (%1 vs %2 entries)")
            .arg(a.videoLinks.size())
            .arg(e.videoLinks.size());
    if (actual.alarmOutLinks != expected.alarmOutLinks)
        return QStringLiteral("alarm outputs (%1 vs %2)")
            .arg(actual.alarmOutLinks.size()).arg(expected.alarmOutLinks.size());
    if (actual.doorLinks != expected.doorLinks)
        return QStringLiteral("door links (%1 vs %2)")
            .arg(actual.doorLinks.size()).arg(expected.doorLinks.size());
    // Only period counts are shown, so two days with equally many but different periods read e.g.
    // "defence day 3 (2 vs 2 periods)".
    for (int day = 0; day < 7; ++day)
        if (actual.defenceTimes[size_t(day)] != expected.defenceTimes[size_t(day)])
            return QStringLiteral("defence day %1 (%2 vs %3 periods)")
                .arg(day)
                .arg(actual.defenceTimes[size_t(day)].size())
                .arg(expected.defenceTimes[size_t(day)].size());
    return QString();
}
