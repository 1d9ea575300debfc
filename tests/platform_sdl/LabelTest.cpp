// TrueType labels with the real font backend: line breaking measured by the engine, alignment
// in the box, and the effects, checked on drawn frames. The target is the design size, so a
// point is a pixel.
#include <algorithm>
#include <functional>

#include "PlatformFixture.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Utf8.h"
#include "platform/sdl/FreeTypeFonts.h"
#include "platform/sdl/SdlFonts.h"

namespace platformtest {
namespace {

using engine::Label;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

// Expected widths are measured from this face while the tests run, so hardly any pixel figure has
// to be written down by hand.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Labels and the fixture's own font must share this size, because the tests compare one with the
// other pixel for pixel.
constexpr int kSize = 30;

// Starts the platform with a 1136 x 640 target and keeps one open font, so that a test can ask the
// backend directly for the widths and line heights it then expects of a label.
class LabelTest : public HeadlessPlatform {
  protected:
    void SetUp() override {
        // A skip leaves SetUp here and the test body does not run, but GoogleTest still calls
        // TearDown, which then shuts down a platform that was not started.
        if (!engine::FileUtils::getInstance().isFileExist(kFont)) {
            GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
        }
        ASSERT_TRUE(start(int(kDesignWidth), int(kDesignHeight)));
        // The font comes from the platform's own backend, so this has to follow a successful
        // start().
        font_ = platform_.fonts()->openFont(kFont, kSize);
        ASSERT_NE(font_, 0u);
    }
    int measure(const std::string& s) { return platform_.fonts()->measure(font_, s); }
    int lineSkip() { return platform_.fonts()->lineSkip(font_); }
    uint32_t font_ = 0;
};

// UTF-8 continuation bytes have the form 10xxxxxx. For "Ä", stored as C3 84, the lead byte C3
// masks to C0 and gives false, while a string starting at 84 masks to 80 and gives true, meaning a
// character was cut in two. An empty string gives false.
bool startsInsideCharacter(const std::string& s) {
    return !s.empty() && (static_cast<unsigned char>(s[0]) & 0xC0) == 0x80;
}

TEST_F(LabelTest, BreaksLinesByMeasuredWidth) {
    struct Case {
        const char* name;
        std::string text;
        std::string boxFits;             // the box is as wide as this text measures ("" for no box)
        int boxDelta;                    // pixels added to that width
        std::vector<std::string> lines;  // empty: a word broken by characters, checked below
    };
    // The first two cases pin the boundary: a box exactly as wide as the text holds it on one
    // line, and one pixel less sends "world" to the next.
    const Case cases[] = {
        {"exact fit", "Hello world", "Hello world", 0, {"Hello world"}},
        {"one pixel short", "Hello world", "Hello world", -1, {"Hello", "world"}},
        {"trailing spaces never count", "Hello world    ", "Hello world", 0, {"Hello world"}},
        {"spaces at a break are dropped", "Hello    world", "world", 0, {"Hello", "world"}},
        {"three lines", "one two three four", "one two", 2, {"one two", "three", "four"}},
        {"explicit newline", "one\ntwo three", "", 0, {"one", "two three"}},
        {"empty line kept", "a\n\nb", "", 0, {"a", "", "b"}},
        {"newline and width", "first line\nsecond", "second", 0, {"first", "line", "second"}},
        {"UTF-8 words", "Ünïcödé façade", "Ünïcödé", 0, {"Ünïcödé", "façade"}},
        {"long word", "Extraordinarily", "Extra", 0, {}},
        {"long UTF-8 word", "ÄÖÜäöüßÉÈÊËÎ", "ÄÖÜ", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A width of 0 stands for no box, so only explicit newlines break the text in those cases.
        const float box = c.boxFits.empty() ? 0 : float(measure(c.boxFits) + c.boxDelta);
        Label* label = Label::createWithTTF(c.text, kFont, kSize, engine::Size(box, 0));
        const std::vector<std::string> lines = label->getLines();
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines);
        } else {
            // Greedy by characters: every line fits, and no line could take the next character.
            std::string joined;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_FALSE(startsInsideCharacter(lines[i])) << "line " << i << ": " << lines[i];
                EXPECT_LE(measure(lines[i]), box) << lines[i];
                // The last line has no follower to borrow from, and an empty line has no first
                // character to test with.
                if (i + 1 < lines.size() && !lines[i].empty() && !lines[i + 1].empty()) {
                    // Counts the bytes of the next line's first character, so that a whole
                    // character is borrowed. If that line starts with "Ä" (two bytes), next goes
                    // from 1 to 2 and stops at the following lead byte.
                    size_t next = 1;
                    while (next < lines[i + 1].size() &&
                           startsInsideCharacter(lines[i + 1].substr(next))) {
                        ++next;
                    }
                    // Strictly greater, since a line of exactly the box width still fits and
                    // should have taken the character.
                    EXPECT_GT(measure(lines[i] + lines[i + 1].substr(0, next)), box)
                        << lines[i] << " could have taken more of " << lines[i + 1];
                }
                // Joining the pieces shows that breaking neither lost, repeated nor reordered a
                // character.
                joined += lines[i];
            }
            EXPECT_GE(lines.size(), 2u);
            std::string expected = c.text;
            // Spaces at a break are dropped from the lines, so they are taken out of the expected
            // text too. The two long words have none and stay as they are.
            expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
            EXPECT_EQ(joined, expected);
        }
        // The size: the box width when there is one, the widest line otherwise; lines high.
        const engine::Size size = label->getContentSize();
        int widest = 0;
        for (const std::string& l : lines) widest = std::max(widest, measure(l));
        EXPECT_FLOAT_EQ(size.width, box > 0 ? box : float(widest));
        // Empty lines count towards the height: "a\n\nb" is three line skips high.
        EXPECT_FLOAT_EQ(size.height, float(lineSkip() * int(lines.size())));
        // The text size ignores the box. One pixel short of "Hello world", the content is as wide
        // as the box but the text only as wide as the wider of the two words.
        EXPECT_FLOAT_EQ(label->getTextSize().width, float(widest));
    }
    // A long word after a short one starts a line of its own, then breaks as it would alone.
    const engine::Size box(float(measure("Extra")), 0);
    // The expected pieces come from the label itself, laid out with the long word alone, so the
    // check does not depend on where this font happens to break it.
    std::vector<std::string> alone =
        Label::createWithTTF("Extraordinarily", kFont, kSize, box)->getLines();
    alone.insert(alone.begin(), "a");
    EXPECT_EQ(Label::createWithTTF("a Extraordinarily", kFont, kSize, box)->getLines(), alone);
}

