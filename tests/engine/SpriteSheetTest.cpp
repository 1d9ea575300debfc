// Plist sprite sheets in the four common formats, through the file lookup and the frame
// cache, without a graphics backend (frames carry geometry and a null texture).
#include <gtest/gtest.h>

#include "ServiceFixtures.h"
#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::ScratchDir;

namespace {

const char* const PLIST_HEAD =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Each sheet holds "bat.png": stored rotated at (2,2), 20 x 60 as drawn, untrimmed; and
// "ball.png": 30 x 28 cut from a 40 x 40 picture whose opaque part starts at (6,8), so its
// centre lies 1 point right of and 2 points below the picture's centre.
const char* const FORMAT_0 = R"(<dict>
  <key>frames</key><dict>
    <key>bat.png</key><dict>
      <key>x</key><real>2</real><key>y</key><real>2</real>
      <key>width</key><real>20</real><key>height</key><real>60</real>
      <key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>
      <key>originalWidth</key><real>20</real><key>originalHeight</key><real>60</real>
    </dict>
    <key>ball.png</key><dict>
      <key>x</key><integer>64</integer><key>y</key><integer>2</integer>
      <key>width</key><integer>30</integer><key>height</key><integer>28</integer>
      <key>offsetX</key><real>1</real><key>offsetY</key><real>-2</real>
      <key>originalWidth</key><integer>-40</integer><key>originalHeight</key><integer>-40</integer>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>0</integer></dict>
</dict></plist>)";

// Geometry is packed into brace strings here, and there is no rotation key, so bat.png must come
// out unrotated. The spaces inside ball.png's frame string are deliberate input: the reader has to
// accept them.
const char* const FORMAT_1 = R"(<dict>
  <key>frames</key><dict>
    <key>bat.png</key><dict>
      <key>frame</key><string>{{2,2},{20,60}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>sourceSize</key><string>{20,60}</string>
    </dict>
    <key>ball.png</key><dict>
      <key>frame</key><string>{{64, 2}, {30, 28}}</string>
      <key>offset</key><string>{1,-2}</string>
      <key>sourceSize</key><string>{40,40}</string>
    </dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>1</integer></dict>
</dict></plist>)";

const char* const FORMAT_2 = R"(<dict>
  <key>frames</key><dict>
    <key>bat.png</key><dict>
      <key>frame</key><string>{{2,2},{20,60}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{0,0},{20,60}}</string>
      <key>sourceSize</key><string>{20,60}</string>
    </dict>
    <key>ball.png</key><dict>
      <key>frame</key><string>{{64,2},{30,28}}</string>
      <key>offset</key><string>{1,-2}</string>
      <key>rotated</key><false/>
      <key>sourceColorRect</key><string>{{6,8},{30,28}}</string>
      <key>sourceSize</key><string>{40,40}</string>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{128,64}</string>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict></plist>)";

// Here textureRect holds bat.png's size as stored, 60 x 20, while spriteSize holds it as drawn, 20
// x 60. The test expects 20 x 60 from this format too, so the two must not be mixed up. It is also
// the only sheet with an alias.
const char* const FORMAT_3 = R"(<dict>
  <key>frames</key><dict>
    <key>bat.png</key><dict>
      <key>aliases</key><array><string>bat_alias.png</string></array>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSize</key><string>{20,60}</string>
      <key>spriteSourceSize</key><string>{20,60}</string>
      <key>textureRect</key><string>{{2,2},{60,20}}</string>
      <key>textureRotated</key><true/>
    </dict>
    <key>ball.png</key><dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{1,-2}</string>
      <key>spriteSize</key><string>{30,28}</string>
      <key>spriteSourceSize</key><string>{40,40}</string>
      <key>textureRect</key><string>{{64,2},{30,28}}</string>
      <key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>3</integer>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict></plist>)";

