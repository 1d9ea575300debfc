// One frame: the pending scene change, the schedules, the actions, the drawing, then the
// autorelease pool drain, always in this order, so that objects made during the frame live
// until its end and a replaced scene leaves before anything of the new frame runs.
#include "engine/Director.h"

#include "engine/Backend.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"

namespace engine {

namespace {
Director* instance = nullptr;
}

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

bool Director::hasInstance() {
    return instance != nullptr;
}

void Director::reset() {
    Director* d = instance;
    if (!d) return;
    if (d->running_) {
        d->running_->onExit();
        d->running_->cleanupSubtree();
    }
    d->running_ = nullptr;
    d->next_ = nullptr;
    d->view_ = nullptr;
    // Objects made since the last frame may hold actions or schedules: let them go while the
    // director can still forget them.
    AutoreleasePool::instance().drain();
    instance = nullptr;
    delete d;
    AutoreleasePool::instance().drain();
}

void Director::setView(View* view) {
    view_ = view;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_ || next_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (scene) next_ = scene;
}

void Director::applyPendingScene() {
    if (!next_) return;
    RefPtr<Scene> next = next_;
    next_ = nullptr;
    if (running_.get() == next.get()) return;
    if (Scene* old = running_.get()) {
        old->onExit();
        old->cleanupSubtree();
    }
    running_ = next;
    next->onEnter();
}

void Director::frame(float dt, bool draw) {
    // Whatever the frame saves reaches the settings writer once, at its end, as one write.
    SettingsStore& settings = SettingsStore::getInstance();
    settings.beginBatch();
    applyPendingScene();
    ++frames_;
    time_ += dt;
    scheduler_.update(dt);
    actions_.update(dt);
    settings.endBatch();
    if (draw && backend().graphics) drawScene();
    AutoreleasePool::instance().drain();
}

void Director::drawScene() {
    GraphicsBackend* graphics = backend().graphics;
    if (!graphics) return;
    Renderer renderer(graphics, view_ ? view_->designToPixels() : Affine::identity());
    graphics->beginFrame(clear_);
    if (running_) running_->visit(renderer, Affine::identity(), 255);
    renderer.finish();
    graphics->endFrame();
}

}  // namespace engine
