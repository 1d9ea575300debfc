/*
 * Steps a scene one frame at a time and compares the frame numbers and times that scheduled
 * call-backs note with exact expected lists. Most tests schedule on a node through the fixture's
 * scene and director; the last one drives a bare Scheduler by hand with update(). The expected
 * numbers rest on a default step of about 1/60 s, so 0.5 s is thirty frames, and on a fresh
 * director counting from frame one.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Scheduler.h"

using namespace engine;

namespace {

class Schedules : public coretest::CoreTest {};

// A node whose member call-backs note the frame they run on.
class Timed : public Node {
  public:
    // The director has to be set before a frame runs, because once() reads the frame number
    // through it.
    static Timed* create(Director* d) {
        auto* t = engine::create<Timed>();
        t->director = d;
        return t;
    }
    void once(float dt) {
        onceFrames.push_back(director->getTotalFrames());
        onceArgs.push_back(dt);
    }
    void every(float) { ++everyCount; }
    Director* director = nullptr;
    std::vector<unsigned long> onceFrames;
    std::vector<float> onceArgs;
    int everyCount = 0;
};

TEST_F(Schedules, IntervalFiresWhenItsTimeIsReachedAndPassesThatTime) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<unsigned long> at;
    std::vector<float> args;
    n->schedule(
        [&](float dt) {
            at.push_back(director->getTotalFrames());
            args.push_back(dt);
        },
        0.5f, "half");
    frames(90);
    EXPECT_EQ(at, (std::vector<unsigned long>{30, 60, 90}));
    // The argument is the time gathered since the last firing, a sum of thirty float steps, hence
    // the tolerance.
    for (float dt : args) EXPECT_NEAR(dt, 0.5f, 1e-5);
}

TEST_F(Schedules, ZeroIntervalRunsEveryFrameWithTheFrameTime) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<float> args;
    n->schedule([&](float dt) { args.push_back(dt); }, 0, "frame");
    frames(2);
    frames(1, 0.25f);
    EXPECT_EQ(args, (std::vector<float>{coretest::kFrame, coretest::kFrame, 0.25f}));
}

TEST_F(Schedules, OneShotRunsOnceAndIsGone) {
    Timed* t = Timed::create(director);
    scene->addChild(t);
    t->scheduleOnce(&Timed::once, 0.5f);
    EXPECT_TRUE(t->isScheduled(&Timed::once));
    // Long enough for four firings (30, 60, 90, 120) if the entry repeated.
    frames(120);
    EXPECT_EQ(t->onceFrames, (std::vector<unsigned long>{30}));
    EXPECT_NEAR(t->onceArgs[0], 0.5f, 1e-5);
    EXPECT_FALSE(t->isScheduled(&Timed::once));
}

TEST_F(Schedules, MemberSchedulesAreKeyedByTheMember) {
    Timed* t = Timed::create(director);
    scene->addChild(t);
    t->schedule(&Timed::every);
    // 0.1 s is six frames, so this is still pending when the other member is taken out after
    // three, and fires within the next three.
    t->scheduleOnce(&Timed::once, 0.1f);
    frames(3);
    t->unschedule(&Timed::every);
    EXPECT_FALSE(t->isScheduled(&Timed::every));
    EXPECT_TRUE(t->isScheduled(&Timed::once));
    frames(3);
    EXPECT_EQ(t->everyCount, 3);
    EXPECT_EQ(t->onceFrames.size(), 1u);
}

TEST_F(Schedules, UnschedulingInsideACallbackIsSafeAndImmediate) {
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    n->schedule(
        [&](float) {
            ++first;
            n->unschedule("first");   // itself
            n->unschedule("second");  // a later one, due this same frame
        },
        0, "first");
    n->schedule([&](float) { ++second; }, 0, "second");
    frames(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(n->isScheduled("first"));
}

TEST_F(Schedules, EntriesAddedDuringAnUpdateStartNextFrame) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<unsigned long> added;
    n->schedule(
        [&](float) {
            n->unschedule("adder");
            n->schedule([&](float) { added.push_back(director->getTotalFrames()); }, 0, "added");
        },
        0, "adder");
    frames(3);
    // The adder runs on frame 1; its new entry is first called on frame 2.
    EXPECT_EQ(added, (std::vector<unsigned long>{2, 3}));
}

TEST_F(Schedules, ACallbackMayRescheduleItsOwnKey) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<unsigned long> at;
    n->schedule(
        [&](float) {
            at.push_back(director->getTotalFrames());
            // Replaces the entry that is running. The 100 marks calls of the replacement: 0.05 s
            // puts the old one on frame 3, then the new one notes 104 and 105.
            n->schedule([&](float) { at.push_back(100 + director->getTotalFrames()); }, 0, "k");
        },
        0.05f, "k");
    frames(5);
    EXPECT_EQ(at, (std::vector<unsigned long>{3, 104, 105}));
}

TEST_F(Schedules, SchedulesWaitWhileTheNodeIsNotRunning) {
    Node* n = Node::create();
    n->retain();  // off the scene nobody else holds it past the first frame
    int count = 0;
    n->schedule([&](float) { ++count; }, 0.5f, "k");
    frames(60);
    EXPECT_EQ(count, 0);
    scene->addChild(n);
    // The scene holds the node by now, so the test's own reference can go.
    n->release();
    frames(29);
    EXPECT_EQ(count, 0);  // time off the scene did not count
    frames(1);
    EXPECT_EQ(count, 1);
}

TEST_F(Schedules, CallbacksRunInTheOrderTheyWereFirstScheduled) {
    Scheduler s;
    std::vector<int> order;
    int a = 0, b = 0;
    s.schedule([&](float) { order.push_back(2); }, &b, 0, "x", false);
    s.schedule([&](float) { order.push_back(1); }, &a, 0, "x", false);
    s.schedule([&](float) { order.push_back(3); }, &b, 0, "y", false);
    s.schedule([&](float) { order.push_back(20); }, &b, 0, "x",
               false);  // replaces, keeps its place
    // A paused target is skipped but keeps its place: the first update gives 20, 3 and the second
    // 20, 1, 3. Name "x" under &a and under &b are two separate entries.
    s.pauseTarget(&a);
    s.update(0.1f);
    s.resumeTarget(&a);
    s.update(0.1f);
    EXPECT_EQ(order, (std::vector<int>{20, 3, 20, 1, 3}));
}

}  // namespace
