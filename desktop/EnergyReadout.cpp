/*
 * Keeps one label on the scene while the pointer is over a meter that really shows, and none
 * otherwise. Each update tests that first, then either drops the label or creates it if needed,
 * places it and rewrites its text through describe. The label sits in a single static reference
 * that update, shownText and reset share.
 */
#include "desktop/EnergyReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameLayer.h"
#include "GameManager.h"
#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"

namespace energyreadout {

namespace {

// Over the game and its meter, under the coach's line and the host's dialogs.
constexpr int READOUT_Z = 999998;
const engine::Color4B INK(29, 42, 58, 255);

engine::RefPtr<engine::Label>& label() {
    static engine::RefPtr<engine::Label> l;
    return l;
}

// Walks up through the parents, since a node marked visible still does not show under a hidden
// ancestor.
bool shownOnScreen(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

void drop() {
    // The reference keeps the label alive through its removal; clearing it makes a later update
    // build a new one.
    engine::RefPtr<engine::Label>& l = label();
    if (l && l->getParent()) l->removeFromParent();
    l = nullptr;
}

// The bar, and the icon at its left end.
bool isOver(const engine::Node& meter, engine::Vec2 at) {
    const engine::Size size = meter.getContentSize();
    const engine::Vec2 lo = meter.convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 hi = meter.convertToWorldSpace(engine::Vec2(size.width, size.height));
    // For a bar 20 high, the hit area reaches 30 past the left end and 10 above and below.
    const float icon = 1.5f * size.height;
    return at.x >= lo.x - icon && at.x <= hi.x && at.y >= lo.y - icon / 3 &&
           at.y <= hi.y + icon / 3;
}

}  // namespace

std::string describe(double fuel, double fuelTimeMinutes, double nowSeconds) {
    const int energy = int(GameManager::clampFuel(fuel));
    char text[96];
    if (energy >= 100) {
        std::snprintf(text, sizeof text, "%d / 100 energy, full", energy);
        return text;
    }
    // A point comes with each minute of the device clock after the last one counted.
    const double due = (std::floor(fuelTimeMinutes) + 1) * 60;
    // With the last point at minute 10.5, the next is due at second 660; at second 618 this gives
    // 42, shown as 0:42. The clamp holds an overdue point at 0:00 and a clock set back at 1:00.
    const long seconds = std::lround(std::clamp(due - nowSeconds, 0.0, 60.0));
    std::snprintf(text, sizeof text, "%d / 100 energy, next point in %ld:%02ld", energy,
                  seconds / 60, seconds % 60);
    return text;
}

void update(GameLayer* layer, std::optional<engine::Vec2> pointer) {
    engine::ProgressBar* meter = layer ? layer->energySlider : nullptr;
    engine::Node* scene = layer ? layer->getParent() : nullptr;
    const bool over = meter && scene && pointer && shownOnScreen(meter) && isOver(*meter, *pointer);
    if (!over) {
        drop();
        return;
    }
    engine::RefPtr<engine::Label>& l = label();
    // A label that is detached or on another scene is replaced, not moved.
    if (!l || l->getParent() != scene) {
        drop();
        l = engine::Label::createWithTTF("", GAME_FONT, 20, engine::Size(320, 30),
                                         engine::TextHAlignment::RIGHT,
                                         engine::TextVAlignment::CENTER);
        l->setTextColor(engine::Color4B::WHITE);
        l->enableOutline(INK, 2);
        scene->addChild(l.get(), READOUT_Z);
    }
    const engine::Size size = meter->getContentSize();
    const engine::Vec2 below =
        meter->convertToWorldSpace(engine::Vec2(size.width, -l->getDimensions().height / 2));
    l->setPosition(engine::Vec2(below.x - 160, below.y));
    GameManager* gm = GameManager::GetGM();
    l->setString(describe(gm->currentFuel, gm->fuelTime, engine::Clock::now()));
}

std::string shownText() {
    const engine::RefPtr<engine::Label>& l = label();
    return l && l->getParent() ? l->getString() : "";
}

void reset() {
    drop();
}

}  // namespace energyreadout
