// The engine's graphics backend on an SDL_Renderer: either a window (hardware renderer when
// there is one, vsync on) or an offscreen surface drawn by SDL's software renderer, which needs
// no display at all. A window's first frame is drawn on the window's own surface by SDL's
// software renderer and shown with SDL_UpdateWindowSurface; the accelerated renderer (where
// there is no GPU, a software OpenGL whose start costs several times the rest of a start) is
// made right after that present, and every later frame is its own. The first frame stays on the
// surface only while it draws what both renderers draw to the same pixels, opaque rectangles
// of flat colour whose edges fall on no pixel's centre (the splash's): anything else (a picture, a
// shape, a blend) brings the accelerated renderer up at once and the frame so far is drawn again on
// it. Quads that are rectangles go through SDL_RenderCopyEx (rotation, flips and sheet frames
// stored turned); only shapes it cannot express (skewed quads) and triangle batches use
// SDL_RenderGeometry. A batch of quads (a particle system) is one SDL_RenderGeometry call on a
// hardware renderer and one copy per quad on the software renderer (see BatchPath). Offscreen,
// nothing is made before it is needed: the surface and its renderer with the first frame or pixel
// read, a texture's SDL texture when it is first drawn, and a picture file's pixels
// (loadTextureOnDemand reads its size only) then too. A headless run that draws nothing decodes no
// picture and never opens SDL_image.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Backend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

class SdlGraphics : public engine::GraphicsBackend {
  public:
    // Draws into a new offscreen surface of width x height pixels. Null (after a log line)
    // when SDL cannot make one.
    static SdlGraphics* createOffscreen(int width, int height);
    // Draws into an existing window (not owned). The window should have been made with the
    // flag of the accelerated renderer's graphics API (SDL_WINDOW_OPENGL for OpenGL), so that
    // making that renderer after the first frame does not make the window again.
    static SdlGraphics* createForWindow(SDL_Window* window);
    ~SdlGraphics() override;

    int targetWidth() const override;
    int targetHeight() const override;
    bool loadImage(const std::string& path, engine::Image& out) override;
    bool loadTextureImage(const std::string& path, engine::Image& out) override;
    // Offscreen: the size from the PNG or JPEG header, the pixels on demand. A window (which
    // draws everything it loads at once) and other formats: decoded now.
    bool loadTextureOnDemand(const std::string& path, engine::Image& out) override;
    bool isTextureOpaque(uint32_t texture) override;
    uint32_t createTexture(const engine::Image& image) override;
    void destroyTexture(uint32_t texture) override;
    void beginFrame(engine::Color4B clear) override;
    void drawQuad(const engine::QuadCommand& quad) override;
    void drawTriangles(uint32_t texture, const std::vector<engine::Vertex>& vertices) override;
    void drawQuadBatch(uint32_t texture, const std::vector<engine::QuadCommand>& quads,
                       engine::BlendMode blend) override;
    bool decodeImage(const std::string& bytes, engine::Image& out) override;
    void endFrame() override;
    void setClipRect(const engine::Rect* pixels) override;
    // Offscreen: the surface as it is now. Window: the frame kept at the last endFrame after
    // a capture was asked for (requestCapture), false until then.
    bool readPixels(engine::Image& out) override;

    // Window only: the next endFrame copies the frame before presenting it (and writes it to
    // `pngPath` as a PNG unless that is empty).
    void requestCapture(const std::string& pngPath = std::string()) {
        captureNext_ = true;
        capturePath_ = pngPath;
        captureWritten_ = false;
        captureError_ = "not captured yet";
    }
    // Window only: whether the last capture asked for with a path was written whole; false
    // with the reason in `why` (when given) otherwise.
    bool captureWritten(std::string* why = nullptr) const {
        if (!captureWritten_ && why) *why = captureError_;
        return captureWritten_;
    }
    // Copies a surface of any format into straight RGBA; false when SDL cannot convert it.
    // The surface stays the caller's.
    static bool toImage(SDL_Surface* surface, engine::Image& out);
    // Writes an image as a PNG, whole: encoded first, then written and closed with every write
    // checked (a full disk, a device that takes nothing). False (after a log line) when it
    // cannot, with the reason in `why` when given.
    static bool writePng(const engine::Image& image, const std::string& path,
                         std::string* why = nullptr);
    bool isOffscreen() const { return offscreen_; }
    // Offscreen, the surface and its renderer are made by this call if they were not yet.
    SDL_Renderer* renderer() const { return target(); }
    // The SDL texture behind a handle (benchmarks draw the same pictures directly); made (and
    // its picture decoded) if it was not yet.
    SDL_Texture* sdlTexture(uint32_t texture) const;
    // Whether a texture's pixels are held (decoded or uploaded), not only its size.
    bool holdsPixels(uint32_t texture) const;
    // How a batch of quads reaches SDL: one SDL_RenderCopyEx per quad, or all of them in one
    // SDL_RenderGeometry call. AUTO takes the faster for the renderer: on the software
    // renderer the copies (its geometry path fills triangles several times slower than it
    // blits the same quads), elsewhere the one call.
    enum class BatchPath { AUTO, COPIES, GEOMETRY };
    void setBatchPath(BatchPath path) { batchPath_ = path; }
    // The path AUTO resolves to on this renderer (or the one set).
    BatchPath batchPath() const;
    // Window only: the window's size has changed. Before the first frame, the window's surface
    // is taken again at the new size.
    void windowResized();
    // Window only: whether the first frame shown was drawn whole on the window's surface (false
    // before it is shown, and when something in it brought the window's renderer up).
    bool firstFrameFromSurface() const { return firstFromSurface_; }
    // Window only: runs once, right after the first frame is presented.
    void setAfterFirstPresent(std::function<void()> callback) {
        afterFirstPresent_ = std::move(callback);
    }
    // One SDL call a drawn quad became (benchmarks replay a frame with bare SDL calls).
    struct TracedCopy {
        SDL_Texture* texture;  // null: a flat fill of `fill`
        int src[4];            // x, y, w, h in texels
        float dst[4];          // x, y, w, h in target pixels
        double angle;
        bool flipVertical;
        uint8_t color[4];  // colour and alpha modulation, or the fill colour
        bool opaque;       // the quad was marked opaque
    };
    // While set, every quad drawn with a copy or a fill is appended here (geometry is not).
    void setTrace(std::vector<TracedCopy>* trace) { trace_ = trace; }
    // Commands drawn with SDL_RenderCopyEx and with SDL_RenderGeometry since the start.
    long copyCount() const { return copies_; }
    long geometryCount() const { return geometries_; }

