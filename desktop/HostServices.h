// The hosts that stand in for the phone's Java host when no Java VM is attached: C++ services
// registered with the bridge's lookup under the Java class paths, method names and signatures
// the game calls (HostMethods.h), answering through the game's exported call-backs.
//
//  - The headless host records every call the game makes, in order, as a list of the Java
//    method name followed by its arguments (["LogFlurryEventParam", "Play_End", "1s", 2]), and
//    answers the two availability questions as setAnswer says (false until set). Nothing
//    else happens: a script or test plays the host's part with `host NAME`.
//  - The desktop host makes every feature usable in the window: rewarded videos that call
//    back when they end (or are closed early), a purchase prompt, a local leaderboard, an
//    analytics log file, sharing to the clipboard and an exit prompt, as dialogs in the
//    game's look. It answers that no interstitial is available unless setAnswer says so
//    (then they play like the videos), and that a video is unless told otherwise. It
//    records the calls as the headless host does.
//
// Every call-back runs on the main thread: from invokeCallback (between frames), or from a
// schedule of the director's scheduler.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace host {

// Replaces whatever host was installed (and forgets its calls and answers).
void installHeadlessHost();
void installDesktopHost();
// What the host answers to the question `name` (a question of HostMethods.h) until the next
// install: `value` is true/false (or 1/0). False for a name or value it does not know, which
// changes nothing.
bool setAnswer(const std::string& name, const std::string& value);
// Whether setAnswer would take `name` and `value` (nothing changes, nothing is logged).
bool isAnswer(const std::string& name, const std::string& value);
// The calls made since the last take, oldest first; each a list of the Java method name and
// its arguments (strings, numbers, booleans; null for a null string).
nlohmann::json takeCalls();
// Runs the exported call-back Java_com_velmorick_utils_UtilActivity_<name> now. False (and
// nothing runs) for a name that is not one of the five.
bool invokeCallback(const std::string& name);
// Shares `line` the desktop's way: to the clipboard, in the log, and told in a dialog with
// `note` under it ("" for none).
void shareText(const std::string& line, const std::string& note);
// Whether `name` is one of the five call-backs (nothing runs).
bool hasCallback(const std::string& name);

}  // namespace host
