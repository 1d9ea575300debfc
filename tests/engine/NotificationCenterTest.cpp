/*
 * Checks how posted notifications reach their observers. Each test registers callbacks under a
 * name with the shared center, posts that name and compares the journal the callbacks wrote.
 * Callbacks run inside the post, so the journal can be read right after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/NotificationCenter.h"

using namespace engine;

namespace {

class Notifications : public testing::Test {
  protected:
    // The center outlives each test and the callbacks capture the fixture, so none may stay
    // registered once it is gone. The observers are mere addresses used as identities.
    void TearDown() override {
        for (const void* o : {obsA, obsB, obsC})
            NotificationCenter::getInstance().removeAllObservers(o);
    }
    NotificationCenter& center() { return NotificationCenter::getInstance(); }
    int a = 0, b = 0, c = 0;
    const void* obsA = &a;
    const void* obsB = &b;
    const void* obsC = &c;
    std::vector<std::string> journal;
};

TEST_F(Notifications, PostsRunTheObserversOfTheNameInOrderAtOnce) {
    center().addObserver(
        obsB, [&](Ref*) { journal.push_back("b"); }, "onIncentVideoPlayed");
    center().addObserver(
        obsA, [&](Ref*) { journal.push_back("a"); }, "onIncentVideoPlayed");
    center().addObserver(
        obsC, [&](Ref*) { journal.push_back("c"); }, "onIncentVideoClosed");
    // A second registration of the same observer for the same name is ignored: "twice" never runs
    // and the count stays at 2.
    center().addObserver(
        obsA, [&](Ref*) { journal.push_back("twice"); }, "onIncentVideoPlayed");
    center().postNotification("onIncentVideoPlayed");
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(center().observerCount("onIncentVideoPlayed"), 2u);
}

// The post from other reaches only the unfiltered observer; the one from sender reaches both.
TEST_F(Notifications, SenderFilterAcceptsOnlyThatSender) {
    Node* sender = Node::create();
    Node* other = Node::create();
    center().addObserver(
        obsA, [&](Ref* o) { journal.push_back(o == sender ? "sender" : "?"); }, "n", sender);
    center().addObserver(
        obsB, [&](Ref*) { journal.push_back("any"); }, "n");
    center().postNotification("n", other);
    center().postNotification("n", sender);
    EXPECT_EQ(journal, (std::vector<std::string>{"any", "sender", "any"}));
    AutoreleasePool::instance().drain();
}

// During a post, a removal counts at once, so b never runs, while an addition waits for the next
// post, where c runs alone.
TEST_F(Notifications, ObserversMayChangeTheRegistrationsDuringAPost) {
    center().addObserver(
        obsA,
        [&](Ref*) {
            journal.push_back("a");
            center().removeObserver(obsA, "n");
            center().removeObserver(obsB, "n");
            center().addObserver(
                obsC, [&](Ref*) { journal.push_back("c"); }, "n");
        },
        "n");
    center().addObserver(
        obsB, [&](Ref*) { journal.push_back("b"); }, "n");
    center().postNotification("n");
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    center().postNotification("n");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "c"}));
    center().removeAllObservers(obsC);
    EXPECT_EQ(center().observerCount("n"), 0u);
}

}  // namespace
