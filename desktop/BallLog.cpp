// A ball's number is given at the end of its first frame on the field, in the order the balls
// were bowled (the order of the game's list); it is gone at the end of the frame in which its
// body left the world, and it made the runs of its scoring event.
#include "desktop/BallLog.h"

#include <algorithm>

#include "MyBall.h"

namespace desktop {

namespace {

const char* runWord(int runs) {
    switch (runs) {
        case 1:
            return "one";
        case 2:
            return "two";
        case 4:
            return "four";
        case 6:
            return "six";
        default:
            return "runs";
    }
}

}  // namespace

void BallLog::ballBowled(const game::BallBowled& event) {
    fresh_.push_back({&event.ball, 0, false});
}

void BallLog::ballScored(const game::BallScored& event) {
    for (const Live& l : live_) {
        if (l.ball != &event.ball) continue;
        if (balls_[l.record].runs == 0) balls_[l.record].runs = event.shot.runs;
        return;
    }
    for (Fresh& f : fresh_)
        if (f.ball == &event.ball && !f.gone && f.runs == 0) f.runs = event.shot.runs;
}

void BallLog::ballGone(const game::BallGone& event) {
    for (Fresh& f : fresh_) {
        if (f.ball == &event.ball && !f.gone) {
            f.gone = true;
            return;
        }
    }
    gone_.push_back(&event.ball);
}

void BallLog::observe(const GameLayer* layer, unsigned long frame) {
    // Another layer (or none, the splash): the balls of the last one are gone with it.
    if (layer != layer_) {
        for (const Live& l : live_) gone_.push_back(l.ball);
        layer_ = layer;
    }
    if (!gone_.empty()) {
        for (const MyBall* ball : gone_) {
            auto it = std::find_if(live_.begin(), live_.end(),
                                   [ball](const Live& l) { return l.ball == ball; });
            if (it == live_.end()) continue;
            balls_[it->record].endFrame = frame;
            balls_[it->record].lastFrame = lastSeen_;
            live_.erase(it);
        }
        gone_.clear();
    }
    for (const Fresh& f : fresh_) {
        if (f.gone || !layer) continue;
        BallRecord r;
        r.number = int(balls_.size()) + 1;
        r.firstFrame = frame;
        r.runs = f.runs;
        balls_.push_back(r);
        live_.push_back({f.ball, balls_.size() - 1});
    }
    fresh_.clear();
    lastSeen_ = frame;
}

const BallRecord* BallLog::ball(int number) const {
    if (number < 1 || size_t(number) > balls_.size()) return nullptr;
    return &balls_[size_t(number) - 1];
}

const BallRecord* BallLog::lastBoundary() const {
    for (auto it = balls_.rbegin(); it != balls_.rend(); ++it)
        if (it->runs == 4 || it->runs == 6) return &*it;
    return nullptr;
}

std::string BallLog::summary() const {
    std::string out = std::to_string(balls_.size()) + (balls_.size() == 1 ? " ball" : " balls");
    std::string scoring;
    for (const BallRecord& b : balls_) {
        if (b.runs <= 0) continue;
        scoring +=
            (scoring.empty() ? "" : ", ") + std::to_string(b.number) + " (" + runWord(b.runs) + ")";
    }
    return out + "; scoring: " + (scoring.empty() ? "none" : scoring);
}

}  // namespace desktop
