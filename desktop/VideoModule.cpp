// The video module is looked for beside the executable (where the build puts it), in the
// installed tree's lib/crease/modules/ (as the assets are found in share/crease/), then where this
// build made it (for the test and benchmark programs, which live in folders of their own). It
// is opened once and stays loaded.
#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

#include "desktop/VideoEncoder.h"

namespace desktop {

namespace {

const char* const MODULE_NAME = "crease-video.so";

// The executable's folder, with its last slash ("" when unknown).
std::string executableFolder() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    buffer[n] = '\0';
    std::string exe = buffer;
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}

using Factory = VideoEncoder* (*)();

}  // namespace

std::unique_ptr<VideoEncoder> makeVideoEncoder(std::string& error) {
    static std::once_flag once;
    static Factory factory = nullptr;
    static std::string why;
    std::call_once(once, [] {
        std::string tried;
        const std::string folder = executableFolder();
        const std::string beside = folder.empty() ? "" : folder + MODULE_NAME;
        const std::string installed =
            folder.empty() ? "" : folder + "../lib/crease/modules/" + MODULE_NAME;
        for (const std::string& path : {beside, installed, std::string(CREASE_VIDEO_MODULE)}) {
            if (path.empty() || ::access(path.c_str(), R_OK) != 0) continue;
            void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* e = ::dlerror();
                tried += std::string(tried.empty() ? "" : "; ") + (e ? e : path);
                continue;
            }
            factory = reinterpret_cast<Factory>(::dlsym(handle, "crease_make_video_encoder"));
            if (factory) return;
            tried += (tried.empty() ? "" : "; ") + path + " has no encoder";
        }
        why = "cannot open the video module " + std::string(MODULE_NAME) +
              (tried.empty() ? " (it is not beside the executable)" : ": " + tried);
    });
    if (!factory) {
        error = why;
        return nullptr;
    }
    return std::unique_ptr<VideoEncoder>(factory());
}

}  // namespace desktop
