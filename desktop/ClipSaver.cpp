// The worker thread only runs the child and reads its lines ("progress P", "wrote FILE", and
// "crease: why" when it fails); everything of the engine (the bar, the line, the button) is
// touched on the frame thread, from what the worker left under the lock. The child gets the
// recording in a temporary file, which goes when it is done; its clip is written under a
// temporary name and renamed, so a clip cut short leaves nothing under a clip's name.
#include "desktop/ClipSaver.h"

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "GameLayer.h"
#include "PopupIds.h"
#include "desktop/DataFolder.h"
#include "desktop/Session.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

// Saves the session's last four or six as a video by running the game's own executable again with
// `--clip` on the recording made so far. A press of S or of the popup's button leads to
// saveLastBoundary(), which checks that a save is possible, marks the job running and starts the
// worker. The worker posts progress and one final line through setJob(), and observeFrame() picks
// these up on the next frame and rebuilds the bar, line and button to match. start() must come
// first, since without a session a save does nothing, and reset() joins the worker before anything
// is let go.
extern char** environ;

namespace clips {

namespace {

// After the host's dialogs (which take every key while they are up), before the game.
constexpr int KEY_PRIORITY = -500;
// Over the field and the game's panels, under the host's dialogs.
constexpr int OVERLAY_Z = 999998;
// How long the line naming the clip stays.
constexpr int MESSAGE_FRAMES = 300;
// The child yields to the window's frames.
constexpr int CHILD_NICENESS = 19;
// In screen units; showBar() stretches the fill over this width in proportion to the progress.
constexpr float BAR_WIDTH = 180, BAR_HEIGHT = 12;
const engine::Color4B INK(29, 42, 58, 255);

// What the worker and the frame thread share, all of it read and written under `lock`. `running`
// and `finished` are never both true: a save sets the first and clears the second, and its result
// swaps them in one step. `line` has a meaning only while `finished` is set.
struct Job {
    std::mutex lock;
    bool running = false;
    bool finished = false;  // a result waits to be shown
    double progress = 0;
    std::string line;
};

// Apart from `job`, everything here belongs to the frame thread. `worker` must be joined before
// the program ends, because destroying a std::thread that is still joinable terminates the
// process; reset() does that.
struct State {
    desktop::Session* session = nullptr;
    std::string executable;
    bool idleChild = true;
    engine::RefPtr<engine::EventListenerKeyboard> keys;
    std::thread worker;
    Job job;
    std::string message;
    int messageFrames = 0;
    engine::RefPtr<engine::SpriteFrame> white;
    engine::RefPtr<engine::Node> bar;
    // Valid only as long as `bar` is; showBar() sets it anew whenever it builds a bar, before
    // using it.
    engine::Sprite* fill = nullptr;  // owned by bar
    engine::RefPtr<engine::Label> line;
    engine::RefPtr<engine::Node> button;  // the out popup's: a menu and its caption
};

State& state() {
    static State s;
    return s;
}

// Makes each missing folder along `path`, then tells whether the last one can take files. For
// "/a/b" it makes "/a", then "/a/b"; starting at 1 keeps the leading slash from yielding an empty
// name.
bool makeFolders(const std::string& path) {
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST above is also what a plain file of that name gives, so the result has to be checked
    // as a folder that can be written and entered.
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

// An unset or relative HOME counts as none, so callers have to test for "".
std::string home() {
    const char* h = std::getenv("HOME");
    return h && h[0] == '/' ? h : "";
}

// XDG_VIDEOS_DIR as the variable gives it, else as the user's user-dirs.dirs does
// (XDG_VIDEOS_DIR="$HOME/Videos"); only absolute folders count.
std::string videosFolder() {
    if (const char* v = std::getenv("XDG_VIDEOS_DIR"); v && v[0] == '/') return v;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs =
        (config && config[0] == '/' ? std::string(config) : home() + "/.config") +
        "/user-dirs.dirs";
    std::ifstream in(dirs);
    for (std::string l; std::getline(in, l);) {
        const std::string key = "XDG_VIDEOS_DIR=\"";
        // The length test rejects a line that ends at the opening quote, where the same character
        // would pass for the closing one and the length computed below would wrap around.
        if (l.rfind(key, 0) != 0 || l.size() < key.size() + 1 || l.back() != '"') continue;
        std::string value = l.substr(key.size(), l.size() - key.size() - 1);
        // "$HOME" is five characters, so "$HOME/Videos" leaves "/Videos" to put after the home
        // folder. Without a home the value becomes empty and the search goes on with the next
        // line.
        if (value.rfind("$HOME", 0) == 0) value = home().empty() ? "" : home() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return "";
}

// "crease-2027-01-02-181530-6-runs.mp4" in `folder`, with "-2", "-3"... when taken.
std::string clipName(const std::string& folder, int runs) {
    const std::time_t now = std::time(nullptr);
    char when[32] = "clip";
    // If the local time cannot be had, `when` keeps "clip" and the name is still usable.
    if (const std::tm* local = std::localtime(&now))
        std::strftime(when, sizeof when, "%Y-%m-%d-%H%M%S", local);
    const std::string stem = folder + "/crease-" + when + "-" + std::to_string(runs) + "-runs";
    std::string path = stem + ".mp4";
    for (int n = 2; ::access(path.c_str(), F_OK) == 0; ++n)
        path = stem + "-" + std::to_string(n) + ".mp4";
    return path;
}

// For the message only: with the home "/home/a", "/home/a/Videos/x.mp4" becomes "~/Videos/x.mp4".
// The slash in the test keeps "/home/ab/x.mp4" as it is.
std::string shortPath(const std::string& path) {
    const std::string h = home();
    if (!h.empty() && path.rfind(h + "/", 0) == 0) return "~" + path.substr(h.size());
    return path;
}

// Called by the worker. An unfinished report changes only the progress, and its `line` is ignored;
// a finished one stores the line and flips both flags under the same lock, so a frame never sees
// the job neither running nor finished before its result is taken.
void setJob(double progress, const std::string& line, bool finished) {
    Job& job = state().job;
    std::lock_guard<std::mutex> guard(job.lock);
    job.progress = progress;
    if (finished) {
        job.line = line;
        job.finished = true;
        job.running = false;
    }
}

// The worker: runs the child on the recording and follows its lines.
void makeClip(std::string executable, std::string recordingText, int ball, std::string out,
              bool idleChild) {
    // The arguments come by value, so the worker has its own copies and does not depend on the
    // session or the ball log while the game plays on.
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/crease-clip-XXXXXX";
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
        setJob(0, "Cannot save the clip: no temporary file for the recording", true);
        return;
    }
    const std::string recording = path.data();
    bool wrote = true;
    // write() may take only part of the text, so the loop goes on from `done` until all of it is
    // in the file.
    for (size_t done = 0; done < recordingText.size();) {
        const ssize_t n = ::write(fd, recordingText.data() + done, recordingText.size() - done);
        if (n <= 0 && errno != EINTR) {
            wrote = false;
            break;
        }
        if (n > 0) done += size_t(n);
    }
    ::close(fd);
    // Every failure after the temporary file exists, up to the start of the child, goes through
    // here, so that the file is removed and the job is marked finished; otherwise busy() would
    // stay true and refuse later saves.
    auto fail = [&](const std::string& why) {
        ::unlink(recording.c_str());
        setJob(0, "Cannot save the clip: " + why, true);
    };
    if (!wrote) return fail("cannot write the recording to " + recording);

    int pipeFds[2];
    // Close-on-exec, so that no other child of the game inherits it; the child's own copies
    // (its output) are made by dup2, which clears the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return fail(std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Both stdout, which has the progress, and stderr, which has the reason of a failure, go into
    // the one pipe, so a single loop can read them.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<std::string> args = {executable,           "--clip", recording, "--ball",
                                     std::to_string(ball), "--out",  out,       "--progress-lines"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must therefore be complete before this
    // loop and stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        ::posix_spawn(&child, executable.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed as well: read() reports the end only when no copy of that
    // end is open, so with this one left open the loop below would never finish.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return fail("cannot run " + executable + ": " + std::strerror(spawned));
    }
    // The child runs only on time no one else wants (its encoder's threads, made later, inherit
    // this), so the window keeps its pace even on a busy machine; failing that, it is niced.
    sched_param idle{};
    // The zeroed parameter gives priority 0, the one SCHED_IDLE takes. With `idleChild` false
    // neither call is made and the child runs at the priority it inherited.
    if (idleChild && ::sched_setscheduler(child, SCHED_IDLE, &idle) != 0)
        ::setpriority(PRIO_PROCESS, id_t(child), CHILD_NICENESS);

    // `pending` holds what has arrived of a line not yet ended. A read may stop anywhere:
    // "progress 0.4" followed by "2\n" is handled once, as 0.42.
    std::string why, pending;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string l = pending.substr(0, end);
            pending.erase(0, end + 1);
            // The offsets 9 and 8 are the lengths of the two prefixes. Other lines, such as "wrote
            // FILE", are dropped, since the clip's path is already known from `out`.
            if (l.rfind("progress ", 0) == 0)
                setJob(std::strtod(l.c_str() + 9, nullptr), "", false);
            else if (l.rfind("crease: ", 0) == 0)
                why = l.substr(8);
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Waiting also reaps the child, which would otherwise stay behind as a zombie; a signal only
    // restarts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::unlink(recording.c_str());
    // A child killed by a signal has not exited in this sense and counts as a failure, usually
    // with no reason given, hence the stock text.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        setJob(1, "Clip saved: " + shortPath(out), true);
    else
        setJob(0, "Cannot save the clip: " + (why.empty() ? "the clip maker stopped" : why), true);
}

// One opaque white 8 by 8 picture serves every box: white takes on exactly the colour it is tinted
// with. It is made on first use and kept until reset().
engine::SpriteFrame* whiteFrame(State& s) {
    if (s.white) return s.white.get();
    engine::Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 255);
    engine::Texture* texture = engine::Texture::createFromImage(image, "clip-white");
    if (!texture) return nullptr;
    s.white = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8), false, engine::Vec2(),
                                          engine::Size(8, 8));
    return s.white.get();
}

