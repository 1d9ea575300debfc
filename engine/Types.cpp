/*
 * Combines rectangles by their edges, and inverts affine transforms or bounds a transformed
 * rectangle, returning new values and leaving the operands unchanged.
 */
#include "engine/Types.h"

#include <algorithm>

namespace engine {

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);

Rect Rect::intersection(const Rect& r) const {
    const float x0 = std::max(getMinX(), r.getMinX());
    const float y0 = std::max(getMinY(), r.getMinY());
    const float x1 = std::min(getMaxX(), r.getMaxX());
    const float y1 = std::min(getMaxY(), r.getMaxY());
    // Touching rectangles pass this test: (0,0,2,2) and (2,0,2,2) give (2,0,0,2), zero wide but
    // placed at the shared edge.
    if (x1 < x0 || y1 < y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// An empty rectangle still counts as a point: Rect() and (5,5,1,1) give (0,0,6,6).
Rect Rect::unionWith(const Rect& r) const {
    const float x0 = std::min(getMinX(), r.getMinX());
    const float y0 = std::min(getMinY(), r.getMinY());
    const float x1 = std::max(getMaxX(), r.getMaxX());
    const float y1 = std::max(getMaxY(), r.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    if (det == 0) return identity();
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old translation goes through the inverted matrix, negated: scale 2 with tx 10 becomes
    // scale 0.5 with tx -5.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Affine::applyToRect(const Rect& r) const {
    // Rotation or a negative scale can make any corner the extreme one.
    const Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())),
                       apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
