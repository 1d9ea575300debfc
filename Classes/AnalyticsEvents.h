// The analytics vocabulary: every event the game sends through NativeUtils::LogFlurryEvent,
// LogFlurryEventParam and LogFlurryEventParamString, with its parameters and fixed values.
// The names are the dashboard's; they never change, whatever the wording in the game.
#pragma once

namespace analytics {

// The play button: the two Play_Start values, then Action_Play.
constexpr const char* PLAY_START = "Play_Start";
constexpr const char* PARAM_CURRENT_HIGH_SCORE = "Current_high_score";
constexpr const char* PARAM_CURRENT_ENERGY_LEVEL = "Current_energy_level";
constexpr const char* ACTION_PLAY = "Action_Play";

// The wicket: the nine Play_End values in this order, then, after the
// "out.mp3" effect, Event_Wicket.
constexpr const char* PLAY_END = "Play_End";
constexpr const char* PARAM_RUNS = "Runs scored in play";
constexpr const char* PARAM_BALLS = "Balls played in play";
constexpr const char* PARAM_POWERUPS = "Powerups taken";
constexpr const char* PARAM_BALL_TYPE_OUT = "Ball type out";
constexpr const char* PARAM_ACHIEVEMENTS = "Achievements unlocked";
constexpr const char* PARAM_ONES = "1s";
constexpr const char* PARAM_TWOS = "2s";
constexpr const char* PARAM_FOURS = "4s";
constexpr const char* PARAM_SIXES = "6s";
constexpr const char* EVENT_WICKET = "Event_Wicket";

// The out-of-energy panel's refill purchase and watch-video buttons.
constexpr const char* OUT_OF_ENERGY = "Out of energy";
constexpr const char* PARAM_ACTION_ON_OOE = "Action on OOE";
constexpr const char* OOE_IAP = "IAP";
constexpr const char* OOE_WATCH_VIDEO = "Watch video";

// The tutorial's three steps.
constexpr const char* TUTORIAL_INVOKE = "Tutorial invoke";
constexpr const char* PARAM_ACTION_PERFORMED = "Action performed";
constexpr const char* TUTORIAL_SWIPE_SIDE = "Swipe side";
constexpr const char* TUTORIAL_SWIPE_UP = "swipe up";
constexpr const char* TUTORIAL_TAP_TO_CONTINUE = "tap to continue";

// Buttons of the menus.
constexpr const char* ACHIEVEMENT_CLICK = "Achievement click";
constexpr const char* ACTION_SHARE = "Action_Share";
constexpr const char* LEADERBOARD_CLICK = "Leaderboard click";
constexpr const char* ACTION_SHOW_SCORE = "Action_ShowScore";
constexpr const char* ACTION_ZARVIK_PELON_SHOP = "Action_ZarvikPelonShop";

}  // namespace analytics
