// The dialogs' layout in design points, their pictures with plain boxes to fall back on, and
// the keys: each dialog's keyboard listener sits ahead of the game's and of every older dialog.
#include "desktop/DialogKit.h"

#include <algorithm>
#include <cmath>

#include "desktop/HostTimers.h"
#include "engine/Backend.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace host {

namespace {

constexpr int PANEL_Z = 1000000;
const char* const FONT = "fonts/TREBUCBD.TTF";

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
    // Every text fits its box (a button's words its button), smaller down to a floor, then cut.
    label->setFitToBox(size * 0.6f);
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

std::string secondsLeft(float seconds) {
    return std::to_string(int(std::ceil(seconds - 1e-3f)));
}

}  // namespace

// The root node of a panel. It owns the panel's state, so that both go together, with the
// scene if need be.
class PanelNode : public engine::Node {
  public:
    std::shared_ptr<Panel> panel;
};

std::shared_ptr<Panel> Panel::show(PanelContent content) {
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

void Panel::setText(const std::string& string) {
    if (text_) text_->setString(string);
}

void Panel::press(int i) {
    if (closed_ || i < 0 || size_t(i) >= actions_.size()) return;
    close();
    if (actions_[size_t(i)]) after(0, actions_[size_t(i)]);
}

void Panel::close() {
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

void Panel::build(const std::shared_ptr<Panel>& self, PanelContent content) {
    engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    engine::Node* root = root_;
    const engine::Vec2 centre(screen.width / 2, screen.height / 2);
    std::weak_ptr<Panel> weak = self;

    root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 170)), 0);
    // Swallows the touches that begin anywhere on the screen while the dialog is up.
    engine::Menu* under = engine::Menu::create();
    under->setPosition(engine::Vec2());
    if (auto* item = plainButton(screen, centre, engine::Color3B::BLACK, engine::Color3B::BLACK, 0,
                                 [](engine::Ref*) {}))
        under->addItem(item);
    root->addChild(under, 1);

    // A bigger card keeps the title and the buttons at its own top and bottom.
    const float cardWidth = content.width > 0 ? content.width : CARD_WIDTH;
    const float cardHeight = content.height > 0 ? content.height : CARD_HEIGHT;
    const float grow = (cardHeight - CARD_HEIGHT) / 2;
    if (engine::Sprite* card = picture("host_panel.png", engine::Size(cardWidth, cardHeight),
                                       engine::Color3B(30, 70, 160))) {
        card->setPosition(centre);
        root->addChild(card, 2);
    }
    auto* heading = text(content.title, 38, engine::Size(cardWidth - 60, 56));
    heading->setPosition(centre + engine::Vec2(0, TITLE_Y + grow));
    root->addChild(heading, 3);

    if (content.draw) {
        content.draw(root, centre);
    } else if (!content.rows.empty()) {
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
        const float size = std::max(18.0f, std::min(30.0f, BAND_HEIGHT / (1.3f * float(lines))));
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
                              centre.y + BUTTONS_Y - grow);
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
    listenToKeys(self, content.defaultButton, content.cancelButton);
}

// The keys of a dialog: none reaches the game under it, pressed or released.
void Panel::listenToKeys(const std::shared_ptr<Panel>& self, int defaultButton, int cancelButton) {
    std::weak_ptr<Panel> weak = self;
    keys_ = engine::EventListenerKeyboard::create();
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
void Panel::addTable(const std::vector<TableRow>& rows, engine::Vec2 centre) {
    const float rowHeight = std::min(34.0f, BAND_HEIGHT / float(rows.size()));
    const float top = centre.y + BAND_HEIGHT / 2 - rowHeight / 2;
    const float size = std::min(26.0f, rowHeight * 0.75f);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TableRow& row = rows[i];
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
            auto* label = text(c.string, size, engine::Size(c.width, rowHeight), c.align, colour);
            // The names come from the store: one line, cut to the column.
            label->setEllipsis(true);
            label->setPosition(engine::Vec2(centre.x + c.x, y));
            root_->addChild(label, 3);
        }
    }
}

bool dialogShown() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren())
        if (auto* root = dynamic_cast<PanelNode*>(child))
            if (root->panel && !root->panel->isClosed()) return true;
    return false;
}

void alert(const std::string& title, const std::string& message) {
    PanelContent content;
    content.title = title;
    content.text = message;
    content.buttons = {{"OK", nullptr}};
    content.defaultButton = content.cancelButton = 0;
    Panel::show(std::move(content));
}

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

}  // namespace host
