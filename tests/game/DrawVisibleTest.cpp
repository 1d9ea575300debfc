// Drawing only what is seen changes no pixel: the README's screens (the main menu, a play,
// the out popup, the statistics panel, the coach overlay), run from their own scripts, come
// out byte for byte the same as with every node drawn and blended, at the README's size (and
// the first three at the design size too), while the backend gets fewer commands.
#include <fstream>
#include <sstream>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

struct Screen {
    const char* name;  // the script docs/screenshots/<name>.txt
    int width, height;
};

// A failing case is shown by its name, not by its bytes.
void PrintTo(const Screen& c, std::ostream* out) {
    *out << c.name;
}

class VisibleDrawing : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override { useUtc(); }
    void TearDown() override { engine::Renderer::setDrawEverything(false); }
};

struct Drawn {
    engine::Image image;
    long commands = 0;  // quads and batches the backend drew
};

Drawn draw(desktop::Session& s, bool everything) {
    engine::Renderer::setDrawEverything(everything);
    platform::SdlGraphics* g = s.platform().graphics();
    const long before = g->copyCount() + g->geometryCount();
    engine::Director::getInstance()->drawScene();
    Drawn d;
    d.commands = g->copyCount() + g->geometryCount() - before;
    EXPECT_TRUE(g->readPixels(d.image));
    return d;
}

TEST_P(VisibleDrawing, TheScreenIsPixelIdenticalToDrawingEverything) {
    const Screen& screen = GetParam();
    std::ifstream in(std::string(CREASE_SCRIPTS_DIR) + "/../../docs/screenshots/" + screen.name +
                     ".txt");
    ASSERT_TRUE(in) << "no script for " << screen.name;
    std::ostringstream script;
    script << in.rdbuf();

    TempDir data;
    desktop::SessionOptions o = options(data.path(), 1767225600, 4);
    o.width = screen.width;
    o.height = screen.height;
    desktop::Session s(o);
    ASSERT_TRUE(s.ok()) << s.error();
    std::vector<nlohmann::json> dumps;
    std::string error;
    ASSERT_TRUE(s.runScript(script.str(), dumps, error)) << error;
    ASSERT_EQ(s.sceneName(), "game");

    const Drawn everything = draw(s, true);
    const Drawn visible = draw(s, false);
    ASSERT_EQ(visible.image.width, screen.width);
    ASSERT_EQ(visible.image.height, screen.height);
    ASSERT_EQ(visible.image.rgba.size(), everything.image.rgba.size());
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < visible.image.rgba.size(); i += 4) {
        const bool same = std::equal(visible.image.rgba.begin() + long(i),
                                     visible.image.rgba.begin() + long(i) + 4,
                                     everything.image.rgba.begin() + long(i));
        if (!same && differing++ == 0) first = i / 4;
    }
    EXPECT_EQ(differing, 0u) << "first at x " << first % size_t(screen.width) << ", y "
                             << first / size_t(screen.width);
    // The full-screen fill and the sky under the opaque background are not drawn at all.
    EXPECT_LE(visible.commands, everything.commands - 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, VisibleDrawing,
                         testing::Values(Screen{"menu", 568, 320}, Screen{"play", 568, 320},
                                         Screen{"out", 568, 320}, Screen{"menu", 1136, 640},
                                         Screen{"play", 1136, 640}, Screen{"out", 1136, 640},
                                         Screen{"stats", 568, 320}, Screen{"coach", 568, 320}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             return std::string(info.param.name) + "_" +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
