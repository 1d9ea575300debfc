/*
 * Embeds a PNG and its file name in a particle plist. The picture is wrapped as gzip without
 * compression, turned into base64 and written as a string value. The plist is edited as text, not
 * parsed, so the result keeps the template's layout.
 */
#include "Particle.h"

#include <algorithm>
#include <cstdint>

namespace assetgen {

namespace {

// The CRC-32 that gzip uses, one table lookup a byte; the table is built on the first call.
// "123456789" gives 0xCBF43926.
uint32_t crc32(const std::string& data) {
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Lowest byte first: 0x12345678 is written as 78 56 34 12.
void putLE32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// Replaces the <string> that follows <key>name</key>, or adds the pair before the root
// dict closes.
bool setStringKey(std::string& plist, const std::string& key, const std::string& value) {
    std::string tag = "<key>" + key + "</key>";
    size_t at = plist.find(tag);
    if (at != std::string::npos) {
        size_t open = plist.find("<string>", at);
        size_t close = plist.find("</string>", at);
        if (open == std::string::npos || close == std::string::npos || close < open) return false;
        // The 8 is the length of "<string>", so only the text between the tags is replaced.
        plist.replace(open + 8, close - open - 8, value);
        return true;
    }
    // The last </dict> closes the root; nested ones close before it.
    size_t end = plist.rfind("</dict>");
    if (end == std::string::npos) return false;
    plist.insert(end, "    " + tag + "\n    <string>" + value + "</string>\n");
    return true;
}

}  // namespace

std::string gzipStored(const std::string& data) {
    // The ten-byte gzip header: magic, method 8 (deflate), no flags, a zero time so that equal
    // input gives equal bytes, and 255 for an unknown system.
    std::string out = {char(0x1f), char(0x8b), 8, 0, 0, 0, 0, 0, 0, char(0xff)};
    size_t at = 0;
    // The body runs at least once, because empty data still needs a final block. A stored block's
    // length has 16 bits, so 70000 bytes become blocks of 65535 and 4465.
    do {
        size_t n = std::min<size_t>(65535, data.size() - at);
        bool last = at + n == data.size();
        // Bit 0 marks the last block, and the zero bits above it mean stored.
        out += char(last ? 1 : 0);
        out += char(n & 0xFF);
        out += char(n >> 8);
        // The length is followed by its complement: 4465 is written as 71 11 8E EE.
        out += char(~n & 0xFF);
        out += char((~n >> 8) & 0xFF);
        out.append(data, at, n);
        at += n;
    } while (at < data.size());
    putLE32(out, crc32(data));
    // gzip keeps the length modulo 2^32.
    putLE32(out, uint32_t(data.size()));
    return out;
}

std::string base64(const std::string& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
        for (int k = 3; k >= 0; --k) out += digits[(v >> (6 * k)) & 63];
    }
    // One byte left gives two digits and "==", two give three and "=": "M" becomes "TQ==" and "Ma"
    // becomes "TWE=".
    if (i < data.size()) {
        uint32_t v = uint8_t(data[i]) << 16;
        if (i + 1 < data.size()) v |= uint8_t(data[i + 1]) << 8;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool fillParticleTemplate(std::string& plist, const std::string& textureName,
                          const std::string& pngBytes, std::string& error) {
    // If the second call fails, plist already holds the new texture name.
    if (!setStringKey(plist, "textureFileName", textureName) ||
        !setStringKey(plist, "textureImageData", base64(gzipStored(pngBytes)))) {
        error = "the particle template is not a plist dict";
        return false;
    }
    return true;
}

}  // namespace assetgen