engine::Sprite* box(State& s, engine::Size size, engine::Color3B colour, uint8_t opacity = 255) {
    engine::SpriteFrame* frame = whiteFrame(s);
    if (!frame) return nullptr;
    engine::Sprite* b = engine::Sprite::createWithSpriteFrame(frame);
    // The picture is 8 units wide and high, so a width of 180 needs a scale of 22.5.
    b->setScale(size.width / 8, size.height / 8);
    b->setColor(colour);
    b->setOpacity(opacity);
    return b;
}

// Takes the node out of its scene before giving up the reference, since the parent would otherwise
// go on showing it. Harmless on a null reference, so callers need not check.
template <class T>
void drop(engine::RefPtr<T>& n) {
    if (n && n->getParent()) n->removeFromParent();
    n = nullptr;
}

void showBar(State& s, engine::Scene* scene, engine::Size screen, double progress) {
    // A change of scene leaves the bar under the old one, so it is rebuilt for the new scene;
    // within a scene only the fill's scale changes.
    if (!s.bar || s.bar->getParent() != scene) {
        drop(s.bar);
        s.bar = engine::Node::create();
        // Top right, under the score board and left of the six's run indicator.
        s.bar->setPosition(engine::Vec2(screen.width - 70 - BAR_WIDTH, screen.height - 105));
        if (engine::Sprite* back = box(s, engine::Size(BAR_WIDTH + 4, BAR_HEIGHT + 4),
                                       engine::Color3B(INK.r, INK.g, INK.b))) {
            // Anchored at its left edge and shifted by 2, the back, 4 units larger each way, shows
            // as an even border of 2 around the fill.
            back->setAnchorPoint(engine::Vec2(0, 0.5f));
            back->setPosition(engine::Vec2(-2, 0));
            s.bar->addChild(back, 0);
        }
        s.fill = box(s, engine::Size(BAR_WIDTH, BAR_HEIGHT), engine::Color3B(255, 213, 79));
        if (s.fill) {
            s.fill->setAnchorPoint(engine::Vec2(0, 0.5f));
            s.bar->addChild(s.fill, 1);
        }
        auto* caption = engine::Label::createWithTTF(
            "SAVING CLIP", GAME_FONT, 16, engine::Size(140, 24), engine::TextHAlignment::RIGHT,
            engine::TextVAlignment::CENTER);
        caption->enableOutline(INK, 2);
        caption->setAnchorPoint(engine::Vec2(1, 0.5f));
        caption->setPosition(engine::Vec2(-8, 0));
        s.bar->addChild(caption, 1);
        scene->addChild(s.bar.get(), OVERLAY_Z);
    }
    // The left anchor makes the fill grow to the right: at progress 0.5 the scale is 11.25, which
    // is 90 of the 180 units.
    if (s.fill) s.fill->setScaleX(float(BAR_WIDTH * progress / 8));
}

