// Recording a window session: a real window on SDL's "dummy" video driver (no display needed)
// fed with SDL events, exactly as a player's mouse and keyboard feed it, written down by
// --record, then replayed headless, in-process and by the `crease` executable with the
// command line the recording names. The replay must reach the same state as the window.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/Recorder.h"
#include "engine/Clock.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/GameLadder.h"
#include "support/GameTestSupport.h"
#include "support/Regex.h"

using namespace gametest;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The recorded lines after the header (the store and host lines up to `hostmode`).
std::vector<std::string> body(const std::string& text) {
    std::vector<std::string> all = lines(text);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].rfind("hostmode ", 0) == 0)
            return std::vector<std::string>(all.begin() + long(i) + 1, all.end());
    }
    ADD_FAILURE() << "no hostmode line in the recording:\n" << text;
    return {};
}

void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.state = button == SDL_BUTTON_LEFT ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

// A left-button drag in window pixels: press, `steps` frames each with a motion, release.
void drag(desktop::Session& s, int x1, int y1, int x2, int y2, int steps) {
    mouse(SDL_MOUSEBUTTONDOWN, x1, y1);
    for (int i = 1; i <= steps; ++i) {
        ASSERT_TRUE(s.stepWindow());
        mouse(SDL_MOUSEMOTION, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    }
    mouse(SDL_MOUSEBUTTONUP, x2, y2);
}

void step(desktop::Session& s, int frames) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(s.stepWindow()) << "the window closed";
}

// Writes a settings store in `dir` through a short headless session.
void primeStore(const std::string& dir, const std::vector<std::string>& storeLines) {
    desktop::Session s(options(dir));
    ASSERT_TRUE(s.ok()) << s.error();
    for (const std::string& line : storeLines) run(s, line);
}

class RecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        useUtc();
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    void TearDown() override { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }

    // A window session of width x height pixels recording into data/record.txt.
    std::unique_ptr<desktop::Session> window(const std::string& data, int width, int height,
                                             uint64_t seed = 11) {
        desktop::SessionOptions o = options(data, kEpoch, seed);
        o.headless = false;
        o.width = width;
        o.height = height;
        o.recordFile = data + "/record.txt";
        // The device clock follows the frames alone: a slow machine (an emulator, a busy
        // host) would otherwise make the clock jump and two plays of the same input differ.
        o.clockCatchUpSeconds = 1e9;
        auto s = std::make_unique<desktop::Session>(o);
        if (!s->ok()) {
            ADD_FAILURE() << "the window session did not start on SDL's dummy driver: "
                          << s->error();
            return nullptr;
        }
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own start-up events
        return s;
    }
};

