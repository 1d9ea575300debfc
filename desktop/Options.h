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
};

// The usage text (ends with a newline).
std::string usage();
// Parses argv[1...]; false with a message in `error` for a bad option.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

}  // namespace desktop
