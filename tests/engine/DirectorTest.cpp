/*
 * Exercises the director's frame loop: the order of work inside one frame, when a replaced scene
 * leaves, how the view maps design points to pixels, and what a reset tears down. Most cases run
 * on the director, view and scene that CoreTest sets up. Recording nodes and scenes append to one
 * shared journal, so a single comparison checks both which events happened and their order. Where
 * drawing matters, a recording backend stands in for the screen and keeps the quads it was sent.
 * The last case needs no director and covers the application's registration and context
 * attributes.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/LayerColor.h"

using namespace engine;
using coretest::RecordingNode;

namespace {

class Frames : public coretest::CoreTest {};

// A scene that notes its exit and destruction.
class RecordingScene : public Scene {
  public:
    // The destructor and both hooks use the journal without a null check, so a scene made without
    // this function must be given one before it enters or dies.
    static RecordingScene* create(std::string name, std::vector<std::string>* journal) {
        auto* s = engine::create<RecordingScene>();
        s->name = std::move(name);
        s->journal = journal;
        return s;
    }
    // Runs as late as the fixture's TearDown, so the journal has to outlive the engine's shutdown;
    // the fixture's member does.
    ~RecordingScene() override { journal->push_back(name + ":destroyed"); }
    // The base call comes first, so this entry follows whatever the base call itself journals.
    void onEnter() override {
        Scene::onEnter();
        journal->push_back(name + ":enter");
    }
    void onExit() override {
        Scene::onExit();
        journal->push_back(name + ":exit");
    }
    std::string name;
    std::vector<std::string>* journal = nullptr;
};

TEST_F(Frames, EachFrameRunsSchedulesThenActionsThenDrawingThenDrainsThePool) {
    coretest::RecordingGraphics graphics(1136, 640);
    drawInto(graphics);
    RecordingNode* drawn = RecordingNode::create("drawn", &journal);
    scene->addChild(drawn);
    frames(1);  // settles the pool
    // Drops "drawn:enter", which addChild caused because the scene is already running.
    journal.clear();

    drawn->schedule(
        [&](float) {
            journal.push_back("schedule");
            // Made during the frame, owned by nobody but the pool.
            RecordingNode::create("temporary", &journal);
            // Started from inside the schedule, yet expected in the same frame: if actions ran
            // before schedules, "action" would be missing from the journal below.
            drawn->runAction(CallFunc::create([&] { journal.push_back("action"); }));
        },
        0, "once");
    director->frame(coretest::kFrame, true);
    // The temporary node never joins the tree, so its destruction is its only entry, and coming
    // last it shows that the pool drains after drawing.
    EXPECT_EQ(journal, (std::vector<std::string>{"schedule", "action", "drawn:draw",
                                                 "temporary:destroyed"}));
    EXPECT_EQ(graphics.framesBegun, 1);
    director->frame(coretest::kFrame, false);
    EXPECT_EQ(graphics.framesBegun, 1);  // draw=false
}

TEST_F(Frames, ReplacementTakesEffectAtTheStartOfTheNextFrame) {
    RecordingScene* first = RecordingScene::create("first", &journal);
    director->replaceScene(first);
    frames(1);
    EXPECT_EQ(director->getRunningScene(), first);
    RecordingScene* second = RecordingScene::create("second", &journal);
    int firstTicks = 0, secondTicks = 0;
    first->schedule([&](float) { ++firstTicks; }, 0, "t");
    second->schedule([&](float) { ++secondTicks; }, 0, "t");
    // Forgets "first:enter", leaving only what the second replacement causes.
    journal.clear();

    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first);  // not yet
    frames(1);
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_EQ(firstTicks, 0);  // the old scene did not run in the frame it left
    EXPECT_EQ(secondTicks, 1);
    // The old scene is gone before the new one enters, so the two are never running together.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:exit", "first:destroyed", "second:enter"}));
}

TEST_F(Frames, FirstSceneStartsAtOnceAndTheClockCountsFrames) {
    // The reset makes the fixture's director pointer stale, so it is fetched again, and the new
    // director starts with no view or scene and its counters at zero.
    Director::reset();
    director = Director::getInstance();
    EXPECT_EQ(director->getVisibleSize(), Size());  // no view yet
    RecordingScene* s = RecordingScene::create("s", &journal);
    director->runWithScene(s);
    EXPECT_EQ(director->getRunningScene(), s);
    EXPECT_TRUE(s->isRunning());
    frames(3);
    EXPECT_EQ(director->getTotalFrames(), 3u);
    // Three frames of 1/60 s make 0.05 s.
    EXPECT_NEAR(director->getTotalTime(), 0.05, 1e-6);
}

TEST_F(Frames, ExactFitStretchesXAndYIndependentlyAndFlipsY) {
    View* view = director->getView();
    view->setFrameSize(Size(2000, 1000));
    const Affine t = view->designToPixels();
    const Vec2 origin = t.apply(Vec2(0, 0)), top = t.apply(Vec2(1136, 640));
    EXPECT_FLOAT_EQ(origin.x, 0);
    EXPECT_FLOAT_EQ(origin.y, 1000);
    EXPECT_FLOAT_EQ(top.x, 2000);
    EXPECT_FLOAT_EQ(top.y, 0);
    EXPECT_EQ(director->getVisibleSize(), Size(1136, 640));
    // Pixel y counts down and design y counts up: x is 500 * 1136 / 2000 = 284, y is (1000 - 250)
    // * 640 / 1000 = 480.
    const Vec2 design = view->pixelsToDesign(Vec2(500, 250));
    EXPECT_FLOAT_EQ(design.x, 284);
    EXPECT_FLOAT_EQ(design.y, 480);
}

// A desktop view keeps the design area's shape: one scale, centred, and the pointer mapped
// through the same placement (the corners of the area are the corners of the design), with
// the margins painted last in the sky's colour above the horizon and the grass's below.
TEST_F(Frames, AKeptAspectFitsTheAreaCentredAndPaintsTheMarginsOverTheScene) {
    View* view = director->getView();
    view->setKeepsAspect(true);
    View::Margins margins;
    margins.above = Color4B(61, 143, 232, 255);
    margins.below = Color4B(60, 130, 41, 255);
    margins.horizon = 193;
    view->setMargins(margins);
    const struct {
        Size frame;
        Rect viewport;  // pixels, top-left origin
        int bars;       // margins painted: above and below, or four at the sides
    } cases[] = {
        {Size(1280, 800), Rect(0, 39.43662f, 1280, 721.12677f), 2},  // 16:10: bars above, below
        {Size(2272, 640), Rect(568, 0, 1136, 640), 4},               // twice as wide: sides
        {Size(1136, 640), Rect(0, 0, 1136, 640), 0},                 // the design's own shape
    };
    // The smaller of the two ratios is the scale. For 1280 x 800 it is 1280 / 1136 = 1.12676, so
    // the area is 721.127 high with 39.437 left above and below. For 2272 x 640 it is 1, leaving
    // 568 at each side, where each margin is split at the horizon into two bars.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        view->setFrameSize(c.frame);
        const Rect v = view->getViewportPixels();
        EXPECT_FLOAT_EQ(v.origin.x, c.viewport.origin.x);
        EXPECT_FLOAT_EQ(v.origin.y, c.viewport.origin.y);
        EXPECT_FLOAT_EQ(v.size.width, c.viewport.size.width);
        EXPECT_FLOAT_EQ(v.size.height, c.viewport.size.height);
        EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());
        const Vec2 topLeft = view->pixelsToDesign(Vec2(v.getMinX(), v.getMinY()));
        const Vec2 bottomRight = view->pixelsToDesign(Vec2(v.getMaxX(), v.getMaxY()));
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, 640, 1e-3);
        EXPECT_NEAR(bottomRight.x, 1136, 1e-3);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
        const Vec2 corner = view->designToPixels().apply(Vec2(1136, 640));
        EXPECT_NEAR(corner.x, v.getMaxX(), 1e-3);
        EXPECT_NEAR(corner.y, v.getMinY(), 1e-3);
        // A picture over the whole design area and beyond it: the bars come after it.
        coretest::RecordingGraphics graphics(int(c.frame.width), int(c.frame.height));
        drawInto(graphics);
        auto* wide = LayerColor::create(Color4B(255, 0, 0, 255), 3000, 3000);
        wide->setPosition(-1000, -1000);
        scene->addChild(wide);
        director->drawScene();
        // Each case counts quads from an otherwise empty scene, so the layer must go before the
        // next one.
        wide->removeFromParent();
        // The recording backend dies with this pass of the loop, so the engine must let go of it
        // first.
        engine::setBackend(engine::Backend{});
        ASSERT_EQ(graphics.quads.size(), size_t(1 + c.bars));
        for (size_t i = 1; i < graphics.quads.size(); ++i) {
            const QuadCommand& bar = graphics.quads[i];
            // The horizon is measured up from the bottom of the design, hence 640 - 193 = 447 down
            // from the top. In the 2272 x 640 case the limit is pixel 447: a side bar starting at
            // 0 is sky, one starting at 447 is grass.
            const bool above = bar.topLeft.y < v.getMinY() + v.size.height * (640 - 193) / 640;
            EXPECT_EQ(bar.color, above ? margins.above : margins.below) << i;
        }
    }
}

TEST_F(Frames, ResetTearsDownTheTreeAndItsTimers) {
    RecordingNode* n = RecordingNode::create("n", &journal);
    scene->addChild(n);
    // An endless action and a live timer are both still attached at the reset, and neither may
    // keep the node alive.
    n->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    n->schedule([](float) {}, 0, "t");
    Director::reset();
    // Asked through hasInstance because getInstance would make a new director.
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_EQ(journal, (std::vector<std::string>{"n:enter", "n:exit", "n:destroyed"}));
}

class Game : public Application {
  public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

TEST(ApplicationTest, CreatingOneRegistersItAndContextAttributesAreKept) {
    {
        // The inner scope ends the game's life, so the check after it sees the registration
        // withdrawn.
        Game game;
        EXPECT_EQ(Application::getInstance(), &game);
        GLContextAttrs attrs;
        attrs.depth = 16;
        Application::setGLContextAttrs(attrs);
        EXPECT_EQ(Application::getGLContextAttrs().depth, 16);
        // Only the depth was changed, so the stencil still has the default of a fresh
        // GLContextAttrs.
        EXPECT_EQ(Application::getGLContextAttrs().stencil, 8);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
