// The desktop host: what the phone's Java host does, done simply and honestly in the window.
// No interstitial is shown unless asked for (then it "plays" as a countdown card and calls
// back when it runs out or is closed); a rewarded video is a countdown card that calls back
// when it runs out (closed early: without reward); the refill purchase asks for a
// confirmation; the leaderboard is local, written into the settings store before the server
// call-back, as the phone's host does; analytics lines go to a log file in the data folder;
// sharing copies a line to the clipboard; the back key on a popup asks whether to quit.
//
// Panels are dialogs on top of the running scene, drawn with the game's art (the generated
// "host_*.png" pictures) and font. A full-screen menu item under the buttons swallows every
// touch, and a keyboard listener ahead of the game's takes every key while a dialog is up:
// Escape presses the cancelling button of the topmost dialog, Enter and Space its default one.
// Every answer runs from the director's scheduler, on the main thread, between the game's own
// callbacks, never inside the menu touch or key that asked for it.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "GameManager.h"
#include "LeaderboardKeys.h"
#include "desktop/HostServices.h"
#include "desktop/HostServicesInternal.h"
#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "platform/sdl/SdlSystem.h"

namespace host {

namespace {

using bridge::jni::HostValue;
using Args = std::vector<HostValue>;

constexpr float INTERSTITIAL_SECONDS = 3.0f;
constexpr float VIDEO_SECONDS = 5.0f;
constexpr int PANEL_Z = 1000000;
const char* const FONT = "fonts/TREBUCBD.TTF";

std::string textArg(const Args& args, size_t i) {
    const auto* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return s ? *s : "";
}

long long numberArg(const Args& args, size_t i) {
    if (i >= args.size()) return 0;
    if (const auto* v = std::get_if<std::int32_t>(&args[i])) return *v;
    if (const auto* v = std::get_if<std::int64_t>(&args[i])) return *v;
    return 0;
}

// ------------------------------------------------------------------------------------ timing

const char g_timerTarget = 0;
unsigned long g_nextTimer = 0;

// Runs `fn` once, `seconds` from now (0: at the next frame), from the director's scheduler.
// What `fn` holds is let go inside the call, not when the scheduler drops its entry: a node
// freed then would unschedule its own entries while the scheduler is erasing.
void after(float seconds, std::function<void()> fn) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    std::string key = "host-" + std::to_string(g_nextTimer++);
    auto pending = std::make_shared<std::function<void()>>(std::move(fn));
    scheduler->schedule(
        [scheduler, key, pending](float) {
            std::function<void()> run = std::move(*pending);
            *pending = nullptr;
            scheduler->unschedule(&g_timerTarget, key);
            if (run) run();
        },
        &g_timerTarget, seconds, key, false);
}

// Runs `fn` every `seconds` from the director's scheduler until it returns false.
void every(float seconds, std::function<bool()> fn) {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    std::string key = "host-" + std::to_string(g_nextTimer++);
    auto pending = std::make_shared<std::function<bool()>>(std::move(fn));
    scheduler->schedule(
        [scheduler, key, pending](float) {
            if (!*pending || (*pending)()) return;
            std::function<bool()> done = std::move(*pending);
            *pending = nullptr;
            scheduler->unschedule(&g_timerTarget, key);
        },
        &g_timerTarget, seconds, key, false);
}

void answer(const char* callback) {
    after(0, [callback] { invokeCallback(callback); });
}

// ------------------------------------------------------------------------------------- panels

struct Button {
    std::string label;
    std::function<void()> onPress;
};

// One row of the leaderboard's table.
struct Row {
    std::string rank, name, score;
    bool player;
};

// What a dialog shows and which of its buttons the keys press: Enter and Space the default
// one, Escape the cancelling one (-1: the key does nothing, but still does not reach the
// game). `text` fills the band under the title; with `caption` it is a big number (a
// countdown) and the caption a line under it; `rows` replace the text with a table.
struct PanelContent {
    std::string title;
    std::string text;
    std::string caption;
    std::vector<Row> rows;
    std::vector<Button> buttons;
    int defaultButton = -1;
    int cancelButton = -1;
};

// Design points of the dialog's card (the picture "host_panel.png").
constexpr float CARD_WIDTH = 640;
constexpr float CARD_HEIGHT = 400;
constexpr float TITLE_Y = 142;  // above the centre
constexpr float BAND_HEIGHT = 180;
constexpr float BUTTONS_Y = -140;
constexpr float BUTTON_WIDTH = 260;
constexpr float BUTTON_HEIGHT = 64;
// Dialogs hear the keys before anything of the game (the scene's listeners sit at 0); a
// newer dialog before an older one.
constexpr int KEY_PRIORITY = -1000000;
int g_panelsShown = 0;

const engine::Color4B INK(29, 42, 58, 255);  // the outline of the game's captions
const engine::Color4B HIGHLIGHT(255, 213, 79, 255);

// A plain white texture for the boxes drawn when the dialog pictures are missing; the
// sprites tint it.
engine::SpriteFrame* whiteFrame() {
    engine::Image image;
    image.width = image.height = 8;
    image.rgba.assign(8 * 8 * 4, 255);
    engine::Texture* texture = engine::Texture::createFromImage(image, "host-panel");
    if (!texture) return nullptr;
    return engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8), false, engine::Vec2(),
                                       engine::Size(8, 8));
}

