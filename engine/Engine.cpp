/*
 * Takes the engine's process-wide state down in dependency order, running the registered hooks
 * after the director is gone but before the caches are emptied, so that a hook can still use what
 * is torn down after it.
 */
#include "engine/Engine.h"

#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Built on first use, so a hook can be registered even from another file's static initialiser.
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> list;
    return list;
}

}  // namespace

void shutdown() {
    Director::reset();
    AutoreleasePool::instance().drain();

    // A hook may register another; that one waits for the next shutdown.
    std::vector<std::function<void()>> pending;
    // With the lists swapped, a hook that calls atShutdown() cannot invalidate the iterators of
    // the loop below.
    pending.swap(hooks());
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) (*it)();
    AutoreleasePool::instance().drain();

    // Frames hold their textures; the textures hold the backend's.
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    AudioEngine::getInstance().reset();
    SettingsStore::getInstance().flush();
    SettingsStore::getInstance().close();

    NotificationCenter::getInstance().removeEveryObserver();
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoots({});
    files.setSearchPaths({});
    files.setWritablePath("");
    Clock::useSystem();
}

void atShutdown(std::function<void()> hook) {
    // An empty function is dropped here, since calling one at shutdown would throw.
    if (hook) hooks().push_back(std::move(hook));
}

}  // namespace engine
