// Clips of the golden returning player's innings, whose eleventh ball goes for six.
//
// BM_ClipOfASix: the whole clip as `crease --clip` makes it (two replays, drawing and
// encoding at 1280 x 720); `realtime_x` is the clip's length over the time it took. Its floor,
// BM_BareEncode: FFmpeg's own tool encoding the same frames (decoded beforehand from a clip to
// raw RGBA) with the same settings (libx264, veryfast, crf 18, 3 threads, yuv420p, MP4): the least
// the libraries do for that file, with no game drawn.
//
// BM_PlayBesideAClip / BM_PlayAlone: a window (SDL's dummy driver unless one is set) plays the
// innings; from its end, 600 frames of the play go on paced at 60 a second, once while the S key
// has clips of the six made beside them one after another (the child process), once without;
// each frame's work is timed (not the wait for the next). Goal: the p99 with clips at most 1.1
// times the p99 without.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/Ratio.h"
#include "desktop/Clip.h"
#include "desktop/ClipSaver.h"
#include "desktop/Session.h"
#include "platform/sdl/SdlPlatform.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using bench::percentile;

constexpr int kSixBall = 11;
constexpr uint64_t kSeed = 4;
constexpr double kClock = 1767225600;
constexpr int kWidth = 1280, kHeight = 720;

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

desktop::ClipRequest request(const std::string& out) {
    desktop::ClipRequest r;
    r.recording = CREASE_RECORDING;
    r.ball = kSixBall;
    r.out = out;
    r.width = kWidth;
    r.height = kHeight;
    r.resourceDir = CREASE_RESOURCE_DIR;
    return r;
}

void BM_ClipOfASix(benchmark::State& state) {
    support::TempDir dir("crease-bench-clips");
    long long frames = 0;
    double spent = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const desktop::ClipResult made = desktop::makeClip(request(dir.file("six.mp4")));
        spent += seconds(Clock::now() - start);
        if (made.status != 0) {
            state.SkipWithError(made.error.c_str());
            return;
        }
        frames += made.frames;
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["realtime_x"] = double(frames) / 60.0 / spent;
}

// The clip's frames as raw RGBA, made once.
const std::string& rawFrames(support::TempDir& dir) {
    static std::string path;
    if (!path.empty()) return path;
    const std::string clip = dir.file("source.mp4");
    if (desktop::makeClip(request(clip)).status != 0) return path;
    const std::string raw = dir.file("frames.rgba");
    const std::string decode =
        "ffmpeg -v error -y -i '" + clip + "' -f rawvideo -pix_fmt rgba '" + raw + "'";
    if (std::system(decode.c_str()) == 0) path = raw;
    return path;
}

void BM_BareEncode(benchmark::State& state) {
    static support::TempDir dir("crease-bench-clips-floor");
    const std::string& raw = rawFrames(dir);
    if (raw.empty()) {
        state.SkipWithError("cannot make the raw frames");
        return;
    }
    const std::string encode = "ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s " +
                               std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                               " -r 60 -i '" + raw +
                               "' -c:v libx264 -preset veryfast -crf 18 -profile:v high -threads 3 "
                               "-pix_fmt yuv420p -movflags +faststart '" +
                               dir.file("bare.mp4") + "'";
    for (auto _ : state) {
        if (std::system(encode.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
}

// The window plays the innings, then kPlayFrames more paced frames, with clips of the six made
// one after another beside them or not; returns each frame's work in milliseconds (empty when
// the play or a clip could not start).
constexpr size_t kPlayFrames = 600;

std::vector<double> play(bool withClips) {
    support::TempDir data("crease-bench-clips-play");
    support::TempDir videos("crease-bench-clips-videos");
    setenv("XDG_VIDEOS_DIR", videos.path().c_str(), 1);
    clips::setExecutable(CREASE_EXE);
    desktop::SessionOptions o;
    o.headless = false;
    o.seed = kSeed;
    o.clockEpoch = kClock;
    o.dataDir = data.path();
    o.resourceDir = CREASE_RESOURCE_DIR;
    std::vector<double> times;
    {
        desktop::Session s(o);
        if (!s.ok()) return times;
        std::vector<nlohmann::json> dumps;
        std::string error;
        if (!s.runScript(support::readFile(CREASE_RECORDING), dumps, error)) return times;
        const double interval = 1.0 / 60;
        while (times.size() < kPlayFrames) {
            if (withClips && !clips::busy() && !clips::saveLastBoundary()) return {};
            s.platform().waitForNextFrame(interval);
            const auto start = Clock::now();
            s.stepWindow();
            times.push_back(1000 * seconds(Clock::now() - start));
        }
    }  // the session waits for the last clip
    unsetenv("XDG_VIDEOS_DIR");
    clips::setExecutable("");
    return times;
}

void playFrames(benchmark::State& state, bool withClips) {
    std::vector<double> times;
    for (auto _ : state) times = play(withClips);
    if (times.size() < kPlayFrames) {
        state.SkipWithError(withClips ? "no clip was made beside the play"
                                      : "the play did not run");
        return;
    }
    state.counters["frames"] = double(times.size());
    state.counters["p99_ms"] = percentile(times, 0.99);
    state.counters["median_ms"] = percentile(times, 0.5);
    // Frames whose work alone overran their sixtieth of a second: the pace the player sees.
    state.counters["late"] = double(
        std::count_if(times.begin(), times.end(), [](double ms) { return ms > 1000.0 / 60; }));
}

void BM_PlayBesideAClip(benchmark::State& state) {
    playFrames(state, true);
}

void BM_PlayAlone(benchmark::State& state) {
    playFrames(state, false);
}

BENCHMARK(BM_ClipOfASix)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BareEncode)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlayBesideAClip)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PlayAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A window needs no display: SDL's dummy driver, unless the caller chose one.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    return bench::runWithRatios(
        argc, argv,
        {{"BM_ClipOfASix", "BM_BareEncode", 0, "six's clip: the whole clip / the bare encode"},
         {"BM_PlayBesideAClip", "BM_PlayAlone", 1.1, "window frame p99, a clip made beside / alone",
          "p99_ms"}});
}