// A box of `size` points, or null without graphics.
engine::Sprite* box(engine::SpriteFrame* frame, engine::Size size, engine::Color3B colour) {
    if (!frame) return nullptr;
    engine::Sprite* s = engine::Sprite::createWithSpriteFrame(frame);
    s->setScale(size.width / 8, size.height / 8);
    s->setColor(colour);
    return s;
}

// The picture file `file` scaled to `size`, or (when it is missing: a build without the
// generated art) a box of that size in `colour`.
engine::Sprite* picture(const std::string& file, engine::Size size, engine::Color3B colour) {
    engine::Sprite* s = engine::Sprite::create(file);
    if (s->isPlaceholder()) return box(whiteFrame(), size, colour);
    const engine::Size own = s->getContentSize();
    s->setScale(size.width / own.width, size.height / own.height);
    return s;
}

// A text in the game's font and its captions' look: white with a dark rim.
engine::Label* text(const std::string& string, float size, engine::Size box,
                    engine::TextHAlignment h = engine::TextHAlignment::CENTER,
                    engine::Color4B colour = engine::Color4B::WHITE) {
    auto* label =
        engine::Label::createWithTTF(string, FONT, size, box, h, engine::TextVAlignment::CENTER);
    label->setTextColor(colour);
    label->enableOutline(INK, 2);
    return label;
}

// A pressable box of `size` points at `at` in `normal` (`pressed` while held), or null
// without graphics. The item itself is scaled, so that its touch rectangle is the box.
engine::MenuItemImage* plainButton(engine::Size size, engine::Vec2 at, engine::Color3B normal,
                                   engine::Color3B pressed, uint8_t opacity,
                                   engine::MenuItemImage::Callback cb) {
    engine::SpriteFrame* frame = whiteFrame();
    if (!frame) return nullptr;
    engine::Sprite* up = engine::Sprite::createWithSpriteFrame(frame);
    engine::Sprite* down = engine::Sprite::createWithSpriteFrame(frame);
    up->setColor(normal);
    down->setColor(pressed);
    up->setOpacity(opacity);
    down->setOpacity(opacity);
    engine::MenuItemImage* item = engine::MenuItemImage::create(up, down, std::move(cb));
    item->setScale(size.width / 8, size.height / 8);
    item->setPosition(at);
    return item;
}

// A dialog button at `at`: the green pill for the default button, the blue one for the others
// (plain boxes of those colours without the generated art).
engine::MenuItemImage* button(bool isDefault, engine::Vec2 at, engine::MenuItemImage::Callback cb) {
    const std::string file = isDefault ? "host_button" : "host_button_alt";
    engine::Sprite* up = engine::Sprite::create(file + ".png");
    engine::Sprite* down = engine::Sprite::create(file + "_1.png");
    if (up->isPlaceholder() || down->isPlaceholder()) {
        return plainButton(engine::Size(BUTTON_WIDTH, BUTTON_HEIGHT), at,
                           isDefault ? engine::Color3B(67, 160, 56) : engine::Color3B(30, 110, 200),
                           isDefault ? engine::Color3B(40, 110, 30) : engine::Color3B(20, 70, 140),
                           255, std::move(cb));
    }
    engine::MenuItemImage* item = engine::MenuItemImage::create(up, down, std::move(cb));
    item->setPosition(at);
    return item;
}

class Panel;

// The root node of a panel. It owns the panel's state, so that both go together, with the
// scene if need be.
class PanelNode : public engine::Node {
  public:
    std::shared_ptr<Panel> panel;
};

