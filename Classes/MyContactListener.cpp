// Rules of the contact listener: only the end of a contact matters; a ball that leaves the
// bat is struck (once), two balls that part have both touched a ball, any ball leaving the
// roof makes the roof sound; limbs, the stance base and scenery pairs are ignored.
#include "MyContactListener.h"

#include <algorithm>

#include "GameManager.h"
#include "MyBall.h"

void MyContactListener::BeginContact(b2Contact*) {}

void MyContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}

MyBall* MyContactListener::liveBall(uintptr_t userData) const {
    MyBall* ball = reinterpret_cast<MyBall*>(userData);
    if (liveBalls_ && std::find(liveBalls_->begin(), liveBalls_->end(), ball) == liveBalls_->end())
        return nullptr;
    return ball;
}

void MyContactListener::EndContact(b2Contact* contact) {
    uintptr_t a = contact->GetFixtureA()->GetUserData().pointer;
    uintptr_t b = contact->GetFixtureB()->GetUserData().pointer;
    if (a == 0 || b == 0) return;

    bool aIsBall = a > LAST_TAG;
    bool bIsBall = b > LAST_TAG;
    if (aIsBall && bIsBall) {
        MyBall* first = liveBall(a);
        MyBall* second = liveBall(b);
        if (first) first->touchedBall = true;
        if (second) second->touchedBall = true;
        return;
    }
    if (!aIsBall && !bIsBall) return;

    uintptr_t tag = aIsBall ? b : a;
    if (tag == TAG_BAT) {
        MyBall* ball = liveBall(aIsBall ? a : b);
        if (ball && !ball->struck) ball->struck = true;
    } else if (tag == TAG_ROOF) {
        GameManager::GetGM()->playSoundEffect("hingehit.mp3");
    }
}
