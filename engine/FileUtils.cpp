/*
 * Turns resource names into paths of existing files by probing the disk on each call, with nothing
 * cached, so changed roots or search paths take effect at once. Reading goes through the same
 * lookup. The writable folder is separate: it is not searched, and it is created when asked for.
 */
#include "engine/FileUtils.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace engine {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// mkdir -p; true when the folder exists afterwards. A step that fails is not fatal by itself
// (an existing folder above may refuse mkdir with EACCES rather than EEXIST): only the
// folder at the end counts.
bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    // Starting at 1 skips a leading slash: "/data/app" makes "/data", then "/data/app".
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0755);
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] != '/') {
        for (const std::string& root : roots_) {
            for (const std::string& sub : searchPaths_) {
                std::string candidate = join(join(root, sub), name);
                if (isRegularFile(candidate)) return candidate;
            }
            std::string candidate = join(root, name);
            if (isRegularFile(candidate)) return candidate;
        }
    }
    // Reached by absolute names and by relative ones found under no root; the latter resolve
    // against the working directory.
    return isRegularFile(name) ? name : "";
}

bool FileUtils::readFile(const std::string& name, std::string& out) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    // An empty file marks only the buffer as failed, not the input, so it still reads as an empty
    // string with true. `out` is left untouched on failure.
    buffer << in.rdbuf();
    if (in.bad()) return false;
    out = buffer.str();
    return true;
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writable_;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!makeDirectories(dir)) return "";
    return dir;
}

}  // namespace engine
