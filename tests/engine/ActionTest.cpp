/*
 * Runs engine actions on nodes of a test scene, one frame at a time, and checks on which frame
 * they end and what state they leave behind. A typical test adds a node, starts an action,
 * advances the director with frames() and then reads the node. Frame time is a float that is added
 * up, so the expected frame numbers also require that rounding does not end an action a frame
 * early or late. Where a test demands equality rather than nearness, the action must set its exact
 * target on its last frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

class Actions : public coretest::CoreTest {
  protected:
    // The node joins the scene before it gets an action, because actions do not advance on a node
    // that is off the scene.
    Node* runningNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    // Frames of dt until the node has no action left; -1 after `limit` frames.
    int framesUntilDone(Node* n, int limit = 1000, float dt = coretest::kFrame) {
        for (int i = 1; i <= limit; ++i) {
            // The count is checked after the frame has run, so even an instant action such as Show
            // takes 1 frame, not 0.
            frames(1, dt);
            if (n->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }
};

TEST_F(Actions, HalfSecondMoveLandsExactlyOnFrameThirty) {
    Node* n = runningNode();
    n->setPosition(3, 7);
    n->runAction(MoveTo::create(0.5f, Vec2(100.3f, -50.9f)));
    frames(29);
    EXPECT_NE(n->getPosition(), Vec2(100.3f, -50.9f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getPosition(), Vec2(100.3f, -50.9f));  // exactly, not nearly
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Holds a factory rather than an action, so each action is created just before its own sprite runs
// it.
struct TimingCase {
    const char* name;
    std::function<Action*()> make;
    int frames;  // of 1/60 s until done
};

TEST_F(Actions, ChainsEndOnTheFrameTheirTimeAddsUpTo) {
    auto frame = [](const char* name) {
        return SpriteFrame::create(nullptr, Rect(0, 0, 8, 8), false, Vec2(), Size(8, 8));
    };
    // Durations turn into frames at 60 a second. Two moves of 0.25 s take 15 + 15 = 30, a spawn
    // takes the longer of 0.5 s and 0.25 s, and three animation frames of 0.1 s make 0.3 s, or 18.
    const TimingCase cases[] = {
        {"move", [] { return MoveTo::create(0.5f, Vec2(1, 1)); }, 30},
        {"two moves in a row",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.25f, Vec2(1, 0)), MoveBy::create(0.25f, Vec2(1, 0))});
         },
         30},
        {"spawn lasts its longest part",
         [] {
             return Spawn::create({MoveTo::create(0.5f, Vec2(1, 1)), RotateBy::create(0.25f, 90)});
         },
         30},
        {"delay", [] { return DelayTime::create(1); }, 60},
        {"zero delay then a call",
         [] {
             return Sequence::create({DelayTime::create(0), CallFunc::create([] {})});
         },
         1},
        {"instant", [] { return Show::create(); }, 1},
        {"eased move", [] { return EaseBackOut::create(MoveTo::create(0.5f, Vec2(1, 1))); }, 30},
        {"animation of three frames",
         [&] {
             return Animate::create({frame("a"), frame("b"), frame("c")}, 0.1f);
         },
         18},
        {"five-second wait",
         [] {
             return Sequence::create({DelayTime::create(5), Hide::create()});
         },
         300},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A sprite is used for every case because the animation case needs a node that can show
        // sprite frames.
        Sprite* s = Sprite::createWithSpriteFrame(frame("start"));
        scene->addChild(s);
        s->runAction(c.make());
        EXPECT_EQ(framesUntilDone(s), c.frames);
    }
}

TEST_F(Actions, CallbackAfterAMoveRunsOnTheFrameTheMoveEnds) {
    Node* n = runningNode();
    int calledAt = 0;
    Vec2 seen;
    n->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(40, 40)), CallFunc::create([&] {
                                       calledAt = int(director->getTotalFrames());
                                       seen = n->getPosition();
                                   })}));
    frames(40);
    // The director's total can be compared with 30 directly because no frame has run before this
    // test's own.
    EXPECT_EQ(calledAt, 30);
    EXPECT_EQ(seen, Vec2(40, 40));
}

TEST_F(Actions, ZeroLengthStepsRunInTheSameFrameAsWhatCameBefore) {
    Node* n = runningNode();
    std::vector<unsigned long> calls;
    auto mark = [&] { calls.push_back(director->getTotalFrames()); };
    // Frame 1 runs the first call, the zero delay and the second call, and its time already counts
    // towards the move. The 0.1 s move therefore ends on frame 6, not 7, and the last call and the
    // hide follow within that frame.
    n->runAction(Sequence::create({CallFunc::create(mark), DelayTime::create(0),
                                   CallFunc::create(mark), MoveBy::create(0.1f, Vec2(1, 0)),
                                   CallFunc::create(mark), Hide::create()}));
    frames(10);
    EXPECT_EQ(calls, (std::vector<unsigned long>{1, 1, 6}));
    EXPECT_FALSE(n->isVisible());
}

TEST_F(Actions, RepeatForeverCarriesLeftoverTimeIntoTheNextLoop) {
    Node* n = runningNode();
    int loops = 0;
    n->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++loops; })})));
    // 0.04 s frames do not divide a 0.1 s loop: without the carry a loop would take 3 frames
    // (8 loops in a second) instead of 2.5 on average (10 loops).
    frames(25, 0.04f);
    EXPECT_EQ(loops, 10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, SpawnRunsItsPartsTogether) {
    Node* n = runningNode();
    n->runAction(Spawn::create({MoveTo::create(0.5f, Vec2(50, 0)), RotateTo::create(0.25f, 90),
                                ScaleTo::create(0.5f, 2, 3), FadeTo::create(0.5f, 55)}));
    // At 0.25 s the move is halfway, at 25, while the shorter rotation is already complete; its 90
    // degrees must hold while the other parts go on.
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 25, 1e-3);
    EXPECT_EQ(n->getRotation(), 90);
    frames(15);
    EXPECT_EQ(n->getPosition(), Vec2(50, 0));
    EXPECT_EQ(n->getScaleX(), 2);
    EXPECT_EQ(n->getScaleY(), 3);
    EXPECT_EQ(n->getOpacity(), 55);
}

TEST_F(Actions, RotateToTurnsTheShorterWay) {
    Node* n = runningNode();
    n->setRotation(350);
    n->runAction(RotateTo::create(0.5f, 10));
    frames(15);
    // The shorter way from 350 to 10 is +20 degrees, so the midpoint is one full turn. The angle
    // must read 0 there, not 360.
    EXPECT_NEAR(n->getRotation(), 0, 1e-3);  // through 360, not back through 180
    frames(15);
    EXPECT_NEAR(n->getRotation(), 10, 1e-4);
}

struct EaseCase {
    float t, in, out, inOut;
};

TEST_F(Actions, BackEaseCurves) {
    // t^2 ((s+1) t - s) with s = 1.70158, its mirror for out, and the halves with
    // s * 1.525 for in-out.
    const EaseCase cases[] = {
        {0, 0, 0, 0},
        {0.25f, -0.0641366f, 0.8174103f, -0.0996818f},
        {0.5f, -0.0876975f, 1.0876975f, 0.5f},
        {0.75f, 0.1825903f, 1.0641366f, 1.0996818f},
        {1, 1, 1, 1},
    };
    // The curves are read straight from ease(), so these actions need no node and their move
    // targets play no part.
    auto* in = EaseBackIn::create(MoveTo::create(1, Vec2()));
    auto* out = EaseBackOut::create(MoveTo::create(1, Vec2()));
    auto* inOut = EaseBackInOut::create(MoveTo::create(1, Vec2()));
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(in->ease(c.t), c.in, 1e-5);
        EXPECT_NEAR(out->ease(c.t), c.out, 1e-5);
        EXPECT_NEAR(inOut->ease(c.t), c.inOut, 1e-5);
    }
}

TEST_F(Actions, EasedMoveOvershootsThenEndsExactly) {
    Node* n = runningNode();
    n->runAction(EaseBackOut::create(MoveTo::create(1, Vec2(100, 0))));
    frames(30);
    // The out curve is about 1.0877 at half time, which puts the node near 108.8, past its target.
    EXPECT_GT(n->getPositionX(), 100);
    frames(30);
    EXPECT_EQ(n->getPositionX(), 100);
}

TEST_F(Actions, AnimateShowsEachFrameInTurnAndCanRestore) {
    auto make = [] {
        return SpriteFrame::create(nullptr, Rect(0, 0, 4, 4), false, Vec2(), Size(4, 4));
    };
    SpriteFrame* original = make();
    SpriteFrame* a = make();
    SpriteFrame* b = make();
    Sprite* s = Sprite::createWithSpriteFrame(original);
    scene->addChild(s);
    // The last argument asks for the original frame to be put back at the end. Two frames of 0.1 s
    // last 12 game frames: b appears on frame 6 and the original returns on frame 12.
    s->runAction(Animate::create({a, b}, 0.1f, true));
    frames(1);
    EXPECT_EQ(s->getSpriteFrame(), a);
    frames(5);
    EXPECT_EQ(s->getSpriteFrame(), b);  // from 0.1 s on
    frames(6);
    EXPECT_EQ(s->getSpriteFrame(), original);
}

TEST_F(Actions, ActionsWaitWhileTheNodeIsOffTheScene) {
    Node* n = Node::create();
    // No parent holds the node yet, so the test keeps its own reference through the first ten
    // frames and gives it up once the scene has taken the node.
    n->retain();
    n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    n->release();
    frames(30);
    // Exactly 30 after 30 frames on the scene shows that the ten frames spent off it added no time
    // to the action.
    EXPECT_EQ(n->getPositionX(), 30);
}

TEST_F(Actions, RemoveSelfInsideASequenceLeavesNothingRunning) {
    std::vector<std::string>& events = journal;
    auto* n = coretest::RecordingNode::create("n", &events);
    scene->addChild(n);
    // RemoveSelf runs on frame 6, while the sequence that contains it is still being stepped. The
    // call after it must not run, and the node must then be destroyed, so no reference to it may
    // be left over.
    n->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(),
                                   CallFunc::create([&] { events.push_back("after"); })}));
    frames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"n:enter", "n:exit", "n:destroyed"}));
}

TEST_F(Actions, ACallbackMayStopEveryActionOfItsNode) {
    Node* n = runningNode();
    int after = 0;
    // The sequence is stopped from inside its own callback, so it has to survive until that
    // callback returns and then go no further. The move added after it must be stopped too.
    n->runAction(Sequence::create(
        {CallFunc::create([&] { n->stopAllActions(); }), CallFunc::create([&] { ++after; })}));
    n->runAction(MoveBy::create(1, Vec2(5, 0)));
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, TaggedActionsCanBeFoundAndStopped) {
    Node* n = runningNode();
    Action* a = MoveBy::create(1, Vec2(60, 0));
    a->setTag(4);
    n->runAction(a);
    n->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(n->getActionByTag(4), a);
    frames(1);
    n->stopActionByTag(4);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    frames(1);
    // Both actions advance 60 / 60 = 1 in the first frame; in the second only the rotation is
    // left, so position stays at 1 and the angle reaches 2.
    EXPECT_FLOAT_EQ(n->getPositionX(), 1);
    EXPECT_FLOAT_EQ(n->getRotation(), 2);
}

TEST_F(Actions, ClonesRunLikeTheOriginal) {
    Node* n = runningNode();
    Action* original = Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), Hide::create()});
    // Only the clone is run, so its move and hide must come across with their own values and
    // timing.
    n->runAction(original->clone());
    EXPECT_EQ(framesUntilDone(n), 30);
    EXPECT_EQ(n->getPositionX(), 10);
    EXPECT_FALSE(n->isVisible());
}

}  // namespace
