// The desktop host: what the phone's Java host does, done simply and honestly in the window.
// No interstitial is shown unless asked for (then it "plays" as a countdown card and calls
// back when it runs out or is closed); a rewarded video is a countdown card that calls back
// when it runs out (closed early: without reward); the refill purchase asks for a
// confirmation; the leaderboard is local, written into the settings store before the server
// call-back, as the phone's host does; analytics lines go to a log file in the data folder;
// sharing copies a line to the clipboard; the back key on a popup asks whether to quit.
//
// This file is the table of what each method of the host does; the dialogs, the timers, the
// board and the log are parts of their own beside it. Every answer runs from the director's
// scheduler, on the main thread, between the game's own call-backs.
#include <map>
#include <string>
#include <vector>

#include "GameManager.h"
#include "SettingsKeys.h"
#include "desktop/AnalyticsLog.h"
#include "desktop/CareerPanel.h"
#include "desktop/Challenge.h"
#include "desktop/DialogKit.h"
#include "desktop/HostServices.h"
#include "desktop/HostServicesInternal.h"
#include "desktop/HostTimers.h"
#include "desktop/LocalLeaderboard.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "platform/sdl/SdlSystem.h"

namespace host {

namespace {

using bridge::jni::HostValue;
using Args = std::vector<HostValue>;

constexpr float INTERSTITIAL_SECONDS = 3.0f;
constexpr float VIDEO_SECONDS = 5.0f;

std::string textArg(const Args& args, size_t i) {
    const auto* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return s ? *s : "";
}

long long numberArg(const Args& args, size_t i) {
    if (i >= args.size()) return 0;
    if (const auto* v = std::get_if<std::int32_t>(&args[i])) return *v;
    if (const auto* v = std::get_if<std::int64_t>(&args[i])) return *v;
    return 0;
}

// A page of the phone's host takes the foreground there; here it is a dialog, and the game
// hears it leave and come back all the same.
void openPage(const std::string& title, const std::string& message) {
    engine::Application::enterBackground();
    PanelContent content;
    content.title = title;
    content.text = message;
    content.buttons = {{"Back to the game", [] { engine::Application::enterForeground(); }}};
    content.defaultButton = content.cancelButton = 0;
    Panel::show(std::move(content));
}

// The exit prompt; never a second one over the first.
void askToQuit() {
    static std::weak_ptr<Panel> shown;
    if (std::shared_ptr<Panel> open = shown.lock())
        if (!open->isClosed()) return;
    PanelContent content;
    content.title = "Quit Crease?";
    content.text = "Your best score is kept for next time.";
    content.buttons = {{"Quit", [] { platform::requestQuit(); }},
                       // The game stopped its music before asking; staying on its popup brings
                       // the popup's track back.
                       {"Stay", [] {
                            if (GameManager* gm = GameManager::existing())
                                gm->playMusic("menu_music.ogg");
                        }}};
    content.defaultButton = 0;
    content.cancelButton = 1;
    shown = Panel::show(std::move(content));
}

void showAd(const std::string&, const Args& args) {
    // Placement 1 is the advert after a wicket; the other (2) is the exit prompt of the back key.
    if (numberArg(args, 1) == 1) {
        play(
            "Advertisement", "The game goes on when it ends.", INTERSTITIAL_SECONDS,
            [] { answer("onInterstitialAdClosed"); }, [] { answer("onInterstitialAdClosed"); });
    } else {
        askToQuit();
    }
}

void playIncentVideo(const std::string&, const Args&) {
    play(
        "Rewarded video", "Watch to the end for your reward.", VIDEO_SECONDS,
        [] { answer("onIncentVideoPlayed"); }, [] { answer("onIncentVideoClosed"); });
}

// What one purchase credits: the game's own figure, the one its credit adds (the first start
// of a player's life gives more than later ones); without a game, the stored setting.
int purchaseCredit() {
    if (const GameManager* gm = GameManager::existing()) return gm->fuelRefillPerInapp;
    return engine::SettingsStore::getInstance().getIntegerForKey(
        settings::FUEL_REFILL_PER_INAPP.name, settings::FUEL_REFILL_PER_INAPP.fallback);
}

void doPurchase(const std::string&, const Args&) {
    PanelContent content;
    content.title = "Energy refill";
    // The words say what the credit will add, never more (energy stops at 100).
    content.text = "+" + std::to_string(purchaseCredit()) + " energy\nIt is free in this version.";
    content.buttons = {{"Buy", [] { invokeCallback("onResultInAppRefillEnergy"); }},
                       {"Cancel", nullptr}};
    content.defaultButton = 0;
    content.cancelButton = 1;
    Panel::show(std::move(content));
}

void submitScore(const std::string&, const Args& args) {
    submitLocalScore(numberArg(args, 1));
    answer("onServerCallbackRecived");
}

void showLeaderboard(const std::string&, const Args&) {
    PanelContent content;
    content.title = "Leaderboard";
    for (const BoardRow& r : leaderboardRows())
        content.rows.push_back({r.rank, r.name, r.score, r.player});
    if (content.rows.empty()) content.text = "No scores yet.";
    content.buttons = {{"OK", nullptr}};
    content.defaultButton = content.cancelButton = 0;
    Panel::show(std::move(content));
}

// The profile is the player's career: totals, recent innings and where the runs went.
void showProfile(const std::string&, const Args&) {
    career::showPanel(localRank());
}

void showShare(const std::string&, const Args& args) {
    // On a daily challenge's out popup the button shares the day's result and its proof.
    if (challenge::shareIfShown()) return;
    shareText("My best in Crease is " + std::to_string(numberArg(args, 1)) + " runs. Beat that!",
              "");
}

void showMyCustomDialogue(const std::string&, const Args& args) {
    alert("Crease", textArg(args, 0));
}

void showTyrooShop(const std::string&, const Args&) {
    openPage("Offers", "No offers right now.\nCome back soon!");
}

void openKurloDastinShop(const std::string&, const Args&) {
    openPage("Character shop", "New characters are on their way.\nCome back soon!");
}

void openReward(const std::string&, const Args&) {
    openPage("Daily reward", "Welcome back!\nPlay every day to climb the leaderboard.");
}

using Handler = void (*)(const std::string& name, const Args& args);

// What each call does beyond being recorded, by its Java name; a call not here does nothing
// (the questions are answered before).
const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> table = {
        {hostmethod::LogFlurryEvent.name, logAnalytics},
        {hostmethod::LogFlurryEventParam.name, logAnalytics},
        {hostmethod::LogFlurryEventParamString.name, logAnalytics},
        {hostmethod::showAd.name, showAd},
        {hostmethod::playIncentVideo.name, playIncentVideo},
        {hostmethod::doPurchase.name, doPurchase},
        {hostmethod::showMyCustomDialogue.name, showMyCustomDialogue},
        {hostmethod::submitScore.name, submitScore},
        {hostmethod::showLeaderboard.name, showLeaderboard},
        {hostmethod::showProfile.name, showProfile},
        {hostmethod::showShare.name, showShare},
        {hostmethod::showTyrooShop.name, showTyrooShop},
        {hostmethod::openKurloDastinShop.name, openKurloDastinShop},
        {hostmethod::openReward.name, openReward},
    };
    return table;
}

HostValue serve(const HostMethod& method, const Args& args) {
    engine::logTagged("host", "%s", method.name);
    if (method.kind == HostMethod::QUESTION) return answerOf(method.name);
    const auto& table = handlers();
    if (auto it = table.find(method.name); it != table.end()) it->second(method.name, args);
    return HostValue();
}

}  // namespace

void shareText(const std::string& line, const std::string& note) {
    const std::string whole = note.empty() ? line : line + "\n" + note;
    const bool copied = platform::setClipboardText(whole);
    // The log, not stdout: a headless replay with this host prints its dumps there.
    engine::logTagged("host", "shared: %s", whole.c_str());
    alert("Share", (copied ? "Copied, ready to paste:\n" : "No clipboard to copy to:\n") + whole);
}

void installDesktopHost() {
    resetHost();
    // Rewarded videos are the player's choice and always there; interstitials only when asked
    // for (hostset isInterstitialAdAvailable true, or crease --interstitials).
    setAnswer(hostmethod::isVideoAvailable.name, "true");
    setAnswer(hostmethod::isInterstitialAdAvailable.name, "false");
    writeLeaderboard();
    installRecordingServices(serve);
}

}  // namespace host
