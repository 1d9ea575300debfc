/*
 * Builds the table of calls the game can make to its host, each paired with the host method it
 * must reach and the arguments that must arrive. A row's call is a lambda, so building the table
 * calls nothing; a test runs the row and compares the host's record with received(), which puts
 * the method's name in front of the arguments. The table is built on the first request and shared
 * by its users.
 */
#include "OutboundCases.h"

#include <climits>

#include "GameManager.h"
#include "NativeUtils.h"

namespace bridgetest {

const std::vector<OutboundCase>& outboundCases() {
    using nlohmann::json;
    namespace m = hostmethod;
    // The arguments are those the host receives, which can be more than the game passes:
    // showShare(1234) must arrive as "showShare" and 1234, so received() gives ["showShare",
    // "showShare", 1234]. The LONG_MIN row fails if a step narrows a 64-bit value to 32 bits. The
    // table is static, so the returned reference stays good until the process ends.
    static const std::vector<OutboundCase> cases = {
        {"submitScore", [] { NativeUtils::submitScore("newleaderboard", 57); }, &m::submitScore,
         json::array({"newleaderboard", 57})},
        {"submitScoreNegative", [] { NativeUtils::submitScore("newleaderboard", -1234); },
         &m::submitScore, json::array({"newleaderboard", -1234})},
        {"showLeaderboard", [] { NativeUtils::showLeaderboard("newleaderboard"); },
         &m::showLeaderboard, json::array({"newleaderboard"})},
        {"showProfile", [] { NativeUtils::showProfile(); }, &m::showProfile, json::array()},
        {"showShare", [] { NativeUtils::showShare(1234); }, &m::showShare,
         json::array({"showShare", 1234})},
        {"showShareNegative", [] { NativeUtils::showShare(-7); }, &m::showShare,
         json::array({"showShare", -7})},
        {"showShareLongMin", [] { NativeUtils::showShare(LONG_MIN); }, &m::showShare,
         json::array({"showShare", static_cast<std::int64_t>(LONG_MIN)})},
        {"showAdInterstitial", [] { NativeUtils::showAd(1); }, &m::showAd,
         json::array({"showAd", 1})},
        {"showAdExitPrompt", [] { NativeUtils::showAd(2); }, &m::showAd,
         json::array({"showAd", 2})},
        {"openReward", [] { NativeUtils::openReward(10); }, &m::openReward,
         json::array({"openReward", 10})},
        {"showTyrooShop", [] { NativeUtils::showTyrooShop(); }, &m::showTyrooShop, json::array()},
        {"openKurloDastinShop", [] { NativeUtils::openKurloDastinShop(); }, &m::openKurloDastinShop,
         json::array()},
        {"LogFlurryEvent", [] { NativeUtils::LogFlurryEvent("Event_Wicket"); }, &m::LogFlurryEvent,
         json::array({"Event_Wicket"})},
        {"LogFlurryEventParam", [] { NativeUtils::LogFlurryEventParam("Play_End", "1s", 2); },
         &m::LogFlurryEventParam, json::array({"Play_End", "1s", 2})},
        {"LogFlurryEventParamString",
         [] {
             // Three different texts, so that two swapped arguments cannot compare equal.
             NativeUtils::LogFlurryEventParamString("Tutorial invoke", "Action performed",
                                                    "swipe up");
         },
         &m::LogFlurryEventParamString,
         json::array({"Tutorial invoke", "Action performed", "swipe up"})},
        {"doPurchase", [] { GameManager::GetGM()->_doPurchase(0); }, &m::doPurchase,
         json::array({0})},
        {"isVideoAvailable", [] { GameManager::GetGM()->_isVideoAvailable(); },
         &m::isVideoAvailable, json::array()},
        {"playIncentVideo", [] { GameManager::GetGM()->_playIncentVideo(); }, &m::playIncentVideo,
         json::array()},
        {"showMyCustomDialogue",
         [] { GameManager::GetGM()->_showCustomAlert("No video available, Try later"); },
         &m::showMyCustomDialogue, json::array({"No video available, Try later"})},
        {"isInterstitialAdAvailable", [] { GameManager::GetGM()->_isInterstitialAdAvailable(); },
         &m::isInterstitialAdAvailable, json::array()},
    };
    return cases;
}

}  // namespace bridgetest