class Panel {
  public:
    // Shows a dialog on the running scene. A button (or its key) closes the dialog, then runs
    // its action at the next frame. Null without a running scene.
    static std::shared_ptr<Panel> show(PanelContent content) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) {
            engine::log("host : no scene to show '%s' on", content.title.c_str());
            return nullptr;
        }
        auto panel = std::shared_ptr<Panel>(new Panel());
        auto* root = engine::create<PanelNode>();
        root->panel = panel;
        panel->root_ = root;
        scene->addChild(root, PANEL_Z);
        panel->build(panel, std::move(content));
        return panel;
    }

    void setText(const std::string& string) {
        if (text_) text_->setString(string);
    }

    // Presses button `i` as a touch would (nothing once the dialog is closing).
    void press(int i) {
        if (closed_ || i < 0 || size_t(i) >= actions_.size()) return;
        close();
        if (actions_[size_t(i)]) after(0, actions_[size_t(i)]);
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        // From now on the keys go to the dialog below, or to the game.
        if (keys_)
            engine::Director::getInstance()->getEventDispatcher()->removeEventListener(keys_.get());
        keys_ = nullptr;
        // Removed at the next frame: the menu that delivered the press is still at work. The
        // panel (owned by its node) lives until then.
        engine::RefPtr<engine::Node> root(root_);
        after(0, [root] {
            if (root->getParent()) root->removeFromParent();
        });
    }

    bool isClosed() const { return closed_; }

  private:
    Panel() = default;

    void build(const std::shared_ptr<Panel>& self, PanelContent content) {
        engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        engine::Node* root = root_;
        const engine::Vec2 centre(screen.width / 2, screen.height / 2);
        std::weak_ptr<Panel> weak = self;

        root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 170)), 0);
        // Swallows the touches that begin anywhere on the screen while the dialog is up.
        engine::Menu* under = engine::Menu::create();
        under->setPosition(engine::Vec2());
        if (auto* item = plainButton(screen, centre, engine::Color3B::BLACK, engine::Color3B::BLACK,
                                     0, [](engine::Ref*) {}))
            under->addItem(item);
        root->addChild(under, 1);

        if (engine::Sprite* card = picture("host_panel.png", engine::Size(CARD_WIDTH, CARD_HEIGHT),
                                           engine::Color3B(30, 70, 160))) {
            card->setPosition(centre);
            root->addChild(card, 2);
        }
        auto* heading = text(content.title, 38, engine::Size(CARD_WIDTH - 60, 56));
        heading->setPosition(centre + engine::Vec2(0, TITLE_Y));
        root->addChild(heading, 3);

        if (!content.rows.empty()) {
            addTable(content.rows, centre);
        } else if (!content.caption.empty()) {
            text_ = text(content.text, 96, engine::Size(CARD_WIDTH - 80, 120));
            text_->setPosition(centre + engine::Vec2(0, 25));
            root->addChild(text_, 3);
            auto* caption = text(content.caption, 22, engine::Size(CARD_WIDTH - 80, 50));
            caption->setPosition(centre + engine::Vec2(0, -65));
            root->addChild(caption, 3);
        } else {
            // A text of several lines takes a smaller font rather than running over the title
            // and the buttons.
            const int lines = 1 + int(std::count(content.text.begin(), content.text.end(), '\n'));
            const float size =
                std::max(18.0f, std::min(30.0f, BAND_HEIGHT / (1.3f * float(lines))));
            text_ = text(content.text, size, engine::Size(CARD_WIDTH - 80, BAND_HEIGHT));
            text_->setPosition(centre);
            root->addChild(text_, 3);
        }

        engine::Menu* menu = engine::Menu::create();
        menu->setPosition(engine::Vec2());
        const size_t n = content.buttons.size();
        const float gap = 30;
        const float row = n ? float(n) * BUTTON_WIDTH + float(n - 1) * gap : 0;
        const float left = centre.x - row / 2;
        for (size_t i = 0; i < n; ++i) {
            actions_.push_back(content.buttons[i].onPress);
            const engine::Vec2 at(left + BUTTON_WIDTH / 2 + float(i) * (BUTTON_WIDTH + gap),
                                  centre.y + BUTTONS_Y);
            const int index = int(i);
            const bool isDefault = index == content.defaultButton;
            if (auto* item = button(isDefault, at, [weak, index](engine::Ref*) {
                    if (std::shared_ptr<Panel> panel = weak.lock()) panel->press(index);
                }))
                menu->addItem(item);
            auto* label = text(content.buttons[i].label, 28, engine::Size(BUTTON_WIDTH - 24, 44));
            label->setPosition(at + engine::Vec2(0, 2));
            root->addChild(label, 5);
        }
        root->addChild(menu, 4);

        // The keys of a dialog: none reaches the game under it, pressed or released.
        keys_ = engine::EventListenerKeyboard::create();
        const int defaultButton = content.defaultButton, cancelButton = content.cancelButton;
        keys_->onKeyPressed = [weak](engine::KeyCode, engine::Event* event) {
            std::shared_ptr<Panel> panel = weak.lock();
            if (panel && !panel->closed_) event->stopPropagation();
        };
        keys_->onKeyReleased = [weak, defaultButton, cancelButton](engine::KeyCode key,
                                                                   engine::Event* event) {
            std::shared_ptr<Panel> panel = weak.lock();
            if (!panel || panel->closed_) return;
            event->stopPropagation();
            if (key == engine::KeyCode::BACK) panel->press(cancelButton);
            if (key == engine::KeyCode::ENTER || key == engine::KeyCode::SPACE)
                panel->press(defaultButton);
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
            keys_.get(), KEY_PRIORITY - g_panelsShown++);
    }

    // The leaderboard: rank, name and score in three columns, the player's row highlighted.
    void addTable(const std::vector<Row>& rows, engine::Vec2 centre) {
        const float rowHeight = std::min(34.0f, BAND_HEIGHT / float(rows.size()));
        const float top = centre.y + BAND_HEIGHT / 2 - rowHeight / 2;
        const float size = std::min(26.0f, rowHeight * 0.75f);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            const float y = top - float(i) * rowHeight;
            const engine::Color4B colour = row.player ? HIGHLIGHT : engine::Color4B::WHITE;
            // Centres and widths of the columns, from the card's centre line.
            struct Cell {
                const std::string& string;
                float x, width;
                engine::TextHAlignment align;
            };
            const Cell cells[] = {
                {row.rank, -205, 90, engine::TextHAlignment::RIGHT},
                {row.name, -15, 250, engine::TextHAlignment::LEFT},
                {row.score, 190, 120, engine::TextHAlignment::RIGHT},
            };
            for (const Cell& c : cells) {
                auto* label =
                    text(c.string, size, engine::Size(c.width, rowHeight), c.align, colour);
                label->setPosition(engine::Vec2(centre.x + c.x, y));
                root_->addChild(label, 3);
            }
        }
    }

    PanelNode* root_ = nullptr;      // owns this panel
    engine::Label* text_ = nullptr;  // owned by root_
    std::vector<std::function<void()>> actions_;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
    bool closed_ = false;
};

