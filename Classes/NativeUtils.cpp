// Each NativeUtils operation is one generic call of its shape on its row of HostMethods.h; the
// three whose Java method takes a leading string pass their own method name as that string.
// The activity's services make the lookup and the call themselves, in the same way.
#include "NativeUtils.h"

#include "JniHelpers.h"

namespace {

// The generic routine of the arguments' shape, on the method and class of `method`.
template <typename... Args>
void call(const HostMethod& method, Args... args) {
    JniHelpers::jniCommonVoidCall(method.name, method.classPath, args...);
}

}  // namespace

void NativeUtils::submitScore(const char* leaderboardId, long score) {
    call(hostmethod::submitScore, leaderboardId, score);
}

void NativeUtils::showLeaderboard(const char* leaderboardId) {
    call(hostmethod::showLeaderboard, leaderboardId);
}

void NativeUtils::showProfile() {
    call(hostmethod::showProfile);
}

void NativeUtils::showShare(long score) {
    call(hostmethod::showShare, hostmethod::showShare.name, score);
}

void NativeUtils::showAd(int placement) {
    call(hostmethod::showAd, hostmethod::showAd.name, placement);
}

void NativeUtils::openReward(int page) {
    call(hostmethod::openReward, hostmethod::openReward.name, page);
}

void NativeUtils::showTyrooShop() {
    call(hostmethod::showTyrooShop);
}

void NativeUtils::openKurloDastinShop() {
    call(hostmethod::openKurloDastinShop);
}

void NativeUtils::LogFlurryEvent(const char* eventName) {
    call(hostmethod::LogFlurryEvent, eventName);
}

void NativeUtils::LogFlurryEventParam(const char* eventName, const char* paramName, long value) {
    call(hostmethod::LogFlurryEventParam, eventName, paramName, value);
}

void NativeUtils::LogFlurryEventParamString(const char* eventName, const char* paramName,
                                            const char* value) {
    call(hostmethod::LogFlurryEventParamString, eventName, paramName, value);
}

namespace {

// The lookup of one of the activity's methods, by its row.
class ActivityCall : public JniHelpers::StaticCall {
  public:
    explicit ActivityCall(const HostMethod& method)
        : StaticCall(method.classPath, method.name, method.signature) {}
};

// A question to the activity; false when it cannot be asked. Any non-zero jboolean is true, so
// the answer is exactly 0 or 1.
bool ask(const HostMethod& question) {
    ActivityCall call(question);
    if (!call) return false;
    jboolean answer = call.env()->CallStaticBooleanMethod(call.classID(), call.methodID());
    return answer != JNI_FALSE && !call.env()->ExceptionCheck();
}

}  // namespace

void doPurchase(int productIndex) {
    ActivityCall call(hostmethod::doPurchase);
    if (!call) return;
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(),
                                     static_cast<jint>(productIndex));
}

void playIncentVideo() {
    ActivityCall call(hostmethod::playIncentVideo);
    if (!call) return;
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID());
}

bool isVideoAvailable() {
    return ask(hostmethod::isVideoAvailable);
}

bool isInterstitialAdAvailable() {
    return ask(hostmethod::isInterstitialAdAvailable);
}

void showMyCustomDialogue(const char* message) {
    ActivityCall call(hostmethod::showMyCustomDialogue);
    if (!call) return;
    JniHelpers::JavaString text(call.env(), message);
    call.env()->CallStaticVoidMethod(call.classID(), call.methodID(), text.get());
}
