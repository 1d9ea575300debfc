// The sound and music switches: the two buttons pressed through the real touch path, what
// they play, and that the choice survives a restart.
#include "FrameLoopPlay.h"
#include "engine/Audio.h"
#include "engine/SpriteFrameCache.h"
#include "support/GameTestSupport.h"

using namespace gametest;

namespace {

// Buttons are pressed with script taps at their screen positions, and the tests then compare three
// things: the flag in the game manager, the stored setting, and what the audio engine was asked to
// play.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override { useUtc(); }

    // Starts a session on `dir` up to the main menu, which places the two buttons.
    GameLayer* start(desktop::Session& s) {
        GameLayer* layer = toGame(s);
        // Drops whatever the start played, so that a test sees only the effects it causes itself.
        engine::AudioEngine::getInstance().takePlayedEffects();
        return layer;
    }
    static std::string tapAt(float x) { return "tap " + std::to_string(x) + " 600"; }
    static std::string frameName(engine::Sprite* image) {
        // Finds the name by comparing frame pointers in the cache. A picture whose frame is not in
        // the cache gives an empty string, which fails the comparisons with file names.
        for (const auto& [name, frame] : engine::SpriteFrameCache::getInstance().frames())
            if (frame.get() == image->getSpriteFrame()) return name;
        return "";
    }
    // The normal and pressed pictures of a button.
    static std::pair<std::string, std::string> pictures(engine::MenuItemImage* item) {
        return {frameName(item->getNormalImage()), frameName(item->getSelectedImage())};
    }
    // Reading empties the record: each call returns the effects since the previous one, so a bare
    // call serves to discard them.
    static std::vector<std::string> played() {
        std::vector<std::string> files;
        for (const auto& e : engine::AudioEngine::getInstance().takePlayedEffects())
            files.push_back(e.file);
        return files;
    }

    TempDir dir;
    // The x values must match the button positions checked in the first test, or the taps miss.
    // tapAt(90) gives "tap 90.000000 600".
    const std::string soundTap = tapAt(90), musicTap = tapAt(165);
};

TEST_F(SoundTest, ButtonsSitTopLeftAndShowTheSwitches) {
    desktop::Session s(options(dir.path()));
    // Makes this a later start, where a switch that is not stored reads as off. With only the
    // sound stored as on, the two buttons show different states.
    run(s, "store bool firsttime true");
    run(s, "store bool bSoundOn true");
    GameLayer* layer = start(s);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->soundButton->getPosition(), engine::Vec2(90, 600));
    EXPECT_EQ(layer->musicButton->getPosition(), engine::Vec2(165, 600));
    // Both buttons hang in a container with z-order 102, which is itself a direct child of the
    // play layer.
    EXPECT_EQ(layer->soundButton->getParent()->getLocalZOrder(), 102);
    EXPECT_EQ(layer->soundButton->getParent()->getParent(), layer->playLayer);
    using Pictures = std::pair<std::string, std::string>;
    EXPECT_EQ(pictures(layer->soundButton), Pictures("soundon.png", "soundon.png"));
    EXPECT_EQ(pictures(layer->musicButton), Pictures("musicoff.png", "musicon.png"))
        << "the pressed picture is the 'on' one";
}

TEST_F(SoundTest, SoundButtonClicksOnlyWhenSoundWasOn) {
    // An empty folder means a very first start, which turns the sound on.
    desktop::Session s(options(dir.path()));
    GameLayer* layer = start(s);
    ASSERT_NE(layer, nullptr);
    GameManager& gm = *GameManager::existing();
    ASSERT_TRUE(gm.soundOn);

    run(s, soundTap);
    EXPECT_FALSE(gm.soundOn);
    EXPECT_EQ(played(), std::vector<std::string>{"btn_click.mp3"});
    // The default is true, so a key that was never written would fail the check; only a stored
    // false passes.
    EXPECT_FALSE(store().getBoolForKey(settings::SOUND_ON.name, true));
    EXPECT_EQ(pictures(layer->soundButton).first, "soundoff.png");

    run(s, soundTap);
    EXPECT_TRUE(gm.soundOn);
    EXPECT_EQ(played(), std::vector<std::string>{}) << "no click: sound was off at the press";
    EXPECT_TRUE(store().getBoolForKey(settings::SOUND_ON.name));
    EXPECT_EQ(pictures(layer->soundButton).first, "soundon.png");

    // While off, every effect is silent.
    run(s, soundTap);
    // The list checked below holds just the click of the tap that turned the sound off, so neither
    // of these two calls, plain or with pitch and gain, added an entry.
    gm.playSoundEffect("six.mp3");
    gm.playSoundEffect("hitand4.mp3", 2.0f, 2.0f);
    EXPECT_EQ(played(), std::vector<std::string>{"btn_click.mp3"});
}

// A returning player with music off: no track on the menus nor in the play; switching it on
// starts the track of the moment, switching it off stops it.
TEST_F(SoundTest, MusicSwitchStartsTheTrackThatFitsTheMoment) {
    playtest::Play play;
    ASSERT_NE(play.layer, nullptr);
    GameManager& gm = *GameManager::existing();
    ASSERT_FALSE(gm.musicOn);
    // Set directly so that presses of the music button click and can be counted.
    gm.soundOn = true;
    auto& audio = engine::AudioEngine::getInstance();
    EXPECT_EQ(audio.currentMusic(), std::nullopt);
    played();

    run(play.session(), musicTap);
    EXPECT_TRUE(gm.musicOn);
    EXPECT_TRUE(store().getBoolForKey(settings::MUSIC_ON.name));
    EXPECT_EQ(audio.currentMusic(), std::optional<std::string>("menu_music.ogg"));
    EXPECT_EQ(pictures(play.layer->musicButton).first, "musicon.png");
    run(play.session(), musicTap);
    EXPECT_FALSE(gm.musicOn);
    EXPECT_FALSE(store().getBoolForKey(settings::MUSIC_ON.name, true));
    EXPECT_EQ(audio.currentMusic(), std::nullopt);
    EXPECT_EQ(pictures(play.layer->musicButton).first, "musicoff.png");
    // Both presses click, since the click depends on the sound switch and not on the music switch.
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(played(), (std::vector<std::string>{"btn_click.mp3", "btn_click.mp3"}));

    play.startPlay();
    ASSERT_FALSE(play.layer->gamePaused);
    EXPECT_EQ(audio.currentMusic(), std::nullopt) << "music off: entering the play is silent";
    // The same button that started the menu track above now starts the in-game one, because a play
    // is running.
    run(play.session(), musicTap);
    EXPECT_TRUE(gm.musicOn);
    EXPECT_EQ(audio.currentMusic(), std::optional<std::string>("ingame sound.ogg"));
}

TEST_F(SoundTest, BothSwitchesSurviveARestart) {
    {
        // The inner scope ends this session before the next one opens the same folder. A first
        // start has both switches on, so one tap on each turns it off.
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
    // The whole list is compared in order, so an effect added to the preload needs its entry here
    // at the same place.
    EXPECT_EQ(
        engine::AudioEngine::getInstance().preloaded(),
        (std::vector<std::string>{"hitand4.mp3", "wickethit.mp3", "cheer.mp3", "btn_click.mp3",
                                  "out.mp3", "six.mp3", "highscore.mp3", "hingehit.mp3",
                                  "pickup.mp3", "surprisebreak.mp3", "bombblast.mp3"}));
}

}  // namespace