// A font whose last label has gone stays open for the next one of its size (a banner made and
// dropped in play), a few such at most; widths are the same from a kept font, a reopened one
// and again from memory, for text in any script.
TEST_F(LabelTest, AFontOutlivesItsLastUserAndMeasuresTheSameAfterwards) {
    platform::SdlFonts* fonts = platform_.drawingFonts();
    const std::vector<std::string> texts = {"Power Shot!", "Ünïcödé façade", "名前 Name", " "};
    const uint32_t first = fonts->openFont(kFont, 41);
    ASSERT_NE(first, 0u);
    std::vector<int> widths;
    for (const std::string& t : texts) widths.push_back(fonts->measure(first, t));
    fonts->closeFont(first);
    fonts->closeFont(first);  // once too often: no harm to a font another label may take
    const uint32_t kept = fonts->openFont(kFont, 41);
    EXPECT_EQ(kept, first) << "the face was closed with its last user";
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(fonts->measure(kept, texts[i]), widths[i]);
    fonts->closeFont(kept);
    // More unused sizes than are kept: the oldest, 41, is closed for real.
    for (int size = 50; size < 50 + int(platform::SdlFonts::KEPT_UNUSED) + 1; ++size)
        fonts->closeFont(fonts->openFont(kFont, size));
    const uint32_t reopened = fonts->openFont(kFont, 41);
    ASSERT_NE(reopened, 0u);
    EXPECT_NE(reopened, first);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(fonts->measure(reopened, texts[i]), widths[i]) << texts[i];
        EXPECT_EQ(fonts->measure(reopened, texts[i]), widths[i]) << texts[i] << ", remembered";
    }
    fonts->closeFont(reopened);
}

