// A desktop session: start-up in a fixed order (seed, clock, settings store, resources,
// platform, delegate, launch), frames of exactly 1/60 s, the script commands, the recording,
// and a tear-down that leaves the engine clean for the next session in the same process.
// In the window the real clock only paces the frames; game time and the device clock move by
// whole frames, so what the window shows is what a headless replay of its recording computes.
#include "desktop/Session.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "AppDelegate.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "desktop/Coach.h"
#include "desktop/DataFolder.h"
#include "desktop/Dump.h"
#include "desktop/HostServices.h"
#include "desktop/Recorder.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "platform/sdl/SdlPlatform.h"

namespace desktop {

namespace {

enum TouchPhase { DOWN, MOVE, UP };

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

bool parseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

bool parseFiniteDouble(const std::string& text, double& out) {
    return parseDouble(text, out) && std::isfinite(out);
}

// The real time, for the window's pacing of the device clock only.
double realSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The script line without its comment and outer blanks.
std::string trimmed(const std::string& line) {
    std::string t = line.substr(0, line.find('#'));
    const size_t first = t.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return t.substr(first, t.find_last_not_of(" \t\r") - first + 1);
}

bool parseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && errno == 0;
}

}  // namespace

struct Session::Platform {
    platform::SdlPlatform sdl;
};

std::string findResourceDir(const std::string& executablePath) {
    std::string exe = executablePath;
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        buffer[n] = '\0';
        exe = buffer;
    }
    const size_t slash = exe.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    for (const std::string& candidate : {dir + "/Resources", dir + "/../share/crease/Resources"}) {
        if (isDirectory(candidate)) return candidate;
    }
    return "";
}

Session::Session(const SessionOptions& options) : options_(options) {
    // The game manager loads on first use, from this session's store and clock; one left over
    // from code run outside a session would carry another start.
    GameManager::destroyInstance();
    engine::Random::seed(options_.seed);
    // The device clock moves with the frames, in the window too; it starts at whole seconds so
    // that a recording's header can name the start exactly.
    clockStart_ = options_.clockEpoch ? *options_.clockEpoch : std::floor(realSeconds());
    engine::Clock::setManual(clockStart_);

    auto& files = engine::FileUtils::getInstance();
    std::string dataDir = options_.dataDir.empty() ? userDataFolder() : options_.dataDir;
    files.setWritablePath(dataDir);
    // A folder that cannot be made does not stop the game: the store then says it cannot save,
    // the player hears it once, and the game plays with its settings in memory.
    if (!files.getWritablePath().empty()) dataDir = files.getWritablePath();
    auto& store = engine::SettingsStore::getInstance();
    store.open(dataDir + "/settings");
    // Two games on one folder would overwrite each other's progress: the second one stops.
    if (store.lockedByOther()) {
        error_ = "another crease is running with the data folder " + dataDir +
                 "; close it first, or give this one its own --data-dir";
        return;
    }
    if (!store.problem().empty()) warning_ = "progress will not be saved: " + store.problem();
    if (!store.notice().empty()) warning_ += (warning_.empty() ? "" : "\n") + store.notice();

    std::string resources = options_.resourceDir;
    if (resources.empty()) resources = findResourceDir("");
    if (resources.empty()) engine::log("crease : no resource folder found beside the executable");
    files.setResourceRoots({resources});

    app_ = std::make_unique<AppDelegate>();
    app_->initGLContextAttrs();

    platform_ = std::make_unique<Platform>();
    platform::PlatformOptions po;
    po.headless = options_.headless;
    po.width = options_.width;
    po.height = options_.height;
    po.fullscreen = options_.fullscreen;
    po.audio = options_.audio ? platform::PlatformOptions::Audio::Device
                              : platform::PlatformOptions::Audio::Off;
    if (!platform_->sdl.init(po)) {
        error_ = "the platform could not start";
        return;
    }
    if (!warning_.empty() && !options_.headless) platform_->sdl.showNotice("Crease", warning_);
    hostMode_ = options_.headless ? "headless" : "desktop";
    if (options_.headless)
        host::installHeadlessHost();
    else
        host::installDesktopHost();
    if (options_.interstitials) host::setAnswer("isInterstitialAdAvailable", "true");
    if (!app_->applicationDidFinishLaunching()) {
        error_ = "the application did not launch";
        return;
    }
    if (!options_.recordFile.empty()) {
        recorder_ = std::make_unique<Recorder>();
        if (!recorder_->open(options_.recordFile, error_)) {
            recorder_.reset();
            return;
        }
        startRecording();
    }
    coach::start();
    ok_ = true;
}

