// The play flow as one state and one table: where a play stands (PlayState), what may happen
// to it (PlayEvent), and for each state the event moves it on to (PLAY_FLOW). GameLayer keeps
// the state and moves it with GameLayer::playEvent only; the flags the guards, the dump and the
// host read (gamePaused, playStarted, overlayShown, outOfEnergyShown, wicketSaved,
// interstitialAwaited, currentPopup) and whether the tick runs follow from the state entered
// (PLAY_STATES).
// A new state is one row of PLAY_STATES and its rows in PLAY_FLOW; an event a state has no row
// for is refused (logged, nothing changes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "PopupIds.h"

enum class PlayState : uint8_t {
    Menu,          // the main menu's popup
    OutMenu,       // the out popup of a finished innings
    Paused,        // the pause popup over a play (its tick stands paused)
    Leaving,       // the main menu sliding out after play was pressed
    LeavingOut,    // the out popup sliding out after play was pressed
    LeavingPause,  // the pause popup sliding out after resume or restart
    OutOfEnergy,   // the panel that offers energy instead of the play
    Tutorial,      // a practice shot or the help picture
    NewInnings,    // after the out popup: the frame until the new innings is set up
    Waiting,       // "Tap to Continue" / "Tap to Start": the play waits for its first touch
    Playing,       // the deliveries come
    Offered,       // the continue prompt after a ball on the stumps
    Video,         // the continue video asked of the host
    Saved,         // "NOT OUT! Tap to continue"
    Wicket,        // the wicket has fallen; the out popup comes in 0.7 s
    Interstitial,  // the host's advertisement before the out popup
    Count
};

enum class PlayEvent : uint8_t {
    Play,                // play, resume or restart pressed: the menus slide out
    EnergyShort,         // the slide is over and the play cannot be paid
    TutorialStep,        // the slide is over (or a practice shot played): a tutorial step
    Start,               // the slide is over, or the help picture tapped: the tap prompt
    ResetDone,           // the new innings set up, a frame after the out popup left
    FirstTouch,          // the first touch of a play
    Pause,               // the pause button, the back key, the application back
    TutorialLeft,        // the back key on a tutorial step
    PanelClosed,         // the out-of-energy panel closed (or its energy bought)
    ContinueOffered,     // a ball on the stumps, a continue is offered
    StumpsHit,           // a ball on the stumps, no continue
    WatchVideo,          // the continue prompt's video asked for
    VideoPlayed,         // the host says the continue video was watched
    ContinueDeclined,    // the continue prompt closed, or its video closed unwatched
    Resume,              // the tap or the back key on "NOT OUT!"
    InterstitialShown,   // the out popup waits for the host's advertisement
    OutPopup,            // the out popup opens
    InterstitialClosed,  // the host says the advertisement closed
    Count
};

// A flag of the play as a state leaves it: set, clear, or as the state before left it.
enum class PlayFlag : uint8_t { Off, On, Keep };
// The popup of a state that leaves the one open as it was.
constexpr int KEEP_POPUP = -1;

struct PlayStateRow {
    PlayState state;
    const char* name;
    // The tick (GameLayer::tick) is scheduled in this state.
    bool tick;
    PlayFlag gamePaused;
    PlayFlag playStarted;
    // A tutorial step or the out-of-energy panel is over the field (touches are its own).
    bool overlayShown;
    // The popup open in this state (currentPopup), or KEEP_POPUP.
    int popup;
};

