// What the fuzz targets share: a scratch folder that lives as long as the process, a quiet
// engine log, and a check that stops the run (and so keeps the input) when it fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"

namespace fuzz {

// A fresh folder under the temporary folder, made once per process and removed at its exit
// (the name is never destroyed, so that the exit handler can still read it).
inline const std::string& scratchDir() {
    static const std::string* dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "crease-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("crease fuzz: cannot create a scratch folder");
            std::abort();
        }
        auto* made = new std::string(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchDir(), ignored);
        });
        return made;
    }();
    return *dir;
}

// The engine's log lines are the fuzzer's noise: kept off the terminal.
inline void quietLog() {
    engine::setLogQuiet(true);
}

// A property of the code under test that the input broke: say which, and stop with a crash
// so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                           \
    do {                                                                      \
        if (!(condition)) {                                                   \
            std::fprintf(stderr, "crease fuzz: %s (%s)\n", what, #condition); \
            std::abort();                                                     \
        }                                                                     \
    } while (0)

}  // namespace fuzz
