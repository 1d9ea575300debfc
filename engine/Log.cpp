#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {

// The settings store's background thread logs too, so the state is guarded.
struct LogState {
    std::mutex mutex;
    std::function<void(const std::string&)> sink;
    bool quiet = false;
    // One sink call at a time (a sink may log itself, hence recursive).
    std::recursive_mutex sinkMutex;
};

// Never destroyed: objects torn down at exit may still log.
LogState& state() {
    static LogState* s = new LogState();
    return *s;
}

std::string format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize(size_t(n));
        std::vsnprintf(&out[0], size_t(n) + 1, fmt, args);
    }
    return out;
}

void emit(const char* tag, const std::string& message) {
    std::string line = tag ? std::string(tag) + ": " + message : message;
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().quiet) {
#ifdef __ANDROID__
            __android_log_print(ANDROID_LOG_DEBUG, tag ? tag : "crease", "%s", message.c_str());
#else
            std::fprintf(stderr, "%s\n", line.c_str());
#endif
        }
        sink = state().sink;
    }
    // Called outside the lock so that a sink may log itself.
    if (sink) {
        std::lock_guard<std::recursive_mutex> lock(state().sinkMutex);
        sink(line);
    }
}

}  // namespace

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string message = format(fmt, args);
    va_end(args);
    emit(nullptr, message);
}

void logTagged(const char* tag, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string message = format(fmt, args);
    va_end(args);
    emit(tag, message);
}

void setLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().sink = std::move(sink);
}

void setLogQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().quiet = quiet;
}

}  // namespace engine
