// The engine log: one line per call, to stderr on the desktop (the Android log on a phone),
// and to an optional capture for tests.
#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style; a newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs with a tag (the Android log's tag).
void logTagged(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Every line also goes to `sink` while set (null to stop).
void setLogSink(std::function<void(const std::string&)> sink);
// Silences stderr (tests that expect errors).
void setLogQuiet(bool quiet);

}  // namespace engine
