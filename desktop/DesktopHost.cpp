// The desktop host: what the phone's Java host does, done simply and honestly in the window.
// Advertisements and rewarded videos "play" as a panel with a countdown and call back when it
// runs out (a video closed early calls back without reward); the refill purchase asks for a
// confirmation; the leaderboard is local, written into the settings store before the server
// call-back, as the phone's host does; analytics lines go to a log file in the data folder;
// sharing copies a line to the clipboard; the back key on a popup asks whether to quit.
//
// Panels are nodes on top of the running scene. A full-screen menu item under the panel's
// buttons swallows every touch that begins on the panel, so the game sees none of them.
// Every answer runs from the director's scheduler, on the main thread, between the game's own
// callbacks, never inside the menu touch that asked for it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "GameManager.h"
#include "desktop/HostServices.h"
#include "desktop/HostServicesInternal.h"
#include "engine/Application.h"
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Director.h"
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

// A plain white texture for the panel's boxes; the sprites tint it.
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

// A pressable box of `size` points at `at`, or null without graphics. The item itself is
// scaled, so that its touch rectangle is the box.
engine::MenuItemImage* button(engine::SpriteFrame* frame, engine::Size size, engine::Vec2 at,
                              engine::Color3B normal, engine::Color3B pressed, uint8_t opacity,
                              engine::MenuItemImage::Callback cb) {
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

class Panel;

// The root node of a panel. It owns the panel's state, so that both go together, with the
// scene if need be.
class PanelNode : public engine::Node {
  public:
    std::shared_ptr<Panel> panel;
};

class Panel {
  public:
    // Shows a panel on the running scene: a title, a text and up to three buttons. A button
    // closes the panel, then runs its action at the next frame. Null without a running scene.
    static std::shared_ptr<Panel> show(const std::string& title, const std::string& text,
                                       std::vector<Button> buttons) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) {
            engine::log("host : no scene to show '%s' on", title.c_str());
            return nullptr;
        }
        auto panel = std::shared_ptr<Panel>(new Panel());
        auto* root = engine::create<PanelNode>();
        root->panel = panel;
        panel->root_ = root;
        scene->addChild(root, PANEL_Z);
        panel->build(panel, title, text, std::move(buttons));
        return panel;
    }

    void setText(const std::string& text) {
        if (text_) text_->setString(text);
    }

    void close() {
        if (closed_) return;
        closed_ = true;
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

    void build(const std::shared_ptr<Panel>& self, const std::string& title,
               const std::string& text, std::vector<Button> buttons) {
        engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        engine::Node* root = root_;

        engine::SpriteFrame* frame = whiteFrame();
        root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 170)), 0);

        // Swallows the touches that begin anywhere on the panel.
        engine::Menu* blocker = engine::Menu::create();
        blocker->setPosition(engine::Vec2());
        if (auto* item =
                button(frame, screen, engine::Vec2(screen.width / 2, screen.height / 2),
                       engine::Color3B::BLACK, engine::Color3B::BLACK, 0, [](engine::Ref*) {}))
            blocker->addItem(item);
        root->addChild(blocker, 1);

        engine::Vec2 centre(screen.width / 2, screen.height / 2);
        if (engine::Sprite* card =
                box(frame, engine::Size(640, 360), engine::Color3B(30, 60, 40))) {
            card->setPosition(centre);
            root->addChild(card, 2);
        }
        auto* heading = engine::Label::createWithTTF(title, FONT, 40, engine::Size(600, 50),
                                                     engine::TextHAlignment::CENTER);
        heading->setPosition(centre + engine::Vec2(0, 130));
        root->addChild(heading, 3);
        // The text fills the band between the title and the buttons; a long one (the
        // leaderboard's seven lines) gets a smaller font rather than running over them.
        const float band = 180;
        const int lines = 1 + int(std::count(text.begin(), text.end(), '\n'));
        const float size = std::max(16.0f, std::min(28.0f, band / (1.25f * float(lines))));
        text_ = engine::Label::createWithTTF(text, FONT, size, engine::Size(580, band),
                                             engine::TextHAlignment::CENTER,
                                             engine::TextVAlignment::CENTER);
        text_->setPosition(centre + engine::Vec2(0, 10));
        root->addChild(text_, 3);

        engine::Menu* menu = engine::Menu::create();
        menu->setPosition(engine::Vec2());
        // One width for every button: the widest label with a margin, 180 points at least.
        std::vector<engine::Label*> labels;
        float width = 180;
        const float gap = 30;
        for (const Button& b : buttons) {
            auto* label = engine::Label::createWithTTF(b.label, FONT, 28);
            label->setTextColor(engine::Color4B(20, 20, 20, 255));
            width = std::max(width, label->getContentSize().width + 40);
            labels.push_back(label);
        }
        const float left = centre.x - (buttons.size() * width + (buttons.size() - 1) * gap) / 2;
        for (size_t i = 0; i < buttons.size(); ++i) {
            engine::Vec2 at(left + width / 2 + i * (width + gap), centre.y - 120);
            std::weak_ptr<Panel> weak = self;
            std::function<void()> action = buttons[i].onPress;
            auto* item = button(frame, engine::Size(width, 60), at, engine::Color3B(220, 170, 40),
                                engine::Color3B(160, 110, 20), 255, [weak, action](engine::Ref*) {
                                    std::shared_ptr<Panel> panel = weak.lock();
                                    if (!panel || panel->isClosed()) return;
                                    panel->close();
                                    if (action) after(0, action);
                                });
            if (item) menu->addItem(item);
            labels[i]->setPosition(at);
            root->addChild(labels[i], 5);
        }
        root->addChild(menu, 4);
    }

    PanelNode* root_ = nullptr;      // owns this panel
    engine::Label* text_ = nullptr;  // owned by root_
    bool closed_ = false;
};

