// Where the desktop game keeps its settings when no --data-dir is given: the XDG base
// directory rules, read here so that the engine only ever uses the folder it is handed.
#pragma once

#include <string>

namespace desktop {

// $XDG_DATA_HOME/crease when XDG_DATA_HOME is an absolute path (the rules ignore a relative
// one), else $HOME/.local/share/crease, else "crease-data" in the working folder. The folder
// is not created here.
std::string userDataFolder();

}  // namespace desktop
