// The headless fonts lay text out as the window's do: every recorded session the tests keep
// (the golden replays, the scripted sessions and the README's screenshot scripts, at their own
// target sizes) is played with every font call answered by both backends (FontCheck.h), and
// no answer differs. The screenshot scripts draw, so their lines are compared drawn too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FontCheck.h"
#include "engine/Director.h"
#include "support/GameTestSupport.h"

namespace {

struct Script {
    std::string path;
    int width = 1136, height = 640;
};

// The number after `option` on the script's replay line ("# Replay: crease ... --seed 47"), or
// `otherwise`.
double replayOption(const std::string& text, const std::string& option, double otherwise) {
    const size_t replay = text.find("# Replay:");
    if (replay == std::string::npos) return otherwise;
    const size_t at = text.find(option + " ", replay);
    if (at == std::string::npos || at > text.find('\n', replay)) return otherwise;
    return std::stod(text.substr(at + option.size() + 1));
}

std::vector<Script> scripts() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(CREASE_SCRIPTS_DIR).parent_path().parent_path();
    std::vector<Script> all;
    auto add = [&](const fs::path& dir, int w, int h) {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".txt" && e.path().filename() != "CMakeLists.txt")
                found.push_back(e.path().string());
        std::sort(found.begin(), found.end());
        for (const std::string& f : found) all.push_back({f, w, h});
    };
    add(root / "tests" / "golden", 1136, 640);
    add(root / "tests" / "scripts", 1136, 640);
    // As the README makes them: --window 568x320.
    add(root / "docs" / "screenshots", 568, 320);
    return all;
}

TEST(HeadlessFonts, EverySessionLaysOutAsTheWindowWould) {
    gametest::useUtc();
    const std::vector<Script> all = scripts();
    ASSERT_GT(all.size(), 5u);
    for (const Script& script : all) {
        SCOPED_TRACE(script.path);
        gametest::TempDir dir;
        const std::string text = gametest::readFile(script.path);
        // The README's screenshots are made with seed 4 at this clock; a replay says its own.
        desktop::SessionOptions options =
            gametest::options(dir.path(), replayOption(text, "--clock", 1767225600),
                              uint64_t(replayOption(text, "--seed", 4)));
        options.width = script.width;
        options.height = script.height;
        desktop::Session session(options);
        ASSERT_TRUE(session.ok()) << session.error();
        fontcheck::CheckedFonts fonts;
        ASSERT_TRUE(fonts.ready());
        std::vector<nlohmann::json> dumps;
        std::string error;
        ASSERT_TRUE(session.runScript(text, dumps, error)) << error;
        // A screenshot's frame, drawn through the fonts.
        if (script.width != 1136) engine::Director::getInstance()->drawScene();
        EXPECT_EQ(fonts.mismatches(), "");
        EXPECT_GT(fonts.measured(), 0u);
        if (script.width != 1136) {
            EXPECT_GT(fonts.drawn(), 0u);
        }
    }
}

}  // namespace
