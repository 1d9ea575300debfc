#include "engine/SettingsStore.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/DurableFile.h"
#include "engine/Log.h"

namespace engine {

namespace {

const char* const HEADER = "crease-settings 1";
// More than any settings the game writes; a bigger file is not read.
constexpr size_t MAX_FILE_BYTES = size_t(16) << 20;

char typeLetter(SettingsStore::Type t) {
    switch (t) {
        case SettingsStore::Type::BOOL:
            return 'b';
        case SettingsStore::Type::INT:
            return 'i';
        case SettingsStore::Type::DOUBLE:
            return 'd';
        case SettingsStore::Type::STRING:
            return 's';
    }
    return '?';
}

const char* typeName(SettingsStore::Type t) {
    switch (t) {
        case SettingsStore::Type::BOOL:
            return "a bool";
        case SettingsStore::Type::INT:
            return "an int";
        case SettingsStore::Type::DOUBLE:
            return "a double";
        case SettingsStore::Type::STRING:
            return "a string";
    }
    return "?";
}

bool typeFromLetter(char c, SettingsStore::Type& t) {
    switch (c) {
        case 'b':
            t = SettingsStore::Type::BOOL;
            return true;
        case 'i':
            t = SettingsStore::Type::INT;
            return true;
        case 'd':
            t = SettingsStore::Type::DOUBLE;
            return true;
        case 's':
            t = SettingsStore::Type::STRING;
            return true;
        default:
            return false;
    }
}

std::string escape(const std::string& s, bool isKey) {
    static const char* const HEX = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f || (isKey && c == ' ')) {
            out += "\\x";
            out += HEX[u >> 4];
            out += HEX[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(std::string_view s, std::string& out) {
    out.clear();
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The plain run up to the next escape goes across at once.
        const size_t escape = s.find('\\', i);
        const size_t plainEnd = escape == std::string_view::npos ? s.size() : escape;
        out.append(s.data() + i, plainEnd - i);
        i = plainEnd;
        if (i >= s.size()) break;
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                if (i + 2 >= s.size()) return false;
                int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += char(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

std::string serialize(const std::map<std::string, SettingsStore::Value>& values) {
    std::string out =
        "# Crease settings. One entry a line: TYPE KEY VALUE; b bool, i int, d double, "
        "s string.\n";
    out += HEADER;
    out += '\n';
    for (const auto& [key, value] : values) {
        out += typeLetter(value.type);
        out += ' ';
        out += escape(key, true);
        out += ' ';
        out += escape(value.text, false);
        out += '\n';
    }
    out += endLine(out);
    return out;
}

// What a file held: the entries that read whole, and what was wrong with the rest.
struct Parsed {
    std::map<std::string, SettingsStore::Value> values;
    // The file as a whole cannot be read (empty, no header, another version): nothing kept.
    std::string fatal;
    // One description per line (or problem) that was dropped, the first hundred lines...
    std::vector<std::string> dropped;
    // ...and how many more there were.
    size_t unnamed = 0;
};

Parsed parse(const std::string& raw) {
    Parsed out;
    // A file of nothing but bad lines is described a hundred lines at most.
    constexpr size_t NAMED = 100;
    auto drop = [&](std::string what) {
        if (out.dropped.size() < NAMED)
            out.dropped.push_back(std::move(what));
        else
            ++out.unnamed;
    };
    // A byte-order mark is what some editors put in front of UTF-8; it is not damage. The
    // lines are read in place: a long value is copied once, into its entry.
    const std::string_view text = withoutByteOrderMark(raw);
    bool sawHeader = false, sawTrailer = false;
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        const size_t lineStart = pos;
        size_t eol = text.find('\n', pos);
        const bool cut = eol == std::string_view::npos;  // the last line, without its line break
        if (cut) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (!sawHeader) {
            if (line != HEADER) {
                out.fatal = where + "expected the header \"" + std::string(HEADER) + "\"";
                out.values.clear();
                return out;
            }
            sawHeader = true;
            continue;
        }
        if (sawTrailer) {
            drop(where + "text after the end line");
            continue;
        }
        // The end line carries the checksum of every byte before it; a change anywhere in
        // them (a flipped byte, an edit) is damage, though each line that reads is kept.
        if (const EndLine end = checkEndLine(line, text.substr(0, lineStart));
            end != EndLine::NONE) {
            if (cut) {
                drop(where + "the end line is cut off");
                continue;
            }
            sawTrailer = true;
            if (end == EndLine::MISMATCHED)
                drop(where +
                     "the checksum does not match the file (changed "
                     "since it was written)");
            continue;
        }
        // The end line is missing, so the last line may have been cut anywhere, even inside a
        // value that still parses: it is not taken.
        if (cut) {
            drop(where + "the last line is cut off (no end line)");
            continue;
        }
        SettingsStore::Type type;
        if (line.size() < 3 || line[1] != ' ' || !typeFromLetter(line[0], type)) {
            drop(where + "not an entry \"TYPE KEY VALUE\" with TYPE b, i, d or s");
            continue;
        }
        size_t space = line.find(' ', 2);
        std::string_view rawKey =
            line.substr(2, space == std::string_view::npos ? std::string_view::npos : space - 2);
        std::string_view rawValue =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        std::string key, value;
        if (rawKey.empty() || !unescape(rawKey, key) || key.empty()) {
            drop(where + "a bad key");
            continue;
        }
        if (!unescape(rawValue, value)) {
            drop(where + "a bad escape in the value of \"" + key + "\"");
            continue;
        }
        out.values[key] = SettingsStore::Value{type, std::move(value)};
    }
    if (!sawHeader) {
        out.fatal = lineNumber == 0 ? "the file is empty" : "no header line";
        return out;
    }
    if (!sawTrailer) out.dropped.push_back("no end line (the file is truncated)");
    return out;
}

// Makes `dir` and the folders above it; the error of the first one that could not be made
// (0 when none failed).
int makeDirectories(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i)
        if ((i == dir.size() || dir[i] == '/') && ::mkdir(dir.substr(0, i).c_str(), 0755) != 0 &&
            errno != EEXIST)
            return errno;
    return 0;
}

template <class T>
bool parseWhole(const std::string& text, T& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    if (b == e) return false;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

std::string formatDouble(double v) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof(buffer), v);
    return std::string(buffer, r.ptr);
}

// Whether the folder takes a file of `bytes`: reserves them for `probe` and removes it again
// (no data written, nothing synced: the disk's answer is enough). "" when it does, else why not.
std::string tryReserve(const std::string& probe, size_t bytes) {
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    int failure = ::posix_fallocate(fd, 0, off_t(bytes));
    if (::close(fd) != 0 && failure == 0) failure = errno;
    ::unlink(probe.c_str());
    return failure == 0 ? "" : std::strerror(failure);
}

}  // namespace

// The one thread that touches the file after open. It keeps its own copy of the values (the
// file's image), so that a hand-over costs the frame thread only the changed entries: it takes
// every change handed over since its last write, applies them and writes one file.
struct SettingsStore::Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Change> inbox;
    uint64_t handed = 0;   // hand-overs so far
    uint64_t taken = 0;    // hand-overs the writer has taken
    uint64_t written = 0;  // hand-overs whose file is on disk (or whose write failed)
    long writes = 0;
    bool stopping = false;
    bool waiting = false;  // the thread sleeps for work
    std::map<std::string, Value> image;
    std::string target;
    std::string lastError;  // logged once until a write works again
    std::thread thread;

