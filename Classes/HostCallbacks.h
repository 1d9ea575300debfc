// The host's answers: native methods of "com/velmorick/utils/UtilActivity" (no parameters,
// "()V") that the Java host calls on the game's main thread. Each only posts its notification,
// with no object, on the engine's notification centre; the GameLayer observers run inside the
// post, before the function returns. With no GameLayer alive (the splash scene) the answer
// reaches nobody and is lost.
#pragma once

#include <jni.h>

extern "C" {
// "onServerCallbackRecived": fresh leaderboard data is in the settings store.
JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onServerCallbackRecived(JNIEnv*,
                                                                                     jobject);
// "onInterstitialAdClosed": the interstitial after a wicket is over (or was not shown).
JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onInterstitialAdClosed(JNIEnv*,
                                                                                    jobject);
// "onIncentVideoPlayed": the rewarded video was watched; the reward is due.
JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onIncentVideoPlayed(JNIEnv*, jobject);
// "onIncentVideoClosed": the rewarded video was closed without reward.
JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onIncentVideoClosed(JNIEnv*, jobject);
// "onResultInAppRefillEnergy": the energy refill was bought.
JNIEXPORT void JNICALL Java_com_velmorick_utils_UtilActivity_onResultInAppRefillEnergy(JNIEnv*,
                                                                                       jobject);
}

// The call-backs by notification name, for hosts that live in the process (the desktop and
// headless hosts, tests that register them with a VM).
struct HostCallback {
    const char* name;  // the notification name, also the Java native method's name
    void(JNICALL* function)(JNIEnv*, jobject);
};
constexpr int HOST_CALLBACK_COUNT = 5;
extern const HostCallback HOST_CALLBACKS[HOST_CALLBACK_COUNT];
// The call-back named `name`, or null.
const HostCallback* findHostCallback(const char* name);
