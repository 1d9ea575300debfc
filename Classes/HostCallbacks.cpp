// The exported answers of the host. Both JNI arguments are ignored: the answer is the name.
#include "HostCallbacks.h"

#include <cstring>

#include "engine/NotificationCenter.h"

namespace {

// Shared by the five exports below. The text must match the name an observer registered under,
// since the notification carries nothing else to tell the answers apart.
void post(const char* name) {
    engine::NotificationCenter::getInstance().postNotification(name);
}

}  // namespace

extern "C" {

// The JVM finds this export by its symbol, built from the Java package, class and method names, so
// the spelling "Recived" must stay the same here and in the Java declaration.
JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onServerCallbackRecived(JNIEnv*,
                                                                                     jobject) {
    post("onServerCallbackRecived");
}

JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onInterstitialAdClosed(JNIEnv*,
                                                                                    jobject) {
    post("onInterstitialAdClosed");
}

JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onIncentVideoPlayed(JNIEnv*, jobject) {
    post("onIncentVideoPlayed");
}

JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onIncentVideoClosed(JNIEnv*, jobject) {
    post("onIncentVideoClosed");
}

JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onResultInAppRefillEnergy(JNIEnv*,
                                                                                       jobject) {
    post("onResultInAppRefillEnergy");
}
}

// Keep each name equal to the string its function posts. When adding a row, raise
// HOST_CALLBACK_COUNT too: extra rows fail to compile, but a count that is too high leaves null
// names for strcmp to read.
const HostCallback HOST_CALLBACKS[HOST_CALLBACK_COUNT] = {
    {"onServerCallbackRecived", Java_com_velmorick_utils_UtilActivity_onServerCallbackRecived},
    {"onInterstitialAdClosed", Java_com_velmorick_utils_UtilActivity_onInterstitialAdClosed},
    {"onIncentVideoPlayed", Java_com_velmorick_utils_UtilActivity_onIncentVideoPlayed},
    {"onIncentVideoClosed", Java_com_velmorick_utils_UtilActivity_onIncentVideoClosed},
    {"onResultInAppRefillEnergy", Java_com_velmorick_utils_UtilActivity_onResultInAppRefillEnergy},
};

// Exact, case-sensitive scan: "onIncentVideoPlayed" fails on two rows and returns the address of
// HOST_CALLBACKS[2]. The result points into the static table, so callers must not free it.
const HostCallback* findHostCallback(const char* name) {
    if (!name) return nullptr;
    for (const HostCallback& c : HOST_CALLBACKS)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}
