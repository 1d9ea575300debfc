// The first replay stops as soon as the ball has gone; the second one as soon as its last
// frame is encoded, running on past the recording's end when the second after the ball is not
// in it (no input then, as the window would have had none). Progress: the first replay is the
// first tenth of the work, the second's way to the ball the next tenth, the encoding the rest.
#include "desktop/Clip.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "desktop/Challenge.h"
#include "desktop/Options.h"
#include "desktop/Script.h"
#include "desktop/Session.h"
#include "desktop/VideoEncoder.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlPlatform.h"

namespace desktop {

namespace {

// A recording of a day's play is a few megabytes; anything far larger is not one.
constexpr std::streamoff MAX_RECORDING_BYTES = 256ll << 20;

// A throwaway data folder, removed with what the replay wrote into it.
class ScratchFolder {
  public:
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/crease-clip-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) path_ = name.data();
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

struct Recording {
    std::vector<ScriptLine> lines;
    long long frames = 0;
    uint64_t seed = 1;
    double clock = 0;
};

// The whole number after `option` in `line`.
bool optionValue(const std::string& line, const char* option, unsigned long long& out) {
    const size_t at = line.find(option);
    if (at == std::string::npos) return false;
    const char* digits = line.c_str() + at + std::strlen(option);
    if (*digits < '0' || *digits > '9') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(digits, &end, 10);
    return errno == 0 && (*end == '\0' || *end == ' ' || *end == '\t');
}

bool readRecording(const ClipRequest& r, Recording& out, std::string& error) {
    struct stat st;
    if (::stat(r.recording.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read the recording " + r.recording;
        return false;
    }
    if (st.st_size > MAX_RECORDING_BYTES) {
        error = "the recording " + r.recording + " is too large to be one";
        return false;
    }
    std::ifstream in(r.recording, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot read the recording " + r.recording;
        return false;
    }
    // The header's replay line names the seed and the start clock it was made with.
    out.seed = r.seed;
    out.clock = r.clock ? *r.clock : 0;
    bool haveClock = r.clock.has_value();
    std::string script = text.str();
    // A daily challenge's proof: its own header names them, and the script follows it.
    if (script.rfind("crease-proof", 0) == 0) {
        challenge::Proof proof;
        std::string why;
        if (challenge::readProof(script, r.recording, proof, why) != -1) {
            error = "the recording " + r.recording + " does not replay: " + why;
            return false;
        }
        out.seed = proof.seed;
        out.clock = proof.clock;
        haveClock = true;
        script = proof.script;
    }
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("#", 0) != 0 || line.find("Replay: crease") == std::string::npos) continue;
        unsigned long long n = 0;
        if (optionValue(line, "--seed ", n)) out.seed = n;
        if (optionValue(line, "--clock ", n) && double(n) <= MAX_EPOCH) {
            out.clock = double(n);
            haveClock = true;
        }
        break;
    }
    if (!haveClock) {
        error = "the recording " + r.recording +
                " does not say when it was made (no \"# Replay:\" line with --clock); give --clock";
        return false;
    }
    ScriptState state;
    state.clock = out.clock;
    if (!parseScript(script, state, out.lines, error)) {
        error = "the recording " + r.recording + " does not replay: " + error;
        return false;
    }
    for (const ScriptLine& l : out.lines) out.frames += l.frames;
    return true;
}

SessionOptions replayOptions(const ClipRequest& r, const Recording& rec, const std::string& dir) {
    SessionOptions o;
    o.headless = true;
    o.seed = rec.seed;
    o.clockEpoch = rec.clock;
    o.dataDir = dir;
    o.audio = false;
    o.width = r.width;
    o.height = r.height;
    o.resourceDir = r.resourceDir;
    return o;
}

// One replay of the recording: a session in a throwaway folder (the folder outlives it).
struct Replay {
    ScratchFolder data;
    std::unique_ptr<Session> session;
};

// Starts a replay, or says in `result` why it cannot (status 1).
std::unique_ptr<Replay> startReplay(const ClipRequest& r, const Recording& rec,
                                    ClipResult& result) {
    auto started = std::make_unique<Replay>();
    if (started->data.path().empty()) {
        result.status = 1;
        result.error = "cannot make a temporary folder for the replay";
        return nullptr;
    }
    started->session = std::make_unique<Session>(replayOptions(r, rec, started->data.path()));
    if (!started->session->ok()) {
        result.status = 1;
        result.error = started->session->error();
        return nullptr;
    }
    return started;
}

// A line that only lets frames pass, which the replay may cut short.
bool onlyFrames(const ScriptLine& l) {
    return l.text.rfind("frames", 0) == 0 || l.text.rfind("wait", 0) == 0;
}

// Runs the recording until `done` says so (checked after every frame); true when it did.
bool replay(Session& s, const Recording& rec, const std::function<bool()>& done) {
    std::vector<nlohmann::json> dumps;
    for (const ScriptLine& line : rec.lines) {
        if (done()) return true;
        if (onlyFrames(line)) {
            for (long long i = 0; i < line.frames && !done(); ++i) s.runFrames(1);
        } else {
            s.runScript(std::vector<ScriptLine>{line}, dumps);
            dumps.clear();
        }
    }
    return done();
}

struct QuietLog {
    QuietLog() { engine::setLogQuiet(true); }
    ~QuietLog() { engine::setLogQuiet(false); }
};

}  // namespace

