// Helpers of the asset tests: the manifest, whole files (the support library's reader), PNG
// sizes and child processes.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Files.h"

namespace assettest {

struct ManifestEntry {
    bool isFrame;
    std::string name;
};

// Every byte of a file ("" when it cannot be read).
using support::readFile;

// "frame <name>" and "file <name>" lines; names may hold spaces.
inline std::vector<ManifestEntry> manifest() {
    std::vector<ManifestEntry> out;
    std::istringstream in(readFile(ASSETGEN_DIR "/manifest.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        out.push_back({line.compare(0, space, "frame") == 0, line.substr(space + 1)});
    }
    return out;
}

// Width and height from a PNG's header; false when the bytes are no PNG.
inline bool pngSize(const std::string& bytes, int& width, int& height) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    width = int(be32(16));
    height = int(be32(20));
    return true;
}

struct RunResult {
    int status = -1;
    std::string output;  // stdout, and stderr unless it went to a file
};

// Runs a shell command line; the generator runs with the leak checker off, as in the build.
// Its stderr goes into the output too, or into `stderrFile` when one is named.
inline RunResult run(const std::string& command, const std::string& stderrFile = "") {
    RunResult r;
    std::string line = "ASAN_OPTIONS=detect_leaks=0 " + command +
                       (stderrFile.empty() ? " 2>&1" : " 2>'" + stderrFile + "'");
    FILE* p = popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

}  // namespace assettest
