// The energy meter of a headless game with a real settings file: its bar, fill picture and
// icon, the refill of one point per whole minute of the device clock (moved by `clock`
// lines) looked at every 5 s, its clamp at 100, and the price of a play.
#include <gtest/gtest.h>

#include <string>

#include "EnergyGame.h"

namespace {

using energytest::Game;
using energytest::json;
using energytest::kFuelUpdateFrames;

// The fill picture the bar draws now: its shown part starts at the frame's own place in the
// sheet.
std::string shownFill(GameLayer* layer) {
    const engine::Rect shown = layer->energySlider->getFillRect();
    for (const char* name : {"E_bar_1.png", "E_bar_2.png", "E_bar_3.png"}) {
        engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
        if (frame && frame->getRect().origin == shown.origin &&
            frame->getRect().size.height == shown.size.height)
            return name;
    }
    return "";
}

TEST(EnergyMeter, IsBuiltOnceInTheTopRightCornerWithItsIconAtTheLeftEnd) {
    Game g;
    GameLayer* layer = g.layer;
    ASSERT_NE(layer->energyLayer, nullptr);
    ASSERT_NE(layer->energySlider, nullptr);
    EXPECT_EQ(layer->energyLayer->getParent(), layer->playLayer);
    EXPECT_EQ(layer->energyLayer->getLocalZOrder(), 102);
    EXPECT_EQ(layer->energyLayer->getPosition(), engine::Vec2(0, 0)) << "the menus are in";
    EXPECT_EQ(layer->energySlider->getPosition(), engine::Vec2(1136 - 160, 640 - 40));
    ASSERT_EQ(layer->energyLayer->getChildren().size(), 2u) << "the bar and its icon";
    engine::Node* icon = layer->energyLayer->getChildren()[1];
    const float barWidth = layer->energySlider->getContentSize().width;
    EXPECT_GT(barWidth, 0);
    EXPECT_EQ(icon->getPosition(), engine::Vec2(1136 - 160 - barWidth / 2, 640 - 40));

    // The meter slides out with the menus and back with them; it is never built again.
    engine::ProgressBar* bar = layer->energySlider;
    g.startPlay();
    EXPECT_EQ(layer->energyLayer->getPosition(), engine::Vec2(1136 / 2, 640 / 2));
    g.tap(layer->pauseButton);
    g.settle();
    EXPECT_EQ(layer->energyLayer->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(layer->energySlider, bar);
}

TEST(EnergyMeter, FillPictureFollowsTheWholePartOfTheEnergy) {
    struct Case {
        double fuel;
        const char* fill;
        float percent;
    };
    const Case cases[] = {{0, "E_bar_3.png", 0},     {40, "E_bar_3.png", 40},
                          {40.9, "E_bar_3.png", 40}, {41, "E_bar_2.png", 41},
                          {70, "E_bar_2.png", 70},   {70.5, "E_bar_2.png", 70},
                          {71, "E_bar_1.png", 71},   {100, "E_bar_1.png", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE("energy " + std::to_string(c.fuel));
        Game g({}, c.fuel);
        const json energy = g.dump()["energy"];
        EXPECT_EQ(energy["currentFuel"], c.fuel);
        EXPECT_EQ(energy["fill"], c.fill);
        EXPECT_EQ(energy["percent"], c.percent);
        EXPECT_EQ(shownFill(g.layer), c.fill);
        EXPECT_EQ(g.layer->energySlider->getFillRect().size.width == 0, c.percent == 0)
            << "an empty meter draws no fill";
    }
}

// The clock moves by whole minutes; within 5 s the meter has turned them into energy.
TEST(EnergyMeter, RefillsOnePointPerElapsedMinuteUpToOneHundred) {
    struct Case {
        const char* name;
        double fuel;
        const char* clock;
        double fuelAfter;
        bool stampMoves;
    };
    const Case cases[] = {
        {"30 minutes", 50, "clock +30", 80, true},
        {"one minute", 0, "clock +1", 1, true},
        {"past the top", 50, "clock +70", 100, true},
        {"99 and 5 minutes", 99, "clock +5", 100, true},
        {"the same minute", 60, "clock +0", 60, false},
        {"the clock set back", 60, "clock -10", 60, false},
        {"full, a day later", 100, "clock +1440", 100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g({}, c.fuel);
        const double stamp = g.gm()->fuelTime;
        g.run(c.clock);
        g.frames(kFuelUpdateFrames);
        const double now = g.gm()->GetSystemTimeinMins();
        const json energy = g.dump()["energy"];
        EXPECT_EQ(energy["currentFuel"], c.fuelAfter);
        EXPECT_EQ(energy["fuelTime"], c.stampMoves ? now : stamp);
        EXPECT_EQ(energy["percent"], float(int(c.fuelAfter)));
        EXPECT_EQ(energy["fill"], GameLayer::energyFillFor(c.fuelAfter));
        EXPECT_EQ(gametest::store().getDoubleForKey(settings::CURRENT_FUEL.name), c.fuelAfter);
        EXPECT_EQ(gametest::store().getDoubleForKey(settings::FUEL_TIME.name),
                  c.stampMoves ? now : stamp);
    }
}

TEST(EnergyMeter, RefillsMinuteByMinuteAndTheBarFollows) {
    Game g({}, 39);
    for (double expected : {40.0, 41.0, 42.0}) {
        g.run("clock +1");
        g.frames(kFuelUpdateFrames);
        EXPECT_EQ(g.gm()->currentFuel, expected);
        EXPECT_EQ(g.dump()["energy"]["percent"], float(expected));
    }
    EXPECT_EQ(shownFill(g.layer), "E_bar_2.png") << "41 and above is the middle picture";
}

// A full meter leaves its stamp where it was, however long ago; the next play sets it to now,
// and the first point comes a whole minute after the play began.
TEST(EnergyMeter, PaymentRestartsTheMinuteCount) {
    Game g;
    const double stamp = g.gm()->fuelTime;
    g.run("clock +1440");
    g.frames(kFuelUpdateFrames);
    EXPECT_EQ(g.gm()->fuelTime, stamp);
    g.pressPlay();
    const double now = g.gm()->GetSystemTimeinMins();
    EXPECT_EQ(g.gm()->fuelTime, now);
    EXPECT_EQ(g.gm()->currentFuel, 95);
    EXPECT_EQ(gametest::store().getDoubleForKey(settings::CURRENT_FUEL.name), 95);
    g.frames(kFuelUpdateFrames);
    EXPECT_EQ(g.gm()->currentFuel, 95) << "not a whole minute yet";
    g.run("clock +1");
    g.frames(kFuelUpdateFrames);
    EXPECT_EQ(g.gm()->currentFuel, 96);
}

// A return to the foreground looks at the clock at once, without waiting for the 5 s.
TEST(EnergyMeter, ReturnToTheForegroundRefillsAtOnce) {
    Game g({}, 20);
    g.run("background");
    g.run("clock +15");
    g.run("foreground");
    EXPECT_EQ(g.gm()->currentFuel, 35);
    EXPECT_EQ(g.dump()["energy"]["percent"], 35.0f);
}

}  // namespace