  private:
    SdlGraphics() = default;
    bool init();
    // The window's renderer: accelerated with vsync, else SDL's software one; null when SDL
    // has neither.
    static SDL_Renderer* windowRenderer(SDL_Window* window);
    // Ends the first frame's drawing on the window's surface: makes the window's renderer and,
    // within a frame, draws that frame so far again on it. Nothing when not on the surface.
    void leaveSurface();
    // Whether the first frame may draw `quad` on the surface as it is.
    bool fillsOnSurface(const engine::QuadCommand& quad) const;
    // Pixels of a new texture wait with its entry (nothing to upload them to, or the surface's
    // renderer, whose textures would not outlive it).
    bool defersUploads() const { return (offscreen_ && !renderer_) || onSurface_; }
    // The renderer; offscreen, made with its surface on the first call. Null when SDL cannot.
    SDL_Renderer* target() const;
    bool readTarget(engine::Image& out);
    struct TextureEntry {
        SDL_Texture* texture = nullptr;  // null until first needed (offscreen), or when that failed
        int width = 0, height = 0;
        std::string file;      // the picture's pixels are still to be read from it
        engine::Image pixels;  // the pixels still to be uploaded
        int opaque = -1;       // -1: not known yet
        bool failed = false;   // reading or uploading failed (logged once)
    };
    // The entry with its SDL texture made (and its pixels read) if they were not yet; null for
    // an unknown handle.
    const TextureEntry* find(uint32_t texture) const;
    SDL_Texture* upload(const engine::Image& image) const;
    void drawQuadGeometry(const engine::QuadCommand& quad, const TextureEntry* entry);

    SDL_Window* window_ = nullptr;
    bool offscreen_ = false;
    int width_ = 0, height_ = 0;  // offscreen
    mutable bool targetFailed_ = false;
    mutable SDL_Surface* surface_ = nullptr;
    mutable SDL_Renderer* renderer_ = nullptr;
    mutable std::unordered_map<uint32_t, TextureEntry> textures_;
    uint32_t nextId_ = 1;
    bool captureNext_ = false;
    std::string capturePath_;
    bool captureWritten_ = false;
    std::string captureError_;
    bool hasCapture_ = false;
    bool presented_ = false;
    std::function<void()> afterFirstPresent_;
    engine::Image capture_;
    long copies_ = 0;
    long geometries_ = 0;
    BatchPath batchPath_ = BatchPath::AUTO;
    // How drawQuad blends a picture that is not opaque (a batch may ask for additive).
    engine::BlendMode quadBlend_ = engine::BlendMode::NORMAL;
    bool software_ = false;
    // A window's first frame: `renderer_` is a software renderer on the window's surface, and
    // what the frame drew (its clear colour, its fills and clip rectangles) is kept.
    bool onSurface_ = false;
    // The window's frames are shown with SDL_UpdateWindowSurface (the surface's renderer, kept
    // when the window has no renderer at all).
    bool presentsSurface_ = false;
    bool inFrame_ = false;
    bool firstFromSurface_ = false;
    engine::Color4B frameClear_;
    struct SurfaceCall {
        bool clip = false;  // a clip rectangle (`hasRect`: `rect`, else none); else `quad`
        bool hasRect = false;
        engine::Rect rect;
        engine::QuadCommand quad;
    };
    std::vector<SurfaceCall> surfaceCalls_;
    // Reused by the geometry path of drawQuadBatch.
    std::vector<float> batchXy_;
    std::vector<uint8_t> batchColors_;  // r, g, b, a per vertex
    std::vector<float> batchUv_;
    std::vector<int> batchIndices_;
    std::vector<TracedCopy>* trace_ = nullptr;
};

}  // namespace platform
