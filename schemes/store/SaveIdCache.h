#pragma once

#include <QHash>

#include <cstdint>

// Ids of key or name rows remembered for one whole-map save: the same key or
// output recurs for every part of a scheme, and nothing deletes key or name rows
// while the save runs. Outside a save it holds and keeps nothing.
template <class Key>
class SaveIdCache
{
public:
    void Start() { active = true; }
    void Stop()
    {
        active = false;
        ids.clear();
    }

    bool Find(const Key& key, int64_t& id) const
    {
        if (!active)
            return false;
        const auto found = ids.constFind(key);
        if (found == ids.cend())
            return false;
        id = found.value();
        return true;
    }
    void Remember(const Key& key, int64_t id)
    {
        if (active)
            ids.insert(key, id);
    }

private:
    bool active = false;
    QHash<Key, int64_t> ids;
};
