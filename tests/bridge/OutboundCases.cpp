/*
 * Pairs each call the game makes to its host with the JSON list and signature that must arrive on
 * the other side. The calls are stored as lambdas, so nothing reaches the host until a test
 * invokes one; the test then compares what was recorded with the row. Calls go out through
 * NativeUtils or through the GameManager singleton, which a lambda fetches only when it runs.
 */
#include "OutboundCases.h"

#include <climits>

#include "GameManager.h"
#include "NativeUtils.h"

namespace bridgetest {

// The labels also become the names of the parameterised JVM tests, so a new row needs a unique
// label made of letters, digits or underscores.
const std::vector<OutboundCase>& outboundCases() {
    using nlohmann::json;
    // Built once, on the first call, so the returned reference stays valid between calls. Some
    // methods receive their own name as the first argument: showShare(1234) arrives as "showShare"
    // followed by 1234, and showAd and openReward follow the same pattern. The negative and
    // LONG_MIN rows check that sign and full width survive the passage to a Java long (J).
    static const std::vector<OutboundCase> cases = {
        {"submitScore", [] { NativeUtils::submitScore("newleaderboard", 57); },
         json::array({"submitScore", "newleaderboard", 57}), "(Ljava/lang/String;J)V"},
        {"submitScoreNegative", [] { NativeUtils::submitScore("newleaderboard", -1234); },
         json::array({"submitScore", "newleaderboard", -1234}), "(Ljava/lang/String;J)V"},
        {"showLeaderboard", [] { NativeUtils::showLeaderboard("newleaderboard"); },
         json::array({"showLeaderboard", "newleaderboard"}), "(Ljava/lang/String;)V"},
        {"showProfile", [] { NativeUtils::showProfile(); }, json::array({"showProfile"}), "()V"},
        {"showShare", [] { NativeUtils::showShare(1234); },
         json::array({"showShare", "showShare", 1234}), "(Ljava/lang/String;J)V"},
        {"showShareNegative", [] { NativeUtils::showShare(-7); },
         json::array({"showShare", "showShare", -7}), "(Ljava/lang/String;J)V"},
        {"showShareLongMin", [] { NativeUtils::showShare(LONG_MIN); },
         json::array({"showShare", "showShare", static_cast<std::int64_t>(LONG_MIN)}),
         "(Ljava/lang/String;J)V"},
        {"showAdInterstitial", [] { NativeUtils::showAd(1); }, json::array({"showAd", "showAd", 1}),
         "(Ljava/lang/String;I)V"},
        {"showAdExitPrompt", [] { NativeUtils::showAd(2); }, json::array({"showAd", "showAd", 2}),
         "(Ljava/lang/String;I)V"},
        {"openReward", [] { NativeUtils::openReward(10); },
         json::array({"openReward", "openReward", 10}), "(Ljava/lang/String;I)V"},
        {"showTyrooShop", [] { NativeUtils::showTyrooShop(); }, json::array({"showTyrooShop"}),
         "()V"},
        {"openKurloDastinShop", [] { NativeUtils::openKurloDastinShop(); },
         json::array({"openKurloDastinShop"}), "()V"},
        {"LogFlurryEvent", [] { NativeUtils::LogFlurryEvent("Event_Wicket"); },
         json::array({"LogFlurryEvent", "Event_Wicket"}), "(Ljava/lang/String;)V"},
        {"LogFlurryEventParam", [] { NativeUtils::LogFlurryEventParam("Play_End", "1s", 2); },
         json::array({"LogFlurryEventParam", "Play_End", "1s", 2}),
         "(Ljava/lang/String;Ljava/lang/String;J)V"},
        {"LogFlurryEventParamString",
         [] {
             // A text value has its own Java method whose third parameter is a String; in
             // LogFlurryEventParam that place is a J, so the two rows need different signatures.
             NativeUtils::LogFlurryEventParamString("Tutorial invoke", "Action performed",
                                                    "swipe up");
         },
         json::array(
             {"LogFlurryEventParamString", "Tutorial invoke", "Action performed", "swipe up"}),
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
        {"doPurchase", [] { GameManager::GetGM()->_doPurchase(0); }, json::array({"doPurchase", 0}),
         "(I)V"},
        {"isVideoAvailable", [] { GameManager::GetGM()->_isVideoAvailable(); },
         json::array({"isVideoAvailable"}), "()Z"},
        {"playIncentVideo", [] { GameManager::GetGM()->_playIncentVideo(); },
         json::array({"playIncentVideo"}), "()V"},
        {"showMyCustomDialogue",
         [] { GameManager::GetGM()->_showCustomAlert("No video available, Try later"); },
         json::array({"showMyCustomDialogue", "No video available, Try later"}),
         "(Ljava/lang/String;)V"},
        {"isInterstitialAdAvailable", [] { GameManager::GetGM()->_isInterstitialAdAvailable(); },
         json::array({"isInterstitialAdAvailable"}), "()Z"},
    };
    return cases;
}

}  // namespace bridgetest
