// The statistics panel. Everything is built from sprites and labels of the engine: the bars and
// the wheel's spokes are one white texture, tinted, scaled and turned; the wheels lie over the
// game's own field picture, so that a spoke points where the ball really left the screen.
#include "desktop/CareerPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "desktop/Challenge.h"
#include "desktop/DialogKit.h"
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Label.h"
#include "engine/PortableMath.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace career {

namespace {

const char* const FONT = "fonts/TREBUCBD.TTF";
const engine::Color4B INK(29, 42, 58, 255);  // the outline of the game's captions
const engine::Color4B HIGHLIGHT(255, 213, 79, 255);
// The design size of the field the shots were measured on.
constexpr float FIELD_WIDTH = 1136;
constexpr float FIELD_HEIGHT = 640;
// Where the spokes start: about where the bat meets the ball.
constexpr float BAT_X = 190;
constexpr float BAT_Y = 150;

engine::Color3B runsColour(int runs) {
    switch (runs) {
        case 1:
            return engine::Color3B(235, 235, 235);
        case 2:
            return engine::Color3B(120, 200, 255);
        case 4:
            return engine::Color3B(255, 200, 40);
        default:
            return engine::Color3B(255, 80, 90);
    }
}

engine::SpriteFrame* whiteFrame() {
    engine::Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 255);
    engine::Texture* texture = engine::Texture::createFromImage(image, "career-panel");
    if (!texture) return nullptr;
    return engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8), false, engine::Vec2(),
                                       engine::Size(8, 8));
}

class Painter {
  public:
    explicit Painter(engine::Node* root) : root_(root), frame_(whiteFrame()) {}

    // A box of `size` centred on `at` (nothing without graphics).
    void box(engine::Vec2 at, engine::Size size, engine::Color3B colour, uint8_t opacity = 255,
             int z = 3) {
        if (!frame_) return;
        engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame_);
        s->setScale(size.width / 8, size.height / 8);
        s->setPosition(at);
        s->setColor(colour);
        s->setOpacity(opacity);
        root_->addChild(s, z);
    }

    // A line `width` points thick from `a` to `b`.
    void line(engine::Vec2 a, engine::Vec2 b, float width, engine::Color3B colour,
              uint8_t opacity) {
        if (!frame_) return;
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length < 0.5f) return;
        engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame_);
        s->setScale(length / 8, width / 8);
        s->setPosition(engine::Vec2((a.x + b.x) / 2, (a.y + b.y) / 2));
        s->setRotation(-engine::portable::atan2(dy, dx) * 57.29578f);
        s->setColor(colour);
        s->setOpacity(opacity);
        root_->addChild(s, 4);
    }

    // A text in the game's font and its captions' look: white with a dark rim.
    void text(const std::string& string, float size, engine::Vec2 at, engine::Size box,
              engine::TextHAlignment h = engine::TextHAlignment::CENTER,
              engine::Color4B colour = engine::Color4B::WHITE) {
        auto* label = engine::Label::createWithTTF(string, FONT, size, box, h,
                                                   engine::TextVAlignment::CENTER);
        label->setTextColor(colour);
        label->enableOutline(INK, 2);
        label->setFitToBox(size * 0.6f);
        label->setPosition(at);
        root_->addChild(label, 5);
    }

    // The field picture scaled into `size` around `at`, or a green box without it.
    void field(engine::Vec2 at, engine::Size size) {
        engine::Sprite* s = engine::Sprite::create("game_bg.jpg");
        if (s->isPlaceholder()) {
            box(at, size, engine::Color3B(60, 150, 70));
            return;
        }
        const engine::Size own = s->getContentSize();
        s->setScale(size.width / own.width, size.height / own.height);
        s->setPosition(at);
        root_->addChild(s, 3);
        box(at, size, engine::Color3B::BLACK, 70);  // dims it under the spokes
    }

  private:
    engine::Node* root_;
    engine::SpriteFrame* frame_;
};

