// Entries live in the order they were first scheduled. Call-backs may schedule and unschedule
// anything, so during update() removed entries are only marked (dropped afterwards), entries
// added are appended and wait for the next frame, and each call-back runs from a copy.
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// A schedule is due when its time is this close to its interval, so that float frame times
// summing to the interval fire it on that frame.
constexpr double kTolerance = 1e-5;
}  // namespace

Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) {
    for (Entry& e : entries_) {
        if (!e.removed && e.target == target && e.key == key) return &e;
    }
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) const {
    for (const Entry& e : entries_) {
        if (!e.removed && e.target == target && e.key == key) return &e;
    }
    return nullptr;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::schedule(Callback cb, const void* target, float interval, const std::string& key,
                         bool paused) {
    if (Entry* e = find(target, key)) {
        // Same key again: a new call-back and interval; the time already counted stays.
        e->cb = std::move(cb);
        e->interval = interval;
        return;
    }
    entries_.push_back(
        Entry{std::move(cb), target, key, interval, 0.0, paused || isTargetPaused(target), false});
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Entry* e = find(target, key)) e->removed = true;
    compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (Entry& e : entries_) {
        if (e.target == target) e.removed = true;
    }
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
    compact();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (Entry& e : entries_) {
        if (e.target == target) e.paused = true;
    }
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target),
                         pausedTargets_.end());
    for (Entry& e : entries_) {
        if (e.target == target) e.paused = false;
    }
}

void Scheduler::compact() {
    if (updating_) return;
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
        entries_.end());
}

void Scheduler::update(float dt) {
    updating_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.removed || e.paused) continue;
        e.elapsed += dt;
        if (e.interval > 0 && e.elapsed + kTolerance < e.interval) continue;
        const float elapsed = e.interval > 0 ? float(e.elapsed) : dt;
        e.elapsed = 0;
        // The call-back may replace or remove its own entry, or grow the list (moving `e`).
        Callback cb = e.cb;
        cb(elapsed);
    }
    updating_ = false;
    compact();
}

}  // namespace engine
