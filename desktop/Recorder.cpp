// The recording follows the script reader's rules exactly: a line is one command, '#' starts a
// comment anywhere, words are split at white space, a string value is the rest of the line
// without its outer blanks. What cannot survive those rules is written as a comment instead.
#include "desktop/Recorder.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desktop {

namespace {

using Kind = platform::InputRecord::Kind;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The number parses to the end, as the script reader wants it.
bool parsesWhole(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0';
}

// The fewest digits that read back as `value`; plain decimals rather than exponents where a
// plain decimal is as short or the number is of an everyday size.
template <typename T>
std::string shortest(T value) {
    auto readsBack = [value](const char* text) {
        double back = 0;
        return parsesWhole(text, back) && T(back) == value;
    };
    char text[64] = "";
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (readsBack(text)) break;
    }
    if (std::strchr(text, 'e') && std::fabs(double(value)) < 1e15) {
        char plain[64];
        for (int decimals = 0; decimals <= 20; ++decimals) {
            std::snprintf(plain, sizeof plain, "%.*f", decimals, double(value));
            if (readsBack(plain)) {
                if (std::fabs(double(value)) >= 1e-4 || std::strlen(plain) <= std::strlen(text))
                    std::strcpy(text, plain);
                break;
            }
        }
    }
    return text;
}

}  // namespace

Recorder::~Recorder() {
    close();
    abandon();
}

bool Recorder::open(const std::string& path, std::string& error) {
    close();
    abandon();
    path_ = path;
    error_.clear();
    pendingFrames_ = 0;
    // An existing file is opened as it is, not emptied: the session may still fail to start.
    // Without O_NONBLOCK a pipe with no reader would hold the open for ever.
    const int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    fd_ = ::open(path.c_str(), flags);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        created_ = fd_ >= 0;
    }
    if (fd_ < 0) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    // Writes wait for a slow reader rather than fail.
    const int now = ::fcntl(fd_, F_GETFL);
    if (now >= 0) ::fcntl(fd_, F_SETFL, now & ~O_NONBLOCK);
    return true;
}

void Recorder::begin() {
    begun_ = true;
    memory_.clear();
    if (fd_ < 0) return;
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0) {
        fail();
        return;
    }
    file_ = ::fdopen(fd_, "w");
    if (!file_) {
        fail();
        return;
    }
    fd_ = -1;
    created_ = false;
}

void Recorder::abandon() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (created_) ::unlink(path_.c_str());
    created_ = false;
}

void Recorder::fail() {
    if (error_.empty())
        error_ = "cannot write the recording " + path_ + ": " + std::strerror(errno);
}

bool Recorder::close() {
    if (file_ || inMemory_) flushFrames();
    if (file_) {
        if (std::fclose(file_) != 0 && error_.empty()) fail();
        file_ = nullptr;
    }
    return error_.empty();
}

std::string Recorder::number(double value) {
    return shortest(value);
}

std::string Recorder::number(float value) {
    return shortest(value);
}

std::string Recorder::text() const {
    if (pendingFrames_ == 0) return memory_;
    return memory_ + "frames " + std::to_string(pendingFrames_) + "\n";
}

void Recorder::write(const std::string& line) {
    if (inMemory_ && begun_) {
        memory_ += line;
        memory_ += '\n';
    }
    if (!file_ || !error_.empty()) return;
    // Each input reaches the disk at once: a session that ends in a crash is the one to replay.
    if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF ||
        std::fflush(file_) != 0)
        fail();
}

void Recorder::comment(const std::string& text) {
    size_t from = 0;
    while (from <= text.size()) {
        const size_t to = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, to - from);
        write(line.empty() ? "#" : "# " + line);
        from = to + 1;
    }
}

void Recorder::flushFrames() {
    if (pendingFrames_ == 0) return;
    write("frames " + std::to_string(pendingFrames_));
    pendingFrames_ = 0;
}

void Recorder::frame() {
    if (!file_ && !(inMemory_ && begun_)) return;
    if (++pendingFrames_ >= MAX_PENDING_FRAMES) flushFrames();
}

void Recorder::command(const std::string& line) {
    flushFrames();
    write(line);
}

void Recorder::input(const platform::InputRecord& r) {
    const std::string at = number(r.location.x) + " " + number(r.location.y);
    switch (r.kind) {
        case Kind::TOUCH_BEGAN:
        case Kind::TOUCH_MOVED:
        case Kind::TOUCH_ENDED:
        case Kind::TOUCH_CANCELLED:
            // The window follows one pointer only, so every touch here is the script's finger.
            if (r.kind == Kind::TOUCH_CANCELLED) {
                // Lifted in the replay, so that the script stays valid.
                flushFrames();
                comment(
                    "the first finger was cancelled, not lifted; the replay may differ from "
                    "here");
            }
            command((r.kind == Kind::TOUCH_BEGAN   ? "down "
                     : r.kind == Kind::TOUCH_MOVED ? "move "
                                                   : "up ") +
                    at);
            return;
        case Kind::KEY_PRESSED:
            // The game acts on the release; the replay presses and releases at that moment.
            return;
        case Kind::KEY_RELEASED:
            if (const char* name = engine::nameOfKey(r.key)) command(std::string("key ") + name);
            return;
        case Kind::SCROLL:
            command("wheel " + at + " " + number(r.lines));
            return;
        case Kind::BACKGROUND:
            command("background");
            return;
        case Kind::FOREGROUND:
            command("foreground");
            return;
    }
}

std::string Recorder::storeLine(const std::string& key, const engine::SettingsStore::Value& v) {
    if (key.empty() || key.find('#') != std::string::npos) return "";
    for (char c : key) {
        if (isBlank(c)) return "";
    }
    using Type = engine::SettingsStore::Type;
    const std::string& text = v.text;
    switch (v.type) {
        case Type::BOOL:
            if (text != "true" && text != "false") return "";
            return "store bool " + key + " " + text;
        case Type::INT: {
            if (text.empty()) return "";
            char* end = nullptr;
            errno = 0;
            const long long n = std::strtoll(text.c_str(), &end, 10);
            if (*end != '\0' || errno != 0 || n < INT_MIN || n > INT_MAX) return "";
            return "store int " + key + " " + text;
        }
        case Type::DOUBLE: {
            double ignored = 0;
            for (char c : text) {
                if (isBlank(c) || c == '#') return "";
            }
            if (!parsesWhole(text, ignored)) return "";
            return "store double " + key + " " + text;
        }
        case Type::STRING:
            if (text.find_first_of("#\n\r") != std::string::npos) return "";
            if (!text.empty() && (isBlank(text.front()) || isBlank(text.back()))) return "";
            return "store string " + key + (text.empty() ? "" : " " + text);
    }
    return "";
}

void Recorder::storeSnapshot(const engine::SettingsStore& store) {
    command("store clear");
    for (const auto& [key, value] : store.values()) {
        const std::string line = storeLine(key, value);
        if (line.empty()) {
            comment("the settings entry '" + key +
                    "' cannot be written as a script line; the replay starts without it");
        } else {
            command(line);
        }
    }
}

}  // namespace desktop
