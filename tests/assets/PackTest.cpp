// The generated pack as the game finds it: every name of the manifest resolves through the
// engine's file lookup or its frame cache, every name the game's sources use is in the
// manifest, and the two sheets read back through the engine exactly as they were written,
// each frame inside its texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "AssetTestSupport.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"
#include "support/Regex.h"

using namespace assettest;

namespace {

const char* const SHEETS[][2] = {{"ss.plist", "ss.png"}, {"sss.plist", "sss.png"}};

// The engine's view of the resource folder, as the game sets it up, with both sheets loaded.
class Pack : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
        engine::FileUtils::getInstance().setResourceRoots({CREASE_RESOURCE_DIR});
        engine::FileUtils::getInstance().setSearchPaths({"iphonehd"});
        cache().removeAll();
        for (const auto& sheet : SHEETS) {
            ASSERT_TRUE(cache().addSpriteFramesWithFile(sheet[0], sheet[1])) << sheet[0];
        }
    }
    void TearDown() override {
        engine::setLogSink(nullptr);
        engine::shutdown();
    }
    static engine::SpriteFrameCache& cache() { return engine::SpriteFrameCache::getInstance(); }

    std::vector<std::string> log;
};

TEST_F(Pack, HoldsEveryNameOfTheManifest) {
    std::vector<ManifestEntry> entries = manifest();
    ASSERT_GT(entries.size(), 100u) << "the manifest at " ASSETGEN_DIR "/manifest.txt";
    for (const ManifestEntry& e : entries) {
        if (e.isFrame) {
            EXPECT_TRUE(cache().hasFrame(e.name)) << "no frame " << e.name << " in either sheet";
        } else {
            std::string path = engine::FileUtils::getInstance().fullPathForFilename(e.name);
            EXPECT_NE(path.find("/iphonehd/"), std::string::npos)
                << "no file " << e.name << " under the iphonehd search path";
        }
    }
    EXPECT_TRUE(log.empty()) << "loading the sheets logged: " << log.front();
}

// Every literal asset name in the game's sources, and every family of numbered names, must be
// listed in the manifest, so that a name added to the game without its asset fails here.
TEST_F(Pack, HoldsEveryNameTheGameUses) {
    std::set<std::string> listed;
    for (const ManifestEntry& e : manifest()) listed.insert(e.name);
    // Numbered names the game formats, and the numbers it formats them with.
    const std::map<std::string, std::pair<int, int>> families = {
        {"ball%d.png", {1, 5}},  {"ach%d.png", {0, 14}},       {"ach%d_1.png", {0, 14}},
        {"run0_%d.png", {1, 4}}, {"anim_ring_%d.png", {1, 3}},
    };
    for (const auto& [pattern, range] : families) {
        for (int i = range.first; i <= range.second; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, pattern.c_str(), i);
            EXPECT_TRUE(listed.count(name)) << name << " is not in the manifest";
        }
    }
    // A name is one string literal on one line; a match that may span lines recurses once per
    // character inside <regex>, past the stack of a sanitized Debug build.
    const std::regex literal("\"([^\"\\\\\n]+\\.(png|jpg|plist|mp3|ogg|TTF))\"");
    int scanned = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CREASE_SOURCE_DIR "/Classes")) {
        std::string text = readFile(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            std::string name = (*it)[1];
            ++scanned;
            // Suffixes appended to a base name (".png", "_v.png") are not names themselves.
            if (name[0] == '.' || name[0] == '_') continue;
            if (name.find('%') != std::string::npos) {
                EXPECT_TRUE(families.count(name))
                    << entry.path().filename() << " formats " << name
                    << ": add the family to this test and its names to the manifest";
            } else {
                EXPECT_TRUE(listed.count(name))
                    << entry.path().filename() << " uses " << name << ", not in the manifest";
            }
        }
    }
    EXPECT_GT(scanned, 20) << "no asset names found in " CREASE_SOURCE_DIR "/Classes";
}

TEST_F(Pack, SheetsReadBackThroughTheEngineAsWritten) {
    size_t total = 0;
    for (const auto& sheet : SHEETS) {
        SCOPED_TRACE(sheet[0]);
        engine::PlistValue root;
        ASSERT_TRUE(engine::readPlistFile(sheet[0], root));
        const engine::PlistValue* frames = root.get("frames");
        const engine::PlistValue* meta = root.get("metadata");
        ASSERT_TRUE(frames && meta);
        EXPECT_EQ(meta->get("textureFileName")->asString(), sheet[1]);

        int texW = 0, texH = 0;
        std::string png = readFile(CREASE_ASSET_DIR "/" + std::string(sheet[1]));
        ASSERT_TRUE(pngSize(png, texW, texH)) << sheet[1] << " is not a PNG";
        float metaW, metaH;
        ASSERT_TRUE(engine::parsePlistPoint(meta->get("size")->asString(), metaW, metaH));
        EXPECT_EQ(metaW, texW);
        EXPECT_EQ(metaH, texH);

        for (const auto& [name, f] : frames->dict) {
            SCOPED_TRACE(name);
            float x, y, w, h, sx, sy, sw, sh, ox, oy, srcW, srcH;
            ASSERT_TRUE(engine::parsePlistRect(f.get("frame")->asString(), x, y, w, h));
            ASSERT_TRUE(
                engine::parsePlistRect(f.get("sourceColorRect")->asString(), sx, sy, sw, sh));
            ASSERT_TRUE(engine::parsePlistPoint(f.get("offset")->asString(), ox, oy));
            ASSERT_TRUE(engine::parsePlistPoint(f.get("sourceSize")->asString(), srcW, srcH));
            bool rotated = f.get("rotated")->asBool();
            float storedW = rotated ? h : w, storedH = rotated ? w : h;
            EXPECT_TRUE(x >= 0 && y >= 0 && x + storedW <= texW && y + storedH <= texH)
                << "the frame leaves its " << texW << " x " << texH << " texture";
            EXPECT_TRUE(sx >= 0 && sy >= 0 && sx + sw <= srcW && sy + sh <= srcH && sw == w &&
                        sh == h)
                << "the stored part is not inside the untrimmed picture";
            EXPECT_FLOAT_EQ(ox, sx + sw / 2 - srcW / 2);
            EXPECT_FLOAT_EQ(oy, srcH / 2 - (sy + sh / 2));

            engine::SpriteFrame* frame = cache().getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr);
            engine::Rect r = frame->getRect();
            EXPECT_EQ(r.origin.x, x);
            EXPECT_EQ(r.origin.y, y);
            EXPECT_EQ(r.size.width, w);
            EXPECT_EQ(r.size.height, h);
            EXPECT_EQ(frame->isRotated(), rotated);
            EXPECT_FLOAT_EQ(frame->getOffset().x, ox);
            EXPECT_FLOAT_EQ(frame->getOffset().y, oy);
            EXPECT_EQ(frame->getOriginalSize().width, srcW);
            EXPECT_EQ(frame->getOriginalSize().height, srcH);
            ++total;
        }
    }
    EXPECT_EQ(cache().frames().size(), total) << "a frame name is in both sheets";
}

}  // namespace
