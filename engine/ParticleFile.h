// The particle file of the usual particle editors: an XML property list of emitter settings
// (`maxParticles`, `duration`, `emitterType`, `gravityx`, `speed`, `particleLifespan`,
// `startColorRed`, ..., `blendFuncSource`, `textureFileName`) that may embed its texture in
// `textureImageData`: base64 of a PNG, gzip- or zlib-compressed or plain. Reading it touches
// no file and no backend, so it can be handed any bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Backend.h"
#include "engine/Types.h"

namespace engine {

// Every setting of an emitter. Times in seconds, lengths in points, angles in degrees
// (counter-clockwise from +x for the emission angle, clockwise for a particle's spin),
// colours 0 to 1. A variance v spreads a value uniformly over value - v to value + v.
struct ParticleConfig {
    enum class Mode { GRAVITY, RADIUS };
    // A duration that never ends, and an end size or radius equal to the start.
    static constexpr float FOREVER = -1;
    static constexpr float SAME_AS_START = -1;

    int maxParticles = 0;
    float duration = FOREVER;
    float emissionRate = 0;  // particles per second
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 1}, endColorVar{0, 0, 0, 0};
    float startSize = 0, startSizeVar = 0;
    float endSize = SAME_AS_START, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    // Where the emitter stands (the node's position) and the spread of the birth places.
    Vec2 sourcePosition, positionVar;
    Mode mode = Mode::GRAVITY;
    // Gravity mode: points per second (squared for the accelerations).
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    // Particles turn to face the way they move.
    bool rotationIsDir = false;
    // Radius mode: particles circle the emitter from the start radius to the end radius.
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = SAME_AS_START, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    BlendMode blend = BlendMode::NORMAL;
    // -1 turns the emitter's vertical motion upside down (editors working y down).
    float yCoordFlipped = 1;
    // The texture: a picture file name, and the picture itself when the file embeds one
    // (decoded and inflated: PNG bytes, ready for the image decoder).
    std::string textureFileName;
    std::string textureImageBytes;
};

// Reads a particle file from memory. False, with `error` saying what is wrong, for text that
// is not a plist dict, a base64 or compressed texture that does not decode, or settings out of
// range (a negative or huge particle count, a non-finite number). A missing setting keeps its
// default.
bool parseParticleFile(const uint8_t* data, size_t size, ParticleConfig& out, std::string& error);
inline bool parseParticleFile(const std::string& bytes, ParticleConfig& out, std::string& error) {
    return parseParticleFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out,
                             error);
}

// Standard base64 (whitespace between digits ignored, padding optional); false on anything
// else.
bool decodeBase64(const std::string& text, std::string& out);
// Inflates gzip or zlib data (told apart by their headers) of at most `limit` bytes once
// inflated; false when the data is damaged or larger.
bool inflateBytes(const std::string& packed, std::string& out, size_t limit);

}  // namespace engine
