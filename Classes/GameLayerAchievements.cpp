// The fifteen achievements: the rules checked after every scoring ball, the banner that drops
// in for an unlock, and the list of all fifteen that the achievements button opens. Flags only
// ever go from locked to unlocked; a later unlock's banner replaces the one on screen at once.
// While the list is open most menu buttons ignore presses and the touches that do not close it
// do nothing else.
#include <cstdio>
#include <string>

#include "AnalyticsEvents.h"
#include "CustomTableViewCell.h"
#include "GameLayer.h"
#include "GameManager.h"
#include "MyBall.h"
#include "NativeUtils.h"
#include "engine/Action.h"
#include "engine/SpriteFrameCache.h"

namespace {

const char* const kAchievementNames[GameManager::ACHIEVEMENT_COUNT] = {
    "A Fifty",
    "Hit a six of first ball",
    "A duck",
    "Score a Century",
    "Hit 3 consecutive fours",
    "Hit 3 sixes back to back",
    "Hit 20 fours",
    "Hit 10 sixes and 10 fours",
    "Hit 20 sixes",
    "A double Century",
    "A triple Century",
    "Face 100 balls",
    "Fastest Century in 20 balls",
    "500 Runs",
    "1000 Runs",
};

enum Achievement {
    FIFTY = 0,
    SIX_OFF_FIRST_BALL = 1,
    CENTURY = 3,
    THREE_FOURS = 4,
    THREE_SIXES = 5,
    TWENTY_FOURS = 6,
    TEN_AND_TEN = 7,
    TWENTY_SIXES = 8,
    DOUBLE_CENTURY = 9,
    TRIPLE_CENTURY = 10,
    HUNDRED_BALLS = 11,
    FASTEST_CENTURY = 12,
    FIVE_HUNDRED = 13,
    THOUSAND = 14,
};

const engine::Color3B kUnlockedBlue(38, 67, 109);
const engine::Color3B kLockedGrey(52, 49, 49);
const engine::Color3B kListColumn(177, 172, 172);

// The banner: 540 x 144, 185 points left of the centre, just above the top edge.
constexpr float kBannerWidth = 540, kBannerHeight = 144;
constexpr float kBannerLeftOfCentre = 185;
constexpr int kBannerZ = 100;
constexpr float kBannerInSeconds = 0.4f;
constexpr float kBannerStaysSeconds = 4.0f;
constexpr float kBannerOutSeconds = 0.3f;

// The list: a transparent cover, the grey column, its title and the table, sliding up by H.
constexpr int kCoverTag = 105, kColumnTag = 106, kTitleTag = 107;
constexpr int kCoverZ = 105, kColumnZ = 106, kTitleZ = 106, kTableZ = 110;
// The bottom shop button stays in use while the list is open: one like it stands over the
// list, where the bottom menu's own lies hidden under it, and takes the touches that begin on
// it before the list does.
constexpr int kShopOverListTag = 108, kShopOverListZ = 111;
constexpr float kColumnWidth = 560;
constexpr float kTableWidth = 540;
constexpr float kListSlideSeconds = 0.2f;

// A row: 150 high, its background 144, which leaves a gap of 6 between rows.
constexpr float kRowWidth = 540, kRowHeight = 150, kRowBackgroundHeight = 144;
constexpr int kRowBackgroundTag = 123, kRowNameTag = 124, kRowIconTag = 125;
// The name starts right of the icon and ends 10 points inside the row, so that a long name
// breaks or shrinks within the row instead of running off the list's edge.
constexpr float kRowNameLeft = 120, kRowNameWidth = 410, kRowNameHeight = 40;

std::string iconFrame(int index, bool unlocked) {
    char name[32];
    std::snprintf(name, sizeof name, unlocked ? "ach%d.png" : "ach%d_1.png", index);
    return name;
}

// An icon sprite of the index's frame, its bottom-left corner 10 points in from both edges.
engine::Sprite* iconSprite(int index, bool unlocked) {
    const std::string frame = iconFrame(index, unlocked);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frame);
    const engine::Size size = icon->getContentSize();
    icon->setPosition(size.width / 2 + 10, size.height / 2 + 10);
    // The frame's name, for the dump (a reused row takes over another frame's rectangle).
    icon->setName(frame);
    return icon;
}

