// A long headless run of the real executable over the generated pack (full_run.txt): each
// step of the script reaches the screen it is there to open, and at the end the engine holds
// no picture, sheet frame, sound or font that the game asked for and did not get.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "PopupIds.h"
#include "support/Files.h"
#include "support/TempDir.h"

using namespace assettest;
using nlohmann::json;

namespace {

// One step of full_run.txt: what the dump that closes it shows.
struct Step {
    const char* name;
    std::function<void(const json&)> check;
};

bool played(const json& dump, const std::string& sound) {
    for (const json& s : dump["sounds"])
        if (s == sound) return true;
    return false;
}

const Step STEPS[] = {
    {"the main menu",
     [](const json& d) {
         EXPECT_EQ(d["scene"], "game");
         EXPECT_EQ(d["popup"], POPUP_MAIN_MENU);
         EXPECT_EQ(d["music"], "menu_music.ogg");
     }},
    {"sound and music off and on again",
     [](const json& d) {
         EXPECT_EQ(d["soundOn"], true);
         EXPECT_EQ(d["musicOn"], true);
         EXPECT_TRUE(played(d, "btn_click.mp3"));
     }},
    {"a play waiting for its first touch",
     [](const json& d) {
         EXPECT_EQ(d["popup"], POPUP_NONE);
         EXPECT_EQ(d["tick"], true);
         EXPECT_EQ(d["music"], "ingame sound.ogg");
     }},
    {"balls bowled and struck",
     [](const json& d) {
         EXPECT_GT(d["innings"]["balls"], 0);
         EXPECT_GT(d["innings"]["runs"], 0);
     }},
    {"the pause popup",
     [](const json& d) {
         EXPECT_EQ(d["popup"], POPUP_PAUSE);
         EXPECT_EQ(d["gamePaused"], true);
     }},
    {"the play resumed",
     [](const json& d) {
         EXPECT_EQ(d["popup"], POPUP_NONE);
         EXPECT_EQ(d["gamePaused"], false);
     }},
    {"the continue prompt after the wicket",
     [](const json& d) {
         EXPECT_EQ(d["continuePrompt"], true);
         EXPECT_TRUE(played(d, "wickethit.mp3"));
     }},
    {"the out popup", [](const json& d) { EXPECT_EQ(d["popup"], POPUP_OUT); }},
    {"the out-of-energy panel", [](const json& d) { EXPECT_EQ(d["outOfEnergyShown"], true); }},
};

TEST(GameRun, OpensEveryScreenOfTheScriptAndMissesNoAsset) {
    support::TempDir data("crease-run");
    // A seed whose swings in the script score more than ten runs and keep the stumps until the
    // long wait (power-ups and blasts move the wicket with the seed).
    const std::string errors = data.file("stderr.txt");
    const RunResult r =
        run(quoted(CREASE_EXE) + " --headless --seed 25 --data-dir " + quoted(data.path()) +
                " --script " + quoted(ASSET_TEST_DIR "/full_run.txt"),
            errors);
    ASSERT_EQ(r.status, 0) << support::readFile(errors);

    std::vector<json> dumps;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line[0] == '{') dumps.push_back(json::parse(line));
    ASSERT_EQ(dumps.size(), std::size(STEPS)) << "one dump closes each step of the script";

    for (size_t i = 0; i < dumps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i + 1 << ", " << STEPS[i].name
                                        << ", at frame " << dumps[i]["frame"]);
        STEPS[i].check(dumps[i]);
    }
    // What the engine could not load stays listed for the whole run.
    const json& missing = dumps.back()["missingAssets"];
    for (const char* kind : {"pictures", "frames", "sounds", "fonts"}) {
        ASSERT_TRUE(missing.contains(kind)) << kind;
        EXPECT_EQ(missing[kind], json::array()) << "missing " << kind;
    }
}

}  // namespace
