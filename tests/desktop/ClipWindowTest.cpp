// Clips from the window: a real window on SDL's "dummy" video driver plays a recorded
// returning player's innings (its script lines, which the window records as it runs them),
// and the S key, pressed as a player presses it, saves the last four or six through the real
// child process into $XDG_VIDEOS_DIR/Crease while the window's frames go on; then the out
// popup's button does the same.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "PopupIds.h"
#include "desktop/ClipSaver.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/GameTestSupport.h"
#include "support/Regex.h"

using namespace gametest;

namespace {

const std::string kRecording = std::string(CREASE_SCRIPTS_DIR) + "/clip_innings.txt";

void click(int x, int y) {
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
        SDL_PushEvent(&e);
    }
}

// Runs window frames while a clip is made; false when it was not done in three minutes.
bool waitForClip(desktop::Session& s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (clips::busy() && std::chrono::steady_clock::now() < deadline) {
        if (!s.stepWindow()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !clips::busy() && s.stepWindow();  // and the frame that shows the line
}

std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

void pressS() {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = SDLK_s;
        SDL_PushEvent(&e);
    }
}

class ClipWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const char* old = std::getenv("XDG_VIDEOS_DIR");
        if (old) oldVideos_ = old;
        hadVideos_ = old != nullptr;
        setenv("XDG_VIDEOS_DIR", videos_.path().c_str(), 1);
        clips::setExecutable(CREASE_EXE);
        clips::setIdleChild(false);
    }
    void TearDown() override {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (hadVideos_)
            setenv("XDG_VIDEOS_DIR", oldVideos_.c_str(), 1);
        else
            unsetenv("XDG_VIDEOS_DIR");
        clips::setExecutable("");
        clips::setIdleChild(true);
    }
    TempDir videos_{"crease-videos"};
    std::string oldVideos_;
    bool hadVideos_ = false;
};

TEST_F(ClipWindowTest, TheSKeySavesTheLastBoundaryWhileTheWindowPlaysOn) {
    TempDir data;
    desktop::SessionOptions o = options(data.path(), 1767225600, 47);  // the recording's seed
    o.headless = false;
    o.width = 568;
    o.height = 320;
    desktop::Session s(o);
    ASSERT_TRUE(s.ok()) << "the window session did not start on SDL's dummy driver: " << s.error();

    // Before any boundary there is nothing to save (the key is heard without a frame, so that
    // the innings plays as the golden one does).
    pressS();
    ASSERT_TRUE(s.platform().pumpEvents());
    EXPECT_EQ(clips::message(), "No four or six to save yet");
    EXPECT_FALSE(clips::busy());

    std::vector<nlohmann::json> dumps;
    std::string error;
    ASSERT_TRUE(s.runScript(readFile(kRecording), dumps, error)) << error;
    const desktop::BallRecord* four = s.ballLog().lastBoundary();
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->runs, 4);

    pressS();
    ASSERT_TRUE(s.stepWindow());
    EXPECT_TRUE(clips::busy());
    const unsigned long before = s.frameCount();
    ASSERT_TRUE(waitForClip(s)) << "the clip was not done in three minutes";
    EXPECT_GT(s.frameCount(), before) << "the window stood still while the clip was made";

    const std::string folder = videos_.path() + "/Crease";
    std::vector<std::string> files = names(folder);
    ASSERT_EQ(files.size(), 1u) << clips::message();
    EXPECT_TRUE(
        std::regex_match(files[0], std::regex(R"(crease-\d{4}-\d\d-\d\d-\d{6}-4-runs\.mp4)")))
        << files[0];
    EXPECT_EQ(clips::message(), "Clip saved: " + folder + "/" + files[0]);
    EXPECT_GT(std::filesystem::file_size(folder + "/" + files[0]), 10000u);

    // The out popup offers the same with its button, top right under the energy meter
    // (design point 1011, 530: window pixel 505, 55 at half the design size).
    for (int i = 0; i < 60 * 60 && s.gameLayer()->currentPopup != POPUP_OUT; ++i)
        ASSERT_TRUE(s.stepWindow());
    ASSERT_EQ(s.gameLayer()->currentPopup, POPUP_OUT);
    ASSERT_TRUE(s.stepWindow());
    click(505, 55);
    ASSERT_TRUE(s.stepWindow());
    EXPECT_TRUE(clips::busy()) << "the out popup's button made no clip";
    ASSERT_TRUE(waitForClip(s));
    const std::string first = files[0];
    files = names(folder);
    ASSERT_EQ(files.size(), 2u) << clips::message();
    const std::string second = files[0] == first ? files[1] : files[0];
    EXPECT_EQ(clips::message(), "Clip saved: " + folder + "/" + second);
}

}  // namespace