void showLine(State& s, engine::Scene* scene, engine::Size screen) {
    if (!s.line || s.line->getParent() != scene) {
        drop(s.line);
        s.line = engine::Label::createWithTTF(
            "", GAME_FONT, 20, engine::Size(screen.width - 40, 30), engine::TextHAlignment::CENTER,
            engine::TextVAlignment::CENTER);
        s.line->enableOutline(INK, 2);
        s.line->setPosition(engine::Vec2(screen.width / 2, 18));
        scene->addChild(s.line.get(), OVERLAY_Z);
    }
    s.line->setString(s.message);
}

// The out popup's button: top right under the energy meter, where the popup has nothing of
// its own. The item itself
// is scaled, so that its touch rectangle is the box.
void showButton(State& s, engine::Scene* scene, engine::Size screen) {
    // Called on every frame of the offer, so a button already in this scene is left alone.
    if (s.button && s.button->getParent() == scene) return;
    drop(s.button);
    const engine::Size size(170, 40);
    // The faces stay 8 by 8 here because the item's own scale, 21.25 by 5, brings them to 170 by
    // 40. The caption is a sibling of the menu, not a child of the item, so that scale does not
    // stretch it.
    engine::Sprite* up = box(s, engine::Size(8, 8), engine::Color3B(30, 110, 200));
    engine::Sprite* down = box(s, engine::Size(8, 8), engine::Color3B(20, 70, 140));
    if (!up || !down) return;
    const engine::Vec2 at(screen.width - 40 - size.width / 2, screen.height - 110);
    auto* item = engine::MenuItemImage::create(up, down, [](engine::Ref*) { saveLastBoundary(); });
    item->setScale(size.width / 8, size.height / 8);
    item->setPosition(at);
    auto* menu = engine::Menu::create({item});
    menu->setPosition(engine::Vec2(0, 0));
    auto* caption = engine::Label::createWithTTF("SAVE CLIP (S)", GAME_FONT, 18, size,
                                                 engine::TextHAlignment::CENTER,
                                                 engine::TextVAlignment::CENTER);
    caption->enableOutline(INK, 2);
    caption->setPosition(at);
    s.button = engine::Node::create();
    s.button->addChild(menu, 0);
    s.button->addChild(caption, 1);
    scene->addChild(s.button.get(), OVERLAY_Z);
}

}  // namespace

