// The application delegate: configures the view and the resource lookup at launch, starts
// the splash scene, and raises the foreground event when the application comes back.
#pragma once

#include "engine/Application.h"

class AppDelegate : private engine::Application {
  public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;

    // The design area every game coordinate is given in.
    static constexpr float DESIGN_WIDTH = 1136;
    static constexpr float DESIGN_HEIGHT = 640;
};
