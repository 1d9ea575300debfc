// The generator itself: run again on the same sources (on one thread this time) it makes the
// build's pack byte for byte; real art in a replacement folder takes the place of what it
// would draw or synthesise; and a pack description or manifest that does not hold together
// stops it with a message that says where.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "AssetTestSupport.h"
#include "support/ParamNames.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

using support::TempDir;

// Paths are relative to `dir`, so the sets of two different folders can be compared directly.
// Folders themselves are left out, so an empty one makes no difference.
std::set<std::string> filesUnder(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), dir).string());
    }
    return out;
}

// Builds the command line that run() hands to the shell. The paths are quoted here because they
// may hold spaces; `extra` goes in as it is, so that it can carry several options, and the caller
// quotes any path inside it.
std::string generator(const std::string& pack, const std::string& manifest, const std::string& art,
                      const std::string& out, const std::string& extra = "") {
    return quoted(ASSETGEN_EXE) + " --pack " + quoted(pack) + " --manifest " + quoted(manifest) +
           " --art " + quoted(art) + " --font " + quoted(ASSETGEN_FONT) + " --out " + quoted(out) +
           " " + extra;
}

TEST(Generator, MakesTheSamePackByteForByte) {
    TempDir out("crease-assets");
#ifdef ASSETGEN_REPLACE
    // The fresh run needs the same replacement folder as the build, or replaced files would differ
    // although the generator is repeatable.
    const std::string replace = " --replace " + quoted(ASSETGEN_REPLACE);
#else
    const std::string replace;
#endif
    RunResult r = run(generator(ASSETGEN_DIR "/pack.txt", ASSETGEN_DIR "/manifest.txt",
                                ASSETGEN_DIR "/art", out.path(), "--jobs 1" + replace));
    ASSERT_EQ(r.status, 0) << r.output;
    std::set<std::string> made = filesUnder(out.path());
    std::set<std::string> built = filesUnder(CREASE_ASSET_DIR);
    // This comparison also catches files that only the build has; the loop below walks just the
    // fresh run's names.
    EXPECT_EQ(made, built) << "the build's pack and a fresh run hold different files";
    for (const std::string& name : made) {
        // Compared with == inside EXPECT_TRUE so that a mismatch prints the file's name and not
        // two binary files.
        EXPECT_TRUE(readFile(out.path() + "/" + name) == readFile(CREASE_ASSET_DIR "/" + name))
            << name << " differs between two runs on the same sources";
    }
}

TEST(Generator, TakesRealArtInPlaceOfItsOwn) {
    TempDir dir("crease-assets");
    // The two drawings differ in size, 8 x 6 against 10 x 4, so the size written to the sheet's
    // plist tells which one was used.
    dir.write("art/a.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\">"
              "<rect width=\"8\" height=\"6\" fill=\"#ff0000\"/></svg>");
    dir.write("art/wide.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"4\">"
              "<rect width=\"10\" height=\"4\" fill=\"#0000ff\"/></svg>");
    dir.write("first.txt", "file wide.png wide.svg\n");
    dir.write("pack.txt", "sheet s.plist s.png\nframe a.png a.svg\nsound x.mp3 bat_crack\n");
    dir.write("manifest.txt", "frame a.png\nfile x.mp3\n");
    const std::string& d = dir.path();
    RunResult first =
        run(generator(d + "/first.txt", d + "/manifest.txt", d + "/art", d + "/made"));
    // Exit status 1 is expected here, since the manifest names two things this pack lacks. The run
    // still leaves wide.png behind, and that is all the test needs from it: a real PNG without a
    // binary fixture.
    ASSERT_EQ(first.status, 1) << "the first pack makes neither a.png nor x.mp3";
    ASSERT_TRUE(fs::exists(d + "/made/wide.png"));
    // A picture standing in for the frame a.png, and a "recording" standing in for x.mp3.
    fs::create_directories(d + "/real");
    // The replacement carries the name of the frame, a.png, not that of its source, a.svg.
    fs::copy_file(d + "/made/wide.png", d + "/real/a.png");
    // These bytes are not audio, so the check below holds only if the generator copies a
    // replacement sound unchanged.
    dir.write("real/x.mp3", "a real recording");

    RunResult r = run(generator(d + "/pack.txt", d + "/manifest.txt", d + "/art", d + "/out",
                                "--replace " + quoted(d + "/real")));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(d + "/out/x.mp3"), "a real recording");
    // Drawn from a.svg the frame would measure {8,6}; {10,4} can only come from the copied
    // wide.png.
    EXPECT_NE(readFile(d + "/out/s.plist").find("<string>{10,4}</string>"), std::string::npos)
        << "the frame a.png keeps the size of the real picture:\n"
        << readFile(d + "/out/s.plist");
}

