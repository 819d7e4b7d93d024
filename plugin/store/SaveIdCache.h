#pragma once

#include <AlarmScheme/AlarmInfo.h>

#include <QHash>
#include <QString>

#include <cstdint>

// Ids of key and alarm-output name rows remembered for one whole-map save: the
// same key or output recurs for every part of a scheme, and nothing deletes key
// or name rows while the save runs. Outside a save it holds and keeps nothing.
class SaveIdCache
{
public:
    void Start() { active = true; }
    void Stop()
    {
        active = false;
        keyIds.clear();
        outputIds.clear();
    }

    bool FindKey(const AlarmSchemeKey& key, int64_t& id) const { return Find(keyIds, key, id); }
    void RememberKey(const AlarmSchemeKey& key, int64_t id) { Remember(keyIds, key, id); }
    bool FindOutput(const QString& strLinkAlarmID, int64_t& id) const
    {
        return Find(outputIds, strLinkAlarmID, id);
    }
    void RememberOutput(const QString& strLinkAlarmID, int64_t id)
    {
        Remember(outputIds, strLinkAlarmID, id);
    }

private:
    template <class Key>
    bool Find(const QHash<Key, int64_t>& ids, const Key& key, int64_t& id) const
    {
        if (!active)
            return false;
        const auto found = ids.constFind(key);
        if (found == ids.cend())
            return false;
        id = found.value();
        return true;
    }
    template <class Key>
    void Remember(QHash<Key, int64_t>& ids, const Key& key, int64_t id)
    {
        if (active)
            ids.insert(key, id);
    }

    bool active = false;
    QHash<AlarmSchemeKey, int64_t> keyIds;
    QHash<QString, int64_t> outputIds;
};
