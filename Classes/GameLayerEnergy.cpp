// The energy meter and the price of a play. Energy refills one point per whole minute of the
// device clock, looked at every 5 s for the life of the layer; the meter in the top right
// corner of the menus shows its whole part. A play is paid at the press, only when its whole
// cost is there, so energy never leaves 0..100. An open out-of-energy panel closes by itself
// once energy is strictly above the cost.
#include <cmath>

#include "GameLayer.h"
#include "GameManager.h"

namespace {

constexpr int ENERGY_LAYER_Z = 102;
// The meter's centre, in from the top right corner.
constexpr float METER_INSET_X = 160;
constexpr float METER_INSET_Y = 40;

}  // namespace

const char* GameLayer::energyFillFor(double fuel) {
    const int whole = static_cast<int>(GameManager::clampFuel(fuel));
    if (whole > 70) return "E_bar_1.png";
    if (whole > 40) return "E_bar_2.png";
    return "E_bar_3.png";
}

void GameLayer::AddMenuEnergy() {
    if (energyLayer) return;
    const float w = visibleSize.width, h = visibleSize.height;
    energyLayer = engine::Layer::create();
    energyLayer->setPosition(0, 0);
    playLayer->addChild(energyLayer, ENERGY_LAYER_Z);

    const double fuel = GameManager::GetGM()->currentFuel;
    energyFillFrame = energyFillFor(fuel);
    energySlider = engine::ProgressBar::create("E_bar_5.png", energyFillFrame);
    energySlider->setPercent(static_cast<float>(static_cast<int>(GameManager::clampFuel(fuel))));
    energySlider->setPosition(w - METER_INSET_X, h - METER_INSET_Y);
    energyLayer->addChild(energySlider);

    // Centred on the bar's left end.
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName("E_bar_icon.png");
    const engine::Vec2 bar = energySlider->getPosition();
    icon->setPosition(bar.x - energySlider->getContentSize().width / 2, bar.y);
    energyLayer->addChild(icon);
}

void GameLayer::FuelUpdate(float) {
    GameManager* gm = GameManager::GetGM();
    const double now = static_cast<double>(gm->GetSystemTimeinMins());
    const double elapsed = now - gm->fuelTime;
    // A clock that went back (or failed) waits until it has passed the stamp again.
    if (gm->currentFuel < 100 && elapsed > 0) {
        gm->currentFuel = GameManager::clampFuel(gm->currentFuel + elapsed);
        gm->fuelTime = now;
        gm->setGameDataDouble(settings::CURRENT_FUEL.name, gm->currentFuel);
        gm->setGameDataDouble(settings::FUEL_TIME.name, gm->fuelTime);
    }

    if (energySlider) {
        const double fuel = GameManager::clampFuel(gm->currentFuel);
        energySlider->setPercent(static_cast<float>(static_cast<int>(fuel)));
        const char* fill = energyFillFor(fuel);
        if (energyFillFrame != fill) {
            energyFillFrame = fill;
            energySlider->setFill(fill);
        }
    }

    // Exactly one cost is not enough to close it: the panel waits for strictly more.
    if (outOfEnergyShown && gm->currentFuel > static_cast<double>(gm->fuelLossForTry))
        CloseOutOfEnergy(nullptr);
}

bool GameLayer::payForPlay() {
    GameManager* gm = GameManager::GetGM();
    if (tooLittleEnergy()) return false;
    gm->currentFuel = GameManager::clampFuel(gm->currentFuel - gm->fuelLossForTry);
    gm->setGameDataDouble(settings::CURRENT_FUEL.name, gm->currentFuel);
    // The refill minutes count from this play: the next point comes a whole minute after it.
    gm->fuelTime = static_cast<double>(gm->GetSystemTimeinMins());
    gm->setGameDataDouble(settings::FUEL_TIME.name, gm->fuelTime);
    return true;
}
