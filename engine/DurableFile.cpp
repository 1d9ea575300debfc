/*
 * Replaces files whole, reads them back under a size cap and tells a damaged one by its checksum.
 * A background save goes from DurableWriter::write() into a one-slot inbox, is taken by the
 * writer's thread and reaches the disk through replaceFile(), whose error text ends in
 * reportSaveFailure(). The aside functions share the same naming, and copyAside() the same
 * replacement. The failure record and the set of live writers are process-wide, each behind its
 * own mutex.
 */
#include "engine/DurableFile.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "engine/Log.h"

namespace engine {

namespace {

// lstat looks at a link itself, so a link that leads nowhere still counts as a name in use.
bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// One write may take fewer bytes than offered: if 4 of 10 go out, the next call offers the other
// 6. On false, errno is still that of the failed write, which replaceFile() reports.
bool writeAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// The new name lives in the folder, so the folder needs its own sync to outlast a power cut. This
// is best effort: no failure here reaches the caller.
void syncFolder(const std::string& path) {
    const int fd = ::open(parentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Beside the target, so the rename stays within one file system. The name is fixed, which lets
// removeLeftovers() find it, but two saves of one target must not overlap.
std::string tempOf(const std::string& target) {
    return target + ".tmp";
}

const char* const END = "end";
const char* const CHECKED_END = "end crc32 ";

}  // namespace

std::string parentDirectory(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string writeTarget(const std::string& path) {
    std::string current = path;
    // The limit ends a loop of links; the path reached by then is returned, still a link.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        // A missing file ends the walk too, so a link to a file not made yet yields the path where
        // it will be made.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) return current;
        std::string next(buffer.data(), size_t(n));
        if (next.empty()) return current;
        // A relative link counts from the folder that holds it: "/a/b" pointing to "c/d" leads to
        // "/a/c/d".
        if (next[0] != '/') next = parentDirectory(current) + "/" + next;
        current = next;
    }
    return current;
}

FileText readPlainFile(const std::string& path, size_t maxBytes) {
    FileText out;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // Absence is no error: `present` stays false and `error` empty, which sets it apart from a
        // file that cannot be read.
        if (errno == ENOENT || errno == ENOTDIR) return out;
        out.present = true;
        out.plain = errno != ELOOP;
        out.error = std::string("cannot look at it: ") + std::strerror(errno);
        return out;
    }
    out.present = true;
    // A pipe or a device in its place must neither hang the start nor be read at all.
    if (!S_ISREG(st.st_mode)) {
        out.plain = false;
        out.error = "it is not a plain file";
        return out;
    }
    if (size_t(st.st_size) > maxBytes) {
        out.error = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return out;
    }
    // Without blocking, should something else take the file's place in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.error = std::string("cannot open it: ") + std::strerror(errno);
        return out;
    }
    // Asks the open descriptor, not the path, so the answer is about the very file that will be
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.plain = false;
        out.error = "it is not a plain file";
        ::close(fd);
        return out;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.text.append(buffer, size_t(n));
            // A file that grows while it is read is held to the cap all the same.
            if (out.text.size() > maxBytes) {
                out.error = "it is larger than " + std::to_string(maxBytes) + " bytes";
                // Partial text is dropped on each failure, so a caller never finds half a file
                // beside an error.
                out.text.clear();
                break;
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            out.error = std::string("cannot read it: ") + std::strerror(errno);
            out.text.clear();
            break;
        }
    }
    ::close(fd);
    return out;
}

// The rename would replace a link itself, so `target` should already have been through
// writeTarget(). The file is a new one with mode 0644 less the umask; the old file's permissions
// are not carried over.
std::string replaceFile(const std::string& target, const std::string& text) {
    const std::string temp = tempOf(target);
    // A leftover of any kind (a link included) is never written through: it goes first.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + temp + ": " + std::strerror(errno);
    bool ok = writeAll(fd, text);
    // The data must be on the disk before the rename makes it the file: a rename that reaches
    // the disk first would leave an empty file after a power cut.
    ok = ok && ::fsync(fd) == 0;
    // Saved at once, since close() and unlink() may change errno. It means something only when
    // `ok` is false.
    int failure = errno;
    // close() can report a late write error; it counts only if nothing failed before, so the first
    // cause is the one told.
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return "cannot write " + temp + ": " + std::strerror(failure);
    }
    // The rename is the commit point: before it the old file is whole, after it the new one.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        failure = errno;
        ::unlink(temp.c_str());
        return "cannot replace " + target + ": " + std::strerror(failure);
    }
    syncFolder(target);
    return "";
}

void removeLeftovers(const std::string& target) {
    ::unlink(tempOf(target).c_str());
}

// Nothing is reserved, so the caller must use the name at once. Gaps are filled: with 1 and 3
// taken, the answer is 2.
std::string nextAsideName(const std::string& base) {
    for (int n = 1;; ++n) {
        std::string name = base + ".corrupt-" + std::to_string(n);
        if (!exists(name)) return name;
    }
}

std::string copyAside(const std::string& target, const std::string& text, std::string& error) {
    const std::string name = nextAsideName(target);
    error = replaceFile(name, text);
    return error.empty() ? name : "";
}

std::string moveAside(const std::string& target, std::string& error) {
    const std::string name = nextAsideName(target);
    if (::rename(target.c_str(), name.c_str()) != 0) {
        error = std::strerror(errno);
        return "";
    }
    // Both names are in the same folder, so one sync covers the old entry and the new.
    syncFolder(target);
    error.clear();
    return name;
}