void alert(const std::string& title, const std::string& text) {
    Panel::show(title, text, {{"OK", nullptr}});
}

std::string countdown(float seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "Ends in %d s", int(std::ceil(seconds - 1e-3f)));
    return text;
}

// A panel that "plays" for `seconds` with a countdown; `onEnd` runs when it runs out, and
// `onClose` when the player closes it first.
void play(const std::string& title, float seconds, std::function<void()> onEnd,
          std::function<void()> onClose) {
    std::shared_ptr<Panel> panel = Panel::show(title, countdown(seconds), {{"Close", onClose}});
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
            p->setText(countdown(*remaining));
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
    int index = 0;
    int playerRank = 0;
    char key[32];
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].player) {
            playerRank = int(i) + 1;
            continue;
        }
        std::snprintf(key, sizeof key, "NAME%d", index);
        store.setStringForKey(key, all[i].name);
        std::snprintf(key, sizeof key, "RANK%d", index);
        store.setStringForKey(key, std::to_string(i + 1));
        std::snprintf(key, sizeof key, "IMAGE%d", index);
        store.setStringForKey(key, "");
        std::snprintf(key, sizeof key, "SCORE%d", index);
        store.setIntegerForKey(key, all[i].score);
        ++index;
    }
    std::snprintf(key, sizeof key, "NAME%d", index);
    store.setStringForKey(key, "You");
    std::snprintf(key, sizeof key, "RANK%d", index);
    store.setStringForKey(key, best > 0 ? std::to_string(playerRank) : "-");
    std::snprintf(key, sizeof key, "IMAGE%d", index);
    store.setStringForKey(key, "");
    std::snprintf(key, sizeof key, "SCORE%d", index);
    store.setIntegerForKey(key, best);
    store.setIntegerForKey("NEXTARRAYSIZE", index + 1);
    store.endBatch();
}

