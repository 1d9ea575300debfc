// One outbound call: look the static method up (nothing more when it is missing), make a Java
// string of each C string in argument order, call with the numbers in declaration order, then
// release the strings and the class reference.
#include "JniHelpers.h"

// The lookup runs while found_ is initialised and fills info_, which works because the class
// declares info_ before found_. Only the pointer methodName is kept, and the destructor uses it
// again, so the text must outlive this object.
JniHelpers::StaticCall::StaticCall(const char* classPath, const char* methodName,
                                   const char* signature)
    : methodName_(methodName),
      found_(bridge::jni::getStaticMethodInfo(info_, classPath, methodName, signature)) {}

JniHelpers::StaticCall::~StaticCall() {
    // A failed lookup leaves no class reference to delete and no call whose exception needs
    // clearing.
    if (!found_) return;
    bridge::jni::clearPendingException(info_.env, methodName_);
    info_.env->DeleteLocalRef(info_.classID);
}

// NewStringUTF reads modified UTF-8 and returns null when it cannot build the string, with an
// exception left pending.
JniHelpers::JavaString::JavaString(JNIEnv* env, const char* text)
    : env_(env), ref_(env->NewStringUTF(text)) {}

JniHelpers::JavaString::~JavaString() {
    // With an exception pending JNI still permits DeleteLocalRef, so a string may go before the
    // StaticCall clears the exception.
    if (ref_) env_->DeleteLocalRef(ref_);
}

void JniHelpers::jniCommonVoidCall(const char* methodName, const char* classPath) {
    StaticCall call(classPath, methodName, "()V");
    if (!call) return;
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID());
}

void JniHelpers::jniCommonVoidCall(const char* methodName, const char* classPath,
                                   const char* arg0) {
    StaticCall call(classPath, methodName, "(Ljava/lang/String;)V");
    if (!call) return;
    // Declared after `call`, so it is destroyed first: the string reference goes, then the
    // exception is cleared and the class reference deleted.
    JavaString s0(call.env(), arg0);
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(), s0.get());
}

// The static type of the last argument picks between this overload and the next:
// NativeUtils::showAd passes an int and gets I, showShare passes a long and gets J.
void JniHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                   int arg1) {
    StaticCall call(classPath, methodName, "(Ljava/lang/String;I)V");
    if (!call) return;
    JavaString s0(call.env(), arg0);
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(), s0.get(),
                                     static_cast<jint>(arg1));
}

void JniHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                   long arg1) {
    StaticCall call(classPath, methodName, "(Ljava/lang/String;J)V");
    if (!call) return;
    JavaString s0(call.env(), arg0);
    // A variadic call converts nothing to fit the signature. J makes JNI read 64 bits, while long
    // has only 32 on some platforms, so the cast must stay.
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(), s0.get(),
                                     static_cast<jlong>(arg1));
}

void JniHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                   const char* arg1, long arg2) {
    StaticCall call(classPath, methodName, "(Ljava/lang/String;Ljava/lang/String;J)V");
    if (!call) return;
    JavaString s0(call.env(), arg0);
    JavaString s1(call.env(), arg1);
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(), s0.get(), s1.get(),
                                     static_cast<jlong>(arg2));
}

void JniHelpers::jniCommonVoidCall(const char* methodName, const char* classPath, const char* arg0,
                                   const char* arg1, const char* arg2) {
    StaticCall call(classPath, methodName,
                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!call) return;
    JavaString s0(call.env(), arg0);
    JavaString s1(call.env(), arg1);
    JavaString s2(call.env(), arg2);
    // The arguments must follow the signature's order, since the variadic call checks neither
    // their types nor their number.
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(), s0.get(), s1.get(), s2.get());
}
