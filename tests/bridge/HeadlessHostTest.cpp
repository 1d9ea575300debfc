// The bridge against the headless host: the same table of operations, recorded for the dump,
// the answers a script sets, the call-backs a script fires, and the in-process lookup's own
// rules (missing services, released references).
#include <gtest/gtest.h>

#include "GameManager.h"
#include "HostCallbacks.h"
#include "NativeUtils.h"
#include "OutboundCases.h"
#include "bridge/InProcessHost.h"
#include "bridge/JniLookup.h"
#include "desktop/HostServices.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

namespace bridgetest {
namespace {

// Each test starts with a fresh headless host, an empty list of recorded calls and no VM, so
// nothing a former test set or called can show up in its checks.
class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pointer outlives the test that set it, so a VM handed over by an earlier one is
        // dropped before the in-process services take its place.
        bridge::jni::setJavaVM(nullptr);
        host::installHeadlessHost();
        // The game manager is fetched before the list is emptied: whatever its first use may
        // record is thrown away here and not counted in a test.
        GameManager::GetGM();
        host::takeCalls();
    }
    void TearDown() override { bridge::jni::clearHostServices(); }
};

// Headless already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HeadlessOutbound : public Headless, public ::testing::WithParamInterface<OutboundCase> {};

TEST_P(HeadlessOutbound, IsRecordedWithItsArguments) {
    const OutboundCase& c = GetParam();
    // The count is compared with itself after the call, not with zero, so references held from
    // before do not matter.
    const size_t refs = bridge::jni::hostLocalReferenceCount();
    c.call();
    // takeCalls gives a list of calls and c.received is one call, hence the outer array: an
    // operation that reached the host twice, or not at all, fails here.
    EXPECT_EQ(host::takeCalls(), nlohmann::json::array({c.received}));
    EXPECT_EQ(bridge::jni::hostLocalReferenceCount(), refs) << "a local reference was kept";
    EXPECT_FALSE(bridge::jni::getEnv()->ExceptionCheck());
}

// The label becomes part of the test's name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryOperation, HeadlessOutbound, ::testing::ValuesIn(outboundCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Headless, CallsAreKeptInOrderUntilTaken) {
    NativeUtils::LogFlurryEventParam("Play_Start", "Current_high_score", 40);
    NativeUtils::LogFlurryEventParam("Play_Start", "Current_energy_level", 95);
    NativeUtils::LogFlurryEvent("Action_Play");
    EXPECT_EQ(
        host::takeCalls(),
        nlohmann::json::parse(R"([["LogFlurryEventParam","Play_Start","Current_high_score",40],
                 ["LogFlurryEventParam","Play_Start","Current_energy_level",95],
                 ["LogFlurryEvent","Action_Play"]])"));
    // Taking the calls empties the list, so a second take finds nothing.
    EXPECT_EQ(host::takeCalls(), nlohmann::json::array());
}

TEST_F(Headless, QuestionsAnswerAsSetAndFalseUntilSet) {
    GameManager* gm = GameManager::GetGM();
    EXPECT_FALSE(gm->_isVideoAvailable());
    EXPECT_FALSE(gm->_isInterstitialAdAvailable());
    struct Case {
        const char* name;
        const char* value;
        bool video, interstitial;
    };
    // The rows build on each other and their order matters: the second sets only the interstitial,
    // yet expects video to be true as well, left so by the first.
    const Case cases[] = {
        {"isVideoAvailable", "true", true, false},
        {"isInterstitialAdAvailable", "1", true, true},
        {"isVideoAvailable", "false", false, true},
        {"isInterstitialAdAvailable", "0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hostset " << c.name << " " << c.value);
        EXPECT_TRUE(host::setAnswer(c.name, c.value));
        EXPECT_EQ(gm->_isVideoAvailable(), c.video);
        EXPECT_EQ(gm->_isInterstitialAdAvailable(), c.interstitial);
    }
}

TEST_F(Headless, BadAnswersAreRefusedAndChangeNothing) {
    // The answer starts as true, so a refused value or name that was applied as false after all
    // would show in the last check.
    ASSERT_TRUE(host::setAnswer("isVideoAvailable", "true"));
    EXPECT_FALSE(host::setAnswer("isVideoAvailable", "maybe"));
    EXPECT_FALSE(host::setAnswer("isVideoAvalable", "false"));
    EXPECT_FALSE(host::setAnswer("doPurchase", "false"));
    EXPECT_TRUE(GameManager::GetGM()->_isVideoAvailable());
}

TEST_F(Headless, ANewHostForgetsTheOldAnswersAndCalls) {
    host::setAnswer("isVideoAvailable", "true");
    NativeUtils::showProfile();
    host::installHeadlessHost();
    EXPECT_EQ(host::takeCalls(), nlohmann::json::array());
    EXPECT_FALSE(GameManager::GetGM()->_isVideoAvailable());
}

TEST_F(Headless, EachCallbackPostsItsNotificationWithNoObject) {
    auto& centre = engine::NotificationCenter::getInstance();
    std::vector<std::string> posted;
    // Only the address is used, as the key under which the observers are added and later removed.
    const char observer = 0;
    for (const HostCallback& c : HOST_CALLBACKS) {
        std::string name = c.name;
        centre.addObserver(
            &observer,
            [&posted, name](engine::Ref* object) {
                EXPECT_EQ(object, nullptr) << name;
                posted.push_back(name);
            },
            name);
    }
    for (const char* name :
         {"onServerCallbackRecived", "onInterstitialAdClosed", "onIncentVideoPlayed",
          "onIncentVideoClosed", "onResultInAppRefillEnergy"}) {
        SCOPED_TRACE(name);
        posted.clear();
        EXPECT_TRUE(host::invokeCallback(name));
        // No frame is run between the call and this check, so the notification must have been
        // delivered before invokeCallback returned.
        EXPECT_EQ(posted, std::vector<std::string>{name}) << "observer runs inside the call";
    }
    posted.clear();
    // Names are matched to the letter: this one differs from a real call-back only in its small p.
    EXPECT_FALSE(host::invokeCallback("onIncentVideoplayed"));
    EXPECT_FALSE(host::invokeCallback(""));
    EXPECT_TRUE(posted.empty());
    // The observers hold a reference to the local list, so they must be gone before the test
    // returns.
    centre.removeAllObservers(&observer);
}

TEST_F(Headless, WithoutServicesEveryOperationIsANoOpThatAnswersFalse) {
    bridge::jni::clearHostServices();
    // The quiet setting is global and is switched back on the last line; the checks between are
    // EXPECTs, which do not leave the function early.
    engine::setLogQuiet(true);
    const size_t refs = bridge::jni::hostLocalReferenceCount();
    for (const OutboundCase& c : outboundCases()) {
        SCOPED_TRACE(c.label);
        c.call();
        // Checked after each operation, since a pending exception would make most JNI calls of the
        // next one invalid.
        EXPECT_FALSE(bridge::jni::getEnv()->ExceptionCheck()) << "the lookup's error is cleared";
    }
    EXPECT_FALSE(GameManager::GetGM()->_isVideoAvailable());
    EXPECT_FALSE(GameManager::GetGM()->_isInterstitialAdAvailable());
    EXPECT_EQ(bridge::jni::hostLocalReferenceCount(), refs);
    EXPECT_EQ(host::takeCalls(), nlohmann::json::array());
    engine::setLogQuiet(false);
}

}  // namespace
}  // namespace bridgetest
