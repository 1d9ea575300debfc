// The engine's lookup with the in-process host: services found only under their exact class
// path, name and signature, failures logged and cleared, arguments delivered as typed.
#include <gtest/gtest.h>

#include "bridge/InProcessHost.h"
#include "bridge/JniLookup.h"
#include "engine/Log.h"

namespace {

using bridge::jni::HostValue;

// Puts the lookup in its in-process mode for each test: no VM, an empty service table, and log
// lines collected in a vector instead of being printed.
class Lookup : public ::testing::Test {
  protected:
    void SetUp() override {
        bridge::jni::setJavaVM(nullptr);
        bridge::jni::clearHostServices();
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
        engine::setLogQuiet(true);
    }
    void TearDown() override {
        // The sink captures this fixture, so it is taken out before the fixture is destroyed.
        engine::setLogSink(nullptr);
        engine::setLogQuiet(false);
        bridge::jni::clearHostServices();
    }
    std::vector<std::string> log;
};

TEST_F(Lookup, FindsAServiceOnlyUnderItsExactClassNameAndSignature) {
    // A null handler is enough here, because the cases look the service up and do not call it.
    ASSERT_TRUE(bridge::jni::registerHostService("a/B", "m", "(I)V", nullptr));
    struct Case {
        const char* cls;
        const char* name;
        const char* sig;
        bool found;
    };
    // Each row that must fail differs from the registered service in one thing: the argument type,
    // the argument count, the case of the method name, the class, or a dot in place of the slash.
    const Case cases[] = {
        {"a/B", "m", "(I)V", true},  {"a/B", "m", "(J)V", false}, {"a/B", "m", "()V", false},
        {"a/B", "M", "(I)V", false}, {"a/C", "m", "(I)V", false}, {"a.B", "m", "(I)V", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cls << " " << c.name << c.sig);
        log.clear();
        // Counted before the lookup so that a class reference left behind shows up at the end of
        // the round, on the failing path as well as the successful one.
        const size_t refs = bridge::jni::hostLocalReferenceCount();
        bridge::jni::MethodInfo info;
        EXPECT_EQ(bridge::jni::getStaticMethodInfo(info, c.cls, c.name, c.sig), c.found);
        JNIEnv* env = bridge::jni::getEnv();
        EXPECT_FALSE(env->ExceptionCheck());
        if (c.found) {
            EXPECT_EQ(info.env, env);
            EXPECT_NE(info.methodID, nullptr);
            // On success the caller owns the class reference and has to delete it; on failure
            // classID is null and there is nothing to delete.
            env->DeleteLocalRef(info.classID);
            EXPECT_TRUE(log.empty());
        } else {
            EXPECT_EQ(info.classID, nullptr);
            ASSERT_EQ(log.size(), 1u) << "a failed lookup logs one line";
            EXPECT_NE(log[0].find(c.cls), std::string::npos) << log[0];
        }
        EXPECT_EQ(bridge::jni::hostLocalReferenceCount(), refs);
    }
}

TEST_F(Lookup, ArgumentsArriveTypedAndTheResultComesBack) {
    std::vector<HostValue> got;
    bridge::jni::registerHostService("a/B", "m", "(Ljava/lang/String;IJZ)Z",
                                     [&](const std::vector<HostValue>& args) {
                                         got = args;
                                         return HostValue(true);
                                     });
    bridge::jni::MethodInfo t;
    ASSERT_TRUE(bridge::jni::getStaticMethodInfo(t, "a/B", "m", "(Ljava/lang/String;IJZ)Z"));
    jstring s = t.env->NewStringUTF("hi");
    // Variadic arguments carry no type information, so each one is cast to the width its signature
    // letter promises: I, J, Z. The value -5000000000 does not fit in 32 bits, so a J cut to an
    // int would be noticed.
    jboolean r = t.env->CallStaticBooleanMethod(t.classID, t.methodID, s, jint(-3),
                                                jlong(-5000000000LL), jboolean(JNI_TRUE));
    EXPECT_EQ(r, JNI_TRUE);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(std::get<std::string>(got[0]), "hi");
    EXPECT_EQ(std::get<std::int32_t>(got[1]), -3);
    EXPECT_EQ(std::get<std::int64_t>(got[2]), -5000000000LL);
    EXPECT_EQ(std::get<bool>(got[3]), true);
    t.env->DeleteLocalRef(s);
    t.env->DeleteLocalRef(t.classID);
    EXPECT_EQ(bridge::jni::hostLocalReferenceCount(), 0u);
}

TEST_F(Lookup, MisuseIsReportedLikeACheckedVm) {
    bridge::jni::registerHostService("a/B", "v", "()V", nullptr);
    bridge::jni::MethodInfo t;
    ASSERT_TRUE(bridge::jni::getStaticMethodInfo(t, "a/B", "v", "()V"));
    // A boolean call of a void method answers false and says so.
    EXPECT_EQ(t.env->CallStaticBooleanMethod(t.classID, t.methodID), JNI_FALSE);
    EXPECT_EQ(log.size(), 1u);
    t.env->DeleteLocalRef(t.classID);
    // A deleted reference is refused.
    t.env->DeleteLocalRef(t.classID);
    // The log is not cleared between the two steps, so 2 means one line for the wrong call type
    // and one more for the second delete.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Lookup, RefusesSignaturesOutsideItsTypes) {
    // The first three are well-formed JNI signatures with types the host does not take: a double,
    // a plain object and a String result. The last three are malformed: no closing bracket, no
    // opening bracket, and a character after the return type.
    for (const char* sig :
         {"(D)V", "(Ljava/lang/Object;)V", "()Ljava/lang/String;", "(I", "I)V", "()VV"}) {
        EXPECT_FALSE(bridge::jni::registerHostService("a/B", "m", sig, nullptr)) << sig;
    }
}

}  // namespace
