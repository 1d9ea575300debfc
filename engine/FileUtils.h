// File lookup: a relative name is tried under each resource root in order, first under each
// of the root's search paths (root/<search path>/name), then in the root itself (root/name);
// at last the name is tried as given. Only regular files count.
#pragma once

#include <string>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils& getInstance();
    // Folders that hold the resources (the build's resource folder on the desktop).
    void setResourceRoots(const std::vector<std::string>& roots) { roots_ = roots; }
    const std::vector<std::string>& getResourceRoots() const { return roots_; }
    // Sub-folders tried under every root before the root itself ("iphonehd" in the game).
    void setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // The full path of an existing file, or "" when none is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Reads a whole file found through the lookup; false when it is missing or unreadable.
    bool readFile(const std::string& name, std::string& out) const;
    // The writable data folder the platform set, without a trailing slash (join names with
    // "/"), created on demand; "" when none is set or it cannot be created. The engine has no
    // default of its own: where a machine keeps user data is the platform's to say.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir) { writable_ = dir; }

  private:
    std::vector<std::string> roots_;
    std::vector<std::string> searchPaths_;
    std::string writable_;
};

}  // namespace engine
