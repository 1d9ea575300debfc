// The host's timers are schedules of the director's scheduler under one target of their own,
// each under a fresh key, so that two timers never replace each other.
#include "desktop/HostTimers.h"

#include <memory>
#include <string>

#include "desktop/HostServices.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"

namespace host {

namespace {

const char g_timerTarget = 0;
unsigned long g_nextTimer = 0;

}  // namespace

// What `fn` holds is let go inside the call, not when the scheduler drops its entry: a node
// freed then would unschedule its own entries while the scheduler is erasing.
void after(float seconds, std::function<void()> fn) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    std::string key = "host-" + std::to_string(g_nextTimer++);
    auto pending = std::make_shared<std::function<void()>>(std::move(fn));
    scheduler->schedule(
        [scheduler, key, pending](float) {
            std::function<void()> run = std::move(*pending);
            *pending = nullptr;
            scheduler->unschedule(&g_timerTarget, key);
            if (run) run();
        },
        &g_timerTarget, seconds, key, false);
}

void every(float seconds, std::function<bool()> fn) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    std::string key = "host-" + std::to_string(g_nextTimer++);
    auto pending = std::make_shared<std::function<bool()>>(std::move(fn));
    scheduler->schedule(
        [scheduler, key, pending](float) {
            if (!*pending || (*pending)()) return;
            std::function<bool()> done = std::move(*pending);
            *pending = nullptr;
            scheduler->unschedule(&g_timerTarget, key);
        },
        &g_timerTarget, seconds, key, false);
}

void answer(const char* callback) {
    after(0, [callback] { invokeCallback(callback); });
}

}  // namespace host
