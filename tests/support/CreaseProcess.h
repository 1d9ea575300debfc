// The real `crease` executable run as a child of a test, with its output read through pipes,
// and what the child may do to itself first (a full disk, permissions that hold for root).
#pragma once

#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Files.h"

namespace gametest {

// What the child does to itself just before it becomes `crease` (only calls that are safe
// after a fork).
enum class Child {
    AS_IS,
    // The disk takes no more bytes: every write to a file fails (the file size limit is 0).
    DISK_FULL,
    // Permission bits hold, as for any player: root gives up its override of them.
    PERMISSIONS_HOLD,
};

// The child's exit status when it could not give up root's override.
inline constexpr int CANNOT_DROP = 77;

[[noreturn]] inline void becomeCrease(Child how, const std::string& cwd, char** argv, int out,
                                      int err) {
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (how == Child::DISK_FULL) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
        const rlimit none{0, 0};
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) ::_exit(126);
    }
    if (how == Child::PERMISSIONS_HOLD && ::geteuid() == 0) {
        // Dropped from the bounding set, the overrides stay gone across exec.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) ::_exit(CANNOT_DROP);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}

// Runs the real executable with `args` (words split at spaces), its output read through pipes.
inline int runCrease(const std::string& args, std::string& out, std::string& err,
                     Child how = Child::AS_IS, const std::string& cwd = "") {
    std::vector<std::string> words{CREASE_EXE};
    std::istringstream in(args);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) becomeCrease(how, cwd, argv.data(), outPipe[1], errPipe[1]);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    out.clear();
    err.clear();
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&out, &err};
    for (int open = 2; open > 0;) {
        if (::poll(fds, 2, -1) < 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            char buffer[65536];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Every file in `dir` with its bytes (a folder's entry reads as "<folder>"), but for the
// analytics log, which is the host's and on a full disk may still be opened, empty.
inline std::map<std::string, std::string> contents(const std::string& dir) {
    std::map<std::string, std::string> out;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name != "analytics.log")
            out[name] =
                entry.is_directory() ? "<folder>" : support::readFile(entry.path().string());
    }
    return out;
}

}  // namespace gametest
