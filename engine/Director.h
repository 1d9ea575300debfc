// The director owns the running scene, the scheduler, the action manager and the event
// dispatcher, and runs one frame per frame(dt) call: pending scene change, schedules,
// actions, drawing, then the autorelease pool drain.
#pragma once

#include <memory>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"
#include "engine/View.h"

namespace engine {

class Scene;

class Director {
  public:
    // The one director, made on first use.
    static Director* getInstance();
    // Tears the director down with its scene (the first step of engine::shutdown(), which is
    // how a run ends); the next getInstance() makes a new director.
    static void reset();
    // Whether a director exists now (objects torn down after reset() must not make a new one).
    static bool hasInstance();

    // The view that maps design points to the target's pixels (retained), or null.
    View* getView() const { return view_.get(); }
    void setView(View* view);
    // The design area (1136 x 640 in the game); zero before a view exists.
    Size getVisibleSize() const;
    // Exact fit shows the whole design area: the window size is the visible size.
    Size getWinSize() const { return getVisibleSize(); }
    // Seconds between frames that the platform's loop aims for (1/60 unless set).
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // The frame statistics switch; this engine draws no statistics, so off and on look alike.
    void setDisplayStats(bool /*on*/) {}

    // Starts the first scene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame, without a transition.
    void replaceScene(Scene* scene);
    // The scene being run (a pending replacement only from the next frame on), or null.
    Scene* getRunningScene() const { return running_.get(); }

    // The director's own scheduler, action manager and event dispatcher.
    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    EventDispatcher* getEventDispatcher() { return &events_; }

    // One frame of dt seconds. Draws only when `draw` and a graphics backend exist.
    void frame(float dt, bool draw = true);
    // Draws the running scene now.
    void drawScene();
    // Frames run since start.
    unsigned long getTotalFrames() const { return frames_; }
    // Seconds of frame time since start.
    double getTotalTime() const { return time_; }

  private:
    Director() = default;
    void applyPendingScene();
    RefPtr<View> view_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    double interval_ = 1.0 / 60;
    Color4B clear_ = Color4B::BLACK;  // what each frame is cleared to before the scene draws
    unsigned long frames_ = 0;
    double time_ = 0;
};

}  // namespace engine
