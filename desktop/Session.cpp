// A desktop session: start-up in a fixed order (seed, clock, settings store, resources,
// platform, delegate, launch), frames of exactly 1/60 s, script lines (read by Script.cpp)
// run in order, the recording, and a tear-down that leaves the engine clean for the next
// session in the same process.
// In the window the real clock only paces the frames; game time and the device clock move by
// whole frames, so what the window shows is what a headless replay of its recording computes.
#include "desktop/Session.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

#include "AppDelegate.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "HostMethods.h"
#include "desktop/Career.h"
#include "desktop/Challenge.h"
#include "desktop/ClipSaver.h"
#include "desktop/Coach.h"
#include "desktop/DataFolder.h"
#include "desktop/Dump.h"
#include "desktop/EnergyReadout.h"
#include "desktop/HostServices.h"
#include "desktop/Recorder.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/DurableFile.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/View.h"
#include "platform/sdl/SdlPlatform.h"

namespace desktop {

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The real time, for the window's pacing of the device clock only.
double realSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

double wholeSecondsNow() {
    return std::floor(realSeconds());
}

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
    start();
    // A session that did not start leaves the recording's file as it found it.
    if (!ok_ && recorder_) {
        recorder_->abandon();
        recorder_.reset();
    }
}

void Session::start() {
    // The recording's file is opened first: a path that cannot be written stops the session
    // before its data folder, settings or lock are made.
    if (!options_.recordFile.empty()) {
        recorder_ = std::make_unique<Recorder>();
        if (!recorder_->open(options_.recordFile, error_)) {
            recorder_.reset();
            return;
        }
    }
    // The run is always recorded in memory too: a daily challenge's proof is the session from
    // its start.
    if (!recorder_) recorder_ = std::make_unique<Recorder>();
    recorder_->keepInMemory();
    challenge::reset();
    // The game manager loads on first use, from this session's store and clock; one left over
    // from code run outside a session would carry another start.
    GameManager::destroyInstance();
    engine::Random::seed(options_.seed);
    // The device clock moves with the frames, in the window too; it starts at whole seconds so
    // that a recording's header can name the start exactly.
    clockStart_ = options_.clockEpoch ? *options_.clockEpoch : wholeSecondsNow();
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
    // Only the run that holds the folder's lock writes there: settings, career, analytics.
    engine::resetSaveFailures();
    career::open(store.holdsLock());
    if (!store.problem().empty()) warning_ = "progress will not be saved: " + store.problem();
    if (!store.holdsLock())
        warning_ +=
            "; without the folder's lock this run writes nothing there (no settings, "
            "career or analytics)";
    for (const std::string& notice : {store.notice(), career::notice()})
        if (!notice.empty()) warning_ += (warning_.empty() ? "" : "\n") + notice;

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
    if (!options_.headless) {
        // A desktop window or screen of any shape shows the whole picture at its own shape,
        // between bars of the sky's and the grass's colours (the field's grass starts 193
        // points up); a phone, and a headless run, stretch it to fit exactly.
        engine::View* view = engine::Director::getInstance()->getView();
        view->setKeepsAspect(true);
        engine::View::Margins margins;
        margins.above = engine::Color4B(61, 143, 232, 255);
        margins.below = engine::Color4B(60, 130, 41, 255);
        margins.horizon = 193;
        view->setMargins(margins);
    }
    if (!warning_.empty() && !options_.headless) platform_->sdl.showNotice("Crease", warning_);
    hostMode_ = options_.headless ? "headless" : "desktop";
    if (options_.headless)
        host::installHeadlessHost();
    else
        host::installDesktopHost();
    if (options_.interstitials) host::setAnswer(hostmethod::isInterstitialAdAvailable.name, "true");
    // The game's events: the career counts a wicket's innings before the daily challenge does.
    for (game::Observer* o : observers()) game::subscribe(o);
    if (!app_->applicationDidFinishLaunching()) {
        error_ = "the application did not launch";
        return;
    }
    // The session's own log, in memory (and in the --record file when asked): a daily
    // challenge's proof and the window's clips replay it.
    if (recorder_) startRecording();
    coach::start();
    if (!options_.headless) clips::start(*this);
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
    recorder_->begin();
    recorder_->comment(std::string("Crease session recorded ") +
                       (options_.headless ? "headless" : "from the window") + ": seed " + seed +
                       ", device clock from " + clock + " (" + when + ").");
    recorder_->comment(std::string("Replay: crease --headless --seed ") + seed + " --clock " +
                       clock + " --script " +
                       (recorder_->path().empty() ? "RECORDING" : recorder_->path()));
    recorder_->comment(
        "(add --data-dir DIR to leave your own settings alone; add dump lines to see the state)");
    recorder_->comment(
        "Up to the first frames: the settings store as it was at the start, "
        "and the host.");
    recorder_->storeSnapshot(engine::SettingsStore::getInstance());
    recorder_->command("hostmode " + hostMode_);
    if (options_.interstitials)
        recorder_->command(std::string("hostset ") + hostmethod::isInterstitialAdAvailable.name +
                           " true");
    // Input that a script line makes is recorded as the line.
    platform_->sdl.setInputObserver([this](const platform::InputRecord& r) {
        if (recorder_ && recordFrames_) recorder_->input(r);
    });
}

bool Session::finishRecording(std::string& error) {
    if (!recorder_) return true;
    recorder_->command("# the end, after frame " + std::to_string(frames_));
    const bool whole = recorder_->close();
    if (!whole) error = recorder_->error();
    recorder_.reset();
    return whole;
}

