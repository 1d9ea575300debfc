// Clips from the window: the S key (or the SAVE CLIP button the desktop adds to the out
// popup) saves the session's last four or six as a video. The engine and the game are one per
// process and the window's game goes on playing, so the clip is made by a child process: this
// executable again, headless (`--clip`, Clip.h), on the window's own recording of the session
// so far, run from a worker thread at a lower priority. A small bar in the top right corner
// shows its progress, and a line at the bottom of the screen names the file once it is
// written (or says why it could not be).
//
// Clips go to $XDG_VIDEOS_DIR/Crease (the variable, else the user's user-dirs.dirs), else
// ~/Videos/Crease, else the data folder: the first that exists or can be made. They are named
// by the date and time and the shot's runs: "crease-2027-01-02-181530-6-runs.mp4".
#pragma once

#include <string>

namespace desktop {
class Session;
}

namespace clips {

// Listens for the key, for the window session `session` (which outlives the next reset()).
void start(desktop::Session& session);
// After each window frame: what the worker has done, the bar, the line, the out popup's button.
void observeFrame();
// Saves the last four or six; false (with the line saying why) when there is none, or when a
// clip is already being made.
bool saveLastBoundary();
// Waits for a clip being made, then forgets everything (the session ends).
void reset();

// True while a clip is being made.
bool busy();
// The line on the screen (or the last one shown), "" before any.
std::string message();
// Where clips go (made if need be); "" when no folder can be made.
std::string clipsFolder();
// The executable that makes the clips (default: this one, as /proc/self/exe names it).
void setExecutable(const std::string& path);
// Whether the child runs on idle time only (the default); off, it runs at the window's own
// priority (for tests that wait for a clip on a machine busy with other tests).
void setIdleChild(bool idle);

}  // namespace clips