uint32_t crc32Of(std::string_view bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes a length of 32 bits at a time.
    while (!bytes.empty()) {
        const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(n));
        bytes.remove_prefix(n);
    }
    return uint32_t(crc);
}

std::string endLine(std::string_view body) {
    char hex[16];
    // Padded to eight digits, because checkEndLine() accepts no other length: 0x1a2b is written as
    // 00001a2b.
    std::snprintf(hex, sizeof hex, "%08x", unsigned(crc32Of(body)));
    return std::string(CHECKED_END) + hex + "\n";
}

EndLine checkEndLine(std::string_view line, std::string_view body) {
    if (line == END) return EndLine::UNCHECKED;
    const std::string_view prefix(CHECKED_END);
    if (line.size() != prefix.size() + 8 || line.substr(0, prefix.size()) != prefix)
        return EndLine::NONE;
    uint32_t stored = 0;
    for (char c : line.substr(prefix.size())) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return EndLine::NONE;
        // "1a" gives 1, then 1 * 16 + 10 = 26. Eight digits fill the 32 bits exactly, so nothing
        // overflows.
        stored = stored * 16 + uint32_t(digit);
    }
    return stored == crc32Of(body) ? EndLine::CHECKED : EndLine::MISMATCHED;
}

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

namespace {

struct SaveFailures {
    std::mutex mutex;
    std::string first;
    bool any = false;
    bool taken = false;
};

SaveFailures& saveFailures() {
    static SaveFailures* failures = new SaveFailures;  // outlives every writer thread
    return *failures;
}

}  // namespace

void reportSaveFailure(const std::string& what, const std::string& error) {
    log("save failed: %s not saved: %s", what.c_str(), error.c_str());
    SaveFailures& f = saveFailures();
    std::lock_guard<std::mutex> lock(f.mutex);
    if (f.any) return;
    f.any = true;
    f.first = what + " could not be saved (" + error +
              "); what changed since the last save is not on disk";
}

std::string takeSaveFailureNotice() {
    SaveFailures& f = saveFailures();
    std::lock_guard<std::mutex> lock(f.mutex);
    // `any` stays set after the notice is taken, so later failures are only logged until
    // resetSaveFailures().
    if (!f.any || f.taken) return "";
    f.taken = true;
    return f.first;
}

void resetSaveFailures() {
    SaveFailures& f = saveFailures();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.any = f.taken = false;
    f.first.clear();
}

// The mutex guards the inbox, the flags and both counters. `target` and `what` are set before the
// thread starts and then only read; `lastError` belongs to the thread alone.
struct DurableWriter::State {
    std::string target;
    std::string what;
    std::mutex mutex;
    std::condition_variable changed;
    std::string inbox;
    bool pending = false;  // inbox holds a text not yet taken
    uint64_t handed = 0, written = 0;
    bool stopping = false;
    std::string lastError;  // reported once until a write works again
    std::thread thread;

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // `pending` is tested before `stopping` counts, so a text handed over just before the
            // end is still written.
            changed.wait(lock, [&] { return stopping || pending; });
            if (!pending) return;  // stopping, nothing left
            std::string text;
            text.swap(inbox);
            pending = false;
            // Covers the texts that were overwritten in the inbox too: after three quick
            // hand-overs only the third is written, and `written` goes from 0 to 3.
            const uint64_t batch = handed;
            // The disk work runs unlocked, so write() does not wait for it.
            lock.unlock();
            const std::string error = replaceFile(target, text);
            if (!error.empty() && error != lastError) reportSaveFailure(what, error);
            if (error.empty() && !lastError.empty())
                log("%s: %s is written again", what.c_str(), target.c_str());
            lastError = error;
            lock.lock();
            // Moves on after a failure as well; otherwise sync() would wait forever.
            written = batch;
            changed.notify_all();
        }
    }
};

namespace {

struct Registry {
    std::mutex mutex;
    std::set<DurableWriter*> writers;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

DurableWriter::DurableWriter(std::string target, std::string what)
    : state_(std::make_unique<State>()) {
    state_->target = std::move(target);
    state_->what = std::move(what);
    state_->thread = std::thread([s = state_.get()] { s->run(); });
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().writers.insert(this);
}

DurableWriter::~DurableWriter() {
    {
        // Leaves the registry first, so syncWriters() cannot reach a writer that is being taken
        // down. The two mutexes are taken one after the other here, never nested.
        std::lock_guard<std::mutex> lock(registry().mutex);
        registry().writers.erase(this);
    }
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->thread.join();
}

void DurableWriter::write(std::string text) {
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->inbox = std::move(text);
        state_->pending = true;
        ++state_->handed;
    }
    state_->changed.notify_all();
}

void DurableWriter::sync() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    // Fixed on entry, so texts handed over during the wait do not prolong it.
    const uint64_t until = state_->handed;
    state_->changed.wait(lock, [&] { return state_->written >= until; });
}

void syncWriters() {
    // Held through all the waits, so no writer can be destroyed meanwhile; creating or destroying
    // one blocks until the disk work is done.
    std::lock_guard<std::mutex> lock(registry().mutex);
    for (DurableWriter* w : registry().writers) w->sync();
}

}  // namespace engine
