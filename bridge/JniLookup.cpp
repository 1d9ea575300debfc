// One lookup, two hosts: with a VM the calls are plain JNI on the calling thread; without
// one they go to the in-process host's JNIEnv (InProcessHost.cpp), through the same code.
#include "bridge/JniLookup.h"

#include <string>

#include "bridge/InProcessHost.h"
#include "engine/Log.h"

namespace bridge {
namespace jni {

using engine::log;

namespace {

// Finds static Java methods through whichever JNIEnv getEnv answers for the calling thread.
// getStaticMethodInfo clears old exceptions, has findClass get the class through the class loader
// or FindClass, then asks for the method id; takeException turns each failure into text for the
// log. The VM, the loader and its loadClass id are shared by all lookups, and a loader can be set
// only after its VM. JNI_OnLoad does both in that order when a VM loads the library.
JavaVM* g_vm = nullptr;
jobject g_loader = nullptr;  // global reference
// Set and cleared together with g_loader, so findClass needs to test only the loader before using
// it.
jmethodID g_loadClass = nullptr;

// Detaches, when the thread ends, a thread that getEnv() attached.
struct ThreadAttachment {
    // Stays null on a thread that the VM already knew, so a thread attached by others is not
    // detached here.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment t_attachment;

jint attach(JavaVM* vm, JNIEnv** env) {
#if defined(__ANDROID__)
    // Android's jni.h declares the first parameter as JNIEnv**, the JDK's as void**, so one
    // spelling does not compile for both.
    return vm->AttachCurrentThread(env, nullptr);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// The description of the pending exception, which is cleared; "" when none is pending.
std::string takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return "";
    jthrowable thrown = env->ExceptionOccurred();
    // The exception must be cleared before the calls below, since JNI forbids them while one is
    // pending. The reference in `thrown` keeps the object alive.
    env->ExceptionClear();
    std::string text = "exception";
    // The in-process table has no GetObjectClass, GetMethodID or CallObjectMethod, so the text is
    // taken from the host directly.
    if (env == inProcessEnv()) {
        text = inProcessExceptionText(thrown);
    } else if (thrown) {
        jclass cls = env->GetObjectClass(thrown);
        jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
        jstring s =
            toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
        // toString may throw as well; that second exception is dropped and the text stays
        // "exception".
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (s) {
            const char* chars = env->GetStringUTFChars(s, nullptr);
            if (chars) {
                text = chars;
                env->ReleaseStringUTFChars(s, chars);
            }
            env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(cls);
    }
    env->DeleteLocalRef(thrown);
    return text;
}

// The class at `classPath` as a local reference, or null (logged, exception cleared).
jclass findClass(JNIEnv* env, const char* classPath) {
    jclass cls = nullptr;
    if (g_vm && g_loader) {
        // ClassLoader.loadClass wants dots where FindClass wants slashes: "com/example/Name"
        // becomes "com.example.Name".
        std::string dotted = classPath;
        for (char& c : dotted)
            if (c == '/') c = '.';
        jstring name = env->NewStringUTF(dotted.c_str());
        cls = static_cast<jclass>(env->CallObjectMethod(g_loader, g_loadClass, name));
        env->DeleteLocalRef(name);
    } else {
        cls = env->FindClass(classPath);
    }
    // Asked after either way of loading, so the caller gets no pending exception back even when
    // the class was not found.
    std::string why = takeException(env);
    if (!cls || !why.empty()) {
        if (cls) env->DeleteLocalRef(cls);
        log("jni: class %s not found (%s)", classPath, why.empty() ? "no class" : why.c_str());
        return nullptr;
    }
    return cls;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    if (vm == g_vm) return;
    // This runs while g_vm is still the old VM, because the global reference has to be deleted in
    // the VM that made it. Setting the same VM again returns above and keeps the loader.
    setClassLoader(nullptr);
    g_vm = vm;
}

JavaVM* getJavaVM() {
    return g_vm;
}

JNIEnv* getEnv() {
    if (!g_vm) return inProcessEnv();
    JNIEnv* env = nullptr;
    jint status = g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // A thread already attached needs no record in t_attachment; whoever attached it also detaches
    // it.
    if (status == JNI_OK) return env;
    if (status == JNI_EDETACHED) {
        if (attach(g_vm, &env) != JNI_OK) {
            log("jni: could not attach the thread to the Java VM");
            return nullptr;
        }
        // Noted only after a successful attach, so the thread's end detaches exactly what was
        // attached here.
        t_attachment.vm = g_vm;
        return env;
    }
    log("jni: the Java VM does not offer JNI 1.6 (status %d)", static_cast<int>(status));
    return nullptr;
}

void setClassLoader(jobject loader) {
    JNIEnv* env = g_vm ? getEnv() : nullptr;
    if (!env) {
        if (loader) log("jni: a class loader needs a Java VM");
        return;
    }
    // The old loader goes first, so any failure below leaves no loader, and lookups fall back to
    // FindClass.
    if (g_loader) env->DeleteGlobalRef(g_loader);
    g_loader = nullptr;
    g_loadClass = nullptr;
    if (!loader) return;
    jclass cls = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        cls ? env->GetMethodID(cls, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    std::string why = takeException(env);
    if (cls) env->DeleteLocalRef(cls);
    if (!loadClass) {
        log("jni: java.lang.ClassLoader.loadClass not found (%s)", why.c_str());
        return;
    }
    // The caller's reference may be a local one that ends with its native call, so a global one is
    // kept for later lookups and other threads.
    g_loader = env->NewGlobalRef(loader);
    g_loadClass = loadClass;
}

bool getStaticMethodInfo(MethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature) {
    if (!classPath || !methodName || !signature) {
        log("jni: static method lookup without a class, name or signature");
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        log("jni: no JNI environment for %s.%s", classPath, methodName);
        return false;
    }
    // An exception left by earlier code would make the next JNI calls illegal and would be taken
    // for this lookup's own failure.
    clearPendingException(env, "before a lookup");
    jclass cls = findClass(env, classPath);
    if (!cls) return false;
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    std::string why = takeException(env);
    if (!method) {
        log("jni: static method %s%s not found on %s (%s)", methodName, signature, classPath,
            why.empty() ? "no method" : why.c_str());
        env->DeleteLocalRef(cls);
        return false;
    }
    // Filled in only after every step has succeeded. The class reference now passes to the caller.
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

bool clearPendingException(JNIEnv* env, const char* where) {
    if (!env || !env->ExceptionCheck()) return false;
    std::string why = takeException(env);
    log("jni: Java exception %s: %s", where, why.c_str());
    return true;
}

}  // namespace jni
}  // namespace bridge

// The library's load hook: the VM that loads the native library is the one to use, and the
// loading thread's context class loader (the application's) is the one that finds the host's
// classes from every thread, including those attached from native code later.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    bridge::jni::setJavaVM(vm);
    JNIEnv* env = bridge::jni::getEnv();
    // JNI_ERR makes the VM refuse to load the library. Failing to find a class loader further down
    // does not: the library loads and lookups use FindClass.
    if (!env) return JNI_ERR;
    // Thread.currentThread().getContextClassLoader(), each step checked before the next.
    jobject loader = nullptr;
    jclass threadClass = env->FindClass("java/lang/Thread");
    if (threadClass) {
        jmethodID current =
            env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jmethodID contextLoader = current ? env->GetMethodID(threadClass, "getContextClassLoader",
                                                             "()Ljava/lang/ClassLoader;")
                                          : nullptr;
        jobject thread =
            contextLoader ? env->CallStaticObjectMethod(threadClass, current) : nullptr;
        if (thread && !env->ExceptionCheck()) loader = env->CallObjectMethod(thread, contextLoader);
        if (thread) env->DeleteLocalRef(thread);
        env->DeleteLocalRef(threadClass);
    }
    // The clearing comes first in the condition, so it happens even when there is no loader. A
    // loader obtained along with an exception is not used.
    if (!bridge::jni::clearPendingException(env, "while finding the class loader") && loader)
        bridge::jni::setClassLoader(loader);
    // setClassLoader has made its own global reference by now, so the local one can go.
    if (loader) env->DeleteLocalRef(loader);
    return JNI_VERSION_1_6;
}
