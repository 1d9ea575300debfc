// A headless SDL platform around each test: an offscreen target of a chosen pixel size, the
// backends installed, a fresh director with the game's design resolution, and helpers to
// read the drawn frame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"

namespace platformtest {

constexpr float kDesignWidth = 1136, kDesignHeight = 640;

class HeadlessPlatform : public testing::Test {
  protected:
    // Starts the platform at width x height pixels; false when it cannot.
    bool start(int width, int height,
               platform::PlatformOptions::Audio audio = platform::PlatformOptions::Audio::Off) {
        engine::Director::reset();
        platform::PlatformOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        options.audio = audio;
        if (!platform_.init(options)) return false;
        engine::Director::getInstance()->getView()->setDesignResolutionSize(
            kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
        return true;
    }
    void TearDown() override {
        engine::shutdown();
        platform_.shutdown();
    }
    // Runs a scene for one frame, drawing it.
    void drawOneFrame(engine::Scene* scene) {
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        director->frame(1.0f / 60);
    }
    engine::Image frame() {
        engine::Image image;
        EXPECT_TRUE(platform_.graphics()->readPixels(image));
        return image;
    }
    // A design point (origin bottom left) to the target pixel that holds it.
    engine::Vec2 toPixel(engine::Vec2 design) const {
        return engine::Director::getInstance()->getView()->designToPixels().apply(design);
    }

    platform::SdlPlatform platform_;
};

// Straight RGB of a pixel, for readable failures.
struct Rgb {
    int r, g, b;
    bool near(const Rgb& o, int tolerance) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb rgbAt(const engine::Image& image, engine::Vec2 pixel) {
    const int x = int(pixel.x), y = int(pixel.y);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return Rgb{-1, -1, -1};
    const uint8_t* p = image.pixel(x, y);
    return Rgb{p[0], p[1], p[2]};
}

}  // namespace platformtest
