// The methods of the phone's Java host that the game calls, listed once: the Java class, the
// method's name and exact JNI signature, and whether it is a call or a question.
//
//  - A call returns nothing; whatever the host answers comes later through the exported
//    call-backs (HostCallbacks.h).
//  - A question, ()Z, is answered on the spot; false when the host lacks it.
//
// NativeUtils makes its calls from these rows, the in-process hosts register one service per
// row, and the bridge tests check every row against a real JVM. A new host method is a row
// here, its operation in NativeUtils, and what the desktop host does with it.
#pragma once

#include <string_view>

// Java class paths, slash-separated as the lookup wants them.
constexpr const char* NATIVE_UTILS_CLASS = "com/velmorick/utils/NativeUtils";
constexpr const char* UTIL_ACTIVITY_CLASS = "com/velmorick/utils/UtilActivity";

struct HostMethod {
    enum Kind { CALL, QUESTION };
    const char* classPath;
    const char* name;
    const char* signature;
    Kind kind;
};

namespace hostmethod {

// NativeUtils: the game service, sharing, advertising, offers and shop pages, analytics.
inline constexpr HostMethod submitScore{NATIVE_UTILS_CLASS, "submitScore", "(Ljava/lang/String;J)V",
                                        HostMethod::CALL};
inline constexpr HostMethod showLeaderboard{NATIVE_UTILS_CLASS, "showLeaderboard",
                                            "(Ljava/lang/String;)V", HostMethod::CALL};
inline constexpr HostMethod showProfile{NATIVE_UTILS_CLASS, "showProfile", "()V", HostMethod::CALL};
inline constexpr HostMethod showShare{NATIVE_UTILS_CLASS, "showShare", "(Ljava/lang/String;J)V",
                                      HostMethod::CALL};
inline constexpr HostMethod showAd{NATIVE_UTILS_CLASS, "showAd", "(Ljava/lang/String;I)V",
                                   HostMethod::CALL};
inline constexpr HostMethod openReward{NATIVE_UTILS_CLASS, "openReward", "(Ljava/lang/String;I)V",
                                       HostMethod::CALL};
inline constexpr HostMethod showTyrooShop{NATIVE_UTILS_CLASS, "showTyrooShop", "()V",
                                          HostMethod::CALL};
inline constexpr HostMethod openKurloDastinShop{NATIVE_UTILS_CLASS, "openKurloDastinShop", "()V",
                                                HostMethod::CALL};
inline constexpr HostMethod LogFlurryEvent{NATIVE_UTILS_CLASS, "LogFlurryEvent",
                                           "(Ljava/lang/String;)V", HostMethod::CALL};
inline constexpr HostMethod LogFlurryEventParam{NATIVE_UTILS_CLASS, "LogFlurryEventParam",
                                                "(Ljava/lang/String;Ljava/lang/String;J)V",
                                                HostMethod::CALL};
inline constexpr HostMethod LogFlurryEventParamString{
    NATIVE_UTILS_CLASS, "LogFlurryEventParamString",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", HostMethod::CALL};

// The activity: purchase, rewarded video, the availability questions, the native alert.
inline constexpr HostMethod doPurchase{UTIL_ACTIVITY_CLASS, "doPurchase", "(I)V", HostMethod::CALL};
inline constexpr HostMethod isVideoAvailable{UTIL_ACTIVITY_CLASS, "isVideoAvailable", "()Z",
                                             HostMethod::QUESTION};
inline constexpr HostMethod playIncentVideo{UTIL_ACTIVITY_CLASS, "playIncentVideo", "()V",
                                            HostMethod::CALL};
inline constexpr HostMethod showMyCustomDialogue{UTIL_ACTIVITY_CLASS, "showMyCustomDialogue",
                                                 "(Ljava/lang/String;)V", HostMethod::CALL};
inline constexpr HostMethod isInterstitialAdAvailable{
    UTIL_ACTIVITY_CLASS, "isInterstitialAdAvailable", "()Z", HostMethod::QUESTION};

// Every method, NativeUtils first, then the activity.
inline constexpr const HostMethod* ALL[] = {
    &submitScore,
    &showLeaderboard,
    &showProfile,
    &showShare,
    &showAd,
    &openReward,
    &showTyrooShop,
    &openKurloDastinShop,
    &LogFlurryEvent,
    &LogFlurryEventParam,
    &LogFlurryEventParamString,
    &doPurchase,
    &isVideoAvailable,
    &playIncentVideo,
    &showMyCustomDialogue,
    &isInterstitialAdAvailable,
};

// The method of that Java name, or null.
constexpr const HostMethod* find(std::string_view name) {
    for (const HostMethod* m : ALL)
        if (name == m->name) return m;
    return nullptr;
}

// The question of that Java name, or null (also for a call).
constexpr const HostMethod* findQuestion(std::string_view name) {
    const HostMethod* m = find(name);
    return m && m->kind == HostMethod::QUESTION ? m : nullptr;
}

}  // namespace hostmethod
