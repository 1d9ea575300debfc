// Where a touch takes hold of the bat, as the measuring tools try it: the game's own rule, the
// bat's point that lies at the world origin as the touch begins, a point of the bat itself, or
// the point at an offset from the bat's origin in world axes (the game's rule has that form).
// takeHold remakes the drag joint that a touch down has just made, as the touch would have made
// it there: the joint's target then moves eight times the finger's travel from that point.
#pragma once

#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BatsmanRig.h"
#include "GameLayer.h"

namespace bench {

struct Hold {
    enum Kind { GAME, WORLD_ORIGIN, ON_BAT, FROM_BAT } kind = GAME;
    b2Vec2 at{0, 0};  // metres: a point of the bat (ON_BAT) or the offset (FROM_BAT)

    static Hold game() { return {}; }
    static Hold worldOrigin() { return {WORLD_ORIGIN, b2Vec2(0, 0)}; }
    static Hold onBat(b2Vec2 local) { return {ON_BAT, local}; }
    static Hold fromBat(b2Vec2 offset) { return {FROM_BAT, offset}; }

    // "game", "origin" or "X,Y" (metres from the bat's origin, world axes).
    static bool parse(const std::string& text, Hold& out) {
        if (text == "game") {
            out = game();
            return true;
        }
        if (text == "origin") {
            out = worldOrigin();
            return true;
        }
        char* end = nullptr;
        const float x = std::strtof(text.c_str(), &end);
        if (end == text.c_str() || *end != ',') return false;
        const char* rest = end + 1;
        const float y = std::strtof(rest, &end);
        if (end == rest || *end) return false;
        out = fromBat(b2Vec2(x, y));
        return true;
    }

    std::string name() const {
        char text[48];
        switch (kind) {
            case GAME:
                return "game";
            case WORLD_ORIGIN:
                return "origin";
            case ON_BAT:
                std::snprintf(text, sizeof text, "bat %.2f,%.2f", at.x, at.y);
                return text;
            case FROM_BAT:
                break;
        }
        std::snprintf(text, sizeof text, "%+.2f,%+.2f", at.x, at.y);
        return text;
    }

    b2Vec2 point(const b2Body* bat) const {
        switch (kind) {
            case GAME:
                return rig::dragHold(bat);
            case WORLD_ORIGIN:
                return b2Vec2(0, 0);
            case ON_BAT:
                return bat->GetWorldPoint(at);
            case FROM_BAT:
                break;
        }
        return bat->GetPosition() + at;
    }
};

// After a touch down at `finger` (points) that made the drag joint: the same joint on the
// hold's point. Nothing for the game's own rule, which the touch has already followed.
inline void takeHold(GameLayer* layer, const Hold& hold, b2Vec2 finger) {
    if (hold.kind == Hold::GAME || !layer->mouseJoint) return;
    const b2Vec2 at = hold.point(layer->batBody);
    layer->CreateMouseJoint(at);
    layer->touchOffset = at - b2Vec2(finger.x / PTM_RATIO, finger.y / PTM_RATIO);
}

}  // namespace bench