constexpr PlayStateRow PLAY_STATES[] = {
    {PlayState::Menu, "menu", false, PlayFlag::On, PlayFlag::Keep, false, POPUP_MAIN_MENU},
    {PlayState::OutMenu, "out menu", false, PlayFlag::On, PlayFlag::Off, false, POPUP_OUT},
    {PlayState::Paused, "paused", true, PlayFlag::On, PlayFlag::Keep, false, POPUP_PAUSE},
    // The popup stays open while the menus slide out.
    {PlayState::Leaving, "leaving", false, PlayFlag::On, PlayFlag::Keep, false, POPUP_MAIN_MENU},
    {PlayState::LeavingOut, "leaving out", false, PlayFlag::On, PlayFlag::Keep, false, POPUP_OUT},
    {PlayState::LeavingPause, "leaving pause", true, PlayFlag::On, PlayFlag::Keep, false,
     POPUP_PAUSE},
    // The panel stands over the popup whose button was pressed.
    {PlayState::OutOfEnergy, "out of energy", false, PlayFlag::On, PlayFlag::Keep, true,
     KEEP_POPUP},
    {PlayState::Tutorial, "tutorial", true, PlayFlag::Off, PlayFlag::Keep, true, POPUP_NONE},
    {PlayState::NewInnings, "new innings", true, PlayFlag::On, PlayFlag::Off, false, POPUP_NONE},
    {PlayState::Waiting, "waiting", true, PlayFlag::Off, PlayFlag::Off, false, POPUP_NONE},
    {PlayState::Playing, "playing", true, PlayFlag::Off, PlayFlag::On, false, POPUP_NONE},
    {PlayState::Offered, "offered", false, PlayFlag::Off, PlayFlag::Keep, false, POPUP_NONE},
    {PlayState::Video, "video", false, PlayFlag::On, PlayFlag::Keep, false, POPUP_NONE},
    // A video answer that came unasked saves the wicket as well, and leaves the play unpaused.
    {PlayState::Saved, "saved", false, PlayFlag::Keep, PlayFlag::Keep, false, POPUP_NONE},
    // After the continue video closed unwatched the play stays paused to the out popup.
    {PlayState::Wicket, "wicket", false, PlayFlag::Keep, PlayFlag::Keep, false, POPUP_NONE},
    {PlayState::Interstitial, "interstitial", false, PlayFlag::Keep, PlayFlag::Off, false,
     POPUP_NONE},
};

struct PlayEventRow {
    PlayEvent event;
    const char* name;
    // What the log says when a state refuses the event.
    const char* refused;
};

constexpr PlayEventRow PLAY_EVENTS[] = {
    {PlayEvent::Play, "play", "a play pressed with no menu to leave"},
    {PlayEvent::EnergyShort, "energy short", "the energy panel asked for with no play on its way"},
    {PlayEvent::TutorialStep, "tutorial step", "a tutorial step with no play on its way"},
    {PlayEvent::Start, "start", "a start with no play on its way"},
    {PlayEvent::ResetDone, "reset done", "a new innings set up with none begun"},
    {PlayEvent::FirstTouch, "first touch", "a first touch with no play waiting"},
    {PlayEvent::Pause, "pause", "a pause with no play to pause"},
    {PlayEvent::TutorialLeft, "tutorial left", "a tutorial left with none shown"},
    {PlayEvent::PanelClosed, "panel closed", "an energy panel closed with none shown"},
    {PlayEvent::ContinueOffered, "continue offered", "a continue offered with no play"},
    {PlayEvent::StumpsHit, "stumps hit", "a wicket with no play"},
    {PlayEvent::WatchVideo, "watch video", "a continue video asked with no prompt"},
    {PlayEvent::VideoPlayed, "video played", "a continue video played with no prompt"},
    {PlayEvent::ContinueDeclined, "continue declined", "a continue declined with no prompt"},
    {PlayEvent::Resume, "resume", "a saved wicket resumed with none saved"},
    {PlayEvent::InterstitialShown, "interstitial shown", "an interstitial with no wicket"},
    {PlayEvent::OutPopup, "out popup", "an out popup with no wicket"},
    {PlayEvent::InterstitialClosed, "interstitial closed",
     "an interstitial closed with none awaited"},
};

struct PlayTransition {
    PlayState from;
    PlayEvent event;
    PlayState to;
    // A new play begins: the tick is scheduled afresh even where it ran (its time counts from
    // now, after the other schedules of the frame).
    bool restartsTick = false;
};

