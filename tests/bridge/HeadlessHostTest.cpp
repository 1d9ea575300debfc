// The bridge against the headless host: the same table of operations, recorded for the dump,
// the answers a script sets, the call-backs a script fires, and the in-process lookup's own
// rules (missing services, released references).
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "GameManager.h"
#include "HostCallbacks.h"
#include "HostMethods.h"
#include "NativeUtils.h"
#include "OutboundCases.h"
#include "bridge/InProcessHost.h"
#include "bridge/JniLookup.h"
#include "desktop/HostServices.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"

namespace bridgetest {
namespace {

// Drives the game's outgoing calls and the host's call-backs inside one process, then compares
// what the headless host recorded as JSON. The fixture installs a new host before each of its
// tests and clears the services after it, so recorded calls and set answers do not carry over.
// Outgoing operations go through GameManager or NativeUtils and are read back with takeCalls,
// which also empties the record. Answers travel the other way through setAnswer, and call-backs
// through invokeCallback into the notification centre. The operation table serves three ways: run
// one by one, checked against the host's methods, and run with no services installed.
class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        bridge::jni::setJavaVM(nullptr);
        host::installHeadlessHost();
        GameManager::GetGM();
        // Drops whatever was recorded while the manager was fetched, so a test sees its own calls
        // alone.
        host::takeCalls();
    }
    void TearDown() override { bridge::jni::clearHostServices(); }
};

class HeadlessOutbound : public Headless, public ::testing::WithParamInterface<OutboundCase> {};

