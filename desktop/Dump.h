// The state dump: one JSON object with stable names, built by one function per subsystem.
// Add your subsystem's state in its own function in Dump.cpp.
#pragma once

#include <nlohmann/json.hpp>

class GameLayer;

namespace desktop {

class Session;

// Everything the `dump` command prints. `layer` is null while the splash runs.
nlohmann::json buildDump(Session& session, GameLayer* layer);

}  // namespace desktop