std::string leaderboardText() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    std::string text;
    const int n = std::min(store.getIntegerForKey("NEXTARRAYSIZE", 0), 6);
    char key[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(key, sizeof key, "NAME%d", i);
        std::string name = store.getStringForKey(key);
        std::snprintf(key, sizeof key, "SCORE%d", i);
        text += name + " " + std::to_string(store.getIntegerForKey(key, 0)) + "\n";
    }
    const int best = store.getIntegerForKey(LOCAL_BEST_KEY, 0);
    return text + "You: " + std::to_string(best);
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

// The page of the phone's host takes the foreground; the game hears it leave and come back.
void openPage(const std::string& title, const std::string& text) {
    engine::Application* app = engine::Application::getInstance();
    if (app) app->applicationDidEnterBackground();
    Panel::show(title, text, {{"Back to the game", [] {
                                   if (engine::Application* a = engine::Application::getInstance())
                                       a->applicationWillEnterForeground();
                               }}});
}

HostValue serve(const std::string& name, const Args& args) {
    engine::logTagged("host", "%s", name.c_str());
    if (name == "isVideoAvailable" || name == "isInterstitialAdAvailable") return true;
    if (name == "LogFlurryEvent" || name == "LogFlurryEventParam" ||
        name == "LogFlurryEventParamString") {
        logAnalytics(name, args);
    } else if (name == "showAd") {
        if (numberArg(args, 1) == 1) {
            play(
                "Advertisement", INTERSTITIAL_SECONDS, [] { answer("onInterstitialAdClosed"); },
                [] { answer("onInterstitialAdClosed"); });
        } else {
            Panel::show("Quit Crease?", "",
                        {{"Quit", [] { platform::requestQuit(); }},
                         // The game stopped its music before asking; staying on its popup
                         // brings the popup's track back.
                         {"Stay", [] {
                              if (GameManager* gm = GameManager::existing())
                                  gm->playMusic("menu_music.ogg");
                          }}});
        }
    } else if (name == "playIncentVideo") {
        play(
            "Rewarded video", VIDEO_SECONDS, [] { answer("onIncentVideoPlayed"); },
            [] { answer("onIncentVideoClosed"); });
    } else if (name == "doPurchase") {
        Panel::show(
            "Energy refill", "Buy a full refill of energy? (Nothing is charged.)",
            {{"Buy", [] { invokeCallback("onResultInAppRefillEnergy"); }}, {"Cancel", nullptr}});
    } else if (name == "showMyCustomDialogue") {
        alert("", textArg(args, 0));
    } else if (name == "submitScore") {
        engine::SettingsStore& store = engine::SettingsStore::getInstance();
        const long long score = numberArg(args, 1);
        if (score > store.getIntegerForKey(LOCAL_BEST_KEY, 0))
            store.setIntegerForKey(LOCAL_BEST_KEY, int(std::min<long long>(score, 1 << 30)));
        writeLeaderboard();
        answer("onServerCallbackRecived");
    } else if (name == "showLeaderboard") {
        alert("Leaderboard", leaderboardText());
    } else if (name == "showProfile") {
        alert("Profile", "Playing as You, on this computer.");
    } else if (name == "showShare") {
        std::string line =
            "My best in Crease is " + std::to_string(numberArg(args, 1)) + " runs. Beat that!";
        const bool copied = platform::setClipboardText(line);
        // The log, not stdout: a headless replay with this host prints its dumps there.
        engine::logTagged("host", "shared: %s", line.c_str());
        alert("Share",
              (copied ? "Copied to the clipboard:\n" : "No clipboard to copy to:\n") + line);
    } else if (name == "showTyrooShop") {
        openPage("Offers", "The offers page of the phone's host.");
    } else if (name == "openKurloDastinShop") {
        openPage("Character shop", "The character shop of the phone's host.");
    } else if (name == "openReward") {
        openPage("Daily reward", "The reward page of the phone's host.");
    }
    return HostValue();
}

}  // namespace

void installDesktopHost() {
    resetHost();
    writeLeaderboard();
    installRecordingServices(serve);
}

}  // namespace host