    Writer(std::map<std::string, Value> start, std::string file)
        : image(std::move(start)), target(std::move(file)) {
        thread = std::thread([this] { run(); });
    }
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }
    void handOver(std::vector<Change>& changes) {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (inbox.empty()) {
                inbox.swap(changes);
            } else {
                for (Change& c : changes) inbox.push_back(std::move(c));
            }
            ++handed;
            wake = waiting;
        }
        changes.clear();
        // A busy writer finds the new work when it finishes; no wake-up call is paid then.
        if (wake) changed.notify_all();
    }
    void waitWritten() {
        std::unique_lock<std::mutex> lock(mutex);
        const uint64_t target = handed;
        changed.wait(lock, [&] { return written >= target; });
    }
    long writeCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return writes;
    }
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        std::vector<Change> work;
        for (;;) {
            waiting = true;
            changed.wait(lock, [&] { return stopping || taken < handed; });
            waiting = false;
            if (taken == handed) return;  // stopping, nothing left
            work.swap(inbox);
            const uint64_t batch = taken = handed;
            lock.unlock();
            for (Change& c : work) {
                if (c.erase)
                    image.erase(c.key);
                else
                    image[c.key] = std::move(c.value);
            }
            work.clear();
            const std::string error = replaceFile(target, serialize(image));
            if (!error.empty() && error != lastError) reportSaveFailure("the settings", error);
            if (error.empty() && !lastError.empty())
                log("settings: %s is written again", target.c_str());
            lastError = error;
            lock.lock();
            written = batch;
            ++writes;
            changed.notify_all();
        }
    }
};

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& path) {
    close();
    path_ = path;
    const std::string dir = parentDirectory(path);
    const int notMade = makeDirectories(dir);

    // One data folder, one writer: a second game on the same folder must not overwrite the
    // first one's progress. The lock goes with the process, so a killed game leaves none.
    lockFd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    bool canSave = true;
    if (lockFd_ < 0) {
        const int failure = errno;
        struct stat st;
        if (::lstat((path + ".lock").c_str(), &st) == 0) {
            // The lock's name is taken by something that cannot be locked (a folder, a link to
            // nowhere that cannot be made): without the lock nothing at all is written.
            problem_ = "cannot take the lock " + path + ".lock (" + std::strerror(failure) +
                       "), so nothing is written to " + dir;
        } else {
            // A folder that is not there is missing because it could not be made: say why.
            problem_ = "cannot save in " + dir + " (" +
                       (failure == ENOENT && notMade
                            ? std::string("cannot make the folder: ") + std::strerror(notMade)
                            : std::string(std::strerror(failure))) +
                       ")";
        }
        canSave = false;
    } else if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        problem_ = "another running game uses the data folder " + dir;
        lockedByOther_ = true;
        canSave = false;
        ::close(lockFd_);
        lockFd_ = -1;
    }
    // Reads and writes go where a link points; the player's link itself stays as it is.
    const std::string target = writeTarget(path);
    const FileText file = readPlainFile(target, MAX_FILE_BYTES);
    if (file.present && !file.plain && target != path && canSave) {
        // A link to a folder, a pipe or a device is not a settings file to move aside or to
        // replace: the store leaves it alone and stays in memory.
        problem_ =
            "the settings file " + path + " is a link to " + target + ", which is not a plain file";
        canSave = false;
    }
    if (canSave) {
        // A temporary file left by a process killed mid-write holds nothing the file lacks.
        removeLeftovers(target);
    }
    std::string unreadable = file.error;
    Parsed parsed;
    if (file.present && unreadable.empty()) {
        parsed = parse(file.text);
        unreadable = parsed.fatal;
    }
    // A folder that takes no new file (read-only, full, over quota) is found now, at the start,
    // rather than by the first save failing in the log.
    if (canSave) {
        // About the size of the next file: what there is now, and room for more.
        const std::string failed = tryReserve(target + ".tmp", file.text.size() + 4096);
        if (!failed.empty()) {
            problem_ = "cannot save in " + parentDirectory(target) + " (" + failed + ")";
            canSave = false;
        }
    }

    bool whole = canSave;
    if (!unreadable.empty()) {
        whole = false;
        // Not taken as a first start either: the bytes are kept under a new name.
        std::string notMoved = problem_;
        const std::string aside = canSave ? moveAside(target, notMoved) : "";
        if (!aside.empty()) {
            log("settings: %s is unreadable (%s); moved aside to %s, starting empty", path.c_str(),
                unreadable.c_str(), aside.c_str());
            notice_ = "the settings file " + path + " could not be read (" + unreadable +
                      "); it is kept as " + aside + " and the game starts from the defaults";
        } else {
            // Not overwritten either: the store stays in memory until it can be moved.
            log("settings: %s is unreadable (%s) and cannot be moved aside (%s); keeping it, "
                "the store stays in memory",
                path.c_str(), unreadable.c_str(), notMoved.c_str());
            notice_ = "the settings file " + path + " could not be read (" + unreadable +
                      "); the game starts from the defaults and leaves the file as it is";
            canSave = false;
        }
    } else if (file.present) {
        values_ = std::move(parsed.values);
        if (!parsed.dropped.empty()) {
            whole = false;
            constexpr size_t SHOWN = 20;
            for (size_t i = 0; i < parsed.dropped.size() && i < SHOWN; ++i)
                log("settings: %s %s; dropped", path.c_str(), parsed.dropped[i].c_str());
            const size_t more = parsed.dropped.size() + parsed.unnamed - SHOWN;
            if (parsed.dropped.size() > SHOWN)
                log("settings: %s: %zu more damaged lines dropped", path.c_str(), more);
            // The damaged file stays for inspection; the file itself is written clean.
            std::string failed = problem_;
            const std::string copy = canSave ? copyAside(target, file.text, failed) : "";
            notice_ = "the settings file " + path +
                      " was damaged: everything in it that still reads is kept (the log says "
                      "what was left out)";
            if (failed.empty()) {
                log("settings: %s kept %zu entries; the damaged file is copied to %s", path.c_str(),
                    values_.size(), copy.c_str());
                notice_ += ", and the file as it was is kept as " + copy;
            } else if (canSave) {
                // The file as it was is the only whole record of what did not read: it stays
                // until a copy of it is safe, so nothing is written this run.
                log("settings: %s kept %zu entries; no copy of the damaged file (%s), so it is "
                    "left as it is and the store stays in memory",
                    path.c_str(), values_.size(), failed.c_str());
                problem_ =
                    "cannot keep a copy of the damaged settings file " + path + " (" + failed + ")";
                canSave = false;
            }
            rewrite_ = canSave;
        }
    }
    if (!problem_.empty()) log("settings: %s", problem_.c_str());
    if (!canSave) {
        path_.clear();
        return false;
    }
    writer_ = std::make_unique<Writer>(values_, target);
    if (rewrite_) handOver();
    return whole;
}

