// Tags of the nodes of `playLayer` that more than one subsystem finds again.
#pragma once

// The one-line tap prompt: "Tap to Continue", "Tap to Start", "NOT OUT! Tap to continue".
constexpr int TAP_PROMPT_TAG = 13721;
// The z-order of "Tap to Continue" and "Tap to Start" ("NOT OUT!" stands higher, at 100).
constexpr int TAP_PROMPT_Z = 50;
// The out-of-energy panel's nodes, each on playLayer; with the tap prompt they are the
// overlays that opening a popup, the back key, a play's first touch and the end of the
// tutorial clear.
namespace energy_panel {
constexpr int DIM_TAG = 13722;
constexpr int BACKGROUND_TAG = 13723;
constexpr int MENU_TAG = 13724;
constexpr int TITLE_TAG = 13725;
constexpr int REFILL_TITLE_TAG = 13726;
constexpr int VIDEO_TITLE_TAG = 13727;
constexpr int FREE_TAG = 13728;
constexpr int VIDEO_COUNT_TAG = 13729;
constexpr int AMOUNT_TAG = 13730;
constexpr int OFFERS_TAG = 13731;
constexpr int DISCOUNT_TAG = 13732;
}  // namespace energy_panel
constexpr int FIRST_ENERGY_PANEL_TAG = energy_panel::DIM_TAG;
constexpr int LAST_ENERGY_PANEL_TAG = energy_panel::DISCOUNT_TAG;
constexpr int FIRST_OVERLAY_TAG = TAP_PROMPT_TAG;
constexpr int LAST_OVERLAY_TAG = LAST_ENERGY_PANEL_TAG;
// The hidden menu of the two side-step buttons; visible only while a play goes on.
constexpr int SIDE_STEP_MENU_TAG = 23684;

// How the wicket fell ("BOWLED" or "PLAYED ON", with "NEW BEST!" under it): outside the
// overlay range, so that the out popup opening does not take it before its time is up.
constexpr int WICKET_LABEL_TAG = 13741;
constexpr int WICKET_BEST_TAG = 13742;
// The tutorial's arrow, hand and demo ball.
constexpr int HELP_ARROW_TAG = 98763;
constexpr int HELP_HAND_TAG = 98764;
constexpr int HELP_BALL_TAG = 98765;
// The power-up pickup and its ring on playLayer; the banner of a taken power-up is a child of
// the game layer itself, under the ring's number.
constexpr int POWER_PICKUP_TAG = 13718;
constexpr int POWER_RING_TAG = 13719;
constexpr int POWER_BANNER_TAG = 13719;
// The fireworks of a six and the explosion of a struck fast ball, on playLayer.
constexpr int SIX_FIREWORKS_TAG = 9383;
constexpr int BOMB_BLAST_TAG = 9384;
