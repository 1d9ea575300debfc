#include "engine/Application.h"

#include "engine/DurableFile.h"
#include "engine/SettingsStore.h"

namespace engine {

namespace {
Application* running = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application::Application() {
    running = this;
}

Application::~Application() {
    // A newer application may have registered since; destroying the older one must not clear it.
    if (running == this) running = nullptr;
}

Application* Application::getInstance() {
    return running;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

void Application::enterBackground() {
    if (running) running->applicationDidEnterBackground();
    // A phone gives an app time to finish its saves now: every kept file is on disk after.
    SettingsStore::getInstance().sync();
    syncWriters();
}

void Application::enterForeground() {
    if (running) running->applicationWillEnterForeground();
}

GLContextAttrs Application::getGLContextAttrs() {
    return contextAttrs;
}

}  // namespace engine
