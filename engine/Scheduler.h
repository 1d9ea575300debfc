// Timed call-backs, keyed by (target, key). An interval of 0 runs every frame; otherwise the
// call-back runs on the first frame where the time since it last ran (or was scheduled)
// reaches the interval within 1e-5 s, and gets that time as its argument. Call-backs may
// schedule and unschedule (themselves included) while they run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
  public:
    using Callback = std::function<void(float)>;
    // Adds or replaces the schedule (target, key). Schedules of a paused target wait.
    void schedule(Callback cb, const void* target, float interval, const std::string& key,
                  bool paused);
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    // Runs the due call-backs, in the order they were first scheduled.
    void update(float dt);

  private:
    struct Entry {
        Callback cb;
        const void* target;
        std::string key;
        float interval;
        double elapsed;
        bool paused;
        bool removed;
    };
    Entry* find(const void* target, const std::string& key);
    const Entry* find(const void* target, const std::string& key) const;
    bool isTargetPaused(const void* target) const;
    // Drops unscheduled entries (not while update() runs).
    void compact();
    std::vector<Entry> entries_;
    std::vector<const void*> pausedTargets_;
    bool updating_ = false;
};

}  // namespace engine
