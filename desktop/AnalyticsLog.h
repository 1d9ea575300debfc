// The desktop host's analytics: each event the game sends is one line appended to
// "analytics.log" in the data folder: the device clock's time in UTC, the method name, then
// its arguments, strings quoted and numbers bare, e.g.
//   2026-01-01T00:00:00Z LogFlurryEventParam "Play_End" "1s" 2
#pragma once

#include <string>
#include <vector>

#include "bridge/InProcessHost.h"

namespace host {

// Appends the event `name` with `args`. Nothing (and no error) when the file cannot be opened.
void logAnalytics(const std::string& name, const std::vector<bridge::jni::HostValue>& args);

}  // namespace host