void SettingsStore::close() {
    sync();
    writer_.reset();
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // releases the lock
        lockFd_ = -1;
    }
    path_.clear();
    problem_.clear();
    notice_.clear();
    lockedByOther_ = false;
    values_.clear();
    reported_.clear();
    changes_.clear();
    rewrite_ = false;
    batchDepth_ = 0;
}

void SettingsStore::reportOnce(const std::string& key, const std::string& what) const {
    if (reported_[key]) return;
    reported_[key] = true;
    log("settings: \"%s\" %s; read as absent", key.c_str(), what.c_str());
}

const SettingsStore::Value* SettingsStore::typed(const std::string& key, Type type) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (it->second.type != type) {
        reportOnce(key,
                   std::string("holds ") + typeName(it->second.type) + ", not " + typeName(type));
        return nullptr;
    }
    return &it->second;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const Value* v = typed(key, Type::BOOL);
    if (!v) return defaultValue;
    if (v->text == "true") return true;
    if (v->text == "false") return false;
    reportOnce(key, "holds \"" + v->text + "\", not true or false");
    return defaultValue;
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const Value* v = typed(key, Type::INT);
    if (!v) return defaultValue;
    int out = 0;
    if (parseWhole(v->text, out)) return out;
    reportOnce(key, "holds \"" + v->text + "\", not an int");
    return defaultValue;
}

