// A long headless run of the real game over the generated pack: whatever it draws or plays,
// it never reports an asset it cannot find or decode.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "AssetTestSupport.h"

using namespace assettest;

namespace {

#ifdef CREASE_EXE
TEST(GameRun, FindsEveryAssetItAsksFor) {
    std::string dir = (std::filesystem::temp_directory_path() / "crease-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    RunResult r =
        run(quoted(CREASE_EXE) + " --headless --seed 3 --data-dir " + assettest::quoted(dir) +
            " --script " + quoted(ASSET_TEST_DIR "/full_run.txt"));
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.output;
    // The engine's and the platform's lines for an asset that is missing or unreadable.
    const std::regex missing(
        "cannot find|cannot decode|cannot upload|cannot play|cannot read|no frame named|"
        "not found, using the default font|is too small");
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_FALSE(std::regex_search(line, missing)) << line;
    }
}
#endif

}  // namespace
