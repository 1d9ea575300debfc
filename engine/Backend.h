// The engine's only door to the machine. A platform (SDL on the desktop) implements these
// interfaces and installs them with setBackend(); any of them may be absent (null), in which
// case the engine still runs: nothing is drawn, heard or decoded.
// Pixel coordinates here have their origin at the top left, y down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {

// Straight-alpha RGBA, 8 bits a channel, rows top to bottom.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Known to have no transparent pixel (decoded from a format without alpha); false only
    // means "not known".
    bool opaque = false;
    // The pixels are already in the layout of the backend's textures (4 bytes a pixel, not
    // RGBA) and `opaque` is exact: decoded by loadTextureImage, for createTexture only.
    bool textureLayout = false;
    // Not empty: no pixel is read yet (`rgba` is empty, `opaque` unknown); the backend that
    // made this image reads them from this file when they are first needed. From
    // loadTextureOnDemand, for createTexture only.
    std::string pendingFile;
    uint8_t* pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// A textured quad. Corners are target pixels; `src` is in texels (top-left origin). When
// `rotated`, the texels of `src` hold the picture turned 90 degrees clockwise (as packers
// store rotated frames) and the backend turns it back; `src` is always the area as stored, so a
// rotated picture of w x h occupies h x w texels.
struct QuadCommand {
    uint32_t texture = 0;  // 0: a flat quad of `color`
    Rect src;
    bool rotated = false;
    Vec2 topLeft, topRight, bottomLeft, bottomRight;
    Color4B color;  // tint and opacity
    // Every pixel the quad draws is fully opaque (its texture has no transparent texel, or it
    // is a flat quad, and the colour's alpha is 255): it may be copied without blending.
    bool opaque = false;
};

// How a picture meets what is already drawn: over it by its alpha, or added to it (light).
enum class BlendMode { NORMAL, ADDITIVE };

struct Vertex {
    Vec2 position;  // target pixels
    Vec2 texCoord;  // 0..1
    Color4B color;
};

class GraphicsBackend {
  public:
    virtual ~GraphicsBackend() = default;
    // Size of the render target in pixels.
    virtual int targetWidth() const = 0;
    virtual int targetHeight() const = 0;
    // Decodes a picture file (PNG, JPEG). False when it cannot be read.
    virtual bool loadImage(const std::string& path, Image& out) = 0;
    // Decodes a picture file straight into the layout the backend's textures use (one
    // conversion), for createTexture. Safe to call from several threads at once.
    virtual bool loadTextureImage(const std::string& path, Image& out) {
        return loadImage(path, out);
    }
    // Like loadTextureImage, but a backend that can read the pixels later, when a texture
    // made from the image is first drawn or its opacity asked (isTextureOpaque), may read only
    // the picture's size now and name the file in `pendingFile`. This default decodes at once.
    virtual bool loadTextureOnDemand(const std::string& path, Image& out) {
        return loadTextureImage(path, out);
    }
    // Whether no texel of a texture is transparent, for a texture made from an image with a
    // `pendingFile` (its pixels are read now if they were not yet). This default: not known.
    virtual bool isTextureOpaque(uint32_t texture) {
        (void)texture;
        return false;
    }
    // Uploads a picture; returns a handle, 0 on failure.
    virtual uint32_t createTexture(const Image& image) = 0;
    // Frees a texture; unknown handles are ignored.
    virtual void destroyTexture(uint32_t texture) = 0;
    // Starts a frame cleared to `clear`.
    virtual void beginFrame(Color4B clear) = 0;
    // Draws one textured (or flat) quad, blended over what is there (an opaque one may be
    // copied: the result is the same).
    virtual void drawQuad(const QuadCommand& quad) = 0;
    // Triangles (three vertices each) of one texture (0: untextured).
    virtual void drawTriangles(uint32_t texture, const std::vector<Vertex>& vertices) = 0;
    // Many quads of one texture (0: flat) in one blend mode, drawn in order: a particle
    // system's live particles. This default draws them one by one with drawQuad, normally
    // blended; a backend overrides it to draw the batch its fastest way.
    virtual void drawQuadBatch(uint32_t texture, const std::vector<QuadCommand>& quads,
                               BlendMode blend);
    // Decodes a picture held in memory (PNG, JPEG). False when it cannot be read; this
    // default reads nothing.
    virtual bool decodeImage(const std::string& bytes, Image& out) { return false; }
    // Ends the frame (presents it on a window).
    virtual void endFrame() = 0;
    // Limits the drawing that follows to a rectangle of target pixels (origin at its top-left
    // corner), until the next call; null lifts the limit. Every frame begins without one. A
    // backend that cannot clip draws everything.
    virtual void setClipRect(const Rect* pixels) { (void)pixels; }
    // The last finished frame.
    virtual bool readPixels(Image& out) = 0;
};

