// The application: the platform calls these at launch and when the app leaves or returns to
// the foreground. Creating one registers it as the running application.
#pragma once

namespace engine {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
  public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    // Called once the engine is up; returns false to quit.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Asked before the view is created.
    virtual void initGLContextAttrs() {}
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    // What the platform calls when the app leaves or returns to the foreground: the running
    // application's call-back, and on leaving, the settings store is synced (the process may
    // be killed in the background without another word).
    static void enterBackground();
    static void enterForeground();
    static GLContextAttrs getGLContextAttrs();
};

}  // namespace engine
