/*
 * Runs a Java VM inside the test process and gives the tests small JNI helpers on top of it. The
 * helpers start from javaEnv(), which creates the VM when there is none yet, hands it to
 * bridge::jni and returns the environment of the calling thread, attaching that thread if it has
 * to. They then look a class up, call into it, turn a pending Java exception into a test failure
 * and delete their local references. Beside them, captureOutput gathers what the VM prints in
 * g_output, and expectNoJniWarnings takes that text and searches it.
 */
#include "JavaVm.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "HostCallbacks.h"
#include "HostMethods.h"
#include "bridge/JniLookup.h"

namespace bridgetest {

namespace {

// Null until a VM is up, and null again after a failed start, so the next javaEnv() tries once
// more. It has no lock: the first javaEnv() must return before another thread calls it.
JavaVM* g_vm = nullptr;
// Guards g_output, since the VM may print from whichever thread it is running on.
std::mutex g_outputMutex;
std::string g_output;  // what the VM printed since the last check

// The VM's console output: kept for the checks and passed on to the stream.
jint JNICALL captureOutput(FILE* stream, const char* format, va_list args) {
    // A longer message is cut to 4095 characters and the terminator, while the returned n is still
    // its full length.
    char text[4096];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(g_outputMutex);
        g_output += text;
    }
    // Written after the lock is released, so a slow stream does not hold up other threads that
    // print.
    std::fputs(text, stream ? stream : stderr);
    return n;
}

// Fails the test with the description of a pending Java exception.
void expectNoException(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return;
    // Printing the exception also clears it, which the JNI calls that follow need.
    env->ExceptionDescribe();
    ADD_FAILURE() << "Java exception in " << what;
}

// Its failures do not stop the test, so a caller has to check for null before using the class. The
// result is a local reference that the caller deletes.
jclass mustFind(JNIEnv* env, const char* classPath) {
    jclass cls = env->FindClass(classPath);
    expectNoException(env, classPath);
    EXPECT_NE(cls, nullptr) << "test host class " << classPath << " missing";
    return cls;
}

}  // namespace

JNIEnv* javaEnv() {
    if (!g_vm) {
        // The first option below points into this string, so it has to live until JNI_CreateJavaVM
        // returns.
        std::string classPath = std::string("-Djava.class.path=") + CREASE_TEST_HOST_JAR;
        // -Xrs: the VM keeps its hands off the process's signals (the sanitizers own them);
        // -Xcheck:jni: the VM checks every JNI call the game makes, and says so on its
        // console, which goes through captureOutput.
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(captureOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        // An option the VM does not know makes the start fail instead of quietly dropping a check.
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        jint status = JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args);
        if (status != JNI_OK) {
            g_vm = nullptr;
            ADD_FAILURE() << "JNI_CreateJavaVM failed with " << status;
            return nullptr;
        }
    }
    // Done on each call, not just the first, because a test may have set the bridge's VM to null
    // in between.
    bridge::jni::setJavaVM(g_vm);
    JNIEnv* env = nullptr;
    // Leaves env null on a thread that is not attached. The next line attaches it, and nothing
    // here detaches it again.
    g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (!env) g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
    return env;
}

std::vector<JavaCall> takeJavaCalls() {
    JNIEnv* env = javaEnv();
    std::vector<JavaCall> out;
    if (!env) return out;
    jclass log = mustFind(env, "crease/bridgetest/CallLog");
    if (!log) return out;
    jmethodID take = env->GetStaticMethodID(log, "take", "()[Ljava/lang/String;");
    auto calls = static_cast<jobjectArray>(env->CallStaticObjectMethod(log, take));
    expectNoException(env, "CallLog.take");
    // calls is null when take threw; the failure is already recorded and the list comes back
    // empty.
    for (jsize i = 0; calls && i < env->GetArrayLength(calls); ++i) {
        auto s = static_cast<jstring>(env->GetObjectArrayElement(calls, i));
        const char* chars = env->GetStringUTFChars(s, nullptr);
        std::string line = chars;
        env->ReleaseStringUTFChars(s, chars);
        env->DeleteLocalRef(s);
        // A line is the JSON list, a space, then the signature. Texts such as "No video available,
        // Try later" put spaces inside the JSON, so the split is at the last one.
        size_t split = line.rfind(' ');
        out.push_back({nlohmann::json::parse(line.substr(0, split)), line.substr(split + 1)});
    }
    env->DeleteLocalRef(calls);
    env->DeleteLocalRef(log);
    return out;
}

void setStaticBoolean(const char* classPath, const char* field, bool value) {
    JNIEnv* env = javaEnv();
    jclass cls = env ? mustFind(env, classPath) : nullptr;
    if (!cls) return;
    jfieldID id = env->GetStaticFieldID(cls, field, "Z");
    // A missing field gives a null id and a pending error, reported and cleared here before the
    // next JNI call.
    expectNoException(env, field);
    if (id) env->SetStaticBooleanField(cls, id, value ? JNI_TRUE : JNI_FALSE);
    env->DeleteLocalRef(cls);
}