void alert(const std::string& title, const std::string& message) {
    PanelContent content;
    content.title = title;
    content.text = message;
    content.buttons = {{"OK", nullptr}};
    content.defaultButton = content.cancelButton = 0;
    Panel::show(std::move(content));
}

std::string secondsLeft(float seconds) {
    return std::to_string(int(std::ceil(seconds - 1e-3f)));
}

// A card that "plays" for `seconds` with a countdown; `onEnd` runs when it runs out, and
// `onClose` when the player closes it first (its button or Escape).
void play(const std::string& title, const std::string& caption, float seconds,
          std::function<void()> onEnd, std::function<void()> onClose) {
    PanelContent content;
    content.title = title;
    content.text = secondsLeft(seconds);
    content.caption = caption;
    content.buttons = {{"Close", onClose}};
    content.cancelButton = 0;
    std::shared_ptr<Panel> panel = Panel::show(std::move(content));
    if (!panel) {
        after(seconds, onEnd);
        return;
    }
    std::weak_ptr<Panel> weak = panel;
    auto remaining = std::make_shared<float>(seconds);
    every(0.25f, [weak, remaining, onEnd] {
        std::shared_ptr<Panel> p = weak.lock();
        if (!p || p->isClosed()) return false;
        *remaining -= 0.25f;
        if (*remaining > 1e-3f) {
            p->setText(secondsLeft(*remaining));
            return true;
        }
        p->close();
        if (onEnd) onEnd();
        return false;
    });
}

// ----------------------------------------------------------------------- the local leaderboard

struct Entry {
    std::string name;
    int score;
    bool player;
};

// The other players of the local board, as a phone's host would receive them from its server.
const Entry OPPONENTS[] = {
    {"Ravi", 640, false}, {"Meera", 480, false}, {"Tom", 355, false}, {"Anya", 290, false},
    {"Kofi", 240, false}, {"Lena", 190, false},  {"Sam", 150, false}, {"Iqbal", 120, false},
    {"Zoe", 90, false},   {"Marco", 65, false},  {"Hana", 45, false}, {"Dev", 30, false},
    {"Priya", 18, false}, {"Ole", 8, false},
};

