// The game's calls into the Java host: the services of its NativeUtils class (game service,
// sharing, advertising, offers and shop pages, analytics) and, as plain functions, those of
// the host's activity, UtilActivity (purchase, rewarded video, availability questions,
// alert), which game code reaches through the GameManager wrappers whose names begin with an
// underscore.
//
// Every call is fire-and-forget on the main thread; what the host answers later comes back
// through the exported call-backs (HostCallbacks.h). A missing class or method makes a call a
// no-op that answers false. The Java methods, with their signatures, are the rows of
// HostMethods.h, one for each operation here and named as it is.
#pragma once

#include "HostMethods.h"

// The one leaderboard of the game service.
constexpr const char* LEADERBOARD_ID = "newleaderboard";

class NativeUtils {
  public:
    // The leaderboard id, then the runs.
    static void submitScore(const char* leaderboardId, long score);
    static void showLeaderboard(const char* leaderboardId);
    static void showProfile();
    // The text "showShare", then the best score.
    static void showShare(long score);
    // The text "showAd", then the placement (1: interstitial after a wicket, answered by
    // onInterstitialAdClosed; 2: the back key on a popup, the host's exit prompt).
    static void showAd(int placement);
    // The text "openReward", then the page number.
    static void openReward(int page);
    // The host's offers page.
    static void showTyrooShop();
    // The character shop.
    static void openKurloDastinShop();
    // Analytics (AnalyticsEvents.h has the names): an event alone, with an integer parameter,
    // with a text parameter.
    static void LogFlurryEvent(const char* eventName);
    static void LogFlurryEventParam(const char* eventName, const char* paramName, long value);
    static void LogFlurryEventParamString(const char* eventName, const char* paramName,
                                          const char* value);
};

// The activity's services. Product 0 is the energy refill, answered by
// onResultInAppRefillEnergy on success only.
void doPurchase(int productIndex);
// Answered by exactly one of onIncentVideoPlayed, onIncentVideoClosed.
void playIncentVideo();
// A rewarded video can be played now; false when the host lacks it.
bool isVideoAvailable();
// An interstitial can be shown now; false when missing.
bool isInterstitialAdAvailable();
// A native alert with the text.
void showMyCustomDialogue(const char* message);
