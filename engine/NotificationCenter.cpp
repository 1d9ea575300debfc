// Observers are kept in the order they were added. During a post, removed observers are only
// marked (dropped when the outermost post ends) and observers added wait for the next post.
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, Callback cb, const std::string& name,
                                     Ref* sender) {
    for (const Entry& e : entries_) {
        // One registration per observer and name, as the host call-backs expect.
        if (!e.removed && e.observer == observer && e.name == name) return;
    }
    entries_.push_back(Entry{observer, std::move(cb), name, sender, false});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    for (Entry& e : entries_) {
        if (e.observer == observer && e.name == name) e.removed = true;
    }
    if (posting_ == 0) compact();
}

void NotificationCenter::removeAllObservers(const void* observer) {
    for (Entry& e : entries_) {
        if (e.observer == observer) e.removed = true;
    }
    if (posting_ == 0) compact();
}

void NotificationCenter::removeEveryObserver() {
    for (Entry& e : entries_) e.removed = true;
    if (posting_ == 0) compact();
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    ++posting_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries_[i];
        if (e.removed || e.name != name || (e.sender && e.sender != object)) continue;
        // The observer may remove itself or add others (which may move the entries).
        Callback cb = e.cb;
        cb(object);
    }
    if (--posting_ == 0) compact();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return !e.removed && e.name == name; }));
}

void NotificationCenter::compact() {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
}

}  // namespace engine
