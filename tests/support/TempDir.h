// A new empty folder under the system's temporary folder, removed with everything in it when
// the object goes: the data folders and scratch files of the tests and the benchmarks.
#pragma once

#include <string>

namespace support {

class TempDir {
  public:
    // `prefix` begins the folder's name, so that a folder left behind says who made it.
    // Throws std::system_error when no folder can be made (a test then fails at once instead
    // of running in a folder that is not there).
    explicit TempDir(const std::string& prefix = "crease-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The full path of `name` inside the folder (nothing is made).
    std::string file(const std::string& name) const;
    // Writes `text` byte for byte to `name` inside the folder, making the folders on its way,
    // and returns its full path. Throws std::runtime_error when the file cannot be written.
    std::string write(const std::string& name, const std::string& text) const;

  private:
    std::string path_;
};

}  // namespace support