jobject isolatedClassLoader(const std::string& folderOrJar) {
    JNIEnv* env = javaEnv();
    jclass loaders = env ? mustFind(env, "crease/bridgetest/Loaders") : nullptr;
    if (!loaders) return nullptr;
    jmethodID isolated =
        env->GetStaticMethodID(loaders, "isolated", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
    // The loader returned below is a local reference: the caller deletes it, and it is valid on
    // this thread alone.
    jstring path = env->NewStringUTF(folderOrJar.c_str());
    jobject loader = env->CallStaticObjectMethod(loaders, isolated, path);
    expectNoException(env, "Loaders.isolated");
    env->DeleteLocalRef(path);
    env->DeleteLocalRef(loaders);
    return loader;
}

std::string callStaticString(jobject loader, const char* classPath, const char* method) {
    JNIEnv* env = javaEnv();
    jclass loaderClass = env->GetObjectClass(loader);
    jmethodID loadClass =
        env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    // A loader takes the class's binary name, dot-separated.
    std::string binaryName = classPath;
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    jstring name = env->NewStringUTF(binaryName.c_str());
    // Asks the loader itself, as FindClass would search the test host's class path instead. An
    // unknown class gives null and a recorded failure, and the result is then "".
    auto cls = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    expectNoException(env, classPath);
    std::string out;
    if (cls) {
        jmethodID id = env->GetStaticMethodID(cls, method, "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(cls, id));
        expectNoException(env, method);
        if (s) {
            const char* chars = env->GetStringUTFChars(s, nullptr);
            out = chars;
            env->ReleaseStringUTFChars(s, chars);
            env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(cls);
    }
    env->DeleteLocalRef(name);
    env->DeleteLocalRef(loaderClass);
    return out;
}

bool lastCallerAttached() {
    JNIEnv* env = javaEnv();
    jclass log = mustFind(env, "crease/bridgetest/CallLog");
    jmethodID alive = env->GetStaticMethodID(log, "lastCallerAlive", "()Z");
    jboolean result = env->CallStaticBooleanMethod(log, alive);
    expectNoException(env, "CallLog.lastCallerAlive");
    env->DeleteLocalRef(log);
    return result == JNI_TRUE;
}

void answerFromJava(const char* name) {
    JNIEnv* env = javaEnv();
    jclass activity = mustFind(env, UTIL_ACTIVITY_CLASS);
    jmethodID answer = env->GetStaticMethodID(activity, "answer", "(Ljava/lang/String;)V");
    jstring s = env->NewStringUTF(name);
    // Returns once the Java method has finished, so whatever native methods it calls have run on
    // this thread by then. Call registerCallbacks() first to bind them.
    env->CallStaticVoidMethod(activity, answer, s);
    expectNoException(env, name);
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(activity);
}

void expectNoJniWarnings() {
    std::string output;
    {
        std::lock_guard<std::mutex> lock(g_outputMutex);
        // Takes the text and leaves g_output empty in one step, so each check sees just what was
        // printed since the one before.
        output.swap(g_output);
    }
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << "the VM's JNI checks complained:\n"
                                                         << output;
}

JavaVM* javaVm() {
    javaEnv();
    return g_vm;
}

void setContextClassLoader(jobject loader) {
    JNIEnv* env = javaEnv();
    jclass threadClass = mustFind(env, "java/lang/Thread");
    jclass loaderClass = mustFind(env, "java/lang/ClassLoader");
    jobject thread = env->CallStaticObjectMethod(
        threadClass, env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;"));
    expectNoException(env, "currentThread");
    jobject system = nullptr;
    // Null is replaced by the system loader itself, so the thread is given a real loader in both
    // cases.
    if (!loader) {
        system = env->CallStaticObjectMethod(
            loaderClass, env->GetStaticMethodID(loaderClass, "getSystemClassLoader",
                                                "()Ljava/lang/ClassLoader;"));
        expectNoException(env, "getSystemClassLoader");
        loader = system;
    }
    jmethodID set =
        env->GetMethodID(threadClass, "setContextClassLoader", "(Ljava/lang/ClassLoader;)V");
    env->CallVoidMethod(thread, set, loader);
    expectNoException(env, "setContextClassLoader");
    // Only the reference fetched here is deleted; a loader passed in still belongs to the caller.
    if (system) env->DeleteLocalRef(system);
    env->DeleteLocalRef(thread);
    env->DeleteLocalRef(loaderClass);
    env->DeleteLocalRef(threadClass);
}

void registerCallbacks() {
    JNIEnv* env = javaEnv();
    jclass activity = mustFind(env, UTIL_ACTIVITY_CLASS);
    if (!activity) return;
    // A native method's exported name: "Java_", the class path with '_' for '/', '_', the name.
    std::string exportPrefix = std::string("Java_") + UTIL_ACTIVITY_CLASS + "_";
    std::replace(exportPrefix.begin(), exportPrefix.end(), '/', '_');
    std::vector<JNINativeMethod> methods;
    for (const HostCallback& c : HOST_CALLBACKS) {
        std::string symbol = exportPrefix + c.name;
        // Searches the symbols visible in the whole process, so a function that is linked in but
        // not exported is not found.
        void* exported = dlsym(RTLD_DEFAULT, symbol.c_str());
        EXPECT_NE(exported, nullptr) << symbol << " is not exported";
        EXPECT_EQ(exported, reinterpret_cast<void*>(c.function)) << symbol;
        // Left out of the table, so that RegisterNatives gets no null function; the failure is
        // already recorded.
        if (!exported) continue;
        methods.push_back({const_cast<char*>(c.name), const_cast<char*>("()V"), exported});
    }
    EXPECT_EQ(env->RegisterNatives(activity, methods.data(), jint(methods.size())), JNI_OK);
    expectNoException(env, "RegisterNatives");
    env->DeleteLocalRef(activity);
}

}  // namespace bridgetest