TEST_F(LabelTest, RememberedLinesAreTheLinesRenderedAfresh) {
    platform::SdlFonts* fonts = platform_.drawingFonts();
    const uint32_t font = fonts->openFont(kFont, kSize);
    ASSERT_NE(font, 0u);
    struct Line {
        std::string text;
        int outline;
    };
    // The same text plain and outlined must not be taken for each other.
    const std::vector<Line> lines = {{"Power Shot!", 0}, {"Power Shot!", 2}, {"名前 Name", 0},
                                     {"名前 Name", 3},   {" ", 0},           {"", 2}};
    auto render = [&](const Line& l) {
        engine::Image image;
        EXPECT_TRUE(fonts->renderLine(font, l.text, l.outline, image)) << l.text;
        return image;
    };
    std::vector<engine::Image> fresh;
    for (const Line& l : lines) fresh.push_back(render(l));
    EXPECT_NE(fresh[0].width, fresh[1].width);
    auto same = [&](const char* when) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const engine::Image again = render(lines[i]);
            EXPECT_EQ(again.width, fresh[i].width) << lines[i].text << " " << when;
            EXPECT_EQ(again.height, fresh[i].height) << lines[i].text << " " << when;
            EXPECT_TRUE(again.rgba == fresh[i].rgba) << lines[i].text << " " << when;
        }
    };
    same("remembered");
    // More lines than are kept: the first ones are rendered again, and come out the same.
    for (size_t n = 0; n <= platform::SdlFonts::KEPT_LINES; ++n) render({std::to_string(n), 0});
    same("rendered again");
}

// The headless fonts tell a line's ink rows from its glyphs; the window's render the line and
// look. Glyphs that rise above the ascent (capitals with accents) move the whole picture down,
// descenders reach below the baseline, a space has no ink, and a line of other scripts is
// rendered run by run: the answers are the same, and so are the widths and line metrics.
TEST_F(LabelTest, HeadlessFontsMeasureAndInkLinesAsTheWindowDoes) {
    platform::FreeTypeFonts headless;
    platform::SdlFonts* window = platform_.drawingFonts();
    const std::vector<std::string> texts = {
        "Tap to play", "ÉÅÇ Ñ", "gjpqy",    "TAP TO START", "...",       " ",
        "'",           "_",     "Score 12", "ffi fl",       "名前 Name", "Ünïcödé façade…"};
    for (int size : {7, 13, 30, 41, 77}) {
        const uint32_t a = headless.openFont(kFont, size), b = window->openFont(kFont, size);
        ASSERT_NE(a, 0u);
        ASSERT_NE(b, 0u);
        EXPECT_EQ(headless.ascent(a), window->ascent(b)) << size;
        EXPECT_EQ(headless.descent(a), window->descent(b)) << size;
        EXPECT_EQ(headless.lineSkip(a), window->lineSkip(b)) << size;
        for (const std::string& t : texts) {
            SCOPED_TRACE(t + " at " + std::to_string(size));
            EXPECT_EQ(headless.measure(a, t), window->measure(b, t));
            int f1 = -1, l1 = -1, f2 = -1, l2 = -1;
            const bool inked = headless.inkRows(a, t, f1, l1);
            EXPECT_EQ(inked, window->inkRows(b, t, f2, l2));
            if (inked) {
                EXPECT_EQ(std::make_pair(f1, l1), std::make_pair(f2, l2));
            }
            EXPECT_EQ(headless.inkRows(a, t, f1, l1), inked) << "remembered";
        }
        headless.closeFont(a);
        window->closeFont(b);
    }
}