std::string fixed(double v, int decimals) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// A wagon wheel of `shots` in a box of `size` around `at`.
void wheel(Painter& paint, engine::Vec2 at, engine::Size size, const WheelShots& shots,
           uint8_t opacity) {
    paint.field(at, size);
    const float sx = size.width / FIELD_WIDTH, sy = size.height / FIELD_HEIGHT;
    const engine::Vec2 origin(at.x - size.width / 2, at.y - size.height / 2);
    auto place = [&](float x, float y) {
        return engine::Vec2(origin.x + x * sx, origin.y + y * sy);
    };
    // The older shots first, under the latest ones: one broad, pale spoke per zone.
    for (int z = 0; z < ZONES; ++z) {
        const long long n = shots.restCount[size_t(z)];
        if (n == 0) continue;
        Shot mean{z, SCORING_ZONES[z].runs, int(std::lround(shots.restHeight[size_t(z)]))};
        const Spoke s = spokeOf(mean, FIELD_WIDTH);
        // Thicker by 2 points for each tenfold of shots it stands for, up to 16.
        float width = 4.0f;
        for (long long tens = n; tens >= 10 && width < 16.0f; tens /= 10) width += 2.0f;
        paint.line(place(s.fromX, s.fromY), place(s.toX, s.toY), width, runsColour(s.runs),
                   uint8_t(opacity / 2));
    }
    for (const Shot& shot : shots.drawn) {
        const Spoke s = spokeOf(shot, FIELD_WIDTH);
        const engine::Vec2 from = place(s.fromX, s.fromY), to = place(s.toX, s.toY);
        paint.line(from, to, s.runs >= 4 ? 6.0f : 4.0f, runsColour(s.runs), opacity);
        paint.box(to, engine::Size(10, 10), runsColour(s.runs), 255, 4);
    }
    if (shots.rest > 0)
        paint.text("+" + std::to_string(shots.rest) + " earlier shots", 16,
                   engine::Vec2(at.x, at.y - size.height / 2 + 12), engine::Size(size.width, 22));
    if (shots.drawn.empty()) paint.text("No runs yet", 22, at, engine::Size(size.width, 40));
}

}  // namespace

WheelShots wheelShots(const std::deque<Innings>& recent, size_t first) {
    WheelShots out;
    size_t total = 0;
    for (size_t k = first; k < recent.size(); ++k) total += recent[k].shots.size();
    const size_t restEnd = total > MAX_SPOKES ? total - MAX_SPOKES : 0;
    out.drawn.reserve(total - restEnd);
    size_t index = 0;
    for (size_t k = first; k < recent.size(); ++k) {
        for (const Shot& shot : recent[k].shots) {
            if (shot.zone < 0 || shot.zone >= ZONES) continue;
            if (index++ >= restEnd) {
                out.drawn.push_back(shot);
                continue;
            }
            const size_t z = size_t(shot.zone);
            const long long n = ++out.restCount[z];
            out.restHeight[z] += (double(shot.y) - out.restHeight[z]) / double(n);
            ++out.rest;
        }
    }
    return out;
}

Spoke spokeOf(const Shot& shot, float fieldWidth) {
    const bool behind = behindTheBatsman(shot.zone);  // over the stumps
    const float y = std::clamp(float(shot.y), 0.0f, FIELD_HEIGHT);
    return {BAT_X, BAT_Y, behind ? 0.0f : fieldWidth, y, shot.runs};
}

namespace {

// The daily challenge beside the innings: the last DAILY_DAYS UTC days up to `today` as bars
// (a dot for a day not played), the best day and the streak.
template <typename At>
void dailyChart(Painter& paint, At at, const Career& c, const std::string& today) {
    const float left = 330, right = 500, bottom = -150, height = 110;
    const DayResult* best = c.bestDay();
    const int streak = c.streak(today);
    paint.text(best ? "Daily best " + std::to_string(best->runs) : "Daily challenge", 18,
               at((left + right) / 2, 12), engine::Size(right - left, 30));
    paint.text(std::to_string(streak) + (streak == 1 ? " day" : " days") + " in a row", 18,
               at((left + right) / 2, -16), engine::Size(right - left, 30));
    paint.box(at((left + right) / 2, bottom + height / 2), engine::Size(right - left, height + 8),
              engine::Color3B(10, 30, 70), 120);
    if (!isDate(today)) return;
    const long last = dayNumber(today);
    int highest = 1;
    for (const DayResult& d : c.days)
        if (last - dayNumber(d.date) < DAILY_DAYS) highest = std::max(highest, d.runs);
    const float slot = (right - left) / float(DAILY_DAYS);
    for (const DayResult& d : c.days) {
        const long back = last - dayNumber(d.date);
        if (back < 0 || back >= DAILY_DAYS) continue;
        const float x = left + slot * (float(DAILY_DAYS - 1 - back) + 0.5f);
        const float h = std::max(2.0f, height * float(d.runs) / float(highest));
        const bool isBest = best && d.date == best->date;
        paint.box(at(x, bottom + h / 2), engine::Size(slot * 0.75f, h),
                  isBest ? engine::Color3B(255, 213, 79) : engine::Color3B(120, 220, 140), 255, 4);
    }
}

}  // namespace

