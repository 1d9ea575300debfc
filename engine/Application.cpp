#include "engine/Application.h"

namespace engine {

namespace {
Application* running = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application::Application() {
    running = this;
}

Application::~Application() {
    if (running == this) running = nullptr;
}

Application* Application::getInstance() {
    return running;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return contextAttrs;
}

}  // namespace engine
