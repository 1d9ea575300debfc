// The application in the background, as on a phone: no frame, tick or action runs and the
// audio holds until the foreground; only the device clock goes on. On the return the
// foreground event pauses a running play and the pause popup's music is heard. The same holds
// for the script's background and foreground lines, for the window's minimise and focus, and
// for the `crease` executable's dumps.
#include <SDL.h>

#include <cstdio>

#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"
#include "support/MenusGame.h"

using menutest::Game;
using nlohmann::json;

namespace {

int hostCallsNamed(const json& calls, const std::string& method) {
    return int(Game::calls(calls, method).size());
}

}  // namespace

TEST(Background, NoFrameRunsAndNoWicketFallsUntilTheForeground) {
    Game g;
    GameLayer* layer = g.layer;
    g.startPlay();
    g.frames(20);
    g.ballOnStumps();  // the wicket would fall at the next frame
    const json before = g.dump();
    const unsigned long directorFrames = engine::Director::getInstance()->getTotalFrames();
    const double clock = engine::Clock::now();

    g.run("background");
    EXPECT_TRUE(engine::AudioEngine::getInstance().isPausedAll());
    g.run("wait 10");
    const json away = g.dump();
    EXPECT_EQ(away["frame"], before["frame"]) << "no frame ran in the background";
    EXPECT_EQ(engine::Director::getInstance()->getTotalFrames(), directorFrames);
    EXPECT_NEAR(engine::Clock::now() - clock, 10.0, 1e-6) << "time passes all the same";
    EXPECT_EQ(away["innings"], before["innings"]);
    EXPECT_EQ(away["balls"], before["balls"]);
    EXPECT_FALSE(layer->isScheduled(&GameLayer::CallPopup)) << "no wicket in the background";
    EXPECT_EQ(hostCallsNamed(away["hostCalls"], "LogFlurryEventParam"), 0);
    EXPECT_FALSE(away["musicPlaying"].get<bool>());

    g.run("foreground");
    const json back = g.dump();
    EXPECT_EQ(back["popup"], int(POPUP_PAUSE)) << "the play comes back paused";
    EXPECT_TRUE(back["gamePaused"].get<bool>());
    EXPECT_EQ(back["music"], "menu_music.ogg");
    EXPECT_TRUE(back["musicPlaying"].get<bool>()) << "the music goes on";
    EXPECT_FALSE(engine::AudioEngine::getInstance().isPausedAll());
    g.frames(5);
    EXPECT_EQ(g.dump()["frame"], before["frame"].get<int>() + 5) << "frames run again";
    EXPECT_FALSE(layer->isScheduled(&GameLayer::CallPopup)) << "paused: the wicket waits";
}

// Leaving twice is leaving once; a foreground without a background still raises the event
// (the phone's screen lock the game never heard of), and runs no frame of its own.
TEST(Background, RepeatedLinesChangeNothingMore) {
    Game g;
    const json start = g.dump();
    g.run("background");
    g.run("background");
    g.run("frames 30");
    g.run("foreground");
    EXPECT_FALSE(engine::AudioEngine::getInstance().isPausedAll());
    g.run("foreground");
    EXPECT_FALSE(engine::AudioEngine::getInstance().isPausedAll());
    const json end = g.dump();
    EXPECT_EQ(end["frame"], start["frame"]);
    EXPECT_EQ(end["popup"], int(POPUP_MAIN_MENU)) << "the menus stay as they were";
}

// The window: minimising (or losing the focus) stops the loop's frames; restoring runs them
// again and pauses the play. A real window on SDL's dummy driver, fed SDL's own events.
TEST(Background, TheWindowStopsWhileMinimised) {
    gametest::useUtc();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    {
        gametest::TempDir data;
        desktop::SessionOptions o = gametest::options(data.path());
        o.headless = false;
        o.width = 568;
        o.height = 320;
        desktop::Session s(o);
        ASSERT_TRUE(s.ok()) << s.error();
        for (const std::string& line : menutest::returningPlayer()) gametest::run(s, line);
        GameLayer* layer = gametest::toGame(s);
        ASSERT_NE(layer, nullptr);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        auto windowEvent = [](Uint8 what) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = what;
            SDL_PushEvent(&e);
        };
        s.runFrames(menutest::kSlideFrames + 1);
        const engine::Vec2 play = Game::centreOf(layer->playButton);
        gametest::run(s, "tap " + std::to_string(play.x) + " " + std::to_string(play.y));
        s.runFrames(menutest::kSlideFrames + 1);
        gametest::run(s, "tap 700 420");
        s.runFrames(10);
        ASSERT_EQ(layer->currentPopup, POPUP_NONE);
        ASSERT_TRUE(layer->playStarted);

        windowEvent(SDL_WINDOWEVENT_MINIMIZED);
        const unsigned long frames = s.frameCount() + 1;  // the turn that hears it runs none
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(s.stepWindow());
        EXPECT_TRUE(s.platform().isInBackground());
        EXPECT_LE(s.frameCount(), frames);
        EXPECT_EQ(layer->currentPopup, POPUP_NONE);

        windowEvent(SDL_WINDOWEVENT_RESTORED);
        const unsigned long stopped = s.frameCount();
        ASSERT_TRUE(s.stepWindow());
        EXPECT_FALSE(s.platform().isInBackground());
        EXPECT_EQ(s.frameCount(), stopped + 1);
        EXPECT_EQ(layer->currentPopup, POPUP_PAUSE);

        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        ASSERT_TRUE(s.stepWindow());
        EXPECT_TRUE(s.platform().isInBackground()) << "a window without the focus is away too";
        EXPECT_TRUE(engine::AudioEngine::getInstance().isPausedAll());
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(s.stepWindow());
        EXPECT_FALSE(engine::AudioEngine::getInstance().isPausedAll());
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

// A script run by the executable shows it in its dumps: the frame count holds in the
// background and the music stops until the foreground.
TEST(Background, TheExecutablesDumpsShowTheStop) {
    gametest::TempDir data;
    const std::string script = data.path() + "/away.txt";
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        const std::string text = support::scriptOf(support::returningPlayer()) +
                                 support::storeLine(settings::MUSIC_ON, true) +
                                 "\nframes 40\nbackground\n"
                                 "dump\nframes 120\ndump\nforeground\ndump\n";
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    const std::string command = std::string(CREASE_EXE) + " --headless --seed 3 --clock " +
                                std::to_string(long(gametest::kEpoch)) + " --data-dir " +
                                data.path() + " --script " + script + " 2>/dev/null";
    std::FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<json> dumps;
    char line[1 << 16];
    while (std::fgets(line, sizeof line, out)) dumps.push_back(json::parse(line));
    EXPECT_EQ(pclose(out), 0);
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["frame"], 40);
    EXPECT_EQ(dumps[1]["frame"], 40);
    EXPECT_FALSE(dumps[1]["musicPlaying"].get<bool>());
    EXPECT_EQ(dumps[2]["frame"], 40);
    EXPECT_TRUE(dumps[2]["musicPlaying"].get<bool>());
    EXPECT_EQ(dumps[2]["music"], "menu_music.ogg");
}