TEST_F(LabelTest, MissingFontFallsBackToTheDefaultAndLogsOnce) {
    std::vector<std::string> logged;
    engine::setLogQuiet(true);
    // The sink holds a reference to the local vector, so it must be removed before the test ends,
    // or a later log line would write to a destroyed object.
    engine::setLogSink([&](const std::string& line) { logged.push_back(line); });
    Label* a = Label::createWithTTF("Fallback text", "fonts/NoSuchFont.ttf", kSize);
    Label* b = Label::createWithTTF("Fallback text", "fonts/NoSuchFont.ttf", kSize);
    engine::setLogSink(nullptr);
    engine::setLogQuiet(false);
    // Only lines naming the missing file count, so unrelated log output cannot upset the result.
    const long mentions = std::count_if(logged.begin(), logged.end(), [](const std::string& l) {
        return l.find("fonts/NoSuchFont.ttf") != std::string::npos;
    });
    EXPECT_EQ(mentions, 1);
    // measure() uses kFont, so the default face must give this text the same width as kFont at
    // this size.
    EXPECT_FLOAT_EQ(a->getContentSize().width, float(measure("Fallback text")));
    EXPECT_EQ(a->getContentSize(), b->getContentSize());
}

// Bounds of the pixels that differ from the background.
struct Ink {
    // With no ink the minimums stay huge and maxX stays -1, which is what any() tests. The first
    // differing pixel replaces all four values.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};

Ink inkOf(const engine::Image& image, Rgb background) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Each channel may be off by up to 24 before a pixel counts, so the faintest smoothed
            // edges are ignored: on black, a grey of 20 is background and one of 30 is ink.
            if (rgbAt(image, Vec2(float(x), float(y))).near(background, 24)) continue;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// Characters the font lacks are measured and drawn in a fallback face; a name cut to its box
// with the ellipsis fits it by the real measure.
TEST_F(LabelTest, OtherScriptsUseTheFallbackFaceAndCutNamesFit) {
    const std::string droid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
    if (!engine::FileUtils::getInstance().isFileExist(droid)) {
        GTEST_SKIP() << "the fallback face is not installed (fonts-droid-fallback)";
    }
    const std::string name = "\xE5\xB1\xB1\xE7\x94\xB0";  // two ideographs
    const uint32_t cjk = platform_.fonts()->openFont(droid, kSize);
    ASSERT_NE(cjk, 0u);
    EXPECT_EQ(measure(name), platform_.fonts()->measure(cjk, name));
    // A mixed string is the sum of its runs, each measured in the face that draws it.
    EXPECT_EQ(measure("Mr " + name), measure("Mr ") + platform_.fonts()->measure(cjk, name));
    platform_.fonts()->closeFont(cjk);

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
    Label* label = Label::createWithTTF("Mr " + name, kFont, kSize);
    label->setPosition(kDesignWidth / 2, kDesignHeight / 2);
    scene->addChild(label);
    drawOneFrame(scene);
    const Ink ink = inkOf(frame(), Rgb{0, 0, 0});
    ASSERT_TRUE(ink.any());
    // The ideographs are drawn after the Latin run (less their side bearings).
    EXPECT_GT(ink.maxX - ink.minX, measure("Mr ") + measure(name) * 3 / 4);
    EXPECT_LE(ink.maxX - ink.minX, measure("Mr " + name) + 2);

    const float box = float(measure("Sachin Ten"));
    // One text with spaces to break at, one unbroken word far wider than the box, and ten
    // ideographs with no spaces.
    for (const std::string& text : {std::string("Sachin Tendulkar Ramesh"), std::string(500, 'W'),
                                    name + name + name + name + name}) {
        SCOPED_TRACE(text);
        // The box is lower than the 30-point type, so the text has to be cut to one line instead
        // of wrapping.
        Label* cut = Label::createWithTTF(text, kFont, kSize, engine::Size(box, 26));
        cut->setEllipsis(true);
        ASSERT_EQ(cut->getLines().size(), 1u);
        const std::string line = cut->getLines()[0];
        EXPECT_LE(measure(line), box);
        // Compares the last three bytes, so this relies on kEllipsis being three bytes long.
        EXPECT_EQ(line.substr(line.size() - 3), engine::kEllipsis);
    }
}

// A text far longer than a label lays out (a name the host stored) is laid out only up to the
// cap and drawn into a picture no larger than a texture can be.
TEST_F(LabelTest, AHugeTextDrawsCappedAtTheLabelsLimits) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
    Label* label = Label::createWithTTF(std::string(1 << 20, 'W'), kFont, kSize);
    ASSERT_EQ(label->getLines().size(), 1u);
    // size() counts bytes, which equals characters here because W takes one byte.
    EXPECT_EQ(label->getLines()[0].size(), Label::kMaxCharacters);
    // Anchored at its left edge, the row starts at x 0. Centred, its beginning would lie far off
    // the screen.
    label->setAnchorPoint(Vec2(0, 0.5f));
    label->setPosition(0, kDesignHeight / 2);
    scene->addChild(label);
    drawOneFrame(scene);
    const Ink ink = inkOf(frame(), Rgb{0, 0, 0});
    ASSERT_TRUE(ink.any());
    EXPECT_LE(ink.minX, 4);
    EXPECT_GE(ink.maxX, int(kDesignWidth) - 2) << "the row of W runs off the screen";
}

