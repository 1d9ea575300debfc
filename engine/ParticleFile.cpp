#include "engine/ParticleFile.h"

#include <zlib.h>

#include <cmath>

#include "engine/Plist.h"

namespace engine {

namespace {

// More particles than any editor makes: a count above it is a damaged file, not an effect.
constexpr int MAX_PARTICLES = 10000;
// An embedded texture larger than this once inflated is refused (a picture of 2048 x 2048 as
// an uncompressed PNG is about 16 MB).
constexpr size_t MAX_TEXTURE_BYTES = 32u << 20;
// Settings beyond this size (seconds, points, degrees) are damaged, not large.
constexpr double MAX_MAGNITUDE = 1e7;

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Reads the numeric settings of a dict, refusing those that are not finite or absurdly large.
class Reader {
  public:
    explicit Reader(const PlistValue& dict) : dict_(dict) {}

    void number(const char* key, float& out) {
        const PlistValue* v = dict_.get(key);
        if (!v) return;
        const double d = v->asNumber();
        if (!std::isfinite(d) || std::fabs(d) > MAX_MAGNITUDE) {
            if (error_.empty()) error_ = std::string("the setting ") + key + " is out of range";
            return;
        }
        out = float(d);
    }
    void color(const char* prefix, Color4F& out) {
        const std::string p(prefix);
        number((p + "Red").c_str(), out.r);
        number((p + "Green").c_str(), out.g);
        number((p + "Blue").c_str(), out.b);
        number((p + "Alpha").c_str(), out.a);
    }
    const std::string& error() const { return error_; }

  private:
    const PlistValue& dict_;
    std::string error_;
};

}  // namespace

bool decodeBase64(const std::string& text, std::string& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int count = 0, padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int digit = base64Digit(c);
        // A digit after padding, or anything that is not a digit, is not base64.
        if (digit < 0 || padding > 0) return false;
        bits = (bits << 6) | uint32_t(digit);
        if (++count == 4) {
            out += char((bits >> 16) & 0xFF);
            out += char((bits >> 8) & 0xFF);
            out += char(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    if (padding > 2) return false;
    // One digit alone holds no whole byte.
    if (count == 1) return false;
    if (count == 2) out += char((bits >> 4) & 0xFF);
    if (count == 3) {
        out += char((bits >> 10) & 0xFF);
        out += char((bits >> 2) & 0xFF);
    }
    return true;
}

bool inflateBytes(const std::string& packed, std::string& out, size_t limit) {
    out.clear();
    z_stream stream{};
    // 15 window bits, +32: the header says whether it is gzip or zlib.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        const size_t made = sizeof chunk - stream.avail_out;
        if (out.size() + made > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(chunk, made);
        // No progress with input left over means the data stops short.
        if (status == Z_OK && made == 0 && stream.avail_in == 0) {
            status = Z_DATA_ERROR;
            break;
        }
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END;
}

bool parseParticleFile(const uint8_t* data, size_t size, ParticleConfig& out, std::string& error) {
    out = ParticleConfig();
    PlistValue root;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!parsePlist(text, root, error)) return false;
    if (root.type != PlistValue::Type::DICT) {
        error = "the particle file is not a dict";
        return false;
    }
    Reader r(root);
    ParticleConfig& c = out;
    float maxParticles = 0;
    r.number("maxParticles", maxParticles);
    if (!(maxParticles >= 0 && maxParticles <= MAX_PARTICLES)) {
        error = "maxParticles is not between 0 and " + std::to_string(MAX_PARTICLES);
        return false;
    }
    c.maxParticles = int(maxParticles);
    r.number("duration", c.duration);
    r.number("angle", c.angle);
    r.number("angleVariance", c.angleVar);
    r.color("startColor", c.startColor);
    r.color("startColorVariance", c.startColorVar);
    r.color("finishColor", c.endColor);
    r.color("finishColorVariance", c.endColorVar);
    r.number("startParticleSize", c.startSize);
    r.number("startParticleSizeVariance", c.startSizeVar);
    r.number("finishParticleSize", c.endSize);
    r.number("finishParticleSizeVariance", c.endSizeVar);
    r.number("sourcePositionx", c.sourcePosition.x);
    r.number("sourcePositiony", c.sourcePosition.y);
    r.number("sourcePositionVariancex", c.positionVar.x);
    r.number("sourcePositionVariancey", c.positionVar.y);
    r.number("rotationStart", c.startSpin);
    r.number("rotationStartVariance", c.startSpinVar);
    r.number("rotationEnd", c.endSpin);
    r.number("rotationEndVariance", c.endSpinVar);
    float emitterType = 0;
    r.number("emitterType", emitterType);
    c.mode = emitterType == 1 ? ParticleConfig::Mode::RADIUS : ParticleConfig::Mode::GRAVITY;
    r.number("gravityx", c.gravity.x);
    r.number("gravityy", c.gravity.y);
    r.number("speed", c.speed);
    r.number("speedVariance", c.speedVar);
    r.number("radialAcceleration", c.radialAccel);
    r.number("radialAccelVariance", c.radialAccelVar);
    r.number("tangentialAcceleration", c.tangentialAccel);
    r.number("tangentialAccelVariance", c.tangentialAccelVar);
    if (const PlistValue* v = root.get("rotationIsDir")) c.rotationIsDir = v->asBool();
    // Radius mode runs from the largest radius to the smallest.
    r.number("maxRadius", c.startRadius);
    r.number("maxRadiusVariance", c.startRadiusVar);
    r.number("minRadius", c.endRadius);
    r.number("minRadiusVariance", c.endRadiusVar);
    r.number("rotatePerSecond", c.rotatePerSecond);
    r.number("rotatePerSecondVariance", c.rotatePerSecondVar);
    r.number("particleLifespan", c.life);
    r.number("particleLifespanVariance", c.lifeVar);
    float yFlipped = 1;
    r.number("yCoordFlipped", yFlipped);
    c.yCoordFlipped = yFlipped < 0 ? -1.0f : 1.0f;
    // The editors' blend factors are GL's: a destination of GL_ONE adds light.
    float destination = 771;  // GL_ONE_MINUS_SRC_ALPHA
    r.number("blendFuncDestination", destination);
    c.blend = destination == 1 ? BlendMode::ADDITIVE : BlendMode::NORMAL;
    if (!r.error().empty()) {
        error = r.error();
        return false;
    }
    // The editors store no rate: the emitter keeps its budget full over one lifespan.
    c.emissionRate = c.life > 0 ? float(c.maxParticles) / c.life : 0;

    if (const PlistValue* v = root.get("textureFileName")) c.textureFileName = v->asString();
    if (const PlistValue* v = root.get("textureImageData")) {
        std::string packed;
        if (!decodeBase64(v->asString(), packed)) {
            error = "textureImageData is not base64";
            return false;
        }
        const unsigned b0 = packed.size() >= 2 ? uint8_t(packed[0]) : 0;
        const unsigned b1 = packed.size() >= 2 ? uint8_t(packed[1]) : 0;
        const bool gzip = b0 == 0x1f && b1 == 0x8b;
        const bool zlib = (b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0;
        const bool compressed = gzip || zlib;
        if (!compressed) {
            c.textureImageBytes = std::move(packed);
        } else if (!inflateBytes(packed, c.textureImageBytes, MAX_TEXTURE_BYTES)) {
            error = "textureImageData does not inflate";
            return false;
        }
    }
    return true;
}

}  // namespace engine