// Calling it again only changes the session; the key listener is added once and stays until
// reset().
void start(desktop::Session& session) {
    State& s = state();
    s.session = &session;
    if (s.keys) return;
    s.keys = engine::EventListenerKeyboard::create();
    s.keys->onKeyReleased = [](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::S) return;
        // The S key goes no further, even when there is nothing to save.
        event->stopPropagation();
        saveLastBoundary();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        s.keys.get(), KEY_PRIORITY);
}

// True from the moment a save is accepted until the worker has posted its result.
bool busy() {
    Job& job = state().job;
    std::lock_guard<std::mutex> guard(job.lock);
    return job.running;
}

// The last line set, which stays readable after it has left the screen, until another replaces it
// or reset() clears it.
std::string message() {
    return state().message;
}

// An empty path, the default, makes saveLastBoundary() look up the running program instead.
void setExecutable(const std::string& path) {
    state().executable = path;
}

void setIdleChild(bool idle) {
    state().idleChild = idle;
}

// The first folder that can be made and written wins: "Crease" in the user's video folder, then in
// ~/Videos, then the game's data folder itself, without a subfolder. Asking has a side effect, as
// the folders are created on the way. "" means none will do.
std::string clipsFolder() {
    const std::string videos = videosFolder();
    const std::string fallback = home().empty() ? "" : home() + "/Videos";
    for (const std::string& base : {videos, fallback}) {
        if (!base.empty() && makeFolders(base + "/Crease")) return base + "/Crease";
    }
    const std::string data = engine::FileUtils::getInstance().getWritablePath();
    if (!data.empty() && makeFolders(data)) return data;
    return "";
}

