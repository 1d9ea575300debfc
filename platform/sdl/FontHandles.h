// The handles a font backend gives out: one per face file and pixel size, counted by its users.
// Opening the same file at the same size again hands back the same handle; a handle whose last
// user has gone stays open for the next label of that size (a banner or a toast made and dropped
// during a play would otherwise open the face again on the frame it shows), up to `kept` of them,
// the oldest given up first. `Entry` is the backend's own record of an open font; it has the
// members `path`, `pixelSize` and `users`, which the table keeps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <utility>

namespace platform {

template <class Entry>
class FontHandles {
  public:
    explicit FontHandles(size_t kept) : kept_(kept) {}

    Entry* find(uint32_t id) {
        auto it = entries_.find(id);
        return it == entries_.end() ? nullptr : &it->second;
    }

    // The handle open for `path` at `pixelSize`, with one user more; 0 when there is none.
    uint32_t reuse(const std::string& path, int pixelSize) {
        auto known = byKey_.find(std::make_pair(path, pixelSize));
        if (known == byKey_.end()) return 0;
        if (entries_[known->second].users++ == 0)
            unused_.erase(std::find(unused_.begin(), unused_.end(), known->second));
        return known->second;
    }

    // A new handle for `entry`, which is open at its path and pixel size, with its first user.
    uint32_t add(Entry entry) {
        const uint32_t id = nextId_++;
        entry.users = 1;
        byKey_[std::make_pair(entry.path, entry.pixelSize)] = id;
        entries_.emplace(id, std::move(entry));
        return id;
    }

    // One user fewer. When that leaves more than `kept` handles with no user, the oldest of them
    // goes: `close(entry)` gives up what it holds, then the handle is forgotten.
    template <class Close>
    void release(uint32_t id, Close close) {
        Entry* entry = find(id);
        if (!entry || entry->users <= 0 || --entry->users > 0) return;
        unused_.push_back(id);
        if (unused_.size() <= kept_) return;
        const uint32_t oldest = unused_.front();
        unused_.pop_front();
        Entry& gone = entries_[oldest];
        close(gone);
        byKey_.erase(std::make_pair(gone.path, gone.pixelSize));
        entries_.erase(oldest);
    }

    // Every open handle's entry, by handle.
    std::map<uint32_t, Entry>& entries() { return entries_; }
    const std::map<uint32_t, Entry>& entries() const { return entries_; }

  private:
    size_t kept_;
    std::map<uint32_t, Entry> entries_;
    std::map<std::pair<std::string, int>, uint32_t> byKey_;
    std::deque<uint32_t> unused_;  // handles with no user, oldest first
    uint32_t nextId_ = 1;
};

// Whether a file can be opened for reading.
inline bool fontFileExists(const std::string& path) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

}  // namespace platform
