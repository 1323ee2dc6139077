// The record objects a table has read or written, kept so that asking for a
// record again costs no query, in bounded memory.
//
// The cache holds the `kept` most recently used objects itself; an object
// it no longer holds is still answered for as long as someone else holds it
// (a card, a list's drawn rows, an edit in progress), so that one record has
// one object while it is in use, and is forgotten once nobody does.
// Browsing through any number of records therefore keeps at most `kept`
// objects alive on the cache's account.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace vexa::persistence {

class DBObject;

class RecordCache {
public:
    static constexpr std::size_t kDefaultKept = 2000;

    explicit RecordCache(std::size_t kept = kDefaultKept);

    // Takes `object` as the record's object (replacing an earlier one) and
    // as the most recently used.
    void put(std::shared_ptr<DBObject> object);
    // The record's object when it is kept or still in use elsewhere (it
    // becomes the most recently used), else nullptr.
    std::shared_ptr<DBObject> get(std::int64_t id);
    void remove(std::int64_t id);
    void clear();

    // How many objects the cache holds itself (at most `kept`).
    std::size_t keptCount() const { return recent_.size(); }

private:
    using Recent = std::list<std::shared_ptr<DBObject>>;
    struct Entry {
        std::weak_ptr<DBObject> object;
        Recent::iterator position;
        bool kept = false;
    };

    void keep(Entry& entry, std::shared_ptr<DBObject> object);
    void dropBeyondBound();
    void forgetUnused();

    std::size_t kept_;
    std::size_t forgetAt_;
    Recent recent_;  // most recently used first
    std::unordered_map<std::int64_t, Entry> entries_;
};

}  // namespace vexa::persistence
