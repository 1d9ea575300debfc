// Rectangles as the game uses them: a point on a button, a ball's box against the bat's, the
// part two boxes share. Borders count as inside, so boxes that only touch still meet.
#include <gtest/gtest.h>

#include "engine/Types.h"

namespace engine {
// Found by gtest through the argument's namespace.
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << "{" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << " x "
         << r.size.height << "}";
}
}  // namespace engine

using engine::Rect;
using engine::Vec2;

namespace {

TEST(Rect, PairsMeetAndShareWhatTheyOverlap) {
    const Rect base(10, 20, 100, 50);  // x 10..110, y 20..70
    struct Case {
        const char* name;
        Rect other;
        bool meets;
        Rect shared;  // the intersection; zero size when they do not meet
        Rect both;    // the union
    };
    const Case cases[] = {
        {"overlap at a corner", Rect(60, 40, 100, 100), true, Rect(60, 40, 50, 30),
         Rect(10, 20, 150, 120)},
        {"inside", Rect(20, 30, 10, 10), true, Rect(20, 30, 10, 10), base},
        {"the same", base, true, base, base},
        {"touching on the right edge", Rect(110, 20, 10, 50), true, Rect(110, 20, 0, 50),
         Rect(10, 20, 110, 50)},
        {"touching at one corner", Rect(110, 70, 5, 5), true, Rect(110, 70, 0, 0),
         Rect(10, 20, 105, 55)},
        {"apart to the left", Rect(-50, 20, 59, 50), false, Rect(), Rect(-50, 20, 160, 50)},
        {"apart above", Rect(10, 70.5f, 100, 10), false, Rect(), Rect(10, 20, 100, 60.5f)},
        {"crossing band", Rect(50, 0, 10, 200), true, Rect(50, 20, 10, 50), Rect(10, 0, 100, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base.intersectsRect(c.other), c.meets);
        EXPECT_EQ(c.other.intersectsRect(base), c.meets) << "meeting is symmetric";
        EXPECT_EQ(base.intersection(c.other), c.shared);
        EXPECT_EQ(c.other.intersection(base), c.shared);
        EXPECT_EQ(base.unionWith(c.other), c.both);
    }
}

TEST(Rect, PointsOnTheBorderAreInside) {
    const Rect r(-5, 0, 10, 4);
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {Vec2(0, 2), true},      {Vec2(-5, 0), true},      {Vec2(5, 4), true},
        {Vec2(5.01f, 2), false}, {Vec2(0, -0.01f), false}, {Vec2(-5.01f, 4), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << "(" << c.p.x << ", " << c.p.y << ")";
    }
    EXPECT_FLOAT_EQ(r.getMidX(), 0);
    EXPECT_FLOAT_EQ(r.getMidY(), 2);
    EXPECT_FLOAT_EQ(r.getMaxX(), 5);
    EXPECT_FLOAT_EQ(r.getMaxY(), 4);
}

}  // namespace
