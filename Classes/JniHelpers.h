// Generic calls of static Java methods, one routine per argument shape. Each takes the Java
// method name first and the class path second ("com/velmorick/utils/NativeUtils"), then the
// call's own arguments, and fixes the JNI signature from its shape:
//   ()                       "()V"
//   (string)                 "(Ljava/lang/String;)V"
//   (string, int)            "(Ljava/lang/String;I)V"
//   (string, long)           "(Ljava/lang/String;J)V"
//   (string, string, long)   "(Ljava/lang/String;Ljava/lang/String;J)V"
//   (string, string, string) "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"
// A missing class or method makes the call do nothing (the bridge's lookup logs why). Strings
// cross as Java strings made for the call and released right after it; a long goes as a Java
// long, sign-extended to 64 bits. Main thread only.
#pragma once

#include "bridge/JniLookup.h"

class JniHelpers {
  public:
    static void jniCommonVoidCall(const char* methodName, const char* classPath);
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0);
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                  int arg1);
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                  long arg1);
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                  const char* arg1, long arg2);
    static void jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                  const char* arg1, const char* arg2);

    // The pieces every outbound call is made of; the thread may have been attached from
    // native code and may never return to Java, so each local reference goes with its scope.

    // One looked-up static method for the length of a call. When it goes, a Java exception
    // the call left is logged and cleared (no JNI call may follow with one pending), and the
    // class reference is deleted. False when the lookup failed: then no call is to be made.
    class StaticCall {
      public:
        StaticCall(const char* classPath, const char* methodName, const char* signature);
        StaticCall(const StaticCall&) = delete;
        StaticCall& operator=(const StaticCall&) = delete;
        ~StaticCall();
        explicit operator bool() const { return found_; }
        JNIEnv* env() const { return info_.env; }
        jclass classID() const { return info_.classID; }
        jmethodID methodID() const { return info_.methodID; }

      private:
        bridge::jni::MethodInfo info_;
        const char* methodName_;
        bool found_;
    };

    // A Java string made from a C string, deleted with its scope.
    class JavaString {
      public:
        JavaString(JNIEnv* env, const char* text);
        JavaString(const JavaString&) = delete;
        JavaString& operator=(const JavaString&) = delete;
        ~JavaString();
        jstring get() const { return ref_; }

      private:
        JNIEnv* env_;
        jstring ref_;
    };
};
