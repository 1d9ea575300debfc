// The scroll view and the table view over it, on the real touch path: rows laid out from a data
// source, only the rows in view built and the others reused, drags that scroll and taps that
// reach the delegate, the glide after a flick, the ends with and without bounce, the touch
// taken before a menu drawn under the view, and drawing cut to the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/EventDispatcher.h"
#include "engine/Menu.h"
#include "engine/TableView.h"

using namespace engine;

namespace {

// Rows of one height, with a count of the cells ever made and the taps heard.
class Rows : public TableViewDataSource, public TableViewDelegate {
  public:
    Rows(long count, float height) : count_(count), height_(height) {}
    Size tableCellSizeForIndex(TableView*, long) override { return Size(200, height_); }
    // Asks the table for a spare cell before creating one, so made counts the cells that exist,
    // not the rows shown. A table that failed to reuse cells would push it up with each scroll.
    TableViewCell* tableCellAtIndex(TableView* table, long) override {
        if (TableViewCell* cell = table->dequeueCell()) return cell;
        ++made;
        return TableViewCell::create();
    }
    long numberOfCellsInTableView(TableView*) override { return count_; }
    // Keeps the index instead of the cell, because a cell may stand for another row once it is
    // reused.
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
    void scrollViewDidZoom(ScrollView*) override {}

    int made = 0;
    int scrolled = 0;
    std::vector<long> touched;

  private:
    long count_;
    float height_;
};

// The view: 200 x 300 points with its bottom-left corner at (100, 100).
constexpr float kLeft = 100, kBottom = 100, kWidth = 200, kHeight = 300;

class TableViewTest : public coretest::CoreTest {
  protected:
    // The fill order is set before reloadData, so the first layout already uses it. With topDown
    // false the table keeps its default order, which grows from the bottom. Local z order 5 leaves
    // room for menus both below and above the view.
    TableView* table(Rows& rows, bool topDown = true) {
        TableView* t = TableView::create(&rows, Size(kWidth, kHeight));
        t->setDelegate(&rows);
        if (topDown) t->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
        t->setPosition(kLeft, kBottom);
        scene->addChild(t, 5);
        t->reloadData();
        return t;
    }
    // Keeps the order in which the table holds its cells, so comparing with an ascending list
    // checks their order as well as which rows are built.
    static std::vector<long> indices(const TableView* t) {
        std::vector<long> out;
        for (const TableViewCell* c : t->cellsInUse()) out.push_back(c->getIdx());
        return out;
    }
    EventDispatcher* events() { return director->getEventDispatcher(); }
    // A finger from (x, y) moved by dy in `steps` moves, one frame apart, then lifted.
    void drag(float x, float y, float dy, int steps) {
        events()->dispatchTouchesBegan({coretest::touchAt(1, x, y)});
        for (int i = 1; i <= steps; ++i) {
            // A frame passes before each move, so the drag has a speed in points per frame. None
            // passes between the last move and the lift, so the finger is still in motion when it
            // leaves and a glide can follow.
            frames(1);
            events()->dispatchTouchesMoved({coretest::touchAt(1, x, y + dy * i / steps)});
        }
        events()->dispatchTouchesEnded({coretest::touchAt(1, x, y + dy)});
    }
    void tap(float x, float y) {
        events()->dispatchTouchesBegan({coretest::touchAt(2, x, y)});
        events()->dispatchTouchesEnded({coretest::touchAt(2, x, y)});
    }
};

TEST_F(TableViewTest, TopDownPutsTheFirstRowAtTheTopAndBuildsOnlyTheRowsInView) {
    Rows rows(15, 100);
    TableView* t = table(rows);
    // The three rows fill the 300 points exactly. Row 3 only touches the lower border of the view,
    // and that is not enough to build it.
    EXPECT_EQ(indices(t), (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(rows.made, 3);
    // Positions are measured up from the bottom of the content: 15 rows of 100 make 1500, so the
    // first row starts at 1400. The offset of -1200 then brings the content's top edge to 300, the
    // top of the view.
    EXPECT_EQ(t->cellAtIndex(0)->getPosition(), Vec2(0, 1400));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 300 - 1500));
    // Row 0 covers 1400 to 1500 and row 14 covers 0 to 100. The content's upper edge at 1500
    // belongs to no row, hence -1.
    EXPECT_EQ(t->indexFromOffset(1450), 0);
    EXPECT_EQ(t->indexFromOffset(0), 14);
    EXPECT_EQ(t->indexFromOffset(1500), -1);
}

TEST_F(TableViewTest, BottomUpPutsTheFirstRowAtTheBottom) {
    Rows rows(15, 100);
    TableView* t = table(rows, false);
    EXPECT_EQ(indices(t), (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(t->cellAtIndex(0)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
}

TEST_F(TableViewTest, AListShorterThanTheViewStaysAgainstTheTop) {
    Rows rows(2, 100);
    TableView* t = table(rows);
    EXPECT_EQ(indices(t), (std::vector<long>{0, 1}));
    // The content is 200 high in a view of 300, so it is lifted by 300 - 200 = 100 and the gap
    // stays below the last row. A drag must not leave it anywhere else.
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 100));
    drag(150, 200, 80, 8);
    frames(60);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 100));
}

