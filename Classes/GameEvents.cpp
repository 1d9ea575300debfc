// The observers of the play, in the order they subscribed. A play with none (the phone) pays
// a look at an empty list per event.
#include "GameEvents.h"

#include <algorithm>

namespace game {

namespace {

std::vector<Observer*>& observers() {
    static std::vector<Observer*> list;
    return list;
}

template <class Event>
void tell(void (Observer::*heard)(const Event&), const Event& event) {
    for (Observer* o : observers()) (o->*heard)(event);
}

}  // namespace

void subscribe(Observer* observer) {
    auto& list = observers();
    if (observer && std::find(list.begin(), list.end(), observer) == list.end())
        list.push_back(observer);
}

void unsubscribe(Observer* observer) {
    auto& list = observers();
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

void publish(const BallBowled& event) {
    tell(&Observer::ballBowled, event);
}
void publish(const BallMetBat& event) {
    tell(&Observer::ballMetBat, event);
}
void publish(const BallScored& event) {
    tell(&Observer::ballScored, event);
}
void publish(const PowerUpTaken& event) {
    tell(&Observer::powerUpTaken, event);
}
void publish(const BallGone& event) {
    tell(&Observer::ballGone, event);
}
void publish(const InningsEnded& event) {
    tell(&Observer::inningsEnded, event);
}

}  // namespace game