TEST_F(RecordTest, WindowInputIsWrittenAsScriptLinesBetweenFrameCounts) {
    TempDir data;
    std::string recording;
    {
        // Half the design size: a pixel is two design points each way, y grows upwards.
        auto s = window(data.path(), 568, 320);
        ASSERT_TRUE(s);
        step(*s, 3);
        mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
        mouse(SDL_MOUSEBUTTONDOWN, 90, 40, SDL_BUTTON_RIGHT);                    // not a finger
        mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // SDL's copy
        mouse(SDL_MOUSEMOTION, 150, 60);
        finger(SDL_FINGERDOWN, 42, 0.5f, 0.25f);  // a second finger: no touch
        finger(SDL_FINGERUP, 42, 0.5f, 0.25f);
        step(*s, 2);
        mouse(SDL_MOUSEMOTION, 160, 70, 0);  // no button held: no touch
        mouse(SDL_MOUSEBUTTONUP, 151, 61);
        key(SDL_KEYDOWN, SDLK_ESCAPE);
        step(*s, 1);
        key(SDL_KEYUP, SDLK_ESCAPE);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.preciseY = -2;
        wheel.wheel.mouseX = 100, wheel.wheel.mouseY = 50;
        SDL_PushEvent(&wheel);
        key(SDL_KEYDOWN, SDLK_DOWN);
        key(SDL_KEYUP, SDLK_DOWN);
        key(SDL_KEYDOWN, SDLK_F11);  // full screen and back: the window's, not the game's
        key(SDL_KEYDOWN, SDLK_F11);
        key(SDL_KEYUP, SDLK_SPACE);
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already in the background
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        step(*s, 4);
        std::string error;
        ASSERT_TRUE(s->runLine("  tap 10 20   # a script line is kept as it is", error)) << error;
        step(*s, 1);
    }
    recording = readFile(data.path() + "/record.txt");

    const std::vector<std::string> want = {
        "frames 3",   "down 200 540", "move 300 520", "frames 2",
        "up 302 518", "frames 1",     "key back",     "wheel 200 540 2",
        "key down",   "key space",    "background",   "foreground",
        "frames 4",   "tap 10 20",    "frames 1",     "# the end, after frame 12",
    };
    EXPECT_EQ(body(recording), want) << recording;

    // The header names the seed and the start, and how to replay.
    EXPECT_NE(recording.find("# Replay: crease --headless --seed 11 --clock 1699999980 --script " +
                             data.path() + "/record.txt\n"),
              std::string::npos)
        << recording;
    EXPECT_NE(recording.find("\nstore clear\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("\nhostmode desktop\n"), std::string::npos) << recording;
}

TEST_F(RecordTest, WindowSessionReplaysHeadlessToTheSameState) {
    TempDir windowData, replayData, exeData;
    // A returning player with odd but valid settings; the replay's folder holds other ones.
    primeStore(windowData.path(), {"store bool firsttime true", "store int helpShownforDay 1",
                                   "store double currentFuel 37.25", "store int hs 12",
                                   "store string playerName Ann  Lee", "store string playerImage",
                                   "store double fuelTime 28333332.1"});
    primeStore(replayData.path(), {"store bool firsttime false", "store double currentFuel 3",
                                   "store int leftOver 5"});
    primeStore(exeData.path(), {"store int leftOver 6"});

    nlohmann::json seen;
    {
        // A window of another shape than the game: design points are not whole numbers.
        auto s = window(windowData.path(), 1000, 600, 23);
        ASSERT_TRUE(s);
        step(*s, kFramesToGame);
        ASSERT_EQ(s->sceneName(), "game");
        step(*s, 160);  // the menu has slid in
        // Play (the button at 568, 220 in design points), a touch to start, then shots.
        for (int y : {394, 300}) {
            mouse(SDL_MOUSEBUTTONDOWN, 500, y);
            step(*s, 1);
            mouse(SDL_MOUSEBUTTONUP, 500, y);
            step(*s, 40);
        }
        drag(*s, 352, 319, 528, 225, 15);
        key(SDL_KEYDOWN, SDLK_c);  // the coach's figures, the same in the replay
        step(*s, 1);
        key(SDL_KEYUP, SDLK_c);
        step(*s, 44);
        drag(*s, 610, 420, 333, 201, 9);
        step(*s, 100);  // the first ball reaches the bat
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        step(*s, 7);
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        step(*s, 3);
        // A new window size changes the pixels of a point, not the game.
        SDL_SetWindowSize(s->platform().window(), 777, 555);
        step(*s, 2);
        drag(*s, 300, 300, 450, 150, 11);
        key(SDL_KEYDOWN, SDLK_ESCAPE);
        step(*s, 5);
        key(SDL_KEYUP, SDLK_ESCAPE);
        step(*s, 90);
        seen = s->dump();
        EXPECT_GT(seen["innings"]["balls"], 0) << "the session played";
        EXPECT_TRUE(seen["coach"]["shown"]);
        EXPECT_TRUE(seen["coach"]["last"].is_object()) << "the coach saw a ball";
    }
    const std::string file = windowData.path() + "/record.txt";
    const std::string recording = readFile(file);
    for (const char* kind :
         {"\ndown ", "\nmove ", "\nup ", "\nkey back\n", "\nkey c\n", "\nbackground\n",
          "\nforeground\n", "\nstore double currentFuel 37.25\n",
          "\nstore string playerName Ann  Lee\n", "\nstore string playerImage\n"})
        EXPECT_NE(recording.find(kind), std::string::npos) << kind << " in\n" << recording;

    // The header's seed and clock start the replay.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(recording, m,
                                  std::regex("# Replay: crease (--headless --seed (\\d+) --clock "
                                             "(\\d+)) --script (.*)\n")))
        << recording;
    const uint64_t seed = std::stoull(m[2]);
    const double clock = std::stod(m[3]);
    EXPECT_EQ(seed, 23u);
    EXPECT_EQ(clock, kEpoch);
    EXPECT_EQ(m[4].str(), file);

    auto replay = [&](const std::string& script) {
        desktop::Session s(options(replayData.path(), clock, seed));
        EXPECT_TRUE(s.ok()) << s.error();
        std::vector<nlohmann::json> dumps;
        std::string error;
        EXPECT_TRUE(s.runScript(script, dumps, error)) << error;
        EXPECT_EQ(store().values().count("leftOver"), 0u)
            << "the replay starts from the recorded settings only";
        return s.dump();
    };
    const nlohmann::json replayed = replay(recording);
    EXPECT_EQ(replayed["frame"], seen["frame"]);
    for (const auto& [name, value] : seen.items())
        EXPECT_EQ(replayed[name].dump(), value.dump()) << "dump field " << name;
    EXPECT_EQ(replayed.dump(), seen.dump());

    // The comparison sees the touches: the same session with them on whole points is another.
    const std::string rounded = std::regex_replace(
        recording, std::regex("\n((?:down|move|up) )(-?\\d+)\\.\\d+ "), "\n$1$2 ");
    ASSERT_NE(rounded, recording);
    EXPECT_NE(replay(rounded).dump(), seen.dump());

    // The executable, with the command line of the header (and a dump at the end).
    const std::string withDump = windowData.path() + "/record-dump.txt";
    std::ofstream(withDump) << recording << "dump\n";
    const std::string out = windowData.path() + "/out.json";
    const std::string command = std::string(CREASE_EXE) + " " + m[1].str() + " --script " +
                                withDump + " --data-dir " + exeData.path() + " >" + out +
                                " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> printed = lines(readFile(out));
    ASSERT_FALSE(printed.empty()) << command;
    EXPECT_EQ(nlohmann::json::parse(printed.back()).dump(), seen.dump());
}

