// Helpers shared by the engine service tests: a fresh scratch folder per test and a capture
// of the engine log.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "engine/Log.h"

namespace enginetest {

// A new empty folder under the test temp folder; removed with its files at the end.
class ScratchDir {
  public:
    ScratchDir() {
        std::string pattern = testing::TempDir() + "crease-test-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = ::mkdtemp(buffer.data());
        EXPECT_NE(made, nullptr) << "cannot create a scratch folder from " << pattern;
        path_ = made ? made : "";
    }
    ~ScratchDir() {
        if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file (creating its folder) and returns its full path.
    std::string write(const std::string& name, const std::string& text) const {
        std::string full = file(name);
        size_t slash = full.rfind('/');
        std::system(("mkdir -p '" + full.substr(0, slash) + "'").c_str());
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }

  private:
    std::string path_;
};

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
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