void drawPanel(engine::Node* root, engine::Vec2 centre, const Career& c, const std::string& rank,
               const std::string& today) {
    Painter paint(root);
    auto at = [&centre](float x, float y) { return engine::Vec2(centre.x + x, centre.y + y); };

    // The totals, a table on the left.
    struct Figure {
        std::string name, value;
    };
    const Figure figures[] = {
        {"Innings", std::to_string(c.played)},
        {"Runs", std::to_string(c.runs)},
        {"Best", std::to_string(c.best)},
        {"Average", fixed(c.average(), 2)},
        {"Strike rate", fixed(c.strikeRate(), 1)},
        {"Balls faced", std::to_string(c.balls)},
        {"Fours / sixes", std::to_string(c.fours) + " / " + std::to_string(c.sixes)},
        {"Boundaries", std::to_string(c.boundaries())},
        {"Ducks", std::to_string(c.ducks)},
        {"Rank", rank},
    };
    const float rowHeight = 36;
    float y = 190;
    paint.box(at(-335, 190 - rowHeight * 4.5f), engine::Size(330, rowHeight * 10 + 10),
              engine::Color3B(10, 30, 70), 120);
    for (const Figure& f : figures) {
        paint.text(f.name, 24, at(-405, y), engine::Size(170, rowHeight),
                   engine::TextHAlignment::LEFT);
        paint.text(f.value, 24, at(-250, y), engine::Size(140, rowHeight),
                   engine::TextHAlignment::RIGHT, HIGHLIGHT);
        y -= rowHeight;
    }

    // The wagon wheels, top right: the last innings, and every shot of the recent innings.
    const engine::Size wheelSize(290, 163);
    const WheelShots all = wheelShots(c.recent, 0);
    const WheelShots last = wheelShots(c.recent, c.recent.empty() ? 0 : c.recent.size() - 1);
    paint.text("Last innings", 22, at(30, 212), engine::Size(290, 30));
    wheel(paint, at(30, 112), wheelSize, last, 255);
    paint.text("Last " + std::to_string(c.recent.size()) + " innings", 22, at(345, 212),
               engine::Size(290, 30));
    wheel(paint, at(345, 112), wheelSize, all, 190);

    // The recent innings as bars, oldest on the left, under the wheels.
    const float chartLeft = -120, chartRight = 300, chartBottom = -150, chartHeight = 110;
    paint.text("Runs of the recent innings", 22, at((chartLeft + chartRight) / 2, -2),
               engine::Size(chartRight - chartLeft, 30));
    paint.box(at((chartLeft + chartRight) / 2, chartBottom + chartHeight / 2),
              engine::Size(chartRight - chartLeft, chartHeight + 8), engine::Color3B(10, 30, 70),
              120);
    int highest = 1;
    for (const Innings& i : c.recent) highest = std::max(highest, i.runs);
    const float slot = (chartRight - chartLeft) / float(Career::RECENT);
    for (size_t k = 0; k < c.recent.size(); ++k) {
        const Innings& i = c.recent[k];
        const float h = std::max(2.0f, chartHeight * float(i.runs) / float(highest));
        const float x = chartLeft + slot * (float(k) + 0.5f);
        const engine::Color3B colour = i.runs == c.best && c.best > 0
                                           ? engine::Color3B(255, 213, 79)
                                           : engine::Color3B(90, 190, 255);
        paint.box(at(x, chartBottom + h / 2), engine::Size(slot * 0.75f, h), colour, 255, 4);
    }
    paint.text(std::to_string(highest), 18, at(chartLeft - 24, chartBottom + chartHeight),
               engine::Size(44, 24), engine::TextHAlignment::RIGHT);
    paint.text("0", 18, at(chartLeft - 24, chartBottom), engine::Size(44, 24),
               engine::TextHAlignment::RIGHT);
    if (c.recent.empty())
        paint.text("Play an innings to see it here", 22,
                   at((chartLeft + chartRight) / 2, chartBottom + chartHeight / 2),
                   engine::Size(chartRight - chartLeft - 20, 40));
    dailyChart(paint, at, c, today);

    // How the innings ended, by the ball that took the wicket.
    std::string ends = "Out to:";
    for (int t = 0; t < BALL_TYPES; ++t)
        ends +=
            std::string("  ") + BALL_TYPE_TABLE[t].name + " " + std::to_string(c.outBy[size_t(t)]);
    paint.text(ends, 20, at(190, -180), engine::Size(640, 28));
    // And how the wickets fell, since the game has kept it.
    std::string how =
        "Bowled " + std::to_string(c.bowled) + "   Played on " + std::to_string(c.playedOn);
    if (const long long before = c.played - c.bowled - c.playedOn; before > 0)
        how += "   (" + std::to_string(before) + " earlier, not known)";
    paint.text(how, 20, at(190, -208), engine::Size(640, 28));
}

void showPanel(const std::string& rank) {
    host::PanelContent content;
    content.title = "Your career";
    content.width = PANEL_WIDTH;
    content.height = PANEL_HEIGHT;
    content.draw = [rank](engine::Node* root, engine::Vec2 centre) {
        drawPanel(root, centre, current(), rank, challenge::utcDate(engine::Clock::now()));
    };
    content.buttons = {{"OK", nullptr}};
    content.defaultButton = content.cancelButton = 0;
    host::Panel::show(std::move(content));
}

}  // namespace career
