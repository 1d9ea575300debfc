// A particle batch drawn offscreen: the per-quad copies and the one geometry call put the same
// turned, tinted stars in the same places, the software renderer takes the copies, and additive
// blending adds light where the normal blend covers.
#include <gtest/gtest.h>

#include <cmath>

#include "PlatformFixture.h"
#include "engine/LayerColor.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"

namespace {

using platform::SdlGraphics;
using platformtest::HeadlessPlatform;
using platformtest::Rgb;
using platformtest::rgbAt;

// A white disc with a soft edge.
engine::Image disc(int size) {
    engine::Image img;
    img.width = img.height = size;
    img.rgba.assign(size_t(size) * size * 4, 255);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - size / 2.f, dy = y + 0.5f - size / 2.f;
            const float edge = size / 2.f - std::sqrt(dx * dx + dy * dy);
            img.pixel(x, y)[3] = uint8_t(std::lround(255 * std::fmin(1.f, std::fmax(0.f, edge))));
        }
    }
    return img;
}

class ParticleDraw : public HeadlessPlatform {
  protected:
    // A scene of a dark grey backdrop and a burst of 200 spinning, tinted particles, frozen.
    engine::Scene* burst(bool additive) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(60, 60, 60, 255)));
        texture = engine::Texture::createFromImage(disc(32), "disc");
        system = engine::ParticleSystem::createWithTotalParticles(200);
        system->setTexture(texture.get());
        system->setEmissionRate(20000);
        system->setLife(10);
        system->setSpeed(200);
        system->setSpeedVar(150);
        system->setAngleVar(180);
        system->setStartSize(24);
        system->setStartSizeVar(12);
        system->setEndSize(engine::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        system->setStartSpin(0);
        system->setStartSpinVar(180);
        system->setStartColor(engine::Color4F(0.8f, 0.5f, 0.2f, 1));
        system->setStartColorVar(engine::Color4F(0.2f, 0.2f, 0.2f, 0));
        system->setEndColor(engine::Color4F(0.8f, 0.5f, 0.2f, 1));
        system->setBlendAdditive(additive);
        system->setRandomSeed(4);
        system->setPosition(568, 320);
        for (int i = 0; i < 30; ++i) system->update(1.0f / 60);
        // Frozen from here: the frames below only draw.
        system->setEmissionRate(0);
        system->stopSystem();
        scene->addChild(system);
        return scene;
    }
    engine::Image drawWith(SdlGraphics::BatchPath path) {
        platform_.graphics()->setBatchPath(path);
        engine::Director::getInstance()->drawScene();
        return frame();
    }

    engine::RefPtr<engine::Texture> texture;
    engine::ParticleSystem* system = nullptr;
};

TEST_F(ParticleDraw, CopiesAndGeometryDrawTheSameBatch) {
    ASSERT_TRUE(start(1136, 640));
    EXPECT_EQ(platform_.graphics()->batchPath(), SdlGraphics::BatchPath::COPIES)
        << "the software renderer takes the copies";
    for (bool additive : {false, true}) {
        SCOPED_TRACE(additive ? "additive" : "normal");
        drawOneFrame(burst(additive));
        ASSERT_EQ(system->getParticleCount(), 200);
        const long copies = platform_.graphics()->copyCount();
        const engine::Image viaCopies = drawWith(SdlGraphics::BatchPath::COPIES);
        EXPECT_GE(platform_.graphics()->copyCount() - copies, 200);
        const long geometries = platform_.graphics()->geometryCount();
        const engine::Image viaGeometry = drawWith(SdlGraphics::BatchPath::GEOMETRY);
        EXPECT_EQ(platform_.graphics()->geometryCount() - geometries, 1) << "one call";
        ASSERT_EQ(viaCopies.rgba.size(), viaGeometry.rgba.size());
        // The two sample the soft edges differently (the copies filter, the triangles do not);
        // inside, the same stars stand in the same places in the same colours: at each star's
        // centre both show the same colour, and (normal blend) the star's own colour where no
        // later star covers it.
        int mismatched = 0, ownColour = 0;
        for (const engine::Particle& p : system->getParticles()) {
            const engine::Vec2 at = toPixel(system->convertToWorldSpace(p.pos));
            const Rgb a = rgbAt(viaCopies, at), b = rgbAt(viaGeometry, at);
            mismatched += !a.near(b, 10);
            const Rgb own{int(std::lround(p.color.r * 255)), int(std::lround(p.color.g * 255)),
                          int(std::lround(p.color.b * 255))};
            ownColour += additive ? a.r > 60 : a.near(own, 10);
        }
        // A few centres lie on a later star's edge.
        EXPECT_LE(mismatched, system->getParticleCount() / 5);
        EXPECT_GT(ownColour, 100);
        platform_.graphics()->setBatchPath(SdlGraphics::BatchPath::AUTO);
    }
}

TEST_F(ParticleDraw, AdditiveBlendAddsLightWhereTheNormalBlendCovers) {
    ASSERT_TRUE(start(1136, 640));
    for (SdlGraphics::BatchPath path :
         {SdlGraphics::BatchPath::COPIES, SdlGraphics::BatchPath::GEOMETRY}) {
        SCOPED_TRACE(path == SdlGraphics::BatchPath::COPIES ? "copies" : "geometry");
        // One large particle, still, over the grey.
        for (bool additive : {false, true}) {
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create(engine::Color4B(60, 60, 60, 255)));
            texture = engine::Texture::createFromImage(disc(64), "disc");
            system = engine::ParticleSystem::createWithTotalParticles(1);
            system->setTexture(texture.get());
            system->setEmissionRate(100);
            system->setLife(10);
            system->setStartSize(200);
            system->setEndSize(engine::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
            system->setStartColor(engine::Color4F(0.5f, 0.5f, 0.5f, 1));
            system->setEndColor(engine::Color4F(0.5f, 0.5f, 0.5f, 1));
            system->setBlendAdditive(additive);
            system->setPosition(568, 320);
            system->update(0.05f);
            scene->addChild(system);
            drawOneFrame(scene);
            const Rgb centre = rgbAt(drawWith(path), toPixel(engine::Vec2(568, 320)));
            // Normal: the particle's own grey; additive: the backdrop's plus the particle's.
            const Rgb expected = additive ? Rgb{188, 188, 188} : Rgb{128, 128, 128};
            EXPECT_TRUE(centre.near(expected, 6)) << (additive ? "additive " : "normal ")
                                                  << centre.r << " " << centre.g << " " << centre.b;
        }
    }
    platform_.graphics()->setBatchPath(SdlGraphics::BatchPath::AUTO);
}

}  // namespace