// The list takes every touch that begins over it, so the layer's own touch handlers never
// hear of those. Its end still counts as any touch's end does while the list is open: one that
// lifts far enough from the centre line closes the list, wherever it began.
class AchievementTableView : public engine::TableView {
  public:
    static AchievementTableView* create(GameLayer* layer, engine::Size viewSize) {
        AchievementTableView* table = engine::create<AchievementTableView>(layer, viewSize);
        if (table) table->layer_ = layer;
        return table;
    }
    void claimedTouchEnded(const engine::Touch& touch) override {
        engine::TableView::claimedTouchEnded(touch);
        endAtLayer(touch);
    }
    void claimedTouchCancelled(const engine::Touch& touch) override {
        engine::TableView::claimedTouchCancelled(touch);
        endAtLayer(touch);
    }

  private:
    void endAtLayer(const engine::Touch& touch) {
        if (!layer_ || !layer_->achievementTableShown) return;
        engine::Touch ended = touch;
        layer_->onTouchesEnded({&ended}, nullptr);
    }
    GameLayer* layer_ = nullptr;
};

}  // namespace

void GameLayer::fillAchievementData() {
    achievementNames.assign(std::begin(kAchievementNames), std::end(kAchievementNames));
}

void GameLayer::CheckAchievements(MyBall* ball) {
    GameManager* gm = GameManager::GetGM();
    auto unlock = [this, gm](int index) {
        if (!gm->GetAchiementStatus(index)) UnlockAchievement(index);
    };
    const int runs = innings.runs;
    const int balls = innings.balls;

    // Run milestones: only the first line that matches.
    if (runs >= 1000) {
        unlock(THOUSAND);
    } else if (runs >= 500) {
        unlock(FIVE_HUNDRED);
    } else if (runs >= 300) {
        unlock(TRIPLE_CENTURY);
    } else if (runs >= 200) {
        unlock(DOUBLE_CENTURY);
    } else if (runs >= 100 && balls <= 20) {
        // The fast century comes first; the plain one follows on a later ball.
        unlock(gm->GetAchiementStatus(FASTEST_CENTURY) ? CENTURY : FASTEST_CENTURY);
    } else if (runs >= 100) {
        unlock(CENTURY);
    } else if (runs >= 50) {
        unlock(FIFTY);
    }

    // A streak counts once: it starts again from nothing, unlocked or not.
    if (sixesInRow > 2) {
        sixesInRow = 0;
        unlock(THREE_SIXES);
    }
    if (foursInRow > 2) {
        foursInRow = 0;
        unlock(THREE_FOURS);
    }
    if (innings.sixes >= 20) unlock(TWENTY_SIXES);
    if (innings.fours >= 20) unlock(TWENTY_FOURS);
    if (innings.fours >= 10 && innings.sixes >= 10) unlock(TEN_AND_TEN);
    if (ball && ball->ballIndex == 0 && ball->runs == 6) unlock(SIX_OFF_FIRST_BALL);
    if (balls >= 100) unlock(HUNDRED_BALLS);
}