class FontBackend {
  public:
    virtual ~FontBackend() = default;
    // Opens a TrueType file at a pixel size; 0 on failure.
    virtual uint32_t openFont(const std::string& path, int pixelSize) = 0;
    // The platform's own face at a pixel size, for text whose font file cannot be found; 0
    // when it has none. Given back with closeFont like any other.
    virtual uint32_t openDefaultFont(int pixelSize) = 0;
    // Gives back a font handle from openFont.
    virtual void closeFont(uint32_t font) = 0;
    // Line metrics in pixels.
    virtual int ascent(uint32_t font) = 0;
    virtual int descent(uint32_t font) = 0;  // negative or zero
    virtual int lineSkip(uint32_t font) = 0;
    // Advance width of a UTF-8 run, in pixels. Characters the font lacks are measured (and
    // rendered) in the platform's fallback faces, where it has any.
    virtual int measure(uint32_t font, const std::string& utf8) = 0;
    // Renders one line (no wrapping): white glyphs, coverage in alpha. With outlinePixels > 0
    // the glyphs are drawn grown by that many pixels (the outline shape). The image is
    // lineSkip high (or the outlined height) and measure() wide (plus 2 * outline).
    virtual bool renderLine(uint32_t font, const std::string& utf8, int outlinePixels,
                            Image& out) = 0;
    // The first and last rows of the plain line's picture (renderLine with no outline) that
    // hold a pixel of at least half coverage (alpha 128 or more); false when the line has no
    // such pixel or cannot be rendered. This default renders the line and looks; a backend
    // that can tell from the glyphs alone overrides it with the same answer.
    virtual bool inkRows(uint32_t font, const std::string& utf8, int& first, int& last);
};

// Decoded 16-bit stereo PCM at the output rate, for tests and the mixer.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Decodes an effect file into memory; 0 on failure.
    virtual uint32_t loadEffect(const std::string& path) = 0;
    // Frees an effect, stopping the channels that play it.
    virtual void unloadEffect(uint32_t effect) = 0;
    // Plays an effect once (or looping). pitch 1 = as recorded (2 = an octave up, half as
    // long); pan -1 (left) to 1 (right); gain 1 = full, louder values are clamped by the
    // mixer. Returns a channel handle, -1 when nothing plays.
    virtual int playEffect(uint32_t effect, float pitch, float pan, float gain, bool loop) = 0;
    // Stops one channel from playEffect, or all of them.
    virtual void stopEffect(int channel) = 0;
    virtual void stopAllEffects() = 0;
    // Holds every playing effect channel where it is, or lets them all go on.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // The samples an effect plays at a pitch (resampled and cached per pitch step).
    virtual const Pcm* effectPcm(uint32_t effect, float pitch) = 0;
    // Starts a music file, replacing the current one. False when it cannot be opened.
    virtual bool playMusic(const std::string& path, bool loop) = 0;
    // Stops, pauses or resumes the current track (nothing when there is none).
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while a track plays and is not paused.
    virtual bool isMusicPlaying() const = 0;
};

struct Backend {
    GraphicsBackend* graphics = nullptr;
    FontBackend* fonts = nullptr;
    AudioBackend* audio = nullptr;
};

// Installs the platform's implementations (not owned). Call before creating textures.
void setBackend(const Backend& backend);
// The installed implementations (all null until setBackend).
const Backend& backend();

}  // namespace engine
