/*
 * Checks the node tree by building small trees under the fixture's scene and reading back what
 * happened. Recording nodes write their draw, enter and destruction events into one shared
 * journal, so a test can compare the order of events across nodes; the other tests read positions,
 * tags and counts straight from the nodes. Time moves on through frames(), which also empties the
 * autorelease pool, so a node that must outlive a frame needs a parent or a retain.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"

using namespace engine;
using coretest::RecordingNode;

namespace {

class NodeTree : public coretest::CoreTest {
  protected:
    // Every node made here writes to the fixture's one journal. The returned pointer is not owned
    // by the caller: without a parent or a retain the node goes when the pool is next emptied.
    RecordingNode* node(const std::string& name) { return RecordingNode::create(name, &journal); }
    // Keeps the entries that end in the five characters ":draw" and cuts those off, so "b:draw"
    // gives "b" and "b:enter" is passed over. The size check comes first because size() - 5 would
    // wrap around on a shorter entry.
    std::vector<std::string> draws() {
        std::vector<std::string> out;
        for (const std::string& e : journal) {
            if (e.size() > 5 && e.compare(e.size() - 5, 5, ":draw") == 0)
                out.push_back(e.substr(0, e.size() - 5));
        }
        return out;
    }
};

// Children below zero are drawn before their parent and the rest after it. So b and e at -1 come
// first in order of arrival, then the parent, then c before the restamped a at 0, and d at 1 last.
TEST_F(NodeTree, DrawsByZThenArrivalAndZChangesRestampArrival) {
    RecordingNode* parent = node("parent");
    scene->addChild(parent);
    RecordingNode* a = node("a");
    parent->addChild(a, 0);
    parent->addChild(node("b"), -1);
    parent->addChild(node("c"), 0);
    parent->addChild(node("d"), 1);
    parent->addChild(node("e"), -1);
    // Setting the same z again moves a behind the siblings already at that z.
    a->setLocalZOrder(0);

    Renderer renderer(nullptr, Affine::identity());
    // Visiting the scene directly makes exactly one pass, so each drawn node appears once in the
    // journal.
    scene->visit(renderer, Affine::identity(), 255);
    EXPECT_EQ(draws(), (std::vector<std::string>{"b", "e", "parent", "c", "a", "d"}));
    // getChildren keeps insertion order.
    EXPECT_EQ(parent->getChildren().front(), a);
}

// The child gets 128 * 128 / 255, about 64, while the parent under a full 255 keeps its 128.
// underHidden is itself visible and is left out only because of its parent.
TEST_F(NodeTree, HiddenSubtreesAreSkippedAndOpacityMultipliesDown) {
    RecordingNode* parent = node("parent");
    RecordingNode* child = node("child");
    RecordingNode* hidden = node("hidden");
    RecordingNode* underHidden = node("underHidden");
    scene->addChild(parent);
    parent->addChild(child);
    parent->addChild(hidden);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    parent->setOpacity(128);
    child->setOpacity(128);

    Renderer renderer(nullptr, Affine::identity());
    scene->visit(renderer, Affine::identity(), 255);
    EXPECT_EQ(draws(), (std::vector<std::string>{"parent", "child"}));
    EXPECT_EQ(parent->lastOpacity, 128);
    EXPECT_EQ(child->lastOpacity, 64);
}

// Two children share tag 7, so a lookup gives the one added first and a removal takes just that
// one, after which the same lookup finds the second.
TEST_F(NodeTree, TagsFindAndRemoveTheFirstChildWithTheTag) {
    Node* parent = Node::create();
    Node* first = Node::create();
    Node* second = Node::create();
    Node* preTagged = Node::create();
    preTagged->setTag(9);
    parent->addChild(first, 0, 7);
    parent->addChild(second, 3, 7);
    parent->addChild(preTagged);  // keeps the tag it already had

    EXPECT_EQ(parent->getChildByTag(7), first);
    EXPECT_EQ(parent->getChildByTag(9), preTagged);
    EXPECT_EQ(second->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), second);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    // The pool still holds the removed node, as no frame has run since it was created, so it can
    // be read here.
    EXPECT_EQ(first->getParent(), nullptr);
    parent->removeChildByTag(8);  // absent: nothing happens
    EXPECT_EQ(parent->getChildrenCount(), 2u);
}

// One placement of a node and the box it should cover. The cases fill the fields by position, so a
// change of field order must be carried into each case.
struct BoxCase {
    const char* name;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect expected;
};

// The anchor is the fixed point of scale and rotation. Scaled by 2 and 0.5 about (100, 100), the
// 200 x 25 box starts at 100 - 100 = 0 and 100 - 12.5 = 87.5. With the anchor ignored for position
// it is still the pivot: (50, 25) stays put and the corner goes to 50 - 2 * 50 = -50 and 25 - 2 *
// 25 = -25.
TEST_F(NodeTree, BoundingBoxInParentSpace) {
    // Content 100 x 50 in every case; rotation is clockwise with y up.
    const BoxCase cases[] = {
        {"corner anchor", {10, 20}, {0, 0}, 1, 1, 0, false, {10, 20, 100, 50}},
        {"centre anchor", {100, 100}, {0.5f, 0.5f}, 1, 1, 0, false, {50, 75, 100, 50}},
        {"scaled about the anchor",
         {100, 100},
         {0.5f, 0.5f},
         2,
         0.5f,
         0,
         false,
         {0, 87.5f, 200, 25}},
        {"mirrored", {0, 0}, {0, 0}, -1, 1, 0, false, {-100, 0, 100, 50}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, 1, 1, 90, false, {0, -100, 50, 100}},
        {"quarter turn about the centre",
         {100, 100},
         {0.5f, 0.5f},
         1,
         1,
         90,
         false,
         {75, 50, 50, 100}},
        {"half turn", {0, 0}, {0, 0}, 1, 1, 180, false, {-100, -50, 100, 50}},
        {"anchor ignored", {10, 10}, {0.5f, 0.5f}, 1, 1, 0, true, {10, 10, 100, 50}},
        {"anchor ignored, scaled about it",
         {0, 0},
         {0.5f, 0.5f},
         2,
         2,
         0,
         true,
         {-50, -25, 200, 100}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        const Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.getMinX(), c.expected.getMinX(), 1e-3);
        EXPECT_NEAR(box.getMinY(), c.expected.getMinY(), 1e-3);
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
    }
}

// The child's origin is (10, 0) in the parent, (20, 0) after the scale, (0, -20) after the
// clockwise turn and (100, 80) after the parent's position is added. The way back must undo these
// steps in reverse.
TEST_F(NodeTree, WorldAndNodeSpaceConvertThroughTheChain) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    scene->addChild(parent);

    const Vec2 world = child->convertToWorldSpace(Vec2(0, 0));
    EXPECT_NEAR(world.x, 100, 1e-4);
    EXPECT_NEAR(world.y, 80, 1e-4);  // +x of the parent points down after a clockwise turn
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

// A layer's position places its lower left corner, so a child at its origin lands at (10, 20)
// itself and is not shifted by half the layer's size.
TEST_F(NodeTree, LayersAndScenesFillTheVisibleSizeFromTheirCorner) {
    EXPECT_EQ(scene->getContentSize(), Size(1136, 640));
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(1136, 640));
    layer->setPosition(10, 20);
    Node* child = Node::create();
    layer->addChild(child);
    scene->addChild(layer);
    const Vec2 world = child->convertToWorldSpace(Vec2());
    EXPECT_FLOAT_EQ(world.x, 10);
    EXPECT_FLOAT_EQ(world.y, 20);
}

TEST_F(NodeTree, EnterAndExitCascadeAndFollowTheRunningParent) {
    RecordingNode* parent = node("parent");
    RecordingNode* child = node("child");
    parent->addChild(child);
    EXPECT_TRUE(journal.empty());  // nothing runs off the scene

    scene->addChild(parent);
    // The recording comes after the base call, which has already entered the children.
    EXPECT_EQ(journal, (std::vector<std::string>{"child:enter", "parent:enter"}));
    EXPECT_TRUE(child->isRunning());

    journal.clear();
    RecordingNode* late = node("late");
    parent->addChild(late);  // a running parent makes a new child enter at once
    EXPECT_EQ(journal, (std::vector<std::string>{"late:enter"}));

    journal.clear();
    // Without this reference the removal could destroy the parent before its running state is
    // read.
    parent->retain();
    scene->removeChild(parent);
    EXPECT_FALSE(parent->isRunning());
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(journal.size(), 3u);
    parent->release();
    // Both the release and the drain are needed, because the pool has held the nodes since their
    // creation.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(journal.back(), "late:destroyed");
}

TEST_F(NodeTree, RemovalWithCleanupStopsActionsAndSchedulesOfTheWholeSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    scene->addChild(parent);
    int fired = 0;
    for (Node* n : {child, grandchild}) {
        n->runAction(MoveBy::create(1, Vec2(10, 0)));
        n->schedule([&fired](float) { ++fired; }, 0, "tick");
    }
    frames(1);
    EXPECT_EQ(fired, 2);

    // The earlier frame emptied the pool, so the tree holds the only reference and the child needs
    // another to survive until it is added again.
    child->retain();
    parent->removeChild(child, true);
    for (Node* n : {child, grandchild}) {
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_FALSE(n->isScheduled("tick"));
    }
    // Back in the tree, nothing comes back to life.
    parent->addChild(child);
    const Vec2 before = grandchild->getPosition();
    frames(5);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(grandchild->getPosition(), before);
    child->release();
}

// The move covers 60 points in a second, one a frame. The position is 1 after the first frame,
// still 1 after ten frames outside the tree, and 2 one frame after the return, so the action
// continues where it stopped.
TEST_F(NodeTree, RemovalWithoutCleanupPausesAndResumes) {
    Node* n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->runAction(MoveBy::create(1, Vec2(60, 0)));
    n->schedule([&fired](float) { ++fired; }, 0, "tick");
    frames(1);
    n->retain();
    scene->removeChild(n, false);
    frames(10);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(n->getPositionX(), 1);
    scene->addChild(n);
    n->release();
    frames(1);
    EXPECT_EQ(fired, 2);
    EXPECT_FLOAT_EQ(n->getPositionX(), 2);
}

// After the frame the parent lives by the test's reference and the child by its parent's, so one
// release ends both, with the parent recorded first.
TEST_F(NodeTree, ChildrenAreReleasedWithTheirParent) {
    RecordingNode* parent = node("parent");
    parent->addChild(node("child"));
    parent->retain();
    frames(1);  // the pool lets go of both
    EXPECT_TRUE(journal.empty());
    parent->release();
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:destroyed", "child:destroyed"}));
}

}  // namespace
