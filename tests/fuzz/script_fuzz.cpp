// The script reader and runner on any text. A script is read whole first; one that reads is
// run in a live headless game (one session for the whole fuzzing run, which plays on from
// input to input). Checks: a refusal names its line; the text of every line read back reads
// as the same command; running what was read never fails or crashes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "desktop/Script.h"
#include "desktop/Session.h"

namespace {

// Frames one input may run, so that each input takes a moment.
constexpr double MAX_FRAMES_AN_INPUT = 600;

desktop::Session* session = nullptr;

bool sameNumbers(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    desktop::SessionOptions options;
    options.headless = true;
    options.seed = 7;
    options.clockEpoch = 1699999980;
    options.dataDir = fuzz::scratchDir() + "/data";
    options.resourceDir = CREASE_RESOURCE_DIR;
    session = new desktop::Session(options);
    FUZZ_CHECK(session->ok(), "the session did not start");
    session->runFrames(40);  // into the game scene
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const desktop::ScriptState start = session->scriptState();
    std::vector<desktop::ScriptLine> lines;
    std::string error;
    if (!desktop::parseScript(text, start, lines, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0, "a refused script does not name its line");
        FUZZ_CHECK(lines.empty(), "a refused script left lines to run");
        return 0;
    }

    std::string again;
    double frames = 0;
    for (const desktop::ScriptLine& line : lines) {
        again += line.text + "\n";
        frames += double(line.frames);
    }
    std::vector<desktop::ScriptLine> reread;
    FUZZ_CHECK(desktop::parseScript(again, start, reread, error),
               "the lines as read do not read again");
    FUZZ_CHECK(reread.size() == lines.size(), "the lines as read read as another count");
    for (size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(reread[i].command == lines[i].command && reread[i].words == lines[i].words &&
                       sameNumbers(reread[i].numbers, lines[i].numbers),
                   "a line as read reads as another command");
    }

    if (frames > MAX_FRAMES_AN_INPUT) return 0;
    std::vector<nlohmann::json> dumps;
    session->runScript(lines, dumps);
    return 0;
}
