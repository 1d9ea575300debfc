/*
 * Wraps a folder made by mkdtemp, whose path in path_ is the base of each path handed out and the
 * tree the destructor deletes.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace support {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer, and pattern then holds
    // the real name.
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(),
                                "cannot make a temporary folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code form is used because a destructor must not throw.
    fs::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& name) const {
    return (fs::path(path_) / name).string();
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    const fs::path full = fs::path(path_) / name;
    fs::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << text;
    // Closing flushes the buffered bytes, so a late write error is seen by the check below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + full.string());
    return full.string();
}

}  // namespace support
