#include "engine/Utf8.h"

namespace engine {

const char* const kReplacementCharacter = "\xEF\xBF\xBD";
const char* const kEllipsis = "\xE2\x80\xA6";

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length a lead byte announces and the range its first continuation byte must fall in
// (narrower than 80..BF where overlong forms, surrogates or values past U+10FFFF would begin);
// 0 for a byte that cannot start a character.
size_t announced(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        return 4;
    }
    return 0;
}

}  // namespace

size_t wellFormedLength(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    unsigned char low, high;
    const size_t n = announced(static_cast<unsigned char>(text[at]), low, high);
    if (n == 0 || at + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        if (k == 1 ? (c < low || c > high) : !isContinuation(c)) return 0;
    }
    return n;
}

size_t illFormedLength(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    unsigned char low, high;
    const size_t n = announced(static_cast<unsigned char>(text[at]), low, high);
    // The lead byte and as many of its continuation bytes as are right form one bad part.
    size_t k = 1;
    while (n > 1 && k < n && at + k < text.size()) {
        const auto c = static_cast<unsigned char>(text[at + k]);
        if (k == 1 ? (c < low || c > high) : !isContinuation(c)) break;
        ++k;
    }
    return k;
}

std::string validUtf8(std::string_view text, size_t maxCharacters, bool* cut) {
    std::string out;
    size_t at = 0, kept = 0;
    while (at < text.size() && kept < maxCharacters) {
        const size_t n = wellFormedLength(text, at);
        if (n > 0) {
            out.append(text.data() + at, n);
            at += n;
        } else {
            out += kReplacementCharacter;
            at += illFormedLength(text, at);
        }
        ++kept;
    }
    if (cut) *cut = at < text.size();
    return out;
}

}  // namespace engine
