// The desktop host's analytics: each event the game sends is one line appended to
// "analytics.log" in the data folder: the device clock's time in UTC, the method name, then
// its arguments, strings quoted and numbers bare, e.g.
//   2026-01-01T00:00:00Z LogFlurryEventParam "Play_End" "1s" 2
// The log is kept to ANALYTICS_LOG_MAX_BYTES: a full one is renamed "analytics.log.1" (the one
// before it goes) and a new one begun, so the two take at most about twice that. Only a plain
// file is written, never waiting on it; nothing is written by a run that does not hold the
// data folder's lock.
#pragma once

#include <cstddef>

#include <string>
#include <vector>

#include "bridge/InProcessHost.h"

namespace host {

constexpr size_t ANALYTICS_LOG_MAX_BYTES = 256 * 1024;

// Appends the event `name` with `args`. Nothing (and no error) when the file cannot be written.
void logAnalytics(const std::string& name, const std::vector<bridge::jni::HostValue>& args);

}  // namespace host
