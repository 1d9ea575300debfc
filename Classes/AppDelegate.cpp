// Launch and foreground handling. The view shows the 1136 x 640 design area stretched over
// the whole screen (exact fit), so every game coordinate is a design point on any screen.
#include "AppDelegate.h"

#include "GameManager.h"
#include "SplashScreenLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getView();
    if (!view) {
        view = engine::View::create("Crease", engine::Size(DESIGN_WIDTH, DESIGN_HEIGHT));
        director->setView(view);
    }
    view->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT, engine::ResolutionPolicy::EXACT_FIT);
    engine::FileUtils::getInstance().setSearchPaths({"iphonehd"});
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(SplashScreenLayer::createScene());
    return true;
}

// Leaving the foreground is left to the engine and the platform (music, scheduler).
void AppDelegate::applicationDidEnterBackground() {}

void AppDelegate::applicationWillEnterForeground() {
    GameManager::GetGM()->shopOpening = false;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        "applicationWillEnterForeground");
}
