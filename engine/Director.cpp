// One frame: the pending scene change, the schedules, the actions, the drawing, then the
// autorelease pool drain, always in this order, so that objects made during the frame live
// until its end and a replaced scene leaves before anything of the new frame runs.
#include "engine/Director.h"

#include <algorithm>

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

namespace {

// The frame outside a kept-aspect design area, painted last so that nothing drawn beyond the
// area (a menu sliding in) shows there: bars above and below, and at the sides split at the
// margins' horizon. Rectangles are in design points.
void drawMargins(Renderer& renderer, const View& view) {
    const Size design = view.getDesignResolutionSize(), frame = view.getFrameSize();
    const Rect v = view.getViewportPixels();
    const float sx = view.getScaleX(), sy = view.getScaleY();
    const float left = -v.getMinX() / sx, right = design.width + (frame.width - v.getMaxX()) / sx;
    const float top = design.height + v.getMinY() / sy;
    const float bottom = -(frame.height - v.getMaxY()) / sy;
    const View::Margins& m = view.getMargins();
    const float horizon = std::clamp(m.horizon, 0.0f, design.height);
    const struct {
        Rect rect;
        Color4B colour;
    } bars[] = {
        {Rect(left, design.height, right - left, top - design.height), m.above},
        {Rect(left, bottom, right - left, -bottom), m.below},
        {Rect(left, 0, -left, horizon), m.below},
        {Rect(left, horizon, -left, design.height - horizon), m.above},
        {Rect(design.width, 0, right - design.width, horizon), m.below},
        {Rect(design.width, horizon, right - design.width, design.height - horizon), m.above},
    };
    for (const auto& bar : bars) {
        if (bar.rect.size.width > 0 && bar.rect.size.height > 0)
            renderer.drawRect(bar.rect, Affine::identity(), bar.colour);
    }
}

}  // namespace

void Director::drawScene() {
    GraphicsBackend* graphics = backend().graphics;
    if (!graphics) return;
    Renderer renderer(graphics, view_ ? view_->designToPixels() : Affine::identity());
    graphics->beginFrame(clear_);
    if (running_) running_->visit(renderer, Affine::identity(), 255);
    if (view_ && view_->keepsAspect()) drawMargins(renderer, *view_);
    renderer.finish();
    graphics->endFrame();
}

}  // namespace engine