struct BadPack {
    const char* what;
    const char* pack;
    const char* manifest;
    const char* message;  // expected in the generator's output; "" for a good pack
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BadPack. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const BadPack& c, std::ostream* out) {
    *out << c.what;
}

const BadPack CASES[] = {
    {"a good pack", "sheet s.plist s.png\nframe a.png a.svg\nfile b.png a.svg grey\n",
     "frame a.png\nfile b.png\nfile s.plist\n", ""},
    {"a frame outside a sheet", "frame a.png a.svg\n", "", "pack line 1: a frame before any sheet"},
    {"an unknown option", "sheet s.plist s.png\nframe a.png a.svg shiny\n", "",
     "pack line 2: unknown option 'shiny'"},
    {"an override of a missing element", "file b.png a.svg #nose.fill=red\n", "",
     "pack line 1 (a.svg): no single element with id \"nose\""},
    {"an SVG without a size", "file b.png nosize.svg\n", "", "whole width and height"},
    {"an unknown sound", "sound x.mp3 kazoo\n", "", "pack line 1: no sound recipe 'kazoo'"},
    {"a frame the manifest wants", "sheet s.plist s.png\nframe a.png a.svg\n",
     "frame a.png\nframe missing.png\n", "the pack makes no frame missing.png (manifest line 2)"},
    {"a file the manifest wants", "file b.png a.svg\n", "file b.png\nfile ingame sound.ogg\n",
     "the pack makes no file ingame sound.ogg (manifest line 2)"},
};

class Packs : public ::testing::TestWithParam<BadPack> {};

// Each case writes its own pack and manifest beside the same two drawings, in a fresh folder, so
// no output of one case can satisfy another.
TEST_P(Packs, AreCheckedBeforeAnyoneLoadsThem) {
    const BadPack& c = GetParam();
    TempDir dir("crease-assets");
    // The id "box" is the only one in this drawing, so the override of #nose has nothing to match.
    dir.write("art/a.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"6\">"
              "<rect id=\"box\" width=\"8\" height=\"6\" fill=\"#ff0000\"/></svg>");
    dir.write("art/nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>");
    dir.write("pack.txt", c.pack);
    dir.write("manifest.txt", c.manifest);
    RunResult r = run(generator(dir.path() + "/pack.txt", dir.path() + "/manifest.txt",
                                dir.path() + "/art", dir.path() + "/out"));
    // An empty message marks the good pack; it must be tested first, because find("") succeeds on
    // any output.
    if (*c.message == 0) {
        EXPECT_EQ(r.status, 0) << r.output;
        // One picture from each kind of pack line: s.png from the sheet, b.png from the single
        // file.
        EXPECT_TRUE(fs::exists(dir.path() + "/out/s.png"));
        EXPECT_TRUE(fs::exists(dir.path() + "/out/b.png"));
    } else {
        EXPECT_EQ(r.status, 1) << c.what;
        // The status alone does not say which check stopped the run. The message can be searched
        // for in `output` because run() was given no stderr file and so merges stderr into it.
        EXPECT_NE(r.output.find(c.message), std::string::npos)
            << c.what << ": expected \"" << c.message << "\" in\n"
            << r.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Generator, Packs, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BadPack>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, while `what` is a phrase with spaces; each new row
                             // therefore needs a description of its own.
                             return support::paramName(info.param.what);
                         });

}  // namespace