class SpriteSheet : public testing::Test {
  protected:
    // The backend, the file lookup and both caches are shared by the whole process, so each test
    // starts by resetting them. With no graphics backend a sheet gives frames without textures.
    // The search path lets a bare "sheet.plist" be found in the iphonehd folder, while files
    // written straight into the scratch folder are found as well.
    void SetUp() override {
        setBackend(Backend{});
        FileUtils::getInstance().setResourceRoots({dir.path()});
        FileUtils::getInstance().setSearchPaths({"iphonehd"});
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAll();
    }
    void TearDown() override { engine::shutdown(); }
    ScratchDir dir;
};

}  // namespace

// Loads the same two frames from each format in turn and holds them to one set of expected values,
// with rotation as the one difference between formats.
TEST_F(SpriteSheet, EveryFormatGivesTheSameRotatedAndTrimmedFrames) {
    const std::pair<const char*, const char*> sheets[] = {{"format 0", FORMAT_0},
                                                          {"format 1", FORMAT_1},
                                                          {"format 2", FORMAT_2},
                                                          {"format 3", FORMAT_3}};
    for (const auto& [name, body] : sheets) {
        SCOPED_TRACE(name);
        SpriteFrameCache& cache = SpriteFrameCache::getInstance();
        // The frame names repeat from round to round, so without this a format that failed to add
        // a frame could pass on the one left by the format before it.
        cache.removeAll();
        dir.write("iphonehd/sheet.plist", std::string(PLIST_HEAD) + body);
        // These bytes are no picture, which goes unnoticed because no backend is there to decode
        // them.
        dir.write("iphonehd/sheet.png", "not decoded without graphics");
        LogCapture log;
        ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist")) << log.all();
        EXPECT_TRUE(log.lines.empty()) << log.all();

        SpriteFrame* bat = cache.getSpriteFrameByName("bat.png");
        ASSERT_NE(bat, nullptr);
        EXPECT_EQ(bat->getRect(), Rect(2, 2, 20, 60));
        // Formats 0 and 1 have no key for rotation, so the same bat.png is expected unrotated from
        // them.
        bool rotatable = std::string(name) == "format 2" || std::string(name) == "format 3";
        EXPECT_EQ(bat->isRotated(), rotatable);
        EXPECT_EQ(bat->getOffset(), Vec2(0, 0));
        EXPECT_EQ(bat->getOriginalSize(), Size(20, 60));
        EXPECT_EQ(bat->getTexture(), nullptr);

        SpriteFrame* ball = cache.getSpriteFrameByName("ball.png");
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->getRect(), Rect(64, 2, 30, 28));
        EXPECT_FALSE(ball->isRotated());
        EXPECT_EQ(ball->getOffset(), Vec2(1, -2));
        // Format 0 writes this size as -40 by -40, so the sign has to be dropped on the way in.
        EXPECT_EQ(ball->getOriginalSize(), Size(40, 40));
        // A sprite takes the untrimmed size, 40 x 40, and not the 30 x 28 that is left after
        // trimming.
        EXPECT_EQ(Sprite::createWithSpriteFrameName("ball.png")->getContentSize(), Size(40, 40));
        EXPECT_EQ(Sprite::createWithSpriteFrameName("bat.png")->getContentSize(), Size(20, 60));
    }
    // The cache still holds the last sheet, format 3, which is the one that names the alias.
    // Comparing pointers shows that both names lead to one frame, not to two equal ones.
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("bat_alias.png"),
              SpriteFrameCache::getInstance().getSpriteFrameByName("bat.png"));
}

namespace {

// Records which pictures the cache decodes; answers with a 128 x 64 image (the sheets' size).
class RecordingGraphics : public GraphicsBackend {
  public:
    int targetWidth() const override { return 16; }
    int targetHeight() const override { return 16; }
    // Answers without opening the file, so the tests may write any bytes as a picture. The
    // recorded path is the resolved one, which shows both which file was chosen and how often it
    // was decoded.
    bool loadImage(const std::string& path, Image& out) override {
        loaded.push_back(path);
        out.width = 128;
        out.height = 64;
        out.rgba.assign(size_t(128) * 64 * 4, 255);
        return true;
    }
    // Counts up from 1, so textures get distinct ids and the first is not 0, the id an untextured
    // quad carries.
    uint32_t createTexture(const Image&) override { return ++nextId; }
    void destroyTexture(uint32_t) override {}
    void beginFrame(Color4B) override {}
    void drawQuad(const QuadCommand&) override {}
    void drawTriangles(uint32_t, const std::vector<Vertex>&) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    std::vector<std::string> loaded;
    uint32_t nextId = 0;
};

}  // namespace