double SettingsStore::getDoubleForKey(const std::string& key, double defaultValue) const {
    const Value* v = typed(key, Type::DOUBLE);
    if (!v) return defaultValue;
    double out = 0;
    if (parseWhole(v->text, out) && std::isfinite(out)) return out;
    reportOnce(key, "holds \"" + v->text + "\", not a finite double");
    return defaultValue;
}

std::string SettingsStore::getStringForKey(const std::string& key,
                                           const std::string& defaultValue) const {
    const Value* v = typed(key, Type::STRING);
    return v ? v->text : defaultValue;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    set(key, Type::BOOL, value ? "true" : "false");
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    set(key, Type::INT, std::to_string(value));
}

void SettingsStore::setDoubleForKey(const std::string& key, double value) {
    if (!std::isfinite(value))
        log("settings: \"%s\" set to a non-finite double; it reads as absent", key.c_str());
    set(key, Type::DOUBLE, formatDouble(value));
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    set(key, Type::STRING, value);
}

bool SettingsStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    reported_.erase(key);
    if (values_.erase(key)) changed(Change{key, Value{Type::STRING, ""}, true});
}

void SettingsStore::set(const std::string& key, Type type, const std::string& text) {
    if (key.empty()) {
        log("settings: a value without a key is not stored");
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->second.type == type && it->second.text == text) return;
    values_[key] = Value{type, text};
    reported_.erase(key);
    changed(Change{key, Value{type, text}, false});
}

void SettingsStore::changed(Change change) {
    if (!writer_) return;  // in memory only
    changes_.push_back(std::move(change));
    if (batchDepth_ == 0) handOver();
}

void SettingsStore::handOver() {
    if (!writer_ || (changes_.empty() && !rewrite_)) return;
    rewrite_ = false;
    writer_->handOver(changes_);
}

void SettingsStore::beginBatch() {
    ++batchDepth_;
}

void SettingsStore::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0) handOver();
}

void SettingsStore::flush() {
    if (batchDepth_ == 0) handOver();
}

void SettingsStore::sync() {
    handOver();
    if (writer_) writer_->waitWritten();
}

long SettingsStore::writeCount() const {
    return writer_ ? writer_->writeCount() : 0;
}

}  // namespace engine
