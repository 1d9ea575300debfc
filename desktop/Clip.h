// A clip of one ball of a recorded session, rendered again from the recording: the session is
// replayed headless, first without drawing to find the ball and what it made, then again with
// an offscreen target of the clip's size, drawing and encoding every frame from the ball's
// delivery until it has left the field, and a second more (VideoEncoder.h). Both replays run
// in throwaway data folders, so a clip never touches a player's own progress.
//
// The engine and the game are one per process: a clip runs on the thread that calls it, with
// no other session alive. The window makes its clips in a child process (ClipSaver.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "desktop/BallLog.h"
#include "desktop/VideoEncoder.h"

namespace desktop {

struct ClipRequest {
    std::string recording;  // a script of the session (--record, or any headless script)
    int ball = 0;           // BallLog numbering, from 1
    std::string out;        // the MP4 to write
    int width = 1280, height = 720;
    // The seed and start clock, when the recording's "# Replay:" line does not give them.
    uint64_t seed = 1;
    std::optional<double> clock;
    std::string resourceDir;
    int encoderThreads = VideoSettings().threads;
    // Called now and then with the share of the work done, 0 to 1.
    std::function<void(double)> progress;
};

struct ClipResult {
    // 0 written; 2 the recording does not replay, or the ball does not exist or scored
    // nothing; 1 the clip could not be written.
    int status = 1;
    std::string error;
    BallRecord ball;
    long long frames = 0;  // encoded
};

// Frames drawn after the one in which the ball leaves the field.
constexpr int CLIP_FRAMES_AFTER = 60;

ClipResult makeClip(const ClipRequest& request);

struct CommandLine;
// `crease --clip`: makes the clip with a progress bar on the terminal (or progress lines),
// then prints "wrote FILE" on stdout; errors go to stderr. Returns the exit status.
int clipCommand(const CommandLine& commandLine, const std::string& executable);

}  // namespace desktop
