// Helpers shared by the engine service tests: a fresh scratch folder per test (the support
// library's temporary folder) and a capture of the engine log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/Log.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace enginetest {

// A new empty folder under the temporary folder; removed with its files at the end. It
// writes files by name (making their folders) and names them by their full path.
using ScratchDir = support::TempDir;

using support::fileExists;
// Every byte of a file ("" when it cannot be read).
inline std::string readWhole(const std::string& path) {
    return support::readFile(path);
}

// Collects the engine's log lines (and keeps stderr quiet) while alive.
class LogCapture {
  public:
    LogCapture() {
        engine::setLogQuiet(true);
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        engine::setLogSink(nullptr);
        engine::setLogQuiet(false);
    }
    // Lines that contain every one of the fragments.
    int count(std::initializer_list<std::string> fragments) const {
        int n = 0;
        for (const std::string& line : lines) {
            bool all = true;
            for (const std::string& f : fragments) all = all && line.find(f) != std::string::npos;
            n += all;
        }
        return n;
    }
    std::string all() const {
        std::string out;
        for (const std::string& line : lines) out += line + "\n";
        return out;
    }
    std::vector<std::string> lines;
};

}  // namespace enginetest