// Loads one sheet three times: with its own picture, with a picture named by the caller, and with
// its own again. The list of decoded paths tells the cases apart.
TEST_F(SpriteSheet, TheTextureComesFromTheSheetUnlessTheCallerNamesOne) {
    RecordingGraphics graphics;
    Backend withGraphics;
    withGraphics.graphics = &graphics;
    setBackend(withGraphics);
    dir.write("iphonehd/sheet.plist", std::string(PLIST_HEAD) + FORMAT_2);
    dir.write("iphonehd/sheet.png", "x");
    dir.write("other.png", "x");

    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    // Only the picture named by textureFileName is decoded, and it is found through the search
    // path although the sheet gives a bare name.
    ASSERT_EQ(graphics.loaded, std::vector<std::string>{dir.file("iphonehd/sheet.png")});
    Texture* sheetTexture = cache.getSpriteFrameByName("ball.png")->getTexture();
    ASSERT_NE(sheetTexture, nullptr);
    // The texture is cached under the name as the sheet gives it, not under the resolved path.
    EXPECT_EQ(sheetTexture, TextureCache::getInstance().getTextureForKey("sheet.png"));

    // The second argument wins over the sheet's textureFileName. Loading the sheet again also
    // replaces the frames already cached, since ball.png now answers with the other texture.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist", "other.png"));
    EXPECT_EQ(graphics.loaded.back(), dir.file("other.png"));
    EXPECT_EQ(cache.getSpriteFrameByName("ball.png")->getTexture(),
              TextureCache::getInstance().getTextureForKey("other.png"));
    // A second sheet on the same picture shares the cached texture.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    // Still two after three loads: sheet.png was decoded first, other.png second, and the third
    // load found sheet.png in the texture cache.
    EXPECT_EQ(graphics.loaded.size(), 2u);

    // The recorder is a local variable, so the frames and textures made with it are dropped first
    // and the empty backend is installed before it goes out of scope.
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    setBackend(Backend{});
}