void Session::reportRecordingFailure() {
    if (recordingFailureReported_ || !recorder_ || recorder_->error().empty()) return;
    recordingFailureReported_ = true;
    engine::log("crease : %s; the session goes on unrecorded", recorder_->error().c_str());
    if (!options_.headless)
        platform_->sdl.showNotice("Crease", recorder_->error() + "\nThe game goes on unrecorded.");
}

std::array<game::Observer*, 4> Session::observers() {
    return {&career::observer(), &challenge::observer(), &coach::observer(), &ballLog_};
}

Session::~Session() {
    std::string ignored;
    finishRecording(ignored);
    for (game::Observer* o : observers()) game::unsubscribe(o);
    // The engine ends first, while the platform's backend can still take back its textures
    // and sounds; then the platform, then the application.
    coach::reset();
    challenge::reset();
    energyreadout::reset();
    // The career's last save is on disk before the run ends, as the settings' is.
    career::close();
    clips::reset();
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
        GameLayer* layer = gameLayer();
        coach::observeFrame(layer, frames_);
        challenge::observeFrame(layer, hostMode_ == "desktop");
        noticeFailedSave();
        ballLog_.observe(layer, frames_);
        if (!options_.headless) clips::observeFrame();
        if (frameObserver_) frameObserver_(frames_);
    }
    if (engine::Clock::isManual()) engine::Clock::advance(double(FRAME_SECONDS));
    if (recorder_ && recordFrames_) recorder_->frame();
    // Within a script line, the proof waits for the line to be recorded.
    if (recordFrames_) writeDueProof();
    if (recorder_ && !recordingFailureReported_) reportRecordingFailure();
}

void Session::noticeFailedSave() {
    // The writers report from their threads; the player hears of the first failure once, on
    // the terminal and in the window, and the log has every one.
    const std::string failed = engine::takeSaveFailureNotice();
    if (failed.empty()) return;
    saveNotice_ = failed;
    std::fprintf(stderr, "crease: %s\n", failed.c_str());
    if (!options_.headless) platform_->sdl.showNotice("Crease", failed);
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
    return GameLayer::inScene(engine::Director::getInstance()->getRunningScene());
}

std::string Session::sceneName() const {
    return gameLayer() ? "game" : "splash";
}

void Session::touch(TouchPhase phase, float x, float y) {
    // A script's finger takes the platform's touch path, the one the window's pointer takes.
    using Kind = platform::InputRecord::Kind;
    fingerDown_ = phase != UP;
    platform_->sdl.scriptTouch(phase == DOWN   ? Kind::TOUCH_BEGAN
                               : phase == MOVE ? Kind::TOUCH_MOVED
                                               : Kind::TOUCH_ENDED,
                               engine::Vec2(x, y));
}

ScriptState Session::scriptState() const {
    ScriptState state;
    state.fingerDown = fingerDown_;
    state.clock = engine::Clock::now();
    return state;
}

bool Session::runLine(const std::string& line, std::string& error) {
    ScriptState state = scriptState();
    ScriptLine parsed;
    if (!parseScriptLine(line, state, parsed, error)) return false;
    runParsed(parsed);
    return true;
}

void Session::runParsed(const ScriptLine& line) {
    if (!line.command) return;
    if (!recorder_) {
        runScriptLine(*this, line);
        return;
    }
    // A script line is recorded as it is, in place of the frames and input it makes.
    recordFrames_ = false;
    runScriptLine(*this, line);
    recordFrames_ = true;
    if (recorder_) recorder_->command(line.text);
    writeDueProof();
}

void Session::writeDueProof() {
    // A counted challenge is proven by the session so far, its wicket's frame included.
    if (auto due = challenge::takeProofDue(); due && recorder_)
        challenge::writeProof(
            *due, challenge::proofText(*due, options_.seed, clockStart_, recorder_->text()));
}

bool Session::runScript(const std::string& text, std::vector<nlohmann::json>& dumps,
                        std::string& error) {
    std::vector<ScriptLine> lines;
    if (!parseScript(text, scriptState(), lines, error)) return false;
    runScript(lines, dumps);
    return true;
}

void Session::runScript(const std::vector<ScriptLine>& lines, std::vector<nlohmann::json>& dumps) {
    auto previous = dumpSink_;
    dumpSink_ = [&](const nlohmann::json& d) {
        dumps.push_back(d);
        if (previous) previous(d);
    };
    for (const ScriptLine& line : lines) runParsed(line);
    dumpSink_ = previous;
}

nlohmann::json Session::dump() {
    return buildDump(*this, gameLayer());
}

std::string Session::recordingText() const {
    return recorder_ ? recorder_->text() : "";
}

nlohmann::json Session::takeHostCalls() {
    return host::takeCalls();
}

bool Session::saveScreenshot(const std::string& file, std::string& error) {
    std::string why = "the picture could not be made";
    bool written = false;
    if (options_.headless) {
        engine::Director::getInstance()->drawScene();
        written = platform_->sdl.saveScreenshot(file, &why);
    } else if (platform_->sdl.saveScreenshot(file, &why)) {
        // A window captures the frame as it presents it: ask first, then draw.
        engine::Director::getInstance()->drawScene();
        written = platform_->sdl.screenshotWritten(&why);
    }
    if (!written) error = "cannot write the screenshot " + file + ": " + why;
    return written;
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
    energyreadout::update(gameLayer(), platform_->sdl.pointer());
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
