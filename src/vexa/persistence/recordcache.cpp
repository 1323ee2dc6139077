/*
 * Finds record objects by id through two linked structures: entries_ maps an id to its entry, and
 * recent_ owns the objects used last, in order of use. A put or a successful get moves the object
 * to the front; one that falls off the back stays findable through its entry's weak pointer until
 * the last holder lets go.
 */
#include "vexa/persistence/recordcache.h"

#include <algorithm>
#include <iterator>

#include "vexa/persistence/dbobject.h"

namespace vexa::persistence {

// A bound of 0 becomes 1, so that keep never drops the object it has just put in front.
RecordCache::RecordCache(std::size_t kept) : kept_(std::max<std::size_t>(kept, 1)), forgetAt_(2 * kept_) {}

void RecordCache::put(std::shared_ptr<DBObject> object) {
    if (!object) return;
    const std::int64_t id = object->id();
    Entry& entry = entries_[id];
    if (entry.kept) {
        recent_.erase(entry.position);
        entry.kept = false;
    }
    entry.object = object;
    keep(entry, std::move(object));
    forgetUnused();
}

std::shared_ptr<DBObject> RecordCache::get(std::int64_t id) {
    auto found = entries_.find(id);
    if (found == entries_.end()) return nullptr;
    Entry& entry = found->second;
    if (entry.kept) {
        // Splicing moves the node without invalidating iterators, so entry.position stays right.
        recent_.splice(recent_.begin(), recent_, entry.position);
        return *entry.position;
    }
    std::shared_ptr<DBObject> object = entry.object.lock();
    if (!object) {
        entries_.erase(found);
        return nullptr;
    }
    keep(entry, object);
    return object;
}

void RecordCache::remove(std::int64_t id) {
    auto found = entries_.find(id);
    if (found == entries_.end()) return;
    if (found->second.kept) recent_.erase(found->second.position);
    entries_.erase(found);
}

void RecordCache::clear() {
    recent_.clear();
    entries_.clear();
    forgetAt_ = 2 * kept_;
}

void RecordCache::keep(Entry& entry, std::shared_ptr<DBObject> object) {
    recent_.push_front(std::move(object));
    entry.position = recent_.begin();
    entry.kept = true;
    dropBeyondBound();
}

void RecordCache::dropBeyondBound() {
    while (recent_.size() > kept_) {
        // Read before pop_back, which may destroy the object.
        const std::int64_t oldest = recent_.back()->id();
        recent_.pop_back();
        auto found = entries_.find(oldest);
        if (found != entries_.end()) found->second.kept = false;
    }
}

// Entries of objects nobody holds any more are dropped now and then, so that
// their number stays within a small multiple of the objects alive.
void RecordCache::forgetUnused() {
    if (entries_.size() <= forgetAt_) return;
    std::erase_if(entries_, [](const auto& e) { return !e.second.kept && e.second.object.expired(); });
    // With 2000 kept and 3000 entries left, the next sweep waits until there are more than 6000.
    forgetAt_ = std::max(2 * kept_, 2 * entries_.size());
}

}  // namespace vexa::persistence
