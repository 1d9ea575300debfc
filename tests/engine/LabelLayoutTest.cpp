// Labels with no font backend (headless runs that draw nothing): the engine's fixed metrics,
// 0.6 x the size per character and 1.2 x the size per line, keep layout deterministic.
#include <gtest/gtest.h>

#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/Engine.h"
#include "engine/Label.h"

namespace {

using engine::Label;
using engine::Size;

class LabelLayoutTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::Director::reset();
        engine::setBackend(engine::Backend());
    }
    void TearDown() override { engine::shutdown(); }
};

// At size 10 a character is 6 pixels wide and a line 12 high; without a view a point is a pixel.
TEST_F(LabelLayoutTest, ApproximateMetricsBreakAndSizeTheText) {
    struct Case {
        const char* name;
        std::string text;
        Size box;
        std::vector<std::string> lines;
        Size size;
    };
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
    label->setDimensions(18, 0);
    EXPECT_EQ(label->getLines(), (std::vector<std::string>{"abc", "def"}));
    EXPECT_EQ(label->getContentSize(), Size(18, 24));
    label->setContentSize(Size(0, 0));
    EXPECT_EQ(label->getContentSize(), Size(36, 12));
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

}  // namespace
