// A scoring ball is finished and taken off the list within the frame that scores it, so the
// log sees it only as gone; the run zone the game appends to its scoring shots in that frame
// says which of the balls gone it was: the one that left by that side (right for the zones 0
// to 3, left for 4 and 5) at the height nearest the shot's.
#include "desktop/BallLog.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>

#include "GameLayer.h"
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

void BallLog::observe(const GameLayer* layer, unsigned long frame) {
    std::vector<Live> now;
    if (layer) {
        for (const MyBall* ball : layer->balls) {
            if (!ball->body) continue;
            Live seen{ball, ball->body, ball->ballIndex, 0, 0, 0, false};
            bool known = false;
            for (const Live& l : live_) {
                if (l.ball == ball && l.body == ball->body && l.ballIndex == ball->ballIndex) {
                    seen.record = l.record;
                    known = true;
                    break;
                }
            }
            if (!known) {
                BallRecord r;
                r.number = int(balls_.size()) + 1;
                r.firstFrame = frame;
                balls_.push_back(r);
                seen.record = balls_.size() - 1;
            }
            const b2Vec2 p = PTM_RATIO * ball->body->GetPosition();
            seen.x = p.x;
            seen.y = p.y;
            seen.struck = ball->struck || ball->touchedBall;
            balls_[seen.record].lastFrame = frame;
            now.push_back(seen);
        }
    }
    // The balls gone in this frame.
    std::vector<Live> gone;
    for (const Live& l : live_) {
        bool still = false;
        for (const Live& n : now) still = still || n.record == l.record;
        if (!still) {
            balls_[l.record].endFrame = frame;
            gone.push_back(l);
        }
    }
    // The shots scored in this frame (a new play clears the list).
    if (!layer) {
        shotsSeen_ = 0;
    } else {
        const auto& shots = layer->scoringShots;
        if (shots.size() < shotsSeen_) shotsSeen_ = 0;
        const float middle = layer->visibleSize.width / 2;
        for (size_t i = shotsSeen_; i < shots.size(); ++i) {
            const bool right = shots[i].zone <= 3;
            Live* best = nullptr;
            float bestDistance = std::numeric_limits<float>::infinity();
            for (Live& g : gone) {
                if (!g.struck || balls_[g.record].runs != 0 || (g.x > middle) != right) continue;
                const float d = std::fabs(g.y - shots[i].y);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = &g;
                }
            }
            if (best) balls_[best->record].runs = shots[i].runs;
        }
        shotsSeen_ = shots.size();
    }
    live_ = std::move(now);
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