TEST_F(LabelTest, AlignsTheTextInsideItsBox) {
    // The box is 400 x 200 points, centred on the screen: x 368..768, y 220..420 from the top.
    const float boxW = 400, boxH = 200;
    const std::string text = "Align";
    const int w = measure(text), skip = lineSkip();
    const Rgb black{0, 0, 0};
    // Indexed by horizontal, then vertical alignment, in the order of hs and vs.
    Ink ink[3][3];
    const TextHAlignment hs[] = {TextHAlignment::LEFT, TextHAlignment::CENTER,
                                 TextHAlignment::RIGHT};
    const TextVAlignment vs[] = {TextVAlignment::TOP, TextVAlignment::CENTER,
                                 TextVAlignment::BOTTOM};
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            engine::Scene* scene = engine::Scene::create();
            scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
            Label* label =
                Label::createWithTTF(text, kFont, kSize, engine::Size(boxW, boxH), hs[h], vs[v]);
            label->setPosition(kDesignWidth / 2, kDesignHeight / 2);
            scene->addChild(label);
            drawOneFrame(scene);
            ink[h][v] = inkOf(frame(), black);
            ASSERT_TRUE(ink[h][v].any()) << "nothing drawn for alignment " << h << ", " << v;
        }
    }
    const Ink& topLeft = ink[0][0];
    // Left and top: the glyphs start at the box's edge (less than a glyph's side bearing in).
    EXPECT_GE(topLeft.minX, 368);
    EXPECT_LE(topLeft.minX, 368 + 4);
    EXPECT_GE(topLeft.minY, 220);
    EXPECT_LE(topLeft.minY, 220 + skip / 2);
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE("vertical alignment " + std::to_string(v));
        // Ink is compared with ink of the same word, so the side bearing cancels out and only the
        // free width remains. A text 90 pixels wide would move by 155 when centred and 310 when
        // right-aligned.
        EXPECT_NEAR(ink[1][v].minX - ink[0][v].minX, (boxW - w) / 2, 1);
        EXPECT_NEAR(ink[2][v].minX - ink[0][v].minX, boxW - w, 1);
    }
    for (int h = 0; h < 3; ++h) {
        SCOPED_TRACE("horizontal alignment " + std::to_string(h));
        // The same holds vertically, with one line skip as the text's height: for a skip of 36 the
        // shifts would be 82 and 164.
        EXPECT_NEAR(ink[h][1].minY - ink[h][0].minY, (boxH - skip) / 2, 1);
        EXPECT_NEAR(ink[h][2].minY - ink[h][0].minY, boxH - skip, 1);
    }
}