void GameLayer::UnlockAchievement(int index) {
    if (index < 0 || index >= GameManager::ACHIEVEMENT_COUNT) return;
    innings.achievements += 1;
    RemoveAchievementPanel();

    const float w = visibleSize.width, h = visibleSize.height;
    achievementPanel = engine::LayerColor::create(engine::Color4B(kUnlockedBlue, 255), kBannerWidth,
                                                  kBannerHeight);
    achievementPanel->setAnchorPoint(engine::Vec2(0, 0));
    achievementPanel->setPosition(w / 2 - kBannerLeftOfCentre, h);
    playLayer->addChild(achievementPanel, kBannerZ);

    engine::Sprite* icon = iconSprite(index, true);
    icon->setColor(kUnlockedBlue);
    achievementPanel->addChild(icon);

    const std::string text = "Achievement Unlocked\n" + achievementNames[index];
    engine::Label* label = engine::Label::createWithTTF(text, GAME_FONT, 30, engine::Size(500, 100),
                                                        engine::TextHAlignment::CENTER,
                                                        engine::TextVAlignment::CENTER);
    label->setFitToBox(30 * 0.6f);
    label->setPosition(320, 60);
    label->setTextColor(engine::Color4B::WHITE);
    achievementPanel->addChild(label);

    achievementPanel->runAction(engine::MoveTo::create(
        kBannerInSeconds, engine::Vec2(w / 2 - kBannerLeftOfCentre, h - kBannerHeight)));
    // Each banner stays its own four seconds: a hide still pending for an earlier one would
    // otherwise take this one away early.
    unschedule(&GameLayer::HideAchievementPanel);
    schedule(&GameLayer::HideAchievementPanel, kBannerStaysSeconds);

    GameManager::GetGM()->UnlockAchievement(index);
    GameManager::GetGM()->playSoundEffect("highscore.mp3");
}

void GameLayer::HideAchievementPanel(float) {
    unschedule(&GameLayer::HideAchievementPanel);
    if (!achievementPanel) return;
    const float w = visibleSize.width, h = visibleSize.height;
    achievementPanel->runAction(engine::Sequence::create({
        engine::MoveTo::create(kBannerOutSeconds,
                               engine::Vec2(w / 2 - kBannerLeftOfCentre, h + 10)),
        engine::DelayTime::create(kBannerOutSeconds),
        engine::CallFunc::create([this] { RemoveAchievementPanel(); }),
    }));
}

void GameLayer::RemoveAchievementPanel() {
    if (!achievementPanel) return;
    achievementPanel->removeFromParentAndCleanup(true);
    achievementPanel = nullptr;
}

void GameLayer::ShowAchievement(engine::Ref*) {
    if (achievementTableShown) return;
    NativeUtils::LogFlurryEvent(analytics::ACHIEVEMENT_CLICK);
    const float w = visibleSize.width, h = visibleSize.height;

    engine::LayerColor* cover = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0), w, h);
    cover->setPosition(0, 0);
    playLayer->addChild(cover, kCoverZ, kCoverTag);

    engine::LayerColor* column =
        engine::LayerColor::create(engine::Color4B(kListColumn, 255), kColumnWidth, h);
    column->setPosition(w / 2 - kColumnWidth / 2, -h);
    playLayer->addChild(column, kColumnZ, kColumnTag);

    // As wide as the list: the title's one line never breaks inside the column.
    engine::Label* title =
        engine::Label::createWithTTF("Achievements", GAME_FONT, 52, engine::Size(kTableWidth, 54),
                                     engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    title->setTextColor(engine::Color4B::WHITE);
    title->setFitToBox(52 * 0.6f);
    title->enableShadow(engine::Color4B::BLACK, engine::Size(2, -2));
    title->setPosition(w / 2, -30);
    playLayer->addChild(title, kTitleZ, kTitleTag);

    achievementTable = AchievementTableView::create(this, engine::Size(kTableWidth, h - 80));
    achievementTable->setDelegate(this);
    achievementTable->setBounceable(false);
    achievementTable->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
    achievementTable->setPosition((w - kTableWidth) / 2, 10 - h);
    playLayer->addChild(achievementTable, kTableZ);
    achievementTable->reloadData();

    achievementTableShown = true;

    if (bottomShopButton && bottomShopButton->getParent()) {
        // Where the bottom menu's button stands once the menus have slid in (its layer rests
        // at the centre of the screen).
        const engine::Vec2 at = engine::Vec2(w / 2, h / 2) +
                                bottomShopButton->getParent()->getPosition() +
                                bottomShopButton->getPosition();
        engine::MenuItemImage* shop = makeBottomShopButton();
        shop->setPosition(at);
        engine::Menu* shopMenu = engine::Menu::create({shop});
        shopMenu->setPosition(0, 0);
        playLayer->addChild(shopMenu, kShopOverListZ, kShopOverListTag);
    }

    // Up by H: the column rests at 0, the title at H - 30 and the table at 10.
    const engine::Vec2 up(0, h);
    column->runAction(engine::MoveBy::create(kListSlideSeconds, up));
    title->runAction(engine::MoveBy::create(kListSlideSeconds, up));
    achievementTable->runAction(engine::MoveBy::create(kListSlideSeconds, up));
}