void Session::startRecording() {
    char when[64] = "";
    const time_t start = time_t(clockStart_);
    if (const std::tm* utc = std::gmtime(&start))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", utc);
    char seed[32], clock[32];
    std::snprintf(seed, sizeof seed, "%llu", static_cast<unsigned long long>(options_.seed));
    std::snprintf(clock, sizeof clock, "%.0f", clockStart_);
    recorder_->comment(std::string("Crease session recorded ") +
                       (options_.headless ? "headless" : "from the window") + ": seed " + seed +
                       ", device clock from " + clock + " (" + when + ").");
    recorder_->comment(std::string("Replay: crease --headless --seed ") + seed + " --clock " +
                       clock + " --script " + recorder_->path());
    recorder_->comment(
        "(add --data-dir DIR to leave your own settings alone; add dump lines to see the state)");
    recorder_->comment(
        "Up to the first frames: the settings store as it was at the start, "
        "and the host.");
    recorder_->storeSnapshot(engine::SettingsStore::getInstance());
    recorder_->command("hostmode " + hostMode_);
    if (options_.interstitials) recorder_->command("hostset isInterstitialAdAvailable true");
    // Input that a script line makes is recorded as the line.
    platform_->sdl.setInputObserver([this](const platform::InputRecord& r) {
        if (recorder_ && recordFrames_) recorder_->input(r);
    });
}

Session::~Session() {
    if (recorder_) {
        recorder_->command("# the end, after frame " + std::to_string(frames_));
        recorder_->close();
    }
    // The engine ends first, while the platform's backend can still take back its textures
    // and sounds; then the platform, then the application.
    coach::reset();
    engine::shutdown();
    if (platform_) platform_->sdl.shutdown();
    platform_.reset();
    app_.reset();
}

void Session::frame() {
    // In the background the game stands still, as on a phone: no schedule, action or drawing
    // runs and the frame count holds; only the device clock goes on, as time passes while the
    // player is away. (The window runs no frames at all in the background.)
    if (!platform_->sdl.isInBackground()) {
        // A hidden window skips the drawing (drawing changes nothing in the game).
        const bool draw = options_.headless ? options_.drawEveryFrame : platform_->sdl.isShowing();
        engine::Director::getInstance()->frame(FRAME_SECONDS, draw);
        ++frames_;
        coach::observeFrame(gameLayer(), frames_);
    }
    if (engine::Clock::isManual()) engine::Clock::advance(double(FRAME_SECONDS));
    if (recorder_ && recordFrames_) recorder_->frame();
}

void Session::setBackground(bool background) {
    if (platform_->sdl.isInBackground() != background) {
        platform_->sdl.setBackground(background);
        return;
    }
    // Already there: the delegate hears it all the same, as it would from a phone that went
    // away and came back without the game hearing (the foreground event of a screen lock).
    if (background)
        engine::Application::enterBackground();
    else
        engine::Application::enterForeground();
}

void Session::runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

platform::SdlPlatform& Session::platform() {
    return platform_->sdl;
}

GameLayer* Session::gameLayer() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayer*>(child)) return layer;
    }
    return nullptr;
}

std::string Session::sceneName() const {
    return gameLayer() ? "game" : "splash";
}

void Session::touch(int phase, float x, float y) {
    engine::Touch t;
    t.id = 0;
    t.location = engine::Vec2(x, y);
    t.previousLocation = phase == DOWN ? t.location : lastTouch_;
    t.startLocation = phase == DOWN ? t.location : touchStart_;
    if (phase == DOWN) touchStart_ = t.location;
    lastTouch_ = t.location;
    fingerDown_ = phase != UP;
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    const std::vector<engine::Touch> touches{t};
    if (phase == DOWN)
        events->dispatchTouchesBegan(touches);
    else if (phase == MOVE)
        events->dispatchTouchesMoved(touches);
    else
        events->dispatchTouchesEnded(touches);
}

bool Session::runLine(const std::string& line, std::string& error) {
    if (!recorder_) return runCommand(line, error);
    // A script line is recorded as it is, in place of the frames and input it makes.
    const std::string command = trimmed(line);
    if (command.empty()) return true;
    recordFrames_ = false;
    const bool ok = runCommand(command, error);
    recordFrames_ = true;
    if (ok && recorder_) recorder_->command(command);
    return ok;
}