// Asks twice for each missing name. Both calls must return null, yet the log gets one line per
// name, so a lookup repeated in every frame would not flood it.
TEST_F(SpriteSheet, AMissingFrameOrPictureIsLoggedOnceByName) {
    LogCapture log;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache.getSpriteFrameByName("nosuch.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("nosuch.png"), nullptr);
    EXPECT_EQ(log.count({"nosuch.png"}), 1) << log.all();
    EXPECT_EQ(TextureCache::getInstance().addImage("missing.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage("missing.png"), nullptr);
    EXPECT_EQ(log.count({"missing.png"}), 1) << log.all();
}

// Feeds the loader one faulty sheet after another. Each must be refused as a whole, with one log
// line that names the file and contains the expected fragment.
TEST_F(SpriteSheet, AMalformedSheetReportsTheFileAndTheFault) {
    struct Case {
        const char* what;
        std::string text;
        const char* fault;  // a fragment of the log line
    };
    const Case cases[] = {
        {"unclosed dict", std::string(PLIST_HEAD) + "<dict><key>frames</key><dict>\n</plist>",
         "line 5"},
        {"truncated", std::string(PLIST_HEAD) + "<dict><key>frames</key><dict><key>a",
         "unterminated"},
        {"key without a value", std::string(PLIST_HEAD) + "<dict><key>frames</key></dict>",
         "\"frames\" has no value"},
        {"bad integer", std::string(PLIST_HEAD) + "<dict><key>n</key><integer>1x</integer>", "1x"},
        {"unknown element", std::string(PLIST_HEAD) + "<dict><key>n</key><float>1</float>",
         "<float>"},
        {"bad entity", std::string(PLIST_HEAD) + "<string>a &nbsp; b</string></plist>", "&nbsp;"},
        {"not xml", "\x89PNG\r\n", "line 1"},
        {"empty", "", "empty"},
        {"no frames", std::string(PLIST_HEAD) + "<dict><key>x</key><true/></dict></plist>",
         "frames"},
        {"unknown format",
         std::string(PLIST_HEAD) +
             "<dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
             "<integer>7</integer></dict></dict></plist>",
         "format 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same name is used for each case, so the loader has to read the file afresh each time
        // and must not go by an earlier result.
        dir.write("broken.plist", c.text);
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("broken.plist"));
        EXPECT_EQ(log.count({"broken.plist", c.fault}), 1) << log.all();
        // Nothing of a refused sheet may stay in the cache; this also keeps one case from
        // affecting the next.
        EXPECT_TRUE(SpriteFrameCache::getInstance().frames().empty());
    }
    // A file that does not exist is refused in the same way, with a single line giving its name.
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("absent.plist"));
    EXPECT_EQ(log.count({"absent.plist"}), 1) << log.all();
}

// A fault in one frame costs only that frame, unlike a fault in the sheet's structure. The
// rectangle of bad.png lacks its height. The entry for good.png leaves out offset, rotation and
// source size, so it also shows that those keys are optional.
TEST_F(SpriteSheet, ABrokenFrameIsSkippedAndTheOthersLoad) {
    dir.write("sheet.plist", std::string(PLIST_HEAD) + R"(<dict>
  <key>frames</key><dict>
    <key>good.png</key><dict><key>frame</key><string>{{1,2},{3,4}}</string></dict>
    <key>bad.png</key><dict><key>frame</key><string>{{1,2},{3}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer></dict>
</dict></plist>)");
    LogCapture log;
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(log.count({"sheet.plist", "bad.png"}), 1) << log.all();
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasFrame("bad.png"));
    SpriteFrame* good = SpriteFrameCache::getInstance().getSpriteFrameByName("good.png");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getOriginalSize(), Size(3, 4));  // untrimmed: the frame's own size
}

namespace {

// Every picture decodes as 128 x 64 texels.
class SheetGraphics : public GraphicsBackend {
  public:
    int targetWidth() const override { return 16; }
    int targetHeight() const override { return 16; }
    // The size matters here: 128 x 64 is what the frames' rectangles are measured against. Without
    // a loaded texture there would be no edges to check.
    bool loadImage(const std::string&, Image& out) override {
        out.width = 128;
        out.height = 64;
        out.rgba.assign(size_t(128) * 64 * 4, 255);
        return true;
    }
    // One id is enough, since the test using this backend loads a single picture.
    uint32_t createTexture(const Image&) override { return 1; }
    void destroyTexture(uint32_t) override {}
    void beginFrame(Color4B) override {}
    void drawQuad(const QuadCommand&) override {}
    void drawTriangles(uint32_t, const std::vector<Vertex>&) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
};

// One frame of a format 2 sheet on a 128 x 64 texture that must be refused by name.
struct BadFrame {
    // Doubles as the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores, and must be unique in the list.
    const char* name;
    const char* frame;  // the "frame" string
    bool rotated;
    // A fragment of the reason expected in the log line.
    const char* says;
    // Last and with a default, so that only the row about a bad offset has to give one.
    const char* offset = "{0,0}";
};

// GoogleTest finds this through the namespace of BadFrame and uses it to show the parameter;
// without it a failure would print the struct's raw bytes.
void PrintTo(const BadFrame& c, std::ostream* out) {
    *out << c.name;
}

class SpriteSheetFrames : public SpriteSheet, public testing::WithParamInterface<BadFrame> {};

}  // namespace

// Puts the bad frame in one sheet with two good ones that reach the very edge of the texture. The
// frame edge.png is 60 x 28 as drawn but stored as 28 x 60, so it ends at 100 + 28 = 128 and 4 +
// 60 = 64, exactly on the border. Checked unturned it would seem to end at 160 and be refused.
TEST_P(SpriteSheetFrames, AreRefusedByNameWhileTheOthersLoad) {
    const BadFrame& c = GetParam();
    SheetGraphics graphics;
    Backend withGraphics;
    withGraphics.graphics = &graphics;
    setBackend(withGraphics);
    dir.write("sheet.png", "x");
    dir.write("sheet.plist", std::string(PLIST_HEAD) +
                                 "<dict><key>frames</key><dict>"
                                 "<key>good.png</key><dict><key>frame</key>"
                                 "<string>{{0,0},{128,64}}</string></dict>"
                                 "<key>edge.png</key><dict><key>frame</key>"
                                 "<string>{{100,4},{60,28}}</string><key>rotated</key><true/>"
                                 "</dict><key>bad.png</key><dict><key>frame</key><string>" +
                                 c.frame + "</string><key>offset</key><string>" + c.offset +
                                 "</string><key>rotated</key>" +
                                 (c.rotated ? "<true/>" : "<false/>") +
                                 "</dict></dict><key>metadata</key><dict><key>format</key>"
                                 "<integer>2</integer></dict></dict></plist>");
    LogCapture log;
    SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    // One line has to carry the sheet, the quoted frame name and the reason.
    EXPECT_EQ(log.count({"sheet.plist", "\"bad.png\"", c.says}), 1) << log.all();
    EXPECT_FALSE(cache.hasFrame("bad.png"));
    EXPECT_TRUE(cache.hasFrame("good.png")) << "the whole texture is inside it";
    EXPECT_TRUE(cache.hasFrame("edge.png")) << "stored turned: 28 x 60 at (100,4)";
    // Same order as in the texture test above: the caches are emptied while the local backend
    // still exists, then the backend is taken out.
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    setBackend(Backend{});
}

// On the 128 x 64 texture the first frame ends at 100 + 30 = 130 and the second at 40 + 30 = 70.
// The rotated one would fit unturned, ending at 102 and 22, but is stored as 20 x 100 and so ends
// at 102 downwards. The rows with nan and inf expect "not finite", so those words must be read as
// numbers first and then turned down.
INSTANTIATE_TEST_SUITE_P(
    Engine, SpriteSheetFrames,
    testing::Values(BadFrame{"PastTheRightEdge", "{{100,2},{30,28}}", false, "outside its texture"},
                    BadFrame{"PastTheBottom", "{{2,40},{20,30}}", false, "outside its texture"},
                    BadFrame{"RotatedPastTheBottom", "{{2,2},{100,20}}", true,
                             "outside its texture"},
                    BadFrame{"NegativeOrigin", "{{-1,2},{3,4}}", false, "negative"},
                    BadFrame{"NegativeSize", "{{1,2},{3,-4}}", false, "negative"},
                    BadFrame{"NotANumber", "{{nan,2},{3,4}}", false, "not finite"},
                    BadFrame{"Infinite", "{{1,2},{inf,4}}", false, "not finite"},
                    BadFrame{"OffsetNotANumber", "{{1,2},{3,4}}", false, "not finite", "{nan,0}"}),
    [](const testing::TestParamInfo<BadFrame>& info) { return std::string(info.param.name); });

// Covers numbers that are valid as doubles but too large for the type they end up in.
TEST_F(SpriteSheet, NumbersBeyondWhatTheyBecomeAreRefused) {
    dir.write("sheet.plist", std::string(PLIST_HEAD) +
                                 "<dict><key>frames</key><dict/><key>metadata</key><dict>"
                                 "<key>format</key><real>1e300</real></dict></dict></plist>");
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
    // The message must show the value as written in the sheet, so it has to be compared and
    // printed before any narrowing to an integer.
    EXPECT_EQ(log.count({"sheet.plist", "format 1e+300 is not supported"}), 1) << log.all();

    // Format 0 reads its numbers as reals: one beyond a float is not finite as a float.
    dir.write("zero.plist", std::string(PLIST_HEAD) +
                                "<dict><key>frames</key><dict><key>wide.png</key><dict>"
                                "<key>x</key><real>0</real><key>y</key><real>0</real>"
                                "<key>width</key><real>1e39</real><key>height</key><real>4</real>"
                                "</dict></dict></dict></plist>");
    // The sheet has no metadata at all and is still read as format 0. The largest float is about
    // 3.4e38, so a width of 1e39 becomes infinite; that frame is dropped, but the load as a whole
    // succeeds.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("zero.plist"));
    EXPECT_EQ(log.count({"zero.plist", "\"wide.png\"", "not finite"}), 1) << log.all();
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasFrame("wide.png"));
}