TEST_F(RecordTest, AStalledWindowCatchesItsClockUpInOneRecordedJump) {
    TempDir data;
    double windowClock = 0;
    {
        desktop::SessionOptions o = options(data.path());
        o.headless = false;
        o.width = 568;
        o.height = 320;
        o.recordFile = data.path() + "/record.txt";
        o.clockCatchUpSeconds = 0.1;
        desktop::Session s(o);
        ASSERT_TRUE(s.ok()) << s.error();
        step(s, 3);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the process stood still
        const double before = engine::Clock::now();
        step(s, 1);
        EXPECT_GE(engine::Clock::now() - before, 0.3);
        step(s, 2);
        windowClock = engine::Clock::now();
    }
    const std::string recording = readFile(data.path() + "/record.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(recording, m, std::regex("\nframes 3\nclock set (\\S+)\n")))
        << recording;
    EXPECT_GT(std::stod(m[1]), kEpoch + 0.3);

    desktop::Session replay(options(data.path()));
    ASSERT_TRUE(replay.ok()) << replay.error();
    std::vector<nlohmann::json> dumps;
    std::string error;
    ASSERT_TRUE(replay.runScript(recording, dumps, error)) << error;
    EXPECT_EQ(engine::Clock::now(), windowClock);
}

TEST_F(RecordTest, NumbersAndSettingsEntriesReadBackExactly) {
    for (float v : {0.0f, 200.0f, -3.5f, 0.1f, 1.0f / 3.0f, 586.66669f, 1136.0f / 777.0f * 301,
                    1e-7f, 3.4e38f}) {
        const std::string text = desktop::Recorder::number(v);
        EXPECT_EQ(float(std::strtod(text.c_str(), nullptr)), v) << text;
        EXPECT_EQ(text.find(' '), std::string::npos);
    }
    for (double v : {1699999980.0, 1699999980.0 + 1.0 / 60.0, 1.0 / 3.0, -0.0}) {
        const std::string text = desktop::Recorder::number(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    EXPECT_EQ(desktop::Recorder::number(540.0f), "540");

    using Type = engine::SettingsStore::Type;
    const struct {
        const char* key;
        Type type;
        const char* text;
        const char* line;  // "" when no script line can hold the entry
    } cases[] = {
        {"hs", Type::INT, "-57", "store int hs -57"},
        {"big", Type::INT, "4294967296", ""},
        {"odd", Type::INT, "12abc", ""},
        {"bSoundOn", Type::BOOL, "false", "store bool bSoundOn false"},
        {"fuel", Type::DOUBLE, "0.1", "store double fuel 0.1"},
        {"fuelNan", Type::DOUBLE, "nan", "store double fuelNan nan"},
        {"fuelOdd", Type::DOUBLE, "1.5x", ""},
        {"NAME0", Type::STRING, "Ann  Lee", "store string NAME0 Ann  Lee"},
        {"IMAGE0", Type::STRING, "", "store string IMAGE0"},
        {"s", Type::STRING, " padded", ""},
        {"s", Type::STRING, "two\nlines", ""},
        {"s", Type::STRING, "number #1", ""},
        {"a key", Type::INT, "1", ""},
        {"key#", Type::INT, "1", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desktop::Recorder::storeLine(c.key, {c.type, c.text}), c.line)
            << c.key << " = '" << c.text << "'";
    }

    // What the lines say, a session's store holds again, after `store clear`.
    TempDir data;
    desktop::Session s(options(data.path()));
    ASSERT_TRUE(s.ok()) << s.error();
    run(s, "store int stale 3");
    run(s, "store clear");
    EXPECT_TRUE(store().values().empty());
    for (const auto& c : cases) {
        if (*c.line) run(s, c.line);
    }
    for (const auto& c : cases) {
        if (!*c.line) continue;
        EXPECT_EQ(desktop::Recorder::storeLine(c.key, store().values().at(c.key)), c.line);
    }
    std::string error;
    EXPECT_FALSE(s.runLine("hostmode phone", error));
    EXPECT_FALSE(s.runLine("key tab", error));
    EXPECT_TRUE(s.runLine("key enter", error)) << error;
}

}  // namespace

// A touch screen plays the game as the mouse does: the first finger presses PLAY, starts the
// deliveries and swings the bat, at the same design points. Other fingers on the glass at the
// same time change nothing at all: the game with them ends where the game without them ends.
TEST_F(RecordTest, FingersPlayTheGameAndOnlyTheFirstOneCounts) {
    auto play = [&](bool otherFingers) {
        TempDir data;
        primeStore(data.path(), support::returningPlayer());
        auto s = window(data.path(), 1000, 600, 23);
        EXPECT_TRUE(s);
        if (!s) return nlohmann::json();
        step(*s, kFramesToGame);
        step(*s, 160);  // the menu has slid in
        // In a 1000 x 600 window, PLAY (568, 220 in design points) is at 0.5, 0.656.
        auto tap = [&](float x, float y) {
            finger(SDL_FINGERDOWN, 1, x, y);
            if (otherFingers) finger(SDL_FINGERDOWN, 2, 0.9f, 0.1f);
            step(*s, 1);
            if (otherFingers) finger(SDL_FINGERMOTION, 2, 0.1f, 0.9f);
            finger(SDL_FINGERUP, 1, x, y);
            if (otherFingers) finger(SDL_FINGERUP, 2, 0.1f, 0.9f);
            step(*s, 40);
        };
        tap(0.5f, 0.656f);
        tap(0.5f, 0.5f);
        for (int shot = 0; shot < 6; ++shot) {
            finger(SDL_FINGERDOWN, 1, 0.35f, 0.7f);
            for (int i = 1; i <= 8; ++i) {
                step(*s, 1);
                if (otherFingers && i == 3) finger(SDL_FINGERDOWN, 3, 0.6f, 0.6f);
                finger(SDL_FINGERMOTION, 1, 0.35f, 0.7f - 0.06f * float(i));
                if (otherFingers && i == 5) finger(SDL_FINGERUP, 3, 0.6f, 0.6f);
            }
            finger(SDL_FINGERUP, 1, 0.35f, 0.22f);
            step(*s, 50);
        }
        return s->dump();
    };
    const nlohmann::json alone = play(false);
    EXPECT_TRUE(alone["playStarted"]) << "the fingers pressed PLAY and started the play";
    EXPECT_GT(alone["innings"]["balls"], 0) << "the deliveries came";
    nlohmann::json withOthers = play(true);
    EXPECT_EQ(withOthers.dump(), alone.dump());
}

// A 16:10 window shows the whole 16:9 picture between bars: the pointer at the picture's
// corners is at the design's corners, as the recording writes it down.
TEST_F(RecordTest, A16By10WindowMapsThePointerThroughThePicturesPlace) {
    TempDir data;
    {
        auto s = window(data.path(), 1280, 800);
        ASSERT_TRUE(s);
        step(*s, 3);
        // The picture is 1280 x 721.1 pixels, 39.4 pixels from the top.
        for (const auto& [x, y] : {std::pair{0, 40}, std::pair{1279, 760}, std::pair{640, 400}}) {
            mouse(SDL_MOUSEBUTTONDOWN, x, y);
            mouse(SDL_MOUSEBUTTONUP, x, y);
            step(*s, 1);
        }
    }
    std::vector<std::pair<double, double>> downs;
    for (const std::string& line : lines(readFile(data.path() + "/record.txt"))) {
        double x, y;
        if (std::sscanf(line.c_str(), "down %lf %lf", &x, &y) == 2) downs.emplace_back(x, y);
    }
    const double scale = 1280.0 / 1136;
    const std::pair<double, double> want[] = {
        {0, (760.56 - 40) / scale}, {1279 / scale, (760.56 - 760) / scale}, {568, 320}};
    ASSERT_EQ(downs.size(), std::size(want));
    for (size_t i = 0; i < downs.size(); ++i) {
        EXPECT_NEAR(downs[i].first, want[i].first, 0.01) << i;
        EXPECT_NEAR(downs[i].second, want[i].second, 0.01) << i;
    }
}
