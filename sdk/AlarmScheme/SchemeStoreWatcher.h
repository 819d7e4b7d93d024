#pragma once

#include "AlarmSchemeGlobal.h"
#include "StoredSchemes.h"

#include <QObject>
#include <QString>

#include <cstdint>

// What a store that is told of other clients' saves passes on: the revision of
// the save, how many schemes it changed, and who saved. All zero and empty when
// the store only knows that something may have changed (it was reconnected and
// may have missed news).
struct SchemeStoreNotice
{
    int64_t revision = 0;
    int count = 0;
    SchemeAuthor author;
};

// Offered by a store whose server tells it at once when another client saved
// (IAlarmSchemeStore::Watcher). Owned by the store; signals are emitted from the
// event loop of the store's thread, never from inside one of its operations.
class ALARM_SCHEME_EXPORT SchemeStoreWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // Another client saved, or the store came back after a lost connection:
    // read the changes (ReadSchemeChanges) now.
    void SignalStoreChanged(const SchemeStoreNotice& notice);
    // The store lost its connection to the server, or has it again.
    void SignalConnectionChanged(bool bConnected);
};