// Parses one document that holds the value types side by side, including empty elements, nested
// containers and a comment ahead of the root.
TEST(Plist, ReadsEveryValueType) {
    const std::string text = std::string(PLIST_HEAD) + R"(<!-- a comment -->
<dict>
  <key>s</key><string>a &lt;b&gt; &amp; &#233;&#x2713; <![CDATA[<raw>]]></string>
  <key>empty</key><string/>
  <key>i</key><integer>-42</integer>
  <key>r</key><real>2.5e3</real>
  <key>t</key><true/>
  <key>f</key><false/>
  <key>d</key><date>2024-06-07T12:00:00Z</date>
  <key>data</key><data>
    AAEC
    AwQ=
  </data>
  <key>a</key><array><integer>1</integer><dict/><array/></array>
</dict>
</plist>
)";
    PlistValue v;
    std::string error;
    ASSERT_TRUE(parsePlist(text, v, error)) << error;
    // Named entities, decimal and hexadecimal character references and a CDATA section join into
    // one string. The references come out as UTF-8: 233 as the two bytes c3 a9, and hexadecimal
    // 2713 as the three bytes e2 9c 93.
    EXPECT_EQ(v.get("s")->asString(), "a <b> & \xc3\xa9\xe2\x9c\x93 <raw>");
    // An empty element still counts as a string, which keeps it apart from a missing key.
    EXPECT_EQ(v.get("empty")->type, PlistValue::Type::STRING);
    EXPECT_EQ(v.get("i")->asNumber(), -42);
    EXPECT_EQ(v.get("i")->type, PlistValue::Type::INTEGER);
    EXPECT_EQ(v.get("r")->asNumber(), 2500);
    EXPECT_TRUE(v.get("t")->asBool());
    EXPECT_FALSE(v.get("f")->asBool());
    EXPECT_EQ(v.get("d")->asString(), "2024-06-07T12:00:00Z");
    // Data stays in its encoded text form; only the line breaks and the indentation are removed.
    EXPECT_EQ(v.get("data")->asString(), "AAECAwQ=");
    ASSERT_EQ(v.get("a")->array.size(), 3u);
    EXPECT_EQ(v.get("a")->array[1].type, PlistValue::Type::DICT);
    // An absent key gives null, so code that uses get() on a key that may be missing has to check
    // the result first.
    EXPECT_EQ(v.get("missing"), nullptr);
}

// Spaces around the numbers are accepted, but the braces and commas have to be exact.
TEST(Plist, PointAndRectStrings) {
    float x, y, w, h;
    EXPECT_TRUE(parsePlistPoint("{ -1.5 , 2 }", x, y));
    EXPECT_EQ(x, -1.5f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_TRUE(parsePlistRect("{{1,2},{3,4}}", x, y, w, h));
    EXPECT_EQ(Rect(x, y, w, h), Rect(1, 2, 3, 4));
    // In turn: nothing at all, one number, no closing brace, no braces, letters for numbers, and
    // text after the end. Only the result is checked, so x and y should not be relied on after a
    // failure.
    for (const char* bad : {"", "{1}", "{1,2", "1,2", "{a,b}", "{1,2}x"})
        EXPECT_FALSE(parsePlistPoint(bad, x, y)) << bad;
    // In turn: a missing number, no comma between the pairs, a flat list of four, and a missing
    // outer brace.
    for (const char* bad : {"{{1,2},{3}}", "{{1,2}{3,4}}", "{1,2,3,4}", "{{1,2},{3,4}"})
        EXPECT_FALSE(parsePlistRect(bad, x, y, w, h)) << bad;
}
