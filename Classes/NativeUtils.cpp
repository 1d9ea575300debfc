// Each NativeUtils operation is one generic call of its shape; the three whose Java method
// takes a leading string pass their own method name as that string. The activity's services
// make the lookup and the call themselves, in the same way.
#include "NativeUtils.h"

#include "JniHelpers.h"

void NativeUtils::submitScore(const char* leaderboardId, long score) {
    JniHelpers::jniCommonVoidCall("submitScore", NATIVE_UTILS_CLASS, leaderboardId, score);
}

void NativeUtils::showLeaderboard(const char* leaderboardId) {
    JniHelpers::jniCommonVoidCall("showLeaderboard", NATIVE_UTILS_CLASS, leaderboardId);
}

void NativeUtils::showProfile() {
    JniHelpers::jniCommonVoidCall("showProfile", NATIVE_UTILS_CLASS);
}

void NativeUtils::showShare(long score) {
    JniHelpers::jniCommonVoidCall("showShare", NATIVE_UTILS_CLASS, "showShare", score);
}

void NativeUtils::showAd(int placement) {
    JniHelpers::jniCommonVoidCall("showAd", NATIVE_UTILS_CLASS, "showAd", placement);
}

void NativeUtils::openReward(int page) {
    JniHelpers::jniCommonVoidCall("openReward", NATIVE_UTILS_CLASS, "openReward", page);
}

void NativeUtils::showTyrooShop() {
    JniHelpers::jniCommonVoidCall("showTyrooShop", NATIVE_UTILS_CLASS);
}

void NativeUtils::openKurloDastinShop() {
    JniHelpers::jniCommonVoidCall("openKurloDastinShop", NATIVE_UTILS_CLASS);
}

void NativeUtils::LogFlurryEvent(const char* eventName) {
    JniHelpers::jniCommonVoidCall("LogFlurryEvent", NATIVE_UTILS_CLASS, eventName);
}

void NativeUtils::LogFlurryEventParam(const char* eventName, const char* paramName, long value) {
    JniHelpers::jniCommonVoidCall("LogFlurryEventParam", NATIVE_UTILS_CLASS, eventName, paramName,
                                  value);
}

void NativeUtils::LogFlurryEventParamString(const char* eventName, const char* paramName,
                                            const char* value) {
    JniHelpers::jniCommonVoidCall("LogFlurryEventParamString", NATIVE_UTILS_CLASS, eventName,
                                  paramName, value);
}

void doPurchase(int productIndex) {
    JniHelpers::StaticCall call(UTIL_ACTIVITY_CLASS, "doPurchase", "(I)V");
    if (!call) return;
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(),
                                     static_cast<jint>(productIndex));
}

void playIncentVideo() {
    JniHelpers::StaticCall call(UTIL_ACTIVITY_CLASS, "playIncentVideo", "()V");
    if (!call) return;
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID());
}

namespace {

// A ()Z question to the activity; false when it cannot be asked. Any non-zero jboolean is
// true, so the answer is exactly 0 or 1.
bool askActivity(const char* methodName) {
    JniHelpers::StaticCall call(UTIL_ACTIVITY_CLASS, methodName, "()Z");
    if (!call) return false;
    jboolean answer = call.env()->CallStaticBooleanMethod(call.classID(), call.methodID());
    return answer != JNI_FALSE && !call.env()->ExceptionCheck();
}

}  // namespace

bool isVideoAvailable() {
    return askActivity("isVideoAvailable");
}

bool isInterstitialAdAvailable() {
    return askActivity("isInterstitialAdAvailable");
}

void showMyCustomDialogue(const char* message) {
    JniHelpers::StaticCall call(UTIL_ACTIVITY_CLASS, "showMyCustomDialogue",
                                "(Ljava/lang/String;)V");
    if (!call) return;
    JniHelpers::JavaString text(call.env(), message);
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(), text.get());
}