const char* const LOCAL_BEST_KEY = "hostLocalBest";

// Writes the board the way the game reads it: the other players by descending score, then
// the player's own entry last, with the player's rank among everyone. The sixty-odd keys go
// to the file in one write, as a phone's host stores a server answer at once.
void writeLeaderboard() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.beginBatch();
    const int best = store.getIntegerForKey(LOCAL_BEST_KEY, 0);
    std::vector<Entry> all(std::begin(OPPONENTS), std::end(OPPONENTS));
    all.push_back({"You", best, true});
    std::stable_sort(all.begin(), all.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    auto writeEntry = [&store](int index, const std::string& name, const std::string& rank,
                               int score) {
        store.setStringForKey(leaderboardKey(LeaderboardField::NAME, index), name);
        store.setStringForKey(leaderboardKey(LeaderboardField::RANK, index), rank);
        store.setStringForKey(leaderboardKey(LeaderboardField::IMAGE, index), "");
        store.setIntegerForKey(leaderboardKey(LeaderboardField::SCORE, index), score);
    };
    int index = 0;
    int playerRank = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].player) {
            playerRank = int(i) + 1;
            continue;
        }
        writeEntry(index++, all[i].name, std::to_string(i + 1), all[i].score);
    }
    writeEntry(index, "You", best > 0 ? std::to_string(playerRank) : "-", best);
    store.setIntegerForKey(LEADERBOARD_COUNT_KEY, index + 1);
    store.endBatch();
}

// The board as the game reads it from the store, by rank: the first five, and the player's
// own row after them when it is not among them ("-": no score yet, last).
std::vector<Row> leaderboardRows() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const int n = std::clamp(store.getIntegerForKey(LEADERBOARD_COUNT_KEY, 0), 0, 100);
    struct Ranked {
        long rank;
        Row row;
    };
    std::vector<Ranked> all;
    for (int i = 0; i < n; ++i) {
        const std::string rank = store.getStringForKey(leaderboardKey(LeaderboardField::RANK, i));
        char* end = nullptr;
        const long number = std::strtol(rank.c_str(), &end, 10);
        const bool ranked = !rank.empty() && end && *end == '\0' && number > 0;
        const std::string name = store.getStringForKey(leaderboardKey(LeaderboardField::NAME, i));
        const int score = store.getIntegerForKey(leaderboardKey(LeaderboardField::SCORE, i), 0);
        const bool player = i == n - 1;  // the host writes the player's entry last
        all.push_back(
            {ranked ? number : LONG_MAX,
             {ranked ? std::to_string(number) + "." : "-", name, std::to_string(score), player}});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    std::vector<Row> rows;
    for (size_t i = 0; i < all.size() && rows.size() < 5; ++i) rows.push_back(all[i].row);
    const bool playerShown =
        std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.player; });
    for (const Ranked& r : all)
        if (r.row.player && !playerShown) rows.push_back(r.row);
    return rows;
}

// ------------------------------------------------------------------------------------ analytics

void logAnalytics(const std::string& name, const Args& args) {
    std::string path = engine::FileUtils::getInstance().getWritablePath();
    if (!path.empty() && path.back() != '/') path += '/';
    std::ofstream out(path + "analytics.log", std::ios::app);
    if (!out) return;
    time_t now = engine::Clock::time();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    out << stamp << ' ' << name;
    for (const HostValue& a : args) {
        if (const auto* s = std::get_if<std::string>(&a)) {
            out << " \"" << *s << '"';
        } else {
            out << ' ' << numberArg({a}, 0);
        }
    }
    out << '\n';
}

// ------------------------------------------------------------------------------- the services

// A page of the phone's host takes the foreground there; here it is a dialog, and the game
// hears it leave and come back all the same.
void openPage(const std::string& title, const std::string& message) {
    engine::Application::enterBackground();
    PanelContent content;
    content.title = title;
    content.text = message;
    content.buttons = {{"Back to the game", [] { engine::Application::enterForeground(); }}};
    content.defaultButton = content.cancelButton = 0;
    Panel::show(std::move(content));
}

