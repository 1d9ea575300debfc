// The game's calls into the Java host: the services of "com/velmorick/utils/NativeUtils"
// (game service, sharing, advertising, offers and shop pages, analytics) and, as plain
// functions, those of the host's activity "com/velmorick/utils/UtilActivity" (purchase,
// rewarded video, availability questions, alert), which game code reaches through the
// GameManager wrappers whose names begin with an underscore.
//
// Every call is fire-and-forget on the main thread; what the host answers later comes back
// through the exported call-backs (HostCallbacks.h). A missing class or method makes a call a
// no-op that answers false.
#pragma once

// Java class paths, slash-separated as the lookup wants them.
constexpr const char* NATIVE_UTILS_CLASS = "com/velmorick/utils/NativeUtils";
constexpr const char* UTIL_ACTIVITY_CLASS = "com/velmorick/utils/UtilActivity";

// The one leaderboard of the game service.
constexpr const char* LEADERBOARD_ID = "newleaderboard";

class NativeUtils {
  public:
    // "submitScore" (Ljava/lang/String;J)V: the leaderboard id, then the runs.
    static void submitScore(const char* leaderboardId, long score);
    // "showLeaderboard" (Ljava/lang/String;)V.
    static void showLeaderboard(const char* leaderboardId);
    // "showProfile" ()V.
    static void showProfile();
    // "showShare" (Ljava/lang/String;J)V: the text "showShare", then the best score.
    static void showShare(long score);
    // "showAd" (Ljava/lang/String;I)V: the text "showAd", then the placement (1: interstitial
    // after a wicket, answered by onInterstitialAdClosed; 2: the back key on a popup, the
    // host's exit prompt).
    static void showAd(int placement);
    // "openReward" (Ljava/lang/String;I)V: the text "openReward", then the page number.
    static void openReward(int page);
    // "showTyrooShop" ()V: the host's offers page.
    static void showTyrooShop();
    // "openKurloDastinShop" ()V: the character shop.
    static void openKurloDastinShop();
    // Analytics (AnalyticsEvents.h has the names): "LogFlurryEvent" (Ljava/lang/String;)V,
    // "LogFlurryEventParam" (Ljava/lang/String;Ljava/lang/String;J)V,
    // "LogFlurryEventParamString" (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V.
    static void LogFlurryEvent(const char* eventName);
    static void LogFlurryEventParam(const char* eventName, const char* paramName, long value);
    static void LogFlurryEventParamString(const char* eventName, const char* paramName,
                                          const char* value);
};

// The activity's services. "doPurchase" (I)V: product 0 is the energy refill, answered by
// onResultInAppRefillEnergy on success only.
void doPurchase(int productIndex);
// "playIncentVideo" ()V: answered by exactly one of onIncentVideoPlayed, onIncentVideoClosed.
void playIncentVideo();
// "isVideoAvailable" ()Z: a rewarded video can be played now; false when the host lacks it.
bool isVideoAvailable();
// "isInterstitialAdAvailable" ()Z: an interstitial can be shown now; false when missing.
bool isInterstitialAdAvailable();
// "showMyCustomDialogue" (Ljava/lang/String;)V: a native alert with the text.
void showMyCustomDialogue(const char* message);