// True when a save has started; its outcome comes later through observeFrame(). On a refusal it
// returns false and, if there is a session, shows the reason as the message.
bool saveLastBoundary() {
    State& s = state();
    auto say = [&s](const std::string& line) {
        s.message = line;
        s.messageFrames = MESSAGE_FRAMES;
        return false;
    };
    if (!s.session) return false;
    if (busy()) return say("A clip is being saved: wait for it to finish");
    const desktop::BallRecord* ball = s.session->ballLog().lastBoundary();
    if (!ball) return say("No four or six to save yet");
    const std::string folder = clipsFolder();
    if (folder.empty()) return say("Cannot save the clip: no folder for clips can be made");
    std::string executable = s.executable;
    if (executable.empty()) {
        char buffer[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n <= 0) return say("Cannot save the clip: the game cannot find its own executable");
        // readlink() puts no terminating zero, so the length it returned bounds the copy.
        executable.assign(buffer, size_t(n));
    }
    // The previous worker has posted its result but may not have been joined yet, and assigning to
    // a joinable std::thread would terminate the process. As busy() was false, the wait is short.
    if (s.worker.joinable()) s.worker.join();
    {
        std::lock_guard<std::mutex> guard(s.job.lock);
        // Set before the thread starts, so that a second press at once is already refused.
        s.job.running = true;
        s.job.finished = false;
        s.job.progress = 0;
    }
    // Takes a line left from an earlier save off the screen while the bar is up.
    s.messageFrames = 0;
    // The recording is taken as it is now, so the child replays the session up to this press and
    // play after it does not matter.
    s.worker = std::thread(makeClip, executable, s.session->recordingText(), ball->number,
                           clipName(folder, ball->runs), s.idleChild);
    return true;
}

void observeFrame() {
    State& s = state();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    GameLayer* layer = GameLayer::inScene(scene);
    bool running = false;
    double progress = 0;
    {
        // The lock is held only to copy the values; the drawing below works on the copies and
        // never holds up the worker.
        std::lock_guard<std::mutex> guard(s.job.lock);
        running = s.job.running;
        progress = s.job.progress;
        // Taken before the check for a layer, so a result that arrives in a scene without one is
        // kept and shown, for its full time, once a layer is there.
        if (s.job.finished) {
            s.job.finished = false;
            s.message = s.job.line;
            s.messageFrames = MESSAGE_FRAMES;
        }
    }
    if (!layer) return;
    const engine::Size screen = layer->visibleSize;
    if (running)
        showBar(s, scene, screen, progress);
    else
        drop(s.bar);
    if (s.messageFrames > 0) {
        --s.messageFrames;
        showLine(s, scene, screen);
    } else {
        drop(s.line);
    }
    // The button is offered only with the out popup up, no save running and a boundary to save; in
    // any other case it is removed. The key works without the popup.
    const bool offer = layer->currentPopup == POPUP_OUT && !running && s.session &&
                       s.session->ballLog().lastBoundary();
    if (offer)
        showButton(s, scene, screen);
    else
        drop(s.button);
}

// Waits for a running save to end, which takes as long as the child does. The executable and the
// idle setting are kept for the next session.
void reset() {
    State& s = state();
    // First, because the worker still writes to the job that is cleared below.
    if (s.worker.joinable()) s.worker.join();
    // The check keeps a reset after the director is gone from calling on it.
    if (s.keys && engine::Director::hasInstance())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(s.keys.get());
    drop(s.bar);
    drop(s.line);
    drop(s.button);
    s.keys = nullptr;
    s.white = nullptr;
    s.fill = nullptr;
    s.session = nullptr;
    s.message.clear();
    s.messageFrames = 0;
    std::lock_guard<std::mutex> guard(s.job.lock);
    s.job.running = s.job.finished = false;
    s.job.progress = 0;
    s.job.line.clear();
}

}  // namespace clips
