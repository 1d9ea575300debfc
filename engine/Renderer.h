// Turns the nodes' draw calls into backend commands: applies the design-to-pixel transform
// (exact fit: x and y stretched independently, y flipped) and the opacity.
//
// Only what can be seen is drawn: the commands of a frame are kept until finish(), which sends
// them from the last opaque picture that covers the whole target on (whatever lies under it
// cannot show through), and marks every fully opaque quad so that the backend copies it
// without blending. Neither changes a pixel of the frame.
#pragma once

#include <vector>

#include "engine/Backend.h"
#include "engine/Types.h"

namespace engine {

class Texture;
class SpriteFrame;

class Renderer {
  public:
    // `designToPixels` maps world points to target pixels.
    explicit Renderer(GraphicsBackend* graphics, const Affine& designToPixels)
        : graphics_(graphics), designToPixels_(designToPixels) {}
    // Draws the rectangle (0,0)-(w,h) of a node's space with a frame's picture (or a flat
    // colour when the frame is null). flipX mirrors the picture inside the rectangle.
    void drawFrame(const SpriteFrame* frame, const Rect& local, const Affine& toWorld,
                   Color4B color, bool flipX = false);
    // Draws part of a texture (texels, top-left origin) into the local rectangle.
    void drawTexture(const Texture* texture, const Rect& texels, const Rect& local,
                     const Affine& toWorld, Color4B color);
    // Draws a flat rectangle.
    void drawRect(const Rect& local, const Affine& toWorld, Color4B color);
    // Draws triangles given in world points.
    void drawTriangles(const Texture* texture, std::vector<Vertex> worldVertices);
    // Limits what is drawn to a rectangle of world points, intersected with any limit already
    // in force, until the matching popClip().
    void pushClip(const Rect& world);
    void popClip();
    // Quads of one texture and blend mode whose corners are given in world points (their
    // `texture` field is ignored), sent as one batch; the corners are mapped in place.
    void drawQuadBatch(const Texture* texture, std::vector<QuadCommand>& worldQuads,
                       BlendMode blend);
    // Sends the frame's commands to the backend (call once, before the backend's endFrame).
    void finish();
    // Draw every command, blended, as given: the plain path the visible-only drawing must match
    // pixel for pixel (tests compare the two).
    static void setDrawEverything(bool everything);

  private:
    struct Command {
        enum class Kind { QUAD, TRIANGLES, CLIP, BATCH } kind = Kind::QUAD;
        QuadCommand quad;
        std::vector<QuadCommand> batch;  // one texture's quads, in target pixels
        BlendMode blend = BlendMode::NORMAL;
        uint32_t texture = 0;  // triangles and batches
        std::vector<Vertex> vertices;
        bool clipped = false;  // clip: a limit (else none)
        Rect clip;
    };
    void addClip(const Rect* pixels);
    void add(QuadCommand quad, const Texture* texture);
    bool coversTarget(const QuadCommand& quad) const;
    GraphicsBackend* graphics_;
    Affine designToPixels_;
    // The limits in force, in target pixels; the last one is the one applied.
    std::vector<Rect> clips_;
    std::vector<Command> frame_;
    size_t firstSeen_ = 0;  // index of the last opaque quad over the whole target
};

}  // namespace engine
