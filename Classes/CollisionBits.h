// The collision filters of the physics world: each fixture's category bits and the categories
// it meets. Two fixtures meet only when each one's category is in the other's mask, and never
// when they share the negative group: the batsman's parts and the ground are all in it, so he
// meets neither himself nor the ground, and only his bat meets the balls.
#pragma once

#include <cstdint>

constexpr uint16_t LIMB_CATEGORY = 1;
constexpr uint16_t BAT_CATEGORY = 2;
constexpr uint16_t BALL_CATEGORY = 4;
constexpr uint16_t GROUND_CATEGORY = 8;
constexpr uint16_t STANCE_BASE_CATEGORY = 16;
// The roof carries the bat's and the stance base's bits; its mask alone keeps it to balls.
constexpr uint16_t ROOF_CATEGORY = BAT_CATEGORY | STANCE_BASE_CATEGORY;

// Limbs take everything: their group keeps them off the rest of the batsman and the ground.
constexpr uint16_t LIMB_MASK = 0xFFFF;
constexpr uint16_t BAT_MASK = BALL_CATEGORY;
// A ball meets nothing while it comes in from the right edge; the frame loop then opens its
// mask to the bat, the other balls, the ground and the stance base (and so the roof).
constexpr uint16_t BALL_MASK_HIDDEN = 0;
constexpr uint16_t BALL_MASK_OPEN =
    BAT_CATEGORY | BALL_CATEGORY | GROUND_CATEGORY | STANCE_BASE_CATEGORY;
constexpr uint16_t GROUND_MASK = BALL_CATEGORY | STANCE_BASE_CATEGORY;
constexpr uint16_t STANCE_BASE_MASK = GROUND_CATEGORY;
constexpr uint16_t ROOF_MASK = BALL_CATEGORY;

// The group of the batsman's fixtures and the ground: none of them meets another.
constexpr int16_t BATSMAN_GROUP = -1;
