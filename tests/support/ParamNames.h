// Readable, stable names for the cases of a parameterized test, so that a case keeps its name
// from one listing to the next and `ctest -R` can pick it out (the discovered names carry no
// printed values). Header only; for targets that link GoogleTest.
//
//   INSTANTIATE_TEST_SUITE_P(PlayFlow, BackKey, ::testing::ValuesIn(CASES), support::ByName());
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace support {

// `text` as a test name: every character other than a letter or a digit becomes '_'.
inline std::string paramName(const std::string& text) {
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The name generator of a table whose rows have a `name` field.
struct ByName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return paramName(info.param.name);
    }
};

}  // namespace support