ClipResult makeClip(const ClipRequest& r) {
    ClipResult result;
    auto progress = [&r](double share) {
        if (r.progress) r.progress(std::min(std::max(share, 0.0), 1.0));
    };
    result.status = 2;
    Recording rec;
    if (!readRecording(r, rec, result.error)) return result;
    if (r.ball < 1) {
        result.error = "balls are numbered from 1";
        return result;
    }
    QuietLog quiet;

    // First: which frames the ball lived through, and what it made.
    {
        const std::unique_ptr<Replay> first = startReplay(r, rec, result);
        if (!first) return result;
        Session& s = *first->session;
        s.setFrameObserver([&](unsigned long frame) {
            if (rec.frames > 0 && frame % 64 == 0)
                progress(0.1 * double(frame) / double(rec.frames));
        });
        auto gone = [&s, &r] {
            const BallRecord* b = s.ballLog().ball(r.ball);
            return b && b->gone();
        };
        replay(s, rec, gone);
        const BallRecord* b = s.ballLog().ball(r.ball);
        if (!b) {
            result.error = "ball " + std::to_string(r.ball) +
                           " does not exist: the recording has " + s.ballLog().summary();
            return result;
        }
        if (b->runs <= 0) {
            result.error =
                "ball " + std::to_string(r.ball) + " scored nothing" +
                (b->gone() ? "" : " (it is still on the field when the recording ends)") +
                ": the recording has " + s.ballLog().summary();
            return result;
        }
        result.ball = *b;
    }
    progress(0.1);

    // Then: the same replay, drawn and encoded over the ball's frames.
    const unsigned long first = result.ball.firstFrame;
    const unsigned long last = result.ball.endFrame + CLIP_FRAMES_AFTER;
    const double clipFrames = double(last - first + 1);
    const std::unique_ptr<Replay> second = startReplay(r, rec, result);
    if (!second) return result;
    Session& s = *second->session;
    std::unique_ptr<VideoEncoder> encoder = makeVideoEncoder(result.error);
    result.status = 1;
    if (!encoder) return result;
    VideoEncoder& video = *encoder;
    VideoSettings settings;
    settings.width = s.platform().pixelWidth();
    settings.height = s.platform().pixelHeight();
    settings.threads = r.encoderThreads;
    if (!video.open(r.out, settings, result.error)) return result;
    engine::Image picture;
    bool failed = false;
    s.setFrameObserver([&](unsigned long frame) {
        if (frame < first) {
            if (frame % 64 == 0) progress(0.1 + 0.1 * double(frame) / double(first));
            return;
        }
        if (frame > last || failed) return;
        engine::Director::getInstance()->drawScene();
        if (!s.platform().graphics()->readPixels(picture) || picture.width != settings.width ||
            picture.height != settings.height) {
            result.error = "cannot read the frames drawn offscreen";
            failed = true;
            return;
        }
        if (!video.addFrame(picture.rgba.data(), picture.width * 4, result.error)) {
            failed = true;
            return;
        }
        progress(0.2 + 0.8 * double(frame - first + 1) / clipFrames);
    });
    auto done = [&] { return failed || s.frameCount() >= last; };
    replay(s, rec, done);
    // The second after the ball may reach past the recording's end (a game in the background
    // there runs no frames: give up rather than wait).
    for (int i = 0; !done() && i < 10 * CLIP_FRAMES_AFTER; ++i) s.runFrames(1);
    s.setFrameObserver(nullptr);
    if (!failed && !done()) {
        failed = true;
        result.error = "the recording ends in the background, before the clip's last frame";
    }
    if (failed) {
        video.abandon();
        return result;
    }
    if (!video.finish(result.error)) return result;
    result.frames = video.frames();
    result.status = 0;
    progress(1.0);
    return result;
}

int clipCommand(const CommandLine& cl, const std::string& executable) {
    ClipRequest r;
    r.recording = cl.clip;
    r.ball = cl.clipBall;
    r.out = cl.clipOut;
    if (cl.clipSize) {
        r.width = cl.session.width;
        r.height = cl.session.height;
    }
    r.seed = cl.session.seed;
    r.clock = cl.session.clockEpoch;
    r.resourceDir =
        cl.session.resourceDir.empty() ? findResourceDir(executable) : cl.session.resourceDir;
    const bool bar = !cl.progressLines && ::isatty(2);
    int shown = -1;
    r.progress = [&](double share) {
        const int percent = int(share * 100);
        if (percent == shown) return;
        shown = percent;
        if (cl.progressLines) {
            std::printf("progress %.2f\n", share);
            std::fflush(stdout);
        } else if (bar) {
            constexpr int WIDTH = 40;
            const int filled = percent * WIDTH / 100;
            std::fprintf(stderr, "\rclip [%s%s] %3d%%", std::string(size_t(filled), '#').c_str(),
                         std::string(size_t(WIDTH - filled), '.').c_str(), percent);
        }
    };
    const ClipResult result = makeClip(r);
    if (bar && shown >= 0) std::fputc('\n', stderr);
    if (result.status != 0) {
        std::fprintf(stderr, "crease: %s\n", result.error.c_str());
        return result.status;
    }
    std::printf("wrote %s\n", r.out.c_str());
    return 0;
}

}  // namespace desktop
