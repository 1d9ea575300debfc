// The sound and music switches: the two buttons pressed through the real touch path, what
// they play, and that the choice survives a restart.
#include "GameTestSupport.h"
#include "engine/Audio.h"
#include "engine/SpriteFrameCache.h"

using namespace gametest;

namespace {

// The side-step menu of the batsman: visible exactly while a play runs.
constexpr int kSideStepMenuTag = 23684;

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { useUtc(); }

    // Starts a session on `dir` and places the two buttons as the first menus do.
    GameLayer* start(desktop::Session& s) {
        GameLayer* layer = toGame(s);
        if (layer && !layer->soundButton) layer->AddSoundMusicButtons();
        engine::AudioEngine::getInstance().takePlayedEffects();
        return layer;
    }
    static std::string tapAt(float x) { return "tap " + std::to_string(x) + " 600"; }
    static std::string normalFrameOf(engine::MenuItemImage* item) {
        for (const auto& [name, frame] : engine::SpriteFrameCache::getInstance().frames())
            if (frame.get() == item->getNormalImage()->getSpriteFrame()) return name;
        return "";
    }
    static std::vector<std::string> played() {
        std::vector<std::string> files;
        for (const auto& e : engine::AudioEngine::getInstance().takePlayedEffects())
            files.push_back(e.file);
        return files;
    }

    TempDir dir;
    const std::string soundTap = tapAt(90), musicTap = tapAt(165);
};

TEST_F(SoundTest, ButtonsSitTopLeftAndShowTheSwitches) {
    desktop::Session s(options(dir.path()));
    run(s, "store bool firsttime true");
    run(s, "store bool bSoundOn true");
    GameLayer* layer = start(s);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->soundButton->getPosition(), engine::Vec2(90, 600));
    EXPECT_EQ(layer->musicButton->getPosition(), engine::Vec2(165, 600));
    EXPECT_EQ(layer->soundButton->getParent()->getLocalZOrder(), 102);
    if (engine::SpriteFrameCache::getInstance().hasFrame("soundon.png")) {
        EXPECT_EQ(normalFrameOf(layer->soundButton), "soundon.png");
        EXPECT_EQ(normalFrameOf(layer->musicButton), "musicoff.png");
    }
}

TEST_F(SoundTest, SoundButtonClicksOnlyWhenSoundWasOn) {
    desktop::Session s(options(dir.path()));
    GameLayer* layer = start(s);
    ASSERT_NE(layer, nullptr);
    GameManager& gm = *GameManager::existing();
    ASSERT_TRUE(gm.soundOn);

    run(s, soundTap);
    EXPECT_FALSE(gm.soundOn);
    EXPECT_EQ(played(), std::vector<std::string>{"btn_click.mp3"});
    EXPECT_FALSE(store().getBoolForKey("bSoundOn", true));

    run(s, soundTap);
    EXPECT_TRUE(gm.soundOn);
    EXPECT_EQ(played(), std::vector<std::string>{}) << "no click: sound was off at the press";
    EXPECT_TRUE(store().getBoolForKey("bSoundOn"));

    // While off, every effect is silent.
    run(s, soundTap);
    gm.playSoundEffect("six.mp3");
    gm.playSoundEffect("hitand4.mp3", 2.0f, 2.0f);
    EXPECT_EQ(played(), std::vector<std::string>{"btn_click.mp3"});
}

TEST_F(SoundTest, MusicSwitchStartsTheTrackThatFitsTheMoment) {
    struct Case {
        const char* name;
        bool inPlay;
        const char* track;
    };
    for (const Case& c : {Case{"outside a play", false, "menu_music.ogg"},
                          Case{"during a play", true, "ingame sound.ogg"}}) {
        SCOPED_TRACE(c.name);
        TempDir data;
        desktop::Session s(options(data.path()));
        GameLayer* layer = start(s);
        ASSERT_NE(layer, nullptr);
        auto& audio = engine::AudioEngine::getInstance();
        EXPECT_EQ(audio.currentMusic(), std::optional<std::string>("menu_music.ogg"));
        if (c.inPlay && !layer->playLayer->getChildByTag(kSideStepMenuTag)) {
            // Until the batsman's side-step menu is built, a stand-in with its tag.
            layer->playLayer->addChild(engine::Node::create(), 0, kSideStepMenuTag);
        }
        if (engine::Node* sideStep = layer->playLayer->getChildByTag(kSideStepMenuTag))
            sideStep->setVisible(c.inPlay);

        run(s, musicTap);
        EXPECT_FALSE(GameManager::existing()->musicOn);
        EXPECT_EQ(audio.currentMusic(), std::nullopt);
        // Music off: a track change stays silent.
        GameManager::existing()->playMusic("ingame sound.ogg");
        EXPECT_EQ(audio.currentMusic(), std::nullopt);

        run(s, musicTap);
        EXPECT_TRUE(GameManager::existing()->musicOn);
        EXPECT_EQ(audio.currentMusic(), std::optional<std::string>(c.track));
        EXPECT_EQ(played(), (std::vector<std::string>{"btn_click.mp3", "btn_click.mp3"}));
    }
}

TEST_F(SoundTest, BothSwitchesSurviveARestart) {
    {
        desktop::Session s(options(dir.path()));
        ASSERT_NE(start(s), nullptr);
        run(s, soundTap);
        run(s, musicTap);
    }
    desktop::Session s(options(dir.path()));
    ASSERT_NE(toGame(s), nullptr);
    EXPECT_FALSE(GameManager::existing()->soundOn);
    EXPECT_FALSE(GameManager::existing()->musicOn);
    EXPECT_EQ(engine::AudioEngine::getInstance().currentMusic(), std::nullopt)
        << "the menu track stays off";
}

TEST_F(SoundTest, EffectsArePreloadedInOrderWhenTheManagerLoads) {
    desktop::Session s(options(dir.path()));
    ASSERT_NE(toGame(s), nullptr);
    EXPECT_EQ(
        engine::AudioEngine::getInstance().preloaded(),
        (std::vector<std::string>{"hitand4.mp3", "wickethit.mp3", "cheer.mp3", "btn_click.mp3",
                                  "out.mp3", "six.mp3", "highscore.mp3", "hingehit.mp3",
                                  "pickup.mp3", "surprisebreak.mp3", "bombblast.mp3"}));
}

}  // namespace