bool Session::runCommand(const std::string& rawLine, std::string& error) {
    std::string line = rawLine.substr(0, rawLine.find('#'));
    const std::vector<std::string> w = split(line);
    if (w.empty()) return true;
    const std::string& cmd = w[0];
    auto args = [&](size_t n, const char* usage) {
        if (w.size() - 1 == n) return true;
        error = "'" + cmd + "' takes " + usage;
        return false;
    };
    auto number = [&](size_t i, double& out) {
        if (parseFiniteDouble(w[i], out)) return true;
        error = "'" + w[i] + "' is not a number";
        return false;
    };
    auto count = [&](size_t i, long long& out) {
        if (parseLong(w[i], out) && out >= 0) return true;
        error = "'" + w[i] + "' is not a frame count (a whole number, 0 or more)";
        return false;
    };

    if (cmd == "frames") {
        long long n = 0;
        if (!args(1, "N") || !count(1, n)) return false;
        runFrames(int(n));
    } else if (cmd == "wait") {
        double s = 0;
        if (!args(1, "SECONDS") || !number(1, s)) return false;
        if (s < 0) {
            error = "'wait' needs a time of 0 or more";
            return false;
        }
        runFrames(int(std::lround(s * 60)));
    } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
        double x = 0, y = 0;
        if (!args(2, "X Y") || !number(1, x) || !number(2, y)) return false;
        const bool wantDown = cmd == "move" || cmd == "up";
        if (fingerDown_ != wantDown) {
            error = fingerDown_ ? "the finger is already down" : "the finger is not down";
            return false;
        }
        if (cmd == "down") {
            touch(DOWN, float(x), float(y));
        } else if (cmd == "move") {
            touch(MOVE, float(x), float(y));
        } else if (cmd == "up") {
            touch(UP, float(x), float(y));
        } else {
            touch(DOWN, float(x), float(y));
            frame();
            touch(UP, float(x), float(y));
        }
    } else if (cmd == "drag") {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        long long n = 0;
        if (!args(5, "X1 Y1 X2 Y2 N") || !number(1, x1) || !number(2, y1) || !number(3, x2) ||
            !number(4, y2) || !count(5, n))
            return false;
        if (fingerDown_) {
            error = "the finger is already down";
            return false;
        }
        // Down at the start; then N times one frame and a move a step further; up at the end.
        touch(DOWN, float(x1), float(y1));
        for (long long i = 1; i <= n; ++i) {
            frame();
            const double t = double(i) / double(n);
            touch(MOVE, float(x1 + (x2 - x1) * t), float(y1 + (y2 - y1) * t));
        }
        touch(UP, float(x2), float(y2));
    } else if (cmd == "key") {
        if (!args(1, "a key name (back, space, enter)")) return false;
        engine::KeyCode key = engine::KeyCode::NONE;
        if (w[1] == "back") key = engine::KeyCode::BACK;
        if (w[1] == "space") key = engine::KeyCode::SPACE;
        if (w[1] == "enter") key = engine::KeyCode::ENTER;
        if (w[1] == "c") key = engine::KeyCode::C;
        if (key == engine::KeyCode::NONE) {
            error = "unknown key '" + w[1] + "' (known: back, space, enter, c)";
            return false;
        }
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchKeyPressed(key);
        events->dispatchKeyReleased(key);
    } else if (cmd == "background" || cmd == "foreground") {
        if (!args(0, "no arguments")) return false;
        setBackground(cmd == "background");
    } else if (cmd == "clock") {
        clockAhead_.reset();  // the window measures its stalls from here
        if (w.size() == 3 && w[1] == "set") {
            double epoch = 0;
            if (!number(2, epoch)) return false;
            engine::Clock::setManual(epoch);
        } else if (w.size() == 2 && (w[1][0] == '+' || w[1][0] == '-')) {
            double minutes = 0;
            if (!parseFiniteDouble(w[1].substr(1), minutes) || w[1].size() < 2 ||
                !std::isdigit(static_cast<unsigned char>(w[1][1]))) {
                error = "'" + w[1] + "' is not a number of minutes";
                return false;
            }
            if (!engine::Clock::isManual()) engine::Clock::setManual(engine::Clock::now());
            engine::Clock::advance((w[1][0] == '-' ? -60.0 : 60.0) * minutes);
        } else {
            error = "'clock' takes +M, -M or set EPOCH";
            return false;
        }
    } else if (cmd == "host") {
        if (!args(1, "a call-back name")) return false;
        if (!host::invokeCallback(w[1])) {
            error = "unknown host call-back '" + w[1] + "'";
            return false;
        }
    } else if (cmd == "hostmode") {
        if (!args(1, "desktop or headless")) return false;
        if (w[1] == "desktop") {
            host::installDesktopHost();
        } else if (w[1] == "headless") {
            host::installHeadlessHost();
        } else {
            error = "unknown host '" + w[1] + "' (desktop, headless)";
            return false;
        }
        hostMode_ = w[1];
    } else if (cmd == "hostset") {
        if (!args(2, "NAME VALUE")) return false;
        if (!host::setAnswer(w[1], w[2])) {
            error = "the host has no answer '" + w[1] + "' of value '" + w[2] + "'";
            return false;
        }
    } else if (cmd == "store" && w.size() == 2 && w[1] == "clear") {
        auto& store = engine::SettingsStore::getInstance();
        std::vector<std::string> keys;
        for (const auto& entry : store.values()) keys.push_back(entry.first);
        store.beginBatch();
        for (const std::string& key : keys) store.deleteValueForKey(key);
        store.endBatch();
    } else if (cmd == "store") {
        if (w.size() < 4 && !(w.size() == 3 && w[1] == "string")) {
            error = "'store' takes TYPE KEY VALUE";
            return false;
        }
        const std::string& type = w[1];
        const std::string& key = w[2];
        auto& store = engine::SettingsStore::getInstance();
        if (type == "string") {
            // The value is the rest of the line, spaces included.
            const size_t keyAt = line.find(key, line.find(type) + type.size());
            std::string value = line.substr(keyAt + key.size());
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \t\r") + 1);
            store.setStringForKey(key, value);
        } else if (w.size() != 4) {
            error = "'store' takes TYPE KEY VALUE";
            return false;
        } else if (type == "int") {
            long long v = 0;
            if (!parseLong(w[3], v) || v < INT32_MIN || v > INT32_MAX) {
                error = "'" + w[3] + "' is not an int";
                return false;
            }
            store.setIntegerForKey(key, int(v));
        } else if (type == "bool") {
            if (w[3] != "true" && w[3] != "false") {
                error = "'" + w[3] + "' is not a bool (true or false)";
                return false;
            }
            store.setBoolForKey(key, w[3] == "true");
        } else if (type == "double") {
            // Not-a-number and infinities are allowed: the game must cope with them.
            double v = 0;
            if (!parseDouble(w[3], v)) {
                error = "'" + w[3] + "' is not a double";
                return false;
            }
            store.setDoubleForKey(key, v);
        } else {
            error = "unknown store type '" + type + "' (int, bool, double, string)";
            return false;
        }
    } else if (cmd == "dump") {
        if (!args(0, "no arguments")) return false;
        const nlohmann::json state = dump();
        if (dumpSink_) dumpSink_(state);
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

bool Session::runScript(const std::string& text, std::vector<nlohmann::json>& dumps,
                        std::string& error) {
    auto previous = dumpSink_;
    dumpSink_ = [&](const nlohmann::json& d) {
        dumps.push_back(d);
        if (previous) previous(d);
    };
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool ok = true;
    while (std::getline(in, line)) {
        ++number;
        std::string message;
        if (!runLine(line, message)) {
            error = "line " + std::to_string(number) + ": " + message;
            ok = false;
            break;
        }
    }
    dumpSink_ = previous;
    return ok;
}

nlohmann::json Session::dump() {
    return buildDump(*this, gameLayer());
}

nlohmann::json Session::takeHostCalls() {
    return host::takeCalls();
}

bool Session::saveScreenshot(const std::string& file, std::string& error) {
    error = "cannot write the screenshot " + file;
    if (options_.headless) {
        engine::Director::getInstance()->drawScene();
        return platform_->sdl.saveScreenshot(file);
    }
    // A window captures the frame as it presents it: ask first, then draw.
    std::remove(file.c_str());
    if (!platform_->sdl.saveScreenshot(file)) return false;
    engine::Director::getInstance()->drawScene();
    return std::ifstream(file).good();
}

void Session::catchUpClock() {
    const double real = realSeconds();
    if (!clockAhead_) clockAhead_ = engine::Clock::now() - real;
    const double behind = real + *clockAhead_ - engine::Clock::now();
    if (behind <= options_.clockCatchUpSeconds) return;
    const double now = engine::Clock::now() + behind;
    engine::Clock::setManual(now);
    if (recorder_) recorder_->command("clock set " + Recorder::number(now));
}

bool Session::stepWindow() {
    if (!platform_->sdl.pumpEvents()) return false;
    // In the background no frame runs; the device clock catches up on the return.
    if (platform_->sdl.isInBackground()) return true;
    catchUpClock();
    frame();
    return true;
}

int Session::runWindow() {
    const double interval = engine::Director::getInstance()->getAnimationInterval();
    do {
        // Away, the loop sleeps until the window hears something instead of pacing frames.
        if (platform_->sdl.isInBackground())
            platform_->sdl.waitForEvent(0.25);
        else
            platform_->sdl.waitForNextFrame(interval);
    } while (stepWindow());
    return 0;
}

}  // namespace desktop
