// The bridge against a real JVM: the test host's Java methods record what reached them, so
// each case checks the Java method, its exact signature and the values Java received.
#include <gtest/gtest.h>

#include <thread>

#include "GameManager.h"
#include "JavaVm.h"
#include "NativeUtils.h"
#include "OutboundCases.h"
#include "bridge/JniLookup.h"

namespace bridgetest {
namespace {

// How the old host's activity writes down a call it received: name, signature, semicolon.
std::string oldHostRecord(const HostMethod& method) {
    return std::string(method.name) + method.signature + ";";
}

class Jvm : public ::testing::Test {
  protected:
    void SetUp() override {
        env = javaEnv();
        ASSERT_NE(env, nullptr);
        GameManager::GetGM();  // loads first (its start-up may call the host)
        takeJavaCalls();
    }
    void TearDown() override {
        bridge::jni::setClassLoader(nullptr);
        setStaticBoolean(UTIL_ACTIVITY_CLASS, "videoAvailable", false);
        setStaticBoolean(UTIL_ACTIVITY_CLASS, "interstitialAvailable", false);
        EXPECT_FALSE(env->ExceptionCheck()) << "the bridge left a Java exception pending";
        expectNoJniWarnings();
    }
    JNIEnv* env = nullptr;
};

class JvmOutbound : public Jvm, public ::testing::WithParamInterface<OutboundCase> {};

TEST_P(JvmOutbound, ReachesItsJavaMethodWithItsSignatureAndArguments) {
    const OutboundCase& c = GetParam();
    c.call();
    std::vector<JavaCall> calls = takeJavaCalls();
    ASSERT_EQ(calls.size(), 1u) << "one call of the Java host expected";
    EXPECT_EQ(calls[0].call, c.received());
    EXPECT_EQ(calls[0].signature, c.method->signature);
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, JvmOutbound, ::testing::ValuesIn(outboundCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Jvm, AvailabilityAnswersAreWhatJavaAnswers) {
    struct Case {
        bool video, interstitial;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "video " << c.video << ", interstitial " << c.interstitial);
        setStaticBoolean(UTIL_ACTIVITY_CLASS, "videoAvailable", c.video);
        setStaticBoolean(UTIL_ACTIVITY_CLASS, "interstitialAvailable", c.interstitial);
        EXPECT_EQ(GameManager::GetGM()->_isVideoAvailable(), c.video);
        EXPECT_EQ(GameManager::GetGM()->_isInterstitialAdAvailable(), c.interstitial);
        EXPECT_EQ(takeJavaCalls().size(), 2u);
    }
}

// A host of another version: its activity lacks the two questions (one exists with another
// signature) and it has no NativeUtils class. Classes come from a loader that sees only it.
TEST_F(Jvm, MissingMethodsAndClassesAnswerFalseAndCallNothing) {
    jobject loader = isolatedClassLoader(CREASE_OLD_HOST_JAR);
    ASSERT_NE(loader, nullptr);
    bridge::jni::setClassLoader(loader);

    EXPECT_FALSE(GameManager::GetGM()->_isVideoAvailable());
    EXPECT_FALSE(GameManager::GetGM()->_isInterstitialAdAvailable());
    NativeUtils::showShare(1234);
    NativeUtils::LogFlurryEvent("Event_Wicket");
    EXPECT_FALSE(env->ExceptionCheck());
    // What the old host has is still reached through the same loader.
    GameManager::GetGM()->_playIncentVideo();
    EXPECT_EQ(callStaticString(loader, UTIL_ACTIVITY_CLASS, "takeCalls"),
              oldHostRecord(hostmethod::playIncentVideo));
    EXPECT_TRUE(takeJavaCalls().empty()) << "the test host was reached past the loader";
    env->DeleteLocalRef(loader);
}

TEST_F(Jvm, NoHostClassesAtAllMakeEveryOperationANoOp) {
    jobject loader = isolatedClassLoader(CREASE_EMPTY_CLASS_DIR);
    ASSERT_NE(loader, nullptr);
    bridge::jni::setClassLoader(loader);
    for (const OutboundCase& c : outboundCases()) {
        SCOPED_TRACE(c.label);
        c.call();
        EXPECT_FALSE(env->ExceptionCheck());
    }
    EXPECT_FALSE(GameManager::GetGM()->_isVideoAvailable());
    EXPECT_FALSE(GameManager::GetGM()->_isInterstitialAdAvailable());
    EXPECT_TRUE(takeJavaCalls().empty());
    env->DeleteLocalRef(loader);
}

// On the phone the render thread is attached from native code and would find only system
// classes; the load hook keeps the loading thread's loader for every thread.
TEST_F(Jvm, TheLoadHookFindsClassesThroughTheLoadingThreadsLoaderOnEveryThread) {
    jobject loader = isolatedClassLoader(CREASE_OLD_HOST_JAR);
    ASSERT_NE(loader, nullptr);
    setContextClassLoader(loader);
    bridge::jni::setJavaVM(nullptr);
    EXPECT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
    setContextClassLoader(nullptr);
    EXPECT_EQ(bridge::jni::getJavaVM(), javaVm());

    bool video = true;
    std::thread render([&video] {
        video = isVideoAvailable();
        playIncentVideo();
    });
    render.join();
    EXPECT_FALSE(video) << "the old host has no isVideoAvailable()Z";
    EXPECT_EQ(callStaticString(loader, UTIL_ACTIVITY_CLASS, "takeCalls"),
              oldHostRecord(hostmethod::playIncentVideo));
    EXPECT_TRUE(takeJavaCalls().empty());
    env->DeleteLocalRef(loader);
}

TEST_F(Jvm, AHostMethodThatThrowsDoesNotBreakTheNextCall) {
    setStaticBoolean(NATIVE_UTILS_CLASS, "throwNext", true);
    NativeUtils::showProfile();
    EXPECT_FALSE(env->ExceptionCheck());
    NativeUtils::showTyrooShop();
    std::vector<JavaCall> calls = takeJavaCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, nlohmann::json::array({hostmethod::showProfile.name}));
    EXPECT_EQ(calls[1].call, nlohmann::json::array({hostmethod::showTyrooShop.name}));
}

TEST_F(Jvm, AThreadAttachedForACallIsDetachedWhenItEnds) {
    NativeUtils::showProfile();
    EXPECT_TRUE(lastCallerAttached()) << "the main thread stays attached";
    for (int round = 0; round < 2; ++round) {
        std::thread worker([] { NativeUtils::showShare(99); });
        worker.join();
        std::vector<JavaCall> calls = takeJavaCalls();
        ASSERT_EQ(calls.size(), 2u - round);
        EXPECT_EQ(calls.back().call,
                  nlohmann::json::array({hostmethod::showShare.name, "showShare", 99}));
        EXPECT_FALSE(lastCallerAttached()) << "round " << round;
    }
}

}  // namespace
}  // namespace bridgetest
