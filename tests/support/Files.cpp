/*
 * Reads files in binary mode, so line ends stay as stored, and reports a failed open or query
 * through the return value.
 */
#include "support/Files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

}  // namespace support
