// The lookup of static Java methods, and the two hosts that can stand behind it.
//
// With a Java VM set (the phone, and tests that start a real JVM), the lookup and the call are
// real JNI on the calling thread, which is attached to the VM on first use and detached again
// when it ends. Without one, the lookup answers from the in-process host (InProcessHost.h):
// C++ services registered under the same class path, method name and signature, reached
// through a JNIEnv of their own, so the calling code is the same JNI code for both hosts.
//
// Everything here runs on the main thread, except that getEnv() may attach any thread to a
// real VM.
#pragma once

#include <jni.h>

namespace bridge {
namespace jni {

// The VM the lookup uses; null switches back to the in-process host. The bridge does not own
// the VM and never destroys it.
void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();

// The calling thread's JNI environment: the VM's (attaching the thread when it is not yet
// attached; a thread attached here is detached when it ends), else the in-process host's.
// Null only when attaching fails.
JNIEnv* getEnv();

// Classes are loaded through `loader` (a java.lang.ClassLoader; a global reference is kept)
// instead of FindClass. A thread attached from native code finds only system classes with
// FindClass, so the application's loader is the one to give here. Null: FindClass again.
// Needs a VM.
void setClassLoader(jobject loader);

// One static method, as the lookup finds it. `classID` is a local reference that the caller
// deletes (DeleteLocalRef) when the call is done.
struct MethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// Finds the static method `methodName` with the JNI `signature` on the class at `classPath`
// (slash-separated, "com/example/Name"). On failure the reason is logged, the Java exception
// the failed lookup raised is cleared, no local reference is left behind, `info` is untouched
// and the result is false.
bool getStaticMethodInfo(MethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature);

// When a Java exception is pending on `env`: logs it with `where`, clears it and returns true.
// No JNI call may be made with an exception pending, so callers clear what a call left.
bool clearPendingException(JNIEnv* env, const char* where);

// The native library's load hook (JNI_OnLoad, declared by jni.h) sets the VM that loads it and the
// loading thread's context class loader, so that on the phone nothing else needs to be called.

}  // namespace jni
}  // namespace bridge
