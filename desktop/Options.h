// The command line of the `crease` executable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/Session.h"

namespace desktop {

struct CommandLine {
    SessionOptions session;
    std::string script;      // --script FILE
    int frames = 0;          // --frames N, run after the script
    std::string screenshot;  // --screenshot FILE.png
    std::string verify;      // --verify FILE: replay a daily challenge's proof
    bool help = false;
    // --clip RECORDING --ball N --out FILE.mp4: ball N of the recording as a video, headless.
    std::string clip;
    int clipBall = 0;
    std::string clipOut;
    bool clipSize = false;       // --window was given: the clip's size
    bool progressLines = false;  // --progress-lines: "progress P" lines on stdout, not a bar
};

// The usage text (ends with a newline).
std::string usage();
// Parses argv[1...]; false with a message in `error` for a bad option.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

}  // namespace desktop
