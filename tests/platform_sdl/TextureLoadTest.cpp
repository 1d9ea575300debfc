// Pictures loaded for textures: decoded once straight into the textures' format, they draw the
// same pixels as through the RGBA path, and know exactly whether any texel is transparent;
// several decoded in parallel come out as one at a time does.

#include <memory>
#include <string>

#include "PlatformFixture.h"
#include "engine/FileUtils.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "platform/sdl/SdlGraphics.h"
#include "support/TempDir.h"

using namespace platformtest;

namespace {

// One test picture and the answer expected for it. The expected flag is set by hand, so it must
// agree with the other fields: true only when no texel is cleared and alpha is 255.
struct Picture {
    const char* name;
    // The cleared texels are those whose index leaves remainder 5, so a value of 5 or less other
    // than 0 would clear none.
    int transparentEvery;  // every n-th texel gets alpha 0 (0: none, fully opaque)
    int alpha;             // the alpha of every other texel
    bool opaque;
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const Picture& c, std::ostream* out) {
    *out << c.name;
}

// Colours vary with x and y so that a shifted, mirrored or channel-swapped decode changes the
// drawn frame. At 37 x 23 the largest values are 7 * 36 = 252, 11 * 22 = 242 and 3 * 58 = 174, so
// no channel wraps.
engine::Image picture(const Picture& p) {
    engine::Image img;
    img.width = 37;
    img.height = 23;
    img.rgba.resize(size_t(img.width) * img.height * 4);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            uint8_t* px = img.pixel(x, y);
            const int n = y * img.width + x;
            px[0] = uint8_t(7 * x), px[1] = uint8_t(11 * y), px[2] = uint8_t(3 * (x + y));
            // The zero test comes first and keeps the modulo from dividing by zero. With 97, n =
            // 5, 102, ... 781 are cleared: 9 of the 851 texels.
            px[3] = p.transparentEvery && n % p.transparentEvery == 5 ? 0 : uint8_t(p.alpha);
        }
    }
    return img;
}

class TextureLoad : public HeadlessPlatform, public testing::WithParamInterface<Picture> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(start(64, 64));
        folder_ = std::make_unique<support::TempDir>("crease-texture");
        dir_ = folder_->path();
    }
    // The cache is emptied before the base class shuts down the engine and the platform that its
    // textures were made with.
    void TearDown() override {
        engine::TextureCache::getInstance().removeAll();
        folder_.reset();
        HeadlessPlatform::TearDown();
    }
    // The frame with the texture drawn over a grey clear, at its own size.
    engine::Image drawn(engine::Texture* t) {
        // Drives the backend directly, without a scene or the director. The clear at the start
        // keeps one call's picture out of the next, so two results can be compared byte for byte.
        engine::GraphicsBackend* g = platform_.graphics();
        g->beginFrame(engine::Color4B(90, 90, 90, 255));
        engine::Renderer r(g, engine::Affine::identity());
        const engine::Rect texels(0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh()));
        engine::Affine flip;  // the renderer's y is up
        flip.d = -1;
        // 64 is the target height given to start() in SetUp, and the two must change together: y =
        // 0 maps to 64 and y = 23 to 41.
        flip.ty = 64;
        r.drawTexture(t, texels, texels, flip, engine::Color4B(255, 255, 255, 255));
        r.finish();
        g->endFrame();
        return frame();
    }
    std::unique_ptr<support::TempDir> folder_;
    std::string dir_;
};

TEST_P(TextureLoad, DecodedOnceDrawsTheSamePixelsAndKnowsItsOpacity) {
    const Picture& p = GetParam();
    const std::string file = dir_ + "/picture.png";
    ASSERT_TRUE(platform::SdlGraphics::writePng(picture(p), file));

    engine::Image rgba, direct;
    ASSERT_TRUE(platform_.graphics()->loadImage(file, rgba));
    ASSERT_TRUE(platform_.graphics()->loadTextureImage(file, direct));
    EXPECT_TRUE(direct.textureLayout);
    EXPECT_EQ(direct.opaque, p.opaque);
    engine::RefPtr<engine::Texture> viaRgba(engine::Texture::createFromImage(rgba, "rgba"));
    engine::RefPtr<engine::Texture> once(engine::Texture::createFromImage(direct, "once"));
    ASSERT_TRUE(viaRgba && once);
    EXPECT_EQ(viaRgba->isOpaque(), p.opaque);
    EXPECT_EQ(once->isOpaque(), p.opaque);
    EXPECT_EQ(once->getPixelsWide(), 37);
    // Whole frames are compared, so the grey showing through clear or half transparent texels must
    // match too.
    EXPECT_EQ(drawn(once.get()).rgba, drawn(viaRgba.get()).rgba);
}

INSTANTIATE_TEST_SUITE_P(Pictures, TextureLoad,
                         testing::Values(Picture{"opaque", 0, 255, true},
                                         Picture{"one_clear_texel_in_97", 97, 255, false},
                                         Picture{"all_half_transparent", 0, 128, false}),
                         [](const testing::TestParamInfo<Picture>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, hence
                             // the underscores in the picture names.
                             return std::string(info.param.name);
                         });

// A plain TEST_F on the parameterised fixture: it runs once and has no parameter, so GetParam()
// must not be called here.
TEST_F(TextureLoad, PicturesPreloadedInParallelMatchOnesLoadedAlone) {
    auto& files = engine::FileUtils::getInstance();
    files.setResourceRoots({dir_});
    files.setSearchPaths({""});
    const Picture kinds[] = {{"a", 0, 255, true}, {"b", 13, 255, false}, {"c", 0, 200, false}};
    std::vector<std::string> names;
    for (const Picture& k : kinds) {
        names.push_back(std::string(k.name) + ".png");
        ASSERT_TRUE(platform::SdlGraphics::writePng(picture(k), dir_ + "/" + names.back()));
    }
    // Never written to disk: a name that cannot be loaded must leave no cache entry and must not
    // disturb the other three.
    names.push_back("missing.png");
    auto& cache = engine::TextureCache::getInstance();
    cache.preload(names);
    std::vector<engine::Image> together;
    for (size_t i = 0; i < 3; ++i) {
        engine::Texture* t = cache.getTextureForKey(names[i]);
        ASSERT_NE(t, nullptr) << names[i];
        EXPECT_EQ(t->isOpaque(), kinds[i].opaque) << names[i];
        // Keeps the drawn pixels rather than the texture, since the cache is emptied before the
        // comparison.
        together.push_back(drawn(t));
    }
    EXPECT_EQ(cache.getTextureForKey("missing.png"), nullptr);
    // Without this, addImage could find the preloaded textures and the comparison would prove
    // nothing.
    cache.removeAll();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(drawn(cache.addImage(names[i])).rgba, together[i].rgba) << names[i];
    // The file lookup is shared by the whole process, so the temporary folder is taken out of it
    // for later tests.
    files.setResourceRoots({});
    files.setSearchPaths({});
}

}  // namespace