TEST_P(HeadlessOutbound, IsRecordedWithItsArguments) {
    const OutboundCase& c = GetParam();
    const size_t refs = bridge::jni::hostLocalReferenceCount();
    c.call();
    // The expected array holds one call, so an operation that records nothing, or records twice,
    // fails as surely as one with wrong arguments.
    EXPECT_EQ(host::takeCalls(), nlohmann::json::array({c.received()}));
    EXPECT_EQ(bridge::jni::hostLocalReferenceCount(), refs) << "a local reference was kept";
    EXPECT_FALSE(bridge::jni::getEnv()->ExceptionCheck());
}

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryOperation, HeadlessOutbound, ::testing::ValuesIn(outboundCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Each method of the host is reached by some operation (so the table above, which also runs
// against the real JVM, checks every row), and a question is the one kind that answers.
TEST(HostMethods, EveryMethodHasAnOperationAndItsKindIsItsResult) {
    std::set<const HostMethod*> reached;
    for (const OutboundCase& c : outboundCases()) reached.insert(c.method);
    std::set<std::string> names;
    for (const HostMethod* m : hostmethod::ALL) {
        SCOPED_TRACE(m->name);
        EXPECT_EQ(reached.count(m), 1u) << "no operation reaches it";
        EXPECT_TRUE(names.insert(m->name).second) << "two rows of one name";
        const std::string signature = m->signature;
        // A JNI signature ends with its return type: Z is boolean, V is void. So "(I)V" fits a
        // plain call and "()Z" a question.
        EXPECT_EQ(signature.back(), m->kind == HostMethod::QUESTION ? 'Z' : 'V');
        // Compares addresses, so the lookup must return the table's own row and not an equal copy.
        EXPECT_EQ(hostmethod::find(m->name), m);
    }
    // The loop has shown that each row is reached, so equal sizes leave no room for an operation
    // whose method is outside the table.
    EXPECT_EQ(reached.size(), std::size(hostmethod::ALL)) << "an operation outside the table";
    EXPECT_EQ(hostmethod::find("isVideoAvalable"), nullptr);
    // The name exists, but findQuestion accepts only rows of the question kind.
    EXPECT_EQ(hostmethod::findQuestion(hostmethod::doPurchase.name), nullptr);
}

TEST_F(Headless, CallsAreKeptInOrderUntilTaken) {
    NativeUtils::LogFlurryEventParam("Play_Start", "Current_high_score", 40);
    NativeUtils::LogFlurryEventParam("Play_Start", "Current_energy_level", 95);
    NativeUtils::LogFlurryEvent("Action_Play");
    using nlohmann::json;
    const char* param = hostmethod::LogFlurryEventParam.name;
    EXPECT_EQ(host::takeCalls(),
              json::array({json::array({param, "Play_Start", "Current_high_score", 40}),
                           json::array({param, "Play_Start", "Current_energy_level", 95}),
                           json::array({hostmethod::LogFlurryEvent.name, "Action_Play"})}));
    // The first take emptied the record, so a second one finds nothing.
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
    // The rows build on each other, so their order matters: each sets one answer and the other
    // keeps its last value. After row 2 both are true; row 3 turns video off while interstitial
    // stays true.
    const Case cases[] = {
        {hostmethod::isVideoAvailable.name, "true", true, false},
        {hostmethod::isInterstitialAdAvailable.name, "1", true, true},
        {hostmethod::isVideoAvailable.name, "false", false, true},
        {hostmethod::isInterstitialAdAvailable.name, "0", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hostset " << c.name << " " << c.value);
        EXPECT_TRUE(host::setAnswer(c.name, c.value));
        EXPECT_EQ(gm->_isVideoAvailable(), c.video);
        EXPECT_EQ(gm->_isInterstitialAdAvailable(), c.interstitial);
    }
}

TEST_F(Headless, BadAnswersAreRefusedAndChangeNothing) {
    const char* video = hostmethod::isVideoAvailable.name;
    // Starts from true, which differs from the unset answer, so the last check shows that no
    // refused value replaced or cleared it.
    ASSERT_TRUE(host::setAnswer(video, "true"));
    EXPECT_FALSE(host::setAnswer(video, "maybe"));
    EXPECT_FALSE(host::setAnswer("isVideoAvalable", "false"));
    EXPECT_FALSE(host::setAnswer(hostmethod::doPurchase.name, "false")) << "a call, no question";
    EXPECT_FALSE(host::isAnswer(hostmethod::doPurchase.name, "false"));
    EXPECT_TRUE(host::isAnswer(video, "0"));
    EXPECT_TRUE(GameManager::GetGM()->_isVideoAvailable());
}

TEST_F(Headless, ANewHostForgetsTheOldAnswersAndCalls) {
    host::setAnswer(hostmethod::isVideoAvailable.name, "true");
    // This call is left untaken on purpose, so the empty record below comes from the reinstall and
    // not from an earlier take.
    NativeUtils::showProfile();
    host::installHeadlessHost();
    EXPECT_EQ(host::takeCalls(), nlohmann::json::array());
    EXPECT_FALSE(GameManager::GetGM()->_isVideoAvailable());
}

TEST_F(Headless, EachCallbackPostsItsNotificationWithNoObject) {
    auto& centre = engine::NotificationCenter::getInstance();
    std::vector<std::string> posted;
    // Only the address matters: it is the key under which the observers are added and later
    // removed together.
    const char observer = 0;
    for (const HostCallback& c : HOST_CALLBACKS) {
        std::string name = c.name;
        // The name is captured by value because this string ends with its loop pass, while the
        // observer runs later.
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
        // Checked straight after the call, so a delayed delivery fails, and so does a second
        // notification or one under another name.
        EXPECT_EQ(posted, std::vector<std::string>{name}) << "observer runs inside the call";
    }
    posted.clear();
    // Differs from a real name only in the case of one letter, so matching is case-sensitive.
    EXPECT_FALSE(host::invokeCallback("onIncentVideoplayed"));
    EXPECT_FALSE(host::invokeCallback(""));
    EXPECT_TRUE(posted.empty());
    // The observers hold a reference to the local vector and must be gone before it is destroyed.
    centre.removeAllObservers(&observer);
}

TEST_F(Headless, WithoutServicesEveryOperationIsANoOpThatAnswersFalse) {
    bridge::jni::clearHostServices();
    engine::setLogQuiet(true);
    const size_t refs = bridge::jni::hostLocalReferenceCount();
    for (const OutboundCase& c : outboundCases()) {
        SCOPED_TRACE(c.label);
        c.call();
        EXPECT_FALSE(bridge::jni::getEnv()->ExceptionCheck()) << "the lookup's error is cleared";
    }
    EXPECT_FALSE(GameManager::GetGM()->_isVideoAvailable());
    EXPECT_FALSE(GameManager::GetGM()->_isInterstitialAdAvailable());
    EXPECT_EQ(bridge::jni::hostLocalReferenceCount(), refs);
    // With no services installed, none of the operations above may have left a call in the record.
    EXPECT_EQ(host::takeCalls(), nlohmann::json::array());
    // The fixture does not restore this setting, so the test turns logging back on itself.
    engine::setLogQuiet(false);
}

}  // namespace
}  // namespace bridgetest