TEST_F(TableViewTest, AListOfAnyLengthHoldsOnlyTheCellsOnScreen) {
    Rows rows(10000, 50);
    TableView* t = table(rows);
    const Vec2 top = t->getMinContainerOffset();
    // 97 and 50 share no factor, so the steps bring the window to each whole-point position within
    // a row, not just to row borders.
    for (float down = 0; down <= 500000 - kHeight; down += 97) {
        t->setContentOffset(top + Vec2(0, down));
        // Exactly the rows that meet the window [down, down + 300) from the top.
        const long first = long(down / 50);
        // Rounding up and taking one away leaves out a row that only touches the window's lower
        // edge. At 0 the result is 300 / 50 - 1 = 5, so rows 0 to 5; at 97 it is ceil(7.94) - 1 =
        // 7, so rows 1 to 7.
        const long last = std::min(9999L, long(std::ceil((double(down) + kHeight) / 50)) - 1);
        std::vector<long> expected;
        for (long i = first; i <= last; ++i) expected.push_back(i);
        ASSERT_EQ(indices(t), expected) << "at " << down;
        // Seven is the most that can show: 300 points cut across rows of 50 meet five whole rows
        // and a part of one at each end. Free cells are counted too, so the spare ones cannot pile
        // up unseen.
        ASSERT_LE(t->cellsInUse().size() + t->freeCellCount(), 7u);
    }
    t->setContentOffset(t->getMaxContainerOffset());
    EXPECT_EQ(indices(t), (std::vector<long>{9994, 9995, 9996, 9997, 9998, 9999}));
    EXPECT_LE(rows.made, 7);
}

TEST_F(TableViewTest, ADragScrollsByTheFingersTravelPastTheThresholdAndIsNoTap) {
    Rows rows(15, 100);
    TableView* t = table(rows);
    t->setBounceable(false);
    const float before = t->getContentOffset().y;
    events()->dispatchTouchesBegan({coretest::touchAt(1, 200, 150)});
    events()->dispatchTouchesMoved({coretest::touchAt(1, 200, 160)});
    EXPECT_EQ(t->getContentOffset().y, before) << "10 points is still a tap";
    events()->dispatchTouchesMoved({coretest::touchAt(1, 200, 170)});
    // The move that crosses the threshold only sets the point to scroll from. The finger travels
    // 80 points in all, but the content follows just the part from 170 to 230, which is 60.
    events()->dispatchTouchesMoved({coretest::touchAt(1, 200, 230)});
    EXPECT_EQ(t->getContentOffset().y, before + 60) << "follows the finger, without a jump";
    EXPECT_TRUE(t->isTouchMoved());
    // The finger rests before it lifts: no glide.
    frames(20);
    events()->dispatchTouchesEnded({coretest::touchAt(1, 200, 230)});
    frames(10);
    EXPECT_EQ(t->getContentOffset().y, before + 60);
    EXPECT_TRUE(rows.touched.empty());
    EXPECT_GT(rows.scrolled, 0);
}

