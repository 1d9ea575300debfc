// Labels with no font backend (headless runs that draw nothing): the engine's fixed metrics,
// 0.6 x the size per character and 1.2 x the size per line, keep layout deterministic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Label.h"
#include "engine/Utf8.h"

namespace {

using engine::Label;
using engine::Size;

class LabelLayoutTest : public testing::Test {
  protected:
    // Resetting the director leaves no view, so points equal pixels, and the empty backend has no
    // fonts, so the fixed metrics apply.
    void SetUp() override {
        engine::Director::reset();
        engine::setBackend(engine::Backend());
    }
    void TearDown() override { engine::shutdown(); }
};

// At size 10 a character is 6 pixels wide and a line 12 high; without a view a point is a pixel.
TEST_F(LabelLayoutTest, ApproximateMetricsBreakAndSizeTheText) {
    // A box width of 0 means no wrapping and a height of 0 means as high as the text needs. A size
    // given in the box becomes the content size in that direction, even where the text is smaller.
    struct Case {
        const char* name;
        std::string text;
        Size box;
        std::vector<std::string> lines;
        Size size;
    };
    // For "ab cd ef" a width of 30 holds five characters, so the break falls after "ab cd" and two
    // lines are 24 high. A width of 20 holds three whole characters (18 pixels), yet the content
    // width stays at the box's 20.
    const Case cases[] = {
        {"no box", "abcd", Size(), {"abcd"}, Size(24, 12)},
        {"exact fit", "ab cd ef", Size(30, 0), {"ab cd", "ef"}, Size(30, 24)},
        {"trailing spaces", "abcd   ", Size(), {"abcd"}, Size(24, 12)},
        {"word broken by characters",
         "abcdefghij",
         Size(24, 0),
         {"abcd", "efgh", "ij"},
         Size(24, 36)},
        {"newlines", "ab\n\ncd", Size(), {"ab", "", "cd"}, Size(12, 36)},
        {"UTF-8 counts characters, not bytes", "äöü ß", Size(), {"äöü ß"}, Size(30, 12)},
        {"UTF-8 word broken whole", "äöüäöü", Size(20, 0), {"äöü", "äöü"}, Size(20, 24)},
        {"box height kept", "ab", Size(100, 50), {"ab"}, Size(100, 50)},
        {"empty", "", Size(), {}, Size(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF(c.text, "fonts/TREBUCBD.TTF", 10, c.box);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLines(), c.lines);
        EXPECT_EQ(label->getContentSize(), c.size);
    }
}

TEST_F(LabelLayoutTest, ChangesLayOutAgain) {
    Label* label = Label::createWithTTF("ab", "fonts/TREBUCBD.TTF", 10);
    EXPECT_EQ(label->getContentSize(), Size(12, 12));
    label->setString("abcdef");
    EXPECT_EQ(label->getContentSize(), Size(36, 12));
    // A width of 18 holds three characters, so the six letters break into two lines.
    label->setDimensions(18, 0);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(label->getContentSize(), Size(18, 24));
    // A zero content size clears the box as well, and the text goes back to one line of 6 * 6 = 36
    // pixels.
    label->setContentSize(Size(0, 0));
    EXPECT_EQ(label->getContentSize(), Size(36, 12));
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

// With the ellipsis on, the text keeps the lines its box holds and the last one ends in "…"
// (one character, 6 pixels here) when text is left over.
TEST_F(LabelLayoutTest, EllipsisCutsTextToItsBox) {
    const std::string E = engine::kEllipsis;
    struct Case {
        const char* name;
        std::string text;
        Size box;
        std::vector<std::string> lines;
    };
    // The ellipsis takes one character's place: a width of 30 holds five, so "abcdefghij" keeps
    // four letters. In "abc defg" the fourth place would be the space, which is dropped. The box
    // height sets the number of lines, 24 / 12 = 2; with a height of 0 a single line is kept.
    const Case cases[] = {
        {"fits, left whole", "abcde", Size(30, 12), {"abcde"}},
        {"long word cut by characters", "abcdefghij", Size(30, 12), {"abcd" + E}},
        {"words cut inside the next word", "ab cd ef", Size(30, 0), {"ab c" + E}},
        {"no space before the ellipsis", "abc defg", Size(30, 0), {"abc" + E}},
        {"two lines held", "ab cd ef gh", Size(30, 24), {"ab cd", "ef gh"}},
        {"third line cut into the second", "ab cd ef gh ij", Size(30, 24), {"ab cd", "ef g" + E}},
        {"a newline is left over too", "ab\ncd", Size(60, 12), {"ab" + E}},
        {"no box width: only the lines are cut", "abcdef\nxyz", Size(), {"abcdef" + E}},
        {"six-digit rank in a rank box", "123456", Size(36, 12), {"123456"}},
        {"seven digits do not fit it", "1234567", Size(36, 12), {"12345" + E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF(c.text, "fonts/TREBUCBD.TTF", 10, c.box);
        label->setEllipsis(true);
        EXPECT_EQ(label->getLines(), c.lines);
        // With no box width the line may be as long as it likes: "abcdef" with its ellipsis is 42
        // pixels wide in a box of width 0.
        if (c.box.width > 0) {
            EXPECT_LE(label->getTextSize().width, c.box.width);
        }
    }
}

// Fitted to its box, a label takes a point less at a time (a character is 0.6 of the size
// wide, a line 1.2 high) until its lines fit the box's width and its height holds them, down
// to the floor; at the floor what is left over is cut with "…". Text that fits keeps its size.
TEST_F(LabelLayoutTest, FitToBoxShrinksToTheFloorThenCuts) {
    const std::string E = engine::kEllipsis;
    struct Case {
        const char* name;
        std::string text;
        Size box;
        float floor;
        float drawn;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fits at its size", "12345", Size(30, 12), 5, 10, {"12345"}},
        // 6 characters in 30: 0.6 x 6 x size <= 30 from size 8 down.
        {"a six-digit rank takes size 8", "999999", Size(30, 12), 5, 8, {"999999"}},
        {"a long one stops at the floor and is cut",
         "12345678901",
         Size(30, 12),
         7,
         7,
         {"123456" + E}},
        {"two lines where the box holds one",
         "Back to the game",
         Size(60, 12),
         5,
         6,
         {"Back to the game"}},
        {"a box two lines high keeps two", "aa bb cc", Size(30, 24), 5, 10, {"aa bb", "cc"}},
        {"no box height: one line", "abcdefgh", Size(30, 0), 2, 6, {"abcdefgh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Label* label = Label::createWithTTF(c.text, "fonts/TREBUCBD.TTF", 10, c.box);
        label->setFitToBox(c.floor);
        EXPECT_EQ(label->getDrawnFontSize(), c.drawn);
        EXPECT_EQ(label->getLines(), c.lines);
        EXPECT_LE(label->getTextSize().width, c.box.width);
        EXPECT_EQ(label->getContentSize().width, c.box.width) << "the box stays the box";
        EXPECT_EQ(label->getFontSize(), 10) << "the size asked for is kept";
    }
    // With the ellipsis on too, a smaller size comes before the cut.
    Label* cut = Label::createWithTTF("999999", "fonts/TREBUCBD.TTF", 10, Size(30, 12));
    cut->setEllipsis(true);
    cut->setFitToBox(5);
    EXPECT_EQ(cut->getLines(), std::vector<std::string>{"999999"});
    EXPECT_EQ(cut->getDrawnFontSize(), 8);
    // Text that fits again takes its own size back; switched off, the text runs over.
    Label* label = Label::createWithTTF("999999", "fonts/TREBUCBD.TTF", 10, Size(30, 12));
    label->setFitToBox(5);
    EXPECT_EQ(label->getDrawnFontSize(), 8);
    label->setString("99");
    EXPECT_EQ(label->getDrawnFontSize(), 10);
    label->setString("999999");
    label->setFitToBox(0);
    EXPECT_EQ(label->getDrawnFontSize(), 10);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"99999", "9"}));
}

TEST_F(LabelLayoutTest, IllFormedBytesShowAsReplacementCharacters) {
    // The byte FF can never start a character, and C3 announces a second byte that "b" is not, so
    // each becomes one replacement character: four characters, 24 pixels. The literal is split
    // because "b" would otherwise be read as part of the hex escape.
    Label* label = Label::createWithTTF(
        "a\xFF\xC3"
        "b",
        "fonts/TREBUCBD.TTF", 10);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"a\xEF\xBF\xBD\xEF\xBF\xBD"
                                                           "b"}));
    EXPECT_EQ(label->getContentSize(), Size(24, 12));
    // The text asked for is kept as it was given.
    EXPECT_EQ(label->getString(),
              "a\xFF\xC3"
              "b");
}

TEST_F(LabelLayoutTest, LaysOutAtMostTheCapOfCharacters) {
    // About a million one-byte characters, so the byte length of a line is also its character
    // count.
    const std::string huge(1 << 20, 'w');
    Label* plain = Label::createWithTTF(huge, "fonts/TREBUCBD.TTF", 10);
    ASSERT_EQ(plain->getLines().size(), 1u);
    EXPECT_EQ(plain->getLines()[0].size(), Label::kMaxCharacters);
    Label* cut = Label::createWithTTF(huge, "fonts/TREBUCBD.TTF", 10, Size(200, 12));
    cut->setEllipsis(true);
    // 200 / 6 leaves room for 33 characters: 32 letters and the ellipsis, 198 pixels in all.
    EXPECT_EQ(cut->getLines(),
              (std::vector<std::string>{std::string(32, 'w') + engine::kEllipsis}));
}

// A font backend that measures 10 pixels a character and counts the characters it was asked
// to measure: the work of a layout, without a clock.
class CountingFonts : public engine::FontBackend {
  public:
    size_t measured = 0;
    uint32_t openFont(const std::string&, int) override { return 1; }
    uint32_t openDefaultFont(int) override { return 1; }
    void closeFont(uint32_t) override {}
    int ascent(uint32_t) override { return 10; }
    int descent(uint32_t) override { return -2; }
    int lineSkip(uint32_t) override { return 12; }
    int measure(uint32_t, const std::string& utf8) override {
        size_t n = 0;
        // Counts characters rather than bytes by skipping UTF-8 continuation bytes, whose top two
        // bits are 10.
        for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
        measured += n;
        return int(n) * 10;
    }
    bool renderLine(uint32_t, const std::string&, int, engine::Image&) override { return false; }
};

// At 10 pixels a character the width of 100 holds ten, so the long word alone makes 400 lines.
// Measuring the whole remaining text again for each line would cost about 800,000 characters, far
// over the limit of 12 * 4000 = 48,000.
TEST_F(LabelLayoutTest, LayoutWorkGrowsLinearlyWithTheText) {
    CountingFonts fonts;
    engine::Backend b;
    b.fonts = &fonts;
    engine::setBackend(b);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"one long word", std::string(4000, 'x')},
        {"short words",
         [] {
             std::string s;
             while (s.size() < 4000) s += "ab ";
             return s;
         }()},
        {"long words",
         [] {
             std::string s;
             while (s.size() < 4000) s += std::string(97, 'y') + " ";
             return s;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by all cases, so it starts again before each label is made.
        fonts.measured = 0;
        Label* label = Label::createWithTTF(c.text, "fonts/TREBUCBD.TTF", 10, Size(100, 0));
        const size_t lines = label->getLines().size();
        EXPECT_GE(lines, 300u);
        // Each character is measured a bounded number of times, however long the text.
        EXPECT_LT(fonts.measured, 12 * c.text.size()) << lines << " lines";
    }
    // The font backend is a local of this test, so it must be uninstalled before it goes out of
    // scope; TearDown would come too late.
    engine::setBackend(engine::Backend());
}

}  // namespace
