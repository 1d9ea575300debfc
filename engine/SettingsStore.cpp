#include "engine/SettingsStore.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {

namespace {

const char* const HEADER = "crease-settings 1";
const char* const TRAILER = "end";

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

bool unescape(const std::string& s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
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
    out += TRAILER;
    out += '\n';
    return out;
}

bool parse(const std::string& text, std::map<std::string, SettingsStore::Value>& out,
           std::string& error) {
    out.clear();
    bool sawHeader = false, sawTrailer = false;
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (sawTrailer) {
            error = where + "text after the end line";
            return false;
        }
        if (!sawHeader) {
            if (line != HEADER) {
                error = where + "expected the header \"" + std::string(HEADER) + "\"";
                return false;
            }
            sawHeader = true;
            continue;
        }
        if (line == TRAILER) {
            sawTrailer = true;
            continue;
        }
        SettingsStore::Type type;
        if (line.size() < 3 || line[1] != ' ' || !typeFromLetter(line[0], type)) {
            error = where + "expected an entry \"TYPE KEY VALUE\" with TYPE b, i, d or s";
            return false;
        }
        size_t space = line.find(' ', 2);
        std::string rawKey =
            line.substr(2, space == std::string::npos ? std::string::npos : space - 2);
        std::string rawValue = space == std::string::npos ? "" : line.substr(space + 1);
        std::string key, value;
        if (rawKey.empty() || !unescape(rawKey, key) || key.empty()) {
            error = where + "a bad key";
            return false;
        }
        if (!unescape(rawValue, value)) {
            error = where + "a bad escape in the value of \"" + key + "\"";
            return false;
        }
        out[key] = SettingsStore::Value{type, value};
    }
    if (!sawHeader && lineNumber > 0) {
        error = "no header line";
        return false;
    }
    if (sawHeader && !sawTrailer) {
        error = "no end line (the file is truncated)";
        return false;
    }
    return true;
}

std::string parentDirectory(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void makeDirectories(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0755);
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

void syncPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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

}  // namespace

// Makes renamed files durable without making the frame thread wait for the disk: writes
// request a sync of the file and its folder. A sync starts a short while after the first
// request, so that a burst of writes (a score saved as four keys) is served by one sync and
// the sync does not hold up the burst's renames; flush() and shutdown skip the wait.
struct SettingsStore::Syncer {
    std::mutex mutex;
    std::condition_variable changed;
    std::string path;
    uint64_t requested = 0;
    uint64_t done = 0;
    bool stopping = false;
    bool urgent = false;  // someone waits in waitIdle()
    std::thread thread;
    static constexpr std::chrono::milliseconds GATHER{100};

    Syncer() {
        thread = std::thread([this] { run(); });
    }
    ~Syncer() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }
    void request(const std::string& file) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            path = file;
            ++requested;
        }
        changed.notify_all();
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(mutex);
        uint64_t target = requested;
        urgent = true;
        changed.notify_all();
        changed.wait(lock, [&] { return done >= target; });
        urgent = false;
    }
    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || done < requested; });
            if (done >= requested) return;  // stopping, nothing left
            changed.wait_for(lock, GATHER, [&] { return stopping || urgent; });
            uint64_t target = requested;
            std::string file = path;
            lock.unlock();
            syncPath(file, O_RDONLY);
            syncPath(parentDirectory(file), O_RDONLY | O_DIRECTORY);
            lock.lock();
            done = target;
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
    syncer_.reset();
}

bool SettingsStore::open(const std::string& path) {
    close();
    path_ = path;
    makeDirectories(parentDirectory(path));
    // A temporary file left by a process killed mid-write holds nothing the real file lacks.
    ::unlink((path + ".tmp").c_str());
    if (!exists(path)) return true;

    std::string text, error;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (!in.bad()) {
            text = buffer.str();
            if (parse(text, values_, error)) return true;
        } else {
            error = "cannot read the file";
        }
    } else {
        error = std::string("cannot open the file: ") + std::strerror(errno);
    }
    values_.clear();

    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!exists(aside)) break;
    }
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        log("settings: %s is unreadable (%s); moved aside to %s, starting empty", path.c_str(),
            error.c_str(), aside.c_str());
    } else {
        // Not overwritten either: the store stays in memory until the file can be moved.
        log("settings: %s is unreadable (%s) and cannot be moved aside (%s); keeping it, the "
            "store stays in memory",
            path.c_str(), error.c_str(), std::strerror(errno));
        path_.clear();
    }
    return false;
}

void SettingsStore::close() {
    if (syncer_) syncer_->waitIdle();
    path_.clear();
    values_.clear();
    reported_.clear();
    batchDepth_ = 0;
    batchDirty_ = false;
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
    if (values_.erase(key)) write();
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
    write();
}

void SettingsStore::beginBatch() {
    ++batchDepth_;
}

void SettingsStore::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0 && batchDirty_) write();
}

void SettingsStore::flush() {
    if (batchDirty_) {
        int depth = batchDepth_;
        batchDepth_ = 0;
        write();
        batchDepth_ = depth;
    }
    if (syncer_) syncer_->waitIdle();
}

void SettingsStore::write() {
    if (path_.empty()) return;
    if (batchDepth_ > 0) {
        batchDirty_ = true;
        return;
    }
    batchDirty_ = false;
    std::string text = serialize(values_);
    std::string temp = path_ + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("settings: cannot write %s: %s", temp.c_str(), std::strerror(errno));
        return;
    }
    bool ok = writeAll(fd, text);
    int writeErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        writeErrno = errno;
    }
    if (!ok) {
        log("settings: cannot write %s: %s", temp.c_str(), std::strerror(writeErrno));
        ::unlink(temp.c_str());
        return;
    }
    // The rename is the commit point: before it the old file is whole, after it the new one.
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        log("settings: cannot replace %s: %s", path_.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return;
    }
    if (!syncer_) syncer_ = std::make_unique<Syncer>();
    syncer_->request(path_);
}

}  // namespace engine
