// The blank first scene: it shows only the clear colour for half a second, then hands over
// to the game scene.
#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

class SplashScreenLayer : public engine::Layer {
  public:
    static constexpr float SPLASH_SECONDS = 0.5f;

    static engine::Scene* createScene();
    static SplashScreenLayer* create() { return engine::create<SplashScreenLayer>(); }
    bool init() override;
    void gotoMenuLayer(float dt);
};
