/*
 * Keeps a copy of the installed backend pointers and draws batches quad by quad.
 */
#include "engine/Backend.h"

namespace engine {

namespace {
Backend installed;
}

void GraphicsBackend::drawQuadBatch(uint32_t texture, const std::vector<QuadCommand>& quads,
                                    BlendMode blend) {
    for (QuadCommand q : quads) {
        // The batch's texture overrides the quad's own, on a copy.
        q.texture = texture;
        drawQuad(q);
    }
}

void setBackend(const Backend& b) {
    installed = b;
}

const Backend& backend() {
    return installed;
}

}  // namespace engine
