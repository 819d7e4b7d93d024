#pragma once

// The PostgreSQL store's own pieces, shared by its source files only.
#include "schemes/store/PgSchemeSql.h"
#include "schemes/store/PgSchemeStore.h"

struct PgSchemeStore::Loaded
{
    AlarmSchemeMap records;
    // The record each counting id fills (QMap values stay where they are while
    // the map grows).
    QHash<int64_t, AlarmInfo*> byId;
    // Every key row: its id, its key (a NULL source reads as empty) and whether
    // its source was NULL.
    struct Row
    {
        int64_t id;
        AlarmSchemeKey key;
        bool hasSource;
    };
    QVector<Row> rows;
};

// One transaction: begun at construction, rolled back at destruction unless
// committed. A write transaction holds the store's write lock from its start.
class PgSchemeStore::Transaction
{
public:
    Transaction(PgSchemeStore& store, bool bWrite) : m_store(store)
    {
        m_bOk = Begin(bWrite);
        // A connection the server dropped while idle is found out by the first
        // statement; nothing was done yet, so connect again and start over.
        if (!m_bOk && store.m_db.IsBroken() && store.EnsureOpen(true))
            m_bOk = Begin(bWrite);
    }
    ~Transaction()
    {
        if (!m_bDone && m_store.m_db.IsOpen())
            m_store.m_db.Exec(PgSchemeSql::kRollback);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Ok() const { return m_bOk; }
    bool Commit()
    {
        m_bDone = true;
        return m_bOk && m_store.Run(PgSchemeSql::kCommit);
    }

private:
    bool Begin(bool bWrite)
    {
        using namespace PgSchemeSql;
        if (!m_store.Run(bWrite ? kBeginWrite : kBeginRead))
            return false;
        if (!bWrite)
            return true;
        // A save waits that long for another workstation's, then gives up.
        return m_store.Run("set local lock_timeout = '15s'") &&
               m_store.Run(kTakeWriteLock, {QByteArray::number(qlonglong(kWriteLock))});
    }

    PgSchemeStore& m_store;
    bool m_bOk = false;
    bool m_bDone = false;
};