TEST_F(LabelTest, EffectsSpreadWhereTheyShould) {
    const Rgb grey{128, 128, 128};
    // Draws the same word in the same place with one style applied and returns its bounds. On mid
    // grey both the black shadow and the red effects stand out by over 100 in some channel, so
    // inkOf sees them.
    auto draw = [&](const std::function<void(Label*)>& style) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(128, 128, 128, 255)));
        Label* label = Label::createWithTTF("Shadow", kFont, kSize);
        label->setPosition(kDesignWidth / 2, kDesignHeight / 2);
        style(label);
        scene->addChild(label);
        drawOneFrame(scene);
        return inkOf(frame(), grey);
    };
    const Ink plain = draw([](Label*) {});
    ASSERT_TRUE(plain.any());
    struct Case {
        const char* name;
        std::function<void(Label*)> style;
        int left, top, right, bottom;  // expected growth in pixels (-1: at least 2)
    };
    // Design y points up, so a shadow offset of -6 lands lower in the picture and adds to the
    // bottom side.
    const Case cases[] = {
        {"shadow offset (6, -6) falls right and down",
         [](Label* l) { l->enableShadow(engine::Color4B(0, 0, 0, 255), engine::Size(6, -6)); }, 0,
         0, 6, 6},
        {"outline of 4 grows every side",
         [](Label* l) { l->enableOutline(engine::Color4B(255, 0, 0, 255), 4); }, 4, 4, 4, 4},
        {"glow spreads every side",
         [](Label* l) { l->enableGlow(engine::Color4B(255, 0, 0, 255)); }, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ink styled = draw(c.style);
        // The subtractions are arranged so that growth is positive on every side: a right edge
        // moving from 600 to 606 and a left edge moving from 500 to 494 both give 6.
        const int grown[4] = {plain.minX - styled.minX, plain.minY - styled.minY,
                              styled.maxX - plain.maxX, styled.maxY - plain.maxY};
        const int want[4] = {c.left, c.top, c.right, c.bottom};
        for (int side = 0; side < 4; ++side) {
            if (want[side] < 0) {
                EXPECT_GE(grown[side], 2) << "side " << side;
            } else {
                EXPECT_NEAR(grown[side], want[side], 1) << "side " << side;
            }
        }
    }
}

// Fitted to a box less than a line high, a label keeps the glyphs it draws inside it: a
// descender under a box that holds capitals takes a smaller size; capitals alone keep theirs.
// The outline of a line set against a box's edge stays inside the box too.
TEST_F(LabelTest, AFittedLabelDrawsItsGlyphsInsideItsBox) {
    struct Case {
        const char* name;
        std::string text;
        TextHAlignment h;
        bool outline;
        bool smaller;
    };
    const Case cases[] = {
        {"capitals fit at their size", "TAP TO START", TextHAlignment::CENTER, false, false},
        {"a descender takes a smaller size", "Tap to play", TextHAlignment::CENTER, false, true},
        {"an outline against the right edge", "Score 12", TextHAlignment::RIGHT, true, false},
        {"an outline against the left edge", "Name", TextHAlignment::LEFT, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float box = float(measure(c.text)) + (c.outline ? 4.0f : 0.0f) + 30;
        Label* label = Label::createWithTTF(c.text, kFont, kSize, engine::Size(box, kSize), c.h,
                                            TextVAlignment::TOP);
        if (c.outline) label->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
        label->setFitToBox(kSize / 2.0f);
        EXPECT_EQ(label->getDrawnFontSize() < kSize, c.smaller) << label->getDrawnFontSize();
        engine::Scene* scene = engine::Scene::create();
        label->setPosition(kDesignWidth / 2, kDesignHeight / 2);
        scene->addChild(label);
        drawOneFrame(scene);
        const engine::Rect ink = label->getInkRect();
        ASSERT_GT(ink.size.width, 0);
        EXPECT_GE(ink.getMinX(), -0.5f);
        EXPECT_LE(ink.getMaxX(), box + 0.5f);
        EXPECT_GE(ink.getMinY(), -0.5f);
        EXPECT_LE(ink.getMaxY(), kSize + 0.5f);
    }
}

}  // namespace
}  // namespace platformtest
