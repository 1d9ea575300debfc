// The out-of-energy panel: it comes instead of a play that could not be paid, offers a refill
// purchase, a rewarded video and the host's offers, and every way out of it (its close
// button, a tap anywhere, the back key, the refill passing the cost, the end of a video or a
// purchase) runs the same closing steps back to the main menu. Its nodes sit directly on
// playLayer under its own tags (NodeTags.h).
#include <string>

#include "AnalyticsEvents.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "NativeUtils.h"
#include "NodeTags.h"
#include "engine/Log.h"

namespace {

constexpr int PANEL_Z = 50;
constexpr int PANEL_TOP_Z = 51;

using namespace energy_panel;  // the panel's node tags (NodeTags.h)

// The refill purchase of the host's shop.
constexpr int REFILL_PRODUCT = 0;

struct PanelLabel {
    int tag;
    int z;
    const char* text;  // null: the purchase amount
    float size;
    float boxHeight;
    float x, y;  // fractions of the visible width and height
};

// The three columns: "Full Refill" with its buy button and amount, "Watch Video" ("FREE"),
// and "80% OFF" ("OFFERS"); each box a third of the panel wide.
const PanelLabel kLabels[] = {
    {REFILL_TITLE_TAG, PANEL_Z, "Full Refill", 24, 160, 0.3f, 0.61f},
    {VIDEO_TITLE_TAG, PANEL_Z, "Watch Video", 24, 160, 0.5f, 0.61f},
    {FREE_TAG, PANEL_Z, "FREE", 40, 320, 0.5f, 0.32f},
    {VIDEO_COUNT_TAG, PANEL_Z, "2", 32, 160, 0.58f, 0.48f},
    {AMOUNT_TAG, PANEL_TOP_Z, nullptr, 32, 160, 0.32f, 0.32f},
    {OFFERS_TAG, PANEL_Z, "OFFERS", 40, 160, 0.7f, 0.32f},
    {DISCOUNT_TAG, PANEL_Z, "80% OFF", 22, 160, 0.7f, 0.61f},
};

// Each text fits its box, smaller down to a floor, then cut.
engine::Label* panelLabel(const std::string& text, float size, engine::Size box) {
    engine::Label* label = engine::Label::createWithTTF(
        text, GAME_FONT, size, box, engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setFitToBox(size * 0.6f);
    return label;
}

}  // namespace

void GameLayer::showOutOfEnergyPanel() {
    if (outOfEnergyShown || !playEvent(PlayEvent::EnergyShort)) return;
    const float w = visibleSize.width, h = visibleSize.height;
    GameManager* gm = GameManager::GetGM();

    engine::Sprite* dim = engine::Sprite::create("black_alpha.png");
    dim->setPosition(w / 2, h / 2);
    playLayer->addChild(dim, PANEL_Z, DIM_TAG);
    engine::Sprite* background = engine::Sprite::create("text_bg_large.png");
    background->setPosition(w / 2, h / 2);
    playLayer->addChild(background, PANEL_Z, BACKGROUND_TAG);
    const engine::Size bg = background->getContentSize();

    auto frames = [this](const char* normal, const char* pressed,
                         void (GameLayer::*press)(engine::Ref*)) {
        return engine::MenuItemImage::createWithFrames(
            normal, pressed, [this, press](engine::Ref* s) { (this->*press)(s); });
    };
    engine::MenuItemImage* offers = engine::MenuItemImage::createWithFiles(
        "ingame_shop_btn.png", "ingame_shop_btn.png", [this](engine::Ref* s) { ShowShop(s); });
    offers->setPosition(0.7f * w, 0.48f * h);
    engine::MenuItemImage* video =
        frames("no-enargy_1.png", "no-enargy_1_2.png", &GameLayer::ShowVideoAdEnergy);
    video->setPosition(0.5f * w, 0.48f * h);
    // A picture in the row of buttons; pressing it does nothing.
    engine::MenuItemImage* refill =
        engine::MenuItemImage::createWithFrames("no-enargy_2.png", "no-enargy_2.png", nullptr);
    refill->setPosition(0.3f * w, 0.48f * h);
    engine::MenuItemImage* buy = frames("rs-btn.png", "rs-btn.png", &GameLayer::PurchaseEnergy);
    buy->setPosition(0.3f * w, 0.32f * h);
    engine::MenuItemImage* close =
        frames("close-btn.png", "close-btn_1.png", &GameLayer::CloseOutOfEnergy);
    close->setPosition(w / 2 + bg.width / 2 - 40, h / 2 + bg.height / 2 - 40);
    engine::Menu* menu = engine::Menu::create({offers, video, refill, buy, close});
    menu->setPosition(0, 0);
    playLayer->addChild(menu, PANEL_TOP_Z, MENU_TAG);

    engine::Label* title = panelLabel("Not Enough Energy!", 46, engine::Size(bg.width, 160));
    title->setPosition(0.5f * w, 0.7f * h);
    playLayer->addChild(title, PANEL_Z, TITLE_TAG);
    for (const PanelLabel& l : kLabels) {
        const std::string text = l.text ? l.text : gm->intToString(gm->fuelRefillInappAmount);
        engine::Label* label = panelLabel(text, l.size, engine::Size(bg.width / 3, l.boxHeight));
        label->setPosition(l.x * w, l.y * h);
        playLayer->addChild(label, l.z, l.tag);
    }
}

void GameLayer::CloseOutOfEnergy(engine::Ref*) {
    if (!outOfEnergyShown) return;
    removeOverlayNodes();
    playEvent(PlayEvent::PanelClosed);
    showPopup(POPUP_MAIN_MENU);
    newGameRequested = false;
}

void GameLayer::PurchaseEnergy(engine::Ref*) {
    NativeUtils::LogFlurryEventParamString(analytics::OUT_OF_ENERGY, analytics::PARAM_ACTION_ON_OOE,
                                           analytics::OOE_IAP);
    // The panel stays: a failed or cancelled purchase has no answer.
    GameManager::GetGM()->_doPurchase(REFILL_PRODUCT);
}

void GameLayer::onInappDoneRefillEnergy(engine::Ref*) {
    CloseOutOfEnergy(nullptr);
    // The refill stamp is left alone: the minute refill goes on from where it was.
    GameManager* gm = GameManager::GetGM();
    gm->creditFuel(gm->fuelRefillPerInapp);
    engine::log("gamelayer : refill purchased, energy %g", gm->currentFuel);
    FuelUpdate(0);
}
