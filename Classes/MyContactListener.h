// The physics world's contact listener: the one place where the game learns that a ball has
// left the bat or bumped into another ball, and where the roof makes its sound. It reacts
// only when two fixtures stop touching, so a ball counts as struck once it has left the bat.
// Everything it decides is written into the balls themselves.
#pragma once

#include <box2d/box2d.h>

class BallList;
class MyBall;

class MyContactListener : public b2ContactListener {
  public:
    // Fixture user data from 1 to LAST_TAG is a tag (1 bat, 3 ground, 4 roof); any other
    // non-null value is a ball's own pointer.
    static constexpr uintptr_t TAG_BAT = 1;
    static constexpr uintptr_t TAG_GROUND = 3;
    static constexpr uintptr_t TAG_ROOF = 4;
    static constexpr uintptr_t LAST_TAG = 4;

    // `liveBalls` is the game's list of live balls. Box2D also ends contacts while a body is
    // being destroyed, and a ball may by then be on its way out; a ball that is not in the
    // list is never touched. Without a list every ball pointer is trusted.
    explicit MyContactListener(const BallList* liveBalls = nullptr) : liveBalls_(liveBalls) {}
    ~MyContactListener() override = default;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  private:
    // The ball behind a fixture's user data, or null when it is not a live ball.
    MyBall* liveBall(uintptr_t userData) const;

    const BallList* liveBalls_;
};