TEST_F(TableViewTest, ATapReachesTheDelegateWithTheRowUnderIt) {
    Rows rows(15, 100);
    TableView* t = table(rows);
    tap(200, kBottom + kHeight - 10);  // the top row
    tap(200, kBottom + 150);           // the second row from the bottom of the view
    // In the view row 2 lies between y 100 and 200. The finger slips by (5, 8), about 9.4 points,
    // which stays below the threshold, so this still counts as a tap and the offset must not
    // change.
    events()->dispatchTouchesBegan({coretest::touchAt(3, 200, 150)});
    events()->dispatchTouchesMoved({coretest::touchAt(3, 205, 158)});
    events()->dispatchTouchesEnded({coretest::touchAt(3, 205, 158)});
    EXPECT_EQ(rows.touched, (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(t->getContentOffset(), t->getMinContainerOffset());
}

TEST_F(TableViewTest, AFlickGlidesSlowingDownAndAFingerStopsIt) {
    Rows rows(50, 100);
    TableView* t = table(rows);
    t->setBounceable(false);
    drag(200, 120, 200, 5);  // 40 points a frame: 2400 points a second
    const float released = t->getContentOffset().y;
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 20; ++i) {
        frames(1);
        steps.push_back(t->getContentOffset().y - last);
        last = t->getContentOffset().y;
    }
    // The finger moved 40 points a frame, so a first glide step above 30 shows that the release
    // speed carries over.
    EXPECT_GT(steps.front(), 30);
    // Strictly smaller steps also mean that the glide has neither stopped nor met the end within
    // these 20 frames, since two equal steps, even of zero, would fail.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]);
    // A finger down stops the glide where it is.
    events()->dispatchTouchesBegan({coretest::touchAt(4, 200, 200)});
    const float held = t->getContentOffset().y;
    frames(10);
    EXPECT_EQ(t->getContentOffset().y, held);
    events()->dispatchTouchesEnded({coretest::touchAt(4, 200, 200)});
    EXPECT_EQ(rows.touched.size(), 1u) << "the stopping touch was a tap";
}

TEST_F(TableViewTest, AGlideStopsOnItsOwn) {
    Rows rows(50, 100);
    TableView* t = table(rows);
    drag(200, 120, 60, 5);
    frames(600);
    const float rest = t->getContentOffset().y;
    // The drag is five moves of 12 points, and the first at least goes to the threshold. The
    // finger alone can therefore scroll no more than 4 x 12 = 48, and anything beyond that came
    // from the glide.
    EXPECT_GT(rest, t->getMinContainerOffset().y + 48);
    frames(10);
    EXPECT_EQ(t->getContentOffset().y, rest);
    EXPECT_EQ(t->getGlideSpeed(), 0);
}

TEST_F(TableViewTest, EndsHoldWithoutBounceAndSpringBackWithIt) {
    struct Case {
        const char* name;
        bool bounceable;
    };
    for (const Case& c : {Case{"no bounce", false}, Case{"bounce", true}}) {
        SCOPED_TRACE(c.name);
        Rows rows(15, 100);
        TableView* t = table(rows);
        t->setBounceable(c.bounceable);
        const Vec2 top = t->getMinContainerOffset();
        // Pulled down at the top, slowly.
        events()->dispatchTouchesBegan({coretest::touchAt(1, 200, 350)});
        // Ten moves of 12 points take the finger from 350 down to 230. Pulling down at the top
        // lowers the offset below its minimum, which only a bouncing view allows.
        for (int i = 1; i <= 10; ++i) {
            frames(1);
            events()->dispatchTouchesMoved({coretest::touchAt(1, 200, 350 - 12.0f * i)});
        }
        if (c.bounceable) {
            EXPECT_LT(t->getContentOffset().y, top.y - 50) << "pulled past the end";
        } else {
            EXPECT_EQ(t->getContentOffset(), top);
        }
        events()->dispatchTouchesEnded({coretest::touchAt(1, 200, 230)});
        frames(60);
        EXPECT_EQ(t->getContentOffset(), top);
        // Taken out while rows still exists, and so that the next case has the place to itself.
        t->removeFromParent();
    }
}

TEST_F(TableViewTest, TheViewTakesTouchesBeforeAMenuUnderItAndAMenuOverItWins) {
    Rows rows(15, 100);
    TableView* t = table(rows);
    auto picture = [] {
        return Sprite::createWithSpriteFrame(
            SpriteFrame::create(nullptr, Rect(0, 0, 100, 50), false, Vec2(), Size(100, 50)));
    };
    std::vector<std::string> pressed;
    auto menuAt = [&](const std::string& name, float x, float y, int z) {
        // The name is captured by value because the callback runs after menuAt has returned;
        // pressed lives in the test and is shared by reference.
        MenuItemImage* item = MenuItemImage::create(
            picture(), picture(), [&pressed, name](Ref*) { pressed.push_back(name); });
        Menu* menu = Menu::create({item});
        menu->setPosition(x, y);
        scene->addChild(menu, z);
        return menu;
    };
    // This item lies inside the view's area but at a lower z order than the table's 5. The one
    // beside it is outside the area, so it has to keep working.
    menuAt("under", 200, 200, 1);
    menuAt("beside", 500, 200, 1);
    const float before = t->getContentOffset().y;
    drag(200, 200, 80, 8);
    EXPECT_GT(t->getContentOffset().y, before) << "the drag that began on the item scrolls";
    tap(500, 200);
    EXPECT_EQ(pressed, std::vector<std::string>{"beside"});

    Menu* over = menuAt("over", 200, 300, 9);
    tap(200, 300);
    EXPECT_EQ(pressed, (std::vector<std::string>{"beside", "over"}));
    over->setVisible(false);
    t->setVisible(false);
    tap(200, 200);
    EXPECT_EQ(pressed, (std::vector<std::string>{"beside", "over", "under"}))
        << "a hidden view takes nothing";
}

TEST_F(TableViewTest, TouchesOutsideTheViewGoToTheListeners) {
    Rows rows(15, 100);
    table(rows);
    std::vector<std::string> heard;
    auto* game = EventListenerTouchAllAtOnce::create();
    game->onTouchesEnded = [&heard](const std::vector<Touch*>& t, Event*) {
        heard.push_back("ended " + std::to_string(int(t[0]->getLocation().x)));
    };
    events()->addEventListenerWithFixedPriority(game, -10);
    tap(50, 200);
    tap(200, 200);
    // The view spans x from 100 to 300, so 301 is just past its right edge. The tap at 200 is the
    // one the game must not hear.
    tap(301, 200);
    EXPECT_EQ(heard, (std::vector<std::string>{"ended 50", "ended 301"}));
}

TEST_F(TableViewTest, AViewRemovedWhileAFingerIsOnItLetsTheTouchEndQuietly) {
    Rows rows(15, 100);
    TableView* t = table(rows);
    events()->dispatchTouchesBegan({coretest::touchAt(1, 200, 200)});
    // The view leaves between the start of the touch and its end, so the later phases have no view
    // in the scene to go to, and the delegate must hear nothing.
    t->removeFromParent();
    events()->dispatchTouchesMoved({coretest::touchAt(1, 200, 260)});
    events()->dispatchTouchesEnded({coretest::touchAt(1, 200, 260)});
    frames(2);
    EXPECT_TRUE(rows.touched.empty());
}

// Keeps the clip rectangles it is given, in order (null as an empty optional-like entry).
class ClipRecording : public coretest::RecordingGraphics {
  public:
    ClipRecording() : RecordingGraphics(1136, 640) {}
    void setClipRect(const Rect* pixels) override {
        clips.push_back(pixels ? *pixels : Rect(-1, -1, -1, -1));
        // Notes how many quads had been drawn at each change of the limit, so the difference
        // between two entries is what was drawn under the first.
        quadsAtClip.push_back(quads.size());
    }
    std::vector<Rect> clips;
    std::vector<size_t> quadsAtClip;
};

TEST_F(TableViewTest, DrawingIsCutToTheViewAndTheLimitIsLiftedAfterIt) {
    ClipRecording graphics;
    drawInto(graphics);
    Rows rows(15, 100);
    TableView* t = table(rows);
    // The cells made by Rows are bare and would draw nothing. Each one gets a block of the row's
    // full size, anchored at its corner so that it covers the cell.
    for (TableViewCell* cell : t->cellsInUse()) {
        auto* block = Sprite::createWithSpriteFrame(
            SpriteFrame::create(nullptr, Rect(0, 0, 200, 100), false, Vec2(), Size(200, 100)));
        block->setAnchorPoint(Vec2(0, 0));
        cell->addChild(block);
    }
    director->frame(coretest::kFrame, true);
    // Pixels have y down: the view's (100, 100, 200, 300) in the 640 high design area is the
    // pixels from (100, 240), 200 x 300.
    ASSERT_EQ(graphics.clips.size(), 2u);
    // The view's top edge is at 100 + 300 = 400 from the bottom, which is 640 - 400 = 240 pixels
    // from the top.
    EXPECT_EQ(graphics.clips[0], Rect(100, 240, 200, 300));
    EXPECT_EQ(graphics.clips[1], Rect(-1, -1, -1, -1)) << "lifted after the view";
    EXPECT_EQ(graphics.quadsAtClip[1] - graphics.quadsAtClip[0], 3u) << "the three rows";
}

}  // namespace
