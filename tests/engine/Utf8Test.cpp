// Text from outside made well-formed: each maximal ill-formed part becomes one U+FFFD, and a
// cap on the characters kept reads no further than it keeps.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Utf8.h"

namespace {

const std::string R = "\xEF\xBF\xBD";

struct Utf8Case {
    // Also becomes part of the test's name, where gtest accepts only letters, digits and
    // underscores.
    const char* name;
    std::string in;
    std::string out;
};

// Named in test output by its name, not its bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Repair : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Repair, ReplacesEachIllFormedPart) {
    EXPECT_EQ(engine::validUtf8(GetParam().in), GetParam().out);
}

// A correct start that is cut off counts as one part, so E5 B1 gives a single replacement. Where
// the second byte already rules out a character, as in F4 90 80 80, each byte is replaced alone
// and four come out. Some literals are split because a following a or b would be read as part of
// the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Engine, Utf8Repair,
    testing::Values(Utf8Case{"ascii", "Sam 42", "Sam 42"},
                    Utf8Case{"two_three_and_four_bytes", "\xC3\xA4\xE5\xB1\xB1\xF0\x9F\x8F\x8F",
                             "\xC3\xA4\xE5\xB1\xB1\xF0\x9F\x8F\x8F"},
                    Utf8Case{"stray_continuation",
                             "a\x80"
                             "b",
                             "a" + R + "b"},
                    Utf8Case{"invalid_byte",
                             "a\xFF"
                             "b",
                             "a" + R + "b"},
                    Utf8Case{"cut_off_at_the_end", "ab\xE5\xB1", "ab" + R},
                    Utf8Case{"cut_off_before_ascii",
                             "\xE5\xB1"
                             "a",
                             R + "a"},
                    Utf8Case{"overlong_two_bytes", "\xC0\x80", R + R},
                    Utf8Case{"overlong_three_bytes", "\xE0\x80\xAF", R + R + R},
                    Utf8Case{"surrogate", "\xED\xA0\x80", R + R + R},
                    Utf8Case{"past_U_10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
                    Utf8Case{"lead_F5", "\xF5\x80", R + R}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return std::string(info.param.name); });

TEST(EngineUtf8, CapKeepsWholeCharactersAndSaysSo) {
    bool cut = false;
    // The cap counts characters, not bytes: two of two bytes each are kept here.
    EXPECT_EQ(engine::validUtf8("\xC3\xA4\xC3\xB6\xC3\xBC", 2, &cut), "\xC3\xA4\xC3\xB6");
    EXPECT_TRUE(cut);
    // A replacement uses up the cap like any other character.
    EXPECT_EQ(engine::validUtf8("\xFF\xFF\xFF", 2, &cut), R + R);
    EXPECT_TRUE(cut);
    // Text that fills the cap exactly is not cut. The flag is still true from the call before, so
    // this also checks that it is set back.
    EXPECT_EQ(engine::validUtf8("ab", 2, &cut), "ab");
    EXPECT_FALSE(cut);
}

}  // namespace