// The exit prompt; never a second one over the first.
void askToQuit() {
    static std::weak_ptr<Panel> shown;
    if (std::shared_ptr<Panel> open = shown.lock())
        if (!open->isClosed()) return;
    PanelContent content;
    content.title = "Quit Crease?";
    content.text = "Your best score is kept for next time.";
    content.buttons = {{"Quit", [] { platform::requestQuit(); }},
                       // The game stopped its music before asking; staying on its popup brings
                       // the popup's track back.
                       {"Stay", [] {
                            if (GameManager* gm = GameManager::existing())
                                gm->playMusic("menu_music.ogg");
                        }}};
    content.defaultButton = 0;
    content.cancelButton = 1;
    shown = Panel::show(std::move(content));
}

HostValue serve(const std::string& name, const Args& args) {
    engine::logTagged("host", "%s", name.c_str());
    if (name == "isVideoAvailable" || name == "isInterstitialAdAvailable") return answerOf(name);
    if (name == "LogFlurryEvent" || name == "LogFlurryEventParam" ||
        name == "LogFlurryEventParamString") {
        logAnalytics(name, args);
    } else if (name == "showAd") {
        if (numberArg(args, 1) == 1) {
            play(
                "Advertisement", "The game goes on when it ends.", INTERSTITIAL_SECONDS,
                [] { answer("onInterstitialAdClosed"); }, [] { answer("onInterstitialAdClosed"); });
        } else {
            askToQuit();
        }
    } else if (name == "playIncentVideo") {
        play(
            "Rewarded video", "Watch to the end for your reward.", VIDEO_SECONDS,
            [] { answer("onIncentVideoPlayed"); }, [] { answer("onIncentVideoClosed"); });
    } else if (name == "doPurchase") {
        PanelContent content;
        content.title = "Energy refill";
        content.text = "Fill your energy up to full?\nIt is free in this version.";
        content.buttons = {{"Buy", [] { invokeCallback("onResultInAppRefillEnergy"); }},
                           {"Cancel", nullptr}};
        content.defaultButton = 0;
        content.cancelButton = 1;
        Panel::show(std::move(content));
    } else if (name == "showMyCustomDialogue") {
        alert("Crease", textArg(args, 0));
    } else if (name == "submitScore") {
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        const long long score = numberArg(args, 1);
        if (score > store.getIntegerForKey(LOCAL_BEST_KEY, 0))
            store.setIntegerForKey(LOCAL_BEST_KEY, int(std::min<long long>(score, 1 << 30)));
        writeLeaderboard();
        answer("onServerCallbackRecived");
    } else if (name == "showLeaderboard") {
        PanelContent content;
        content.title = "Leaderboard";
        content.rows = leaderboardRows();
        if (content.rows.empty()) content.text = "No scores yet.";
        content.buttons = {{"OK", nullptr}};
        content.defaultButton = content.cancelButton = 0;
        Panel::show(std::move(content));
    } else if (name == "showProfile") {
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        const int best = store.getIntegerForKey(LOCAL_BEST_KEY, 0);
        const int n = store.getIntegerForKey(LEADERBOARD_COUNT_KEY, 0);
        std::string rank =
            n > 0 ? store.getStringForKey(leaderboardKey(LeaderboardField::RANK, n - 1)) : "";
        if (rank.empty() || best <= 0) rank = "-";
        alert("Profile", "You\nBest score: " + std::to_string(best) + "\nRank: " + rank);
    } else if (name == "showShare") {
        std::string line =
            "My best in Crease is " + std::to_string(numberArg(args, 1)) + " runs. Beat that!";
        const bool copied = platform::setClipboardText(line);
        // The log, not stdout: a headless replay with this host prints its dumps there.
        engine::logTagged("host", "shared: %s", line.c_str());
        alert("Share",
              (copied ? "Copied, ready to paste:\n" : "No clipboard to copy to:\n") + line);
    } else if (name == "showTyrooShop") {
        openPage("Offers", "No offers right now.\nCome back soon!");
    } else if (name == "openKurloDastinShop") {
        openPage("Character shop", "New characters are on their way.\nCome back soon!");
    } else if (name == "openReward") {
        openPage("Daily reward", "Welcome back!\nPlay every day to climb the leaderboard.");
    }
    return HostValue();
}

}  // namespace

void installDesktopHost() {
    resetHost();
    // Rewarded videos are the player's choice and always there; interstitials only when asked
    // for (hostset isInterstitialAdAvailable true, or crease --interstitials).
    setAnswer("isVideoAvailable", "true");
    setAnswer("isInterstitialAdAvailable", "false");
    writeLeaderboard();
    installRecordingServices(serve);
}

}  // namespace host
