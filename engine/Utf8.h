// UTF-8 as the engine shows it. Text from outside (names a host stored, files, scripts) may
// hold any bytes: every byte sequence that is not well-formed UTF-8 (a stray continuation
// byte, a cut-off sequence, an overlong form, a surrogate, a value past U+10FFFF) becomes one
// U+FFFD replacement character per maximal ill-formed part, as browsers do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// "\xEF\xBF\xBD", U+FFFD.
extern const char* const kReplacementCharacter;
// "\xE2\x80\xA6", U+2026, what a cut text ends with.
extern const char* const kEllipsis;

// The bytes of the well-formed character that starts at `at`, or 0 when none starts there
// (the caller then replaces the maximal ill-formed part, whose length is
// illFormedLength(text, at)).
size_t wellFormedLength(std::string_view text, size_t at);
size_t illFormedLength(std::string_view text, size_t at);

// `text` made well-formed, keeping at most `maxCharacters` characters (replacements count as
// one each). `cut`, when given, tells whether characters were left off. Reads no further into
// `text` than the characters it keeps, so a huge text costs only what is kept.
std::string validUtf8(std::string_view text, size_t maxCharacters = std::string::npos,
                      bool* cut = nullptr);

}  // namespace engine
