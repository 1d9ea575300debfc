// Whole files, read as the tests and the benchmarks compare them: byte for byte.
#pragma once

#include <string>

namespace support {

// Every byte of the file; "" when it cannot be read.
std::string readFile(const std::string& path);

// Whether anything (a file or a folder) is at the path.
bool fileExists(const std::string& path);

}  // namespace support