void GameLayer::HideAchievementTable() {
    if (achievementTableClosing) return;
    achievementTableClosing = true;
    const engine::Vec2 down(0, -visibleSize.height);
    for (int tag : {kColumnTag, kTitleTag}) {
        if (engine::Node* node = playLayer->getChildByTag(tag))
            node->runAction(engine::MoveBy::create(kListSlideSeconds, down));
    }
    if (achievementTable) {
        achievementTable->runAction(engine::Sequence::create({
            engine::MoveBy::create(kListSlideSeconds, down),
            engine::CallFunc::create([this] { RemoveAchievementTable(); }),
        }));
    } else {
        RemoveAchievementTable();
    }
}

void GameLayer::RemoveAchievementTable() {
    achievementTableClosing = false;
    for (int tag : {kCoverTag, kColumnTag, kTitleTag, kShopOverListTag})
        playLayer->removeChildByTag(tag, true);
    if (achievementTable) {
        achievementTable->removeFromParentAndCleanup(true);
        achievementTable = nullptr;
    }
    achievementTableShown = false;
}

// --- the list's rows -------------------------------------------------------------------------

long GameLayer::numberOfCellsInTableView(engine::TableView*) {
    return GameManager::ACHIEVEMENT_COUNT;
}

engine::Size GameLayer::tableCellSizeForIndex(engine::TableView*, long) {
    return engine::Size(kRowWidth, kRowHeight);
}

engine::TableViewCell* GameLayer::tableCellAtIndex(engine::TableView* table, long idx) {
    const int index = static_cast<int>(idx);
    const bool unlocked = GameManager::GetGM()->GetAchiementStatus(index);
    const engine::Color3B colour = unlocked ? kUnlockedBlue : kLockedGrey;
    const std::string name =
        index >= 0 && index < int(achievementNames.size()) ? achievementNames[index] : "";

    if (engine::TableViewCell* cell = table->dequeueCell()) {
        // All icons are frames of one sheet: the reused sprite takes over the new frame's
        // rectangle.
        auto* icon = static_cast<engine::Sprite*>(cell->getChildByTag(kRowIconTag));
        const std::string frameName = iconFrame(index, unlocked);
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName)) {
            icon->setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
            icon->setName(frameName);
        }
        static_cast<engine::Label*>(cell->getChildByTag(kRowNameTag))->setString(name);
        cell->getChildByTag(kRowBackgroundTag)->setColor(colour);
        return cell;
    }

    CustomTableViewCell* cell = CustomTableViewCell::create();
    engine::LayerColor* background =
        engine::LayerColor::create(engine::Color4B(colour, 255), kRowWidth, kRowBackgroundHeight);
    background->setPosition(0, 0);
    cell->addChild(background, 0, kRowBackgroundTag);
    cell->addChild(iconSprite(index, unlocked), 0, kRowIconTag);
    engine::Label* label = engine::Label::createWithTTF(
        name, GAME_FONT, 32, engine::Size(kRowNameWidth, kRowNameHeight),
        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    label->setFitToBox(32 * 0.6f);
    label->setPosition(kRowNameLeft + kRowNameWidth / 2, 60);
    label->setTextColor(engine::Color4B::WHITE);
    cell->addChild(label, 0, kRowNameTag);
    return cell;
}

// A row does nothing when tapped, and the list does nothing of its own as it scrolls.
void GameLayer::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
void GameLayer::scrollViewDidScroll(engine::ScrollView*) {}
void GameLayer::scrollViewDidZoom(engine::ScrollView*) {}
