// An MP4 file of H.264 video (yuv420p, a fixed frame rate): frames go in as RGBA pixels. The
// file is written under a temporary name beside the final one and renamed over it only by
// finish(), so a clip cut short (an error, a full disk, the process killed) never leaves a
// half-written file under its name.
//
// The encoder is FFmpeg's (libswscale, libavcodec with libx264, libavformat), in a module of
// its own (desktop/video/) that is opened on the first clip: linked into the game, FFmpeg and
// the dozens of codec libraries it brings would be mapped at every start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace desktop {

struct VideoSettings {
    int width = 1280, height = 720;  // pixels, both even (yuv420p halves the colour planes)
    int framesPerSecond = 60;
    // libx264's constant rate factor (lower is better) and speed preset.
    int quality = 18;
    const char* preset = "veryfast";
    // Encoder threads (0: the library's choice, one and a half per core). A few keep up with
    // the drawing of the frames; more only crowd the cores the window's frames run on.
    int threads = 3;
};

class VideoEncoder {
  public:
    virtual ~VideoEncoder() = default;  // an unfinished file is removed
    // Opens the temporary file beside `path` and the encoder. False with a message in `error`
    // (odd or zero size, no H.264 encoder, a folder that cannot be written).
    virtual bool open(const std::string& path, const VideoSettings& settings,
                      std::string& error) = 0;
    // One frame of width x height RGBA pixels, rows top first, `stride` bytes apart.
    virtual bool addFrame(const uint8_t* rgba, int stride, std::string& error) = 0;
    // Drains the encoder, writes the file's index and renames it to its final name.
    virtual bool finish(std::string& error) = 0;
    // Removes the temporary file (nothing happens once finished).
    virtual void abandon() = 0;
    virtual long long frames() const = 0;
};

// A new encoder from the module (beside the executable, or where the build put it); null with
// a message in `error` when the module cannot be opened.
std::unique_ptr<VideoEncoder> makeVideoEncoder(std::string& error);

}  // namespace desktop

// The module's one entry point.
extern "C" desktop::VideoEncoder* crease_make_video_encoder();
