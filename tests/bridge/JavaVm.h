// The test process's one Java VM, started from the JDK on first use with the test host (the
// two classes of the phone's host, recording what they are asked) on its class path, and
// handed to the engine's lookup. A VM cannot be restarted in a process, so it stays up until
// the process ends.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bridgetest {

// The VM (started on the first call) and this thread's environment. Fails the test (and
// returns null) when the VM cannot start.
JNIEnv* javaEnv();

// What the test host was asked since the last take, oldest first: each call as the JSON list
// of the Java method name and the arguments as Java received them, with the signature of the
// method that was reached.
struct JavaCall {
    nlohmann::json call;
    std::string signature;
};
std::vector<JavaCall> takeJavaCalls();

// Sets a static boolean field of a class of the test host (a class path of HostMethods.h).
void setStaticBoolean(const char* classPath, const char* field, bool value);

// A class loader that sees only the classes in `folderOrJar` (not the test host).
jobject isolatedClassLoader(const std::string& folderOrJar);

// Calls the static String method `method` ()Ljava/lang/String; of the class `classPath`
// (slash-separated) loaded by `loader`.
std::string callStaticString(jobject loader, const char* classPath, const char* method);

// Whether the thread that made the test host's last recorded call is still attached.
bool lastCallerAttached();

// Calls UtilActivity.answer(name) in Java, as the host does when it answers.
void answerFromJava(const char* name);

// Fails the test when the VM's JNI checks (-Xcheck:jni) warned since the last check.
void expectNoJniWarnings();

// The VM (started if need be).
JavaVM* javaVm();

// Sets this thread's context class loader (null: the system class loader).
void setContextClassLoader(jobject loader);

// Registers the five call-backs as the native methods of UtilActivity, each resolved by its
// exported name in the process. Fails the test when one is not exported.
void registerCallbacks();

}  // namespace bridgetest