constexpr PlayTransition PLAY_FLOW[] = {
    // The menus and the road into play.
    {PlayState::Menu, PlayEvent::Play, PlayState::Leaving},
    {PlayState::OutMenu, PlayEvent::Play, PlayState::LeavingOut},
    {PlayState::Paused, PlayEvent::Play, PlayState::LeavingPause},
    {PlayState::Leaving, PlayEvent::EnergyShort, PlayState::OutOfEnergy},
    {PlayState::LeavingOut, PlayEvent::EnergyShort, PlayState::OutOfEnergy},
    {PlayState::LeavingPause, PlayEvent::EnergyShort, PlayState::OutOfEnergy},
    {PlayState::Leaving, PlayEvent::TutorialStep, PlayState::Tutorial, true},
    {PlayState::LeavingOut, PlayEvent::TutorialStep, PlayState::Tutorial, true},
    {PlayState::LeavingPause, PlayEvent::TutorialStep, PlayState::Tutorial, true},
    {PlayState::Leaving, PlayEvent::Start, PlayState::Waiting, true},
    {PlayState::LeavingOut, PlayEvent::Start, PlayState::NewInnings, true},
    {PlayState::LeavingPause, PlayEvent::Start, PlayState::Waiting, true},
    {PlayState::OutOfEnergy, PlayEvent::PanelClosed, PlayState::Menu},
    // The tutorial: the next step after a practice shot, "Tap to Start" after the picture.
    {PlayState::Tutorial, PlayEvent::TutorialStep, PlayState::Tutorial},
    {PlayState::Tutorial, PlayEvent::Start, PlayState::Waiting, true},
    {PlayState::Tutorial, PlayEvent::TutorialLeft, PlayState::Paused},
    // The out popup's new innings is set up on the frame after it left.
    {PlayState::Tutorial, PlayEvent::ResetDone, PlayState::Tutorial},
    {PlayState::NewInnings, PlayEvent::ResetDone, PlayState::Waiting},
    // The play. A pause over the pause popup (or its slide) leaves it as it is.
    {PlayState::Waiting, PlayEvent::FirstTouch, PlayState::Playing},
    {PlayState::NewInnings, PlayEvent::Pause, PlayState::Paused},
    {PlayState::Waiting, PlayEvent::Pause, PlayState::Paused},
    {PlayState::Playing, PlayEvent::Pause, PlayState::Paused},
    {PlayState::Paused, PlayEvent::Pause, PlayState::Paused},
    {PlayState::LeavingPause, PlayEvent::Pause, PlayState::LeavingPause},
    {PlayState::Playing, PlayEvent::ContinueOffered, PlayState::Offered},
    {PlayState::Playing, PlayEvent::StumpsHit, PlayState::Wicket},
    // The continue prompt. Each press of its video button asks again.
    {PlayState::Offered, PlayEvent::WatchVideo, PlayState::Video},
    {PlayState::Video, PlayEvent::WatchVideo, PlayState::Video},
    {PlayState::Offered, PlayEvent::VideoPlayed, PlayState::Saved},
    {PlayState::Video, PlayEvent::VideoPlayed, PlayState::Saved},
    {PlayState::Offered, PlayEvent::ContinueDeclined, PlayState::Wicket},
    {PlayState::Video, PlayEvent::ContinueDeclined, PlayState::Wicket},
    {PlayState::Saved, PlayEvent::Resume, PlayState::Playing},
    // The end of the innings.
    {PlayState::Wicket, PlayEvent::InterstitialShown, PlayState::Interstitial},
    {PlayState::Wicket, PlayEvent::OutPopup, PlayState::OutMenu},
    {PlayState::Interstitial, PlayEvent::InterstitialClosed, PlayState::OutMenu},
};

constexpr const PlayStateRow& playStateRow(PlayState s) {
    return PLAY_STATES[static_cast<size_t>(s)];
}

constexpr const PlayEventRow& playEventRow(PlayEvent e) {
    return PLAY_EVENTS[static_cast<size_t>(e)];
}

// The row that moves `from` on at `event`, or null when `from` refuses it.
constexpr const PlayTransition* findPlayTransition(PlayState from, PlayEvent event) {
    for (const PlayTransition& t : PLAY_FLOW) {
        if (t.from == from && t.event == event) return &t;
    }
    return nullptr;
}

namespace playflow_checks {

constexpr bool statesInOrder() {
    size_t i = 0;
    for (const PlayStateRow& row : PLAY_STATES) {
        if (static_cast<size_t>(row.state) != i++) return false;
    }
    return i == static_cast<size_t>(PlayState::Count);
}

constexpr bool eventsInOrder() {
    size_t i = 0;
    for (const PlayEventRow& row : PLAY_EVENTS) {
        if (static_cast<size_t>(row.event) != i++) return false;
    }
    return i == static_cast<size_t>(PlayEvent::Count);
}

constexpr bool oneRowPerStateAndEvent() {
    for (const PlayTransition& t : PLAY_FLOW) {
        if (findPlayTransition(t.from, t.event) != &t) return false;
    }
    return true;
}

static_assert(statesInOrder(), "PLAY_STATES has one row per state, in the enum's order");
static_assert(eventsInOrder(), "PLAY_EVENTS has one row per event, in the enum's order");
static_assert(oneRowPerStateAndEvent(), "PLAY_FLOW has one row per state and event");

}  // namespace playflow_checks
