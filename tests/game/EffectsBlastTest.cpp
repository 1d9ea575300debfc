// The six's fireworks and the fast ball's blast in a headless play: a six scored through the
// frame loop sets off one burst that takes itself away, a second cuts the first short; a
// struck fast ball is gone at once, the field is clear 0.1 s later with the next ball a
// second away, and the explosion has gone at 0.4 s.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FrameLoopPlay.h"
#include "NodeTags.h"
#include "ParticleSix.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "support/GameLadder.h"

namespace {

using playtest::Play;

class Effects : public ::testing::Test {
  protected:
    void SetUp() override {
        play.startQuietPlay();
        layer = play.layer;
    }
    int childrenTagged(int tag) const {
        int n = 0;
        for (engine::Node* child : layer->playLayer->getChildren()) n += child->getTag() == tag;
        return n;
    }
    engine::ParticleSystem* effect(int tag) const {
        return dynamic_cast<engine::ParticleSystem*>(layer->playLayer->getChildByTag(tag));
    }
    // A struck ball over the right edge, high: six runs in the next frame.
    void scoreSix() {
        engine::RefPtr<MyBall> ball(play.ballAt(0, layer->visibleSize.width + 5, 620));
        ball->struck = true;
        play.frames(1);
        ASSERT_EQ(ball->runs, 6);
    }

    Play play;
    GameLayer* layer = nullptr;
};

TEST_F(Effects, SixSetsOffOneBurstThatEndsAndTakesItselfAway) {
    GameManager::GetGM()->soundOn = true;
    engine::AudioEngine::getInstance().takePlayedEffects();
    scoreSix();
    std::vector<std::string> sounds;
    for (const auto& e : engine::AudioEngine::getInstance().takePlayedEffects())
        sounds.push_back(e.file);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "six.mp3"), sounds.end());

    auto* burst = dynamic_cast<ParticleSix*>(effect(SIX_FIREWORKS_TAG));
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getLocalZOrder(), 50);
    EXPECT_EQ(burst->getTotalParticles(), 400);
    EXPECT_EQ(burst->getPosition(), engine::Vec2(layer->visibleSize.width / 2, 120));
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(burst->getSpeed(), 300);
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 400 / 3.5f);
    EXPECT_FALSE(burst->isBlendAdditive());
    ASSERT_NE(burst->getTexture(), nullptr) << "star.png";
    EXPECT_EQ(burst->getTexture()->getName(), "star.png");

    // 0.3 s at 400 / 3.5 a second: about 34 stars, then no more.
    play.frames(20);
    EXPECT_FALSE(burst->isActive());
    const int stars = burst->getParticleCount();
    EXPECT_GE(stars, 32);
    EXPECT_LE(stars, 36);
    EXPECT_EQ(play.dump()["effects"][std::to_string(SIX_FIREWORKS_TAG)]["particles"], stars);
    // They rise and fall back.
    play.frames(60);
    float highest = 0;
    for (const engine::Particle& p : burst->getParticles()) highest = std::max(highest, p.pos.y);
    EXPECT_GT(highest, 100);
    // Each lives 2.5 to 4.5 s: all gone, and the node with them, by 4.8 s after the six.
    play.frames(60 * 4);
    EXPECT_EQ(childrenTagged(SIX_FIREWORKS_TAG), 0);
    EXPECT_EQ(play.dump()["effects"][std::to_string(SIX_FIREWORKS_TAG)]["present"], false);
}

TEST_F(Effects, SecondSixInQuickSuccessionLeavesOnlyItsOwnBurst) {
    scoreSix();
    engine::RefPtr<engine::ParticleSystem> first(effect(SIX_FIREWORKS_TAG));
    ASSERT_TRUE(first);
    play.frames(5);
    scoreSix();
    EXPECT_EQ(childrenTagged(SIX_FIREWORKS_TAG), 1);
    EXPECT_NE(effect(SIX_FIREWORKS_TAG), first.get());
    EXPECT_EQ(first->getParent(), nullptr) << "the first was cut short";
}

TEST_F(Effects, StruckFastBallBlowsUpAndClearsTheField) {
    GameManager::GetGM()->soundOn = true;
    // Two balls already in play, and the fast ball the bat has just met.
    play.ballAt(0, 700, 300)->body->SetGravityScale(0);
    play.ballAt(BALL_LOB, 800, 350)->body->SetGravityScale(0);
    MyBall* fast = play.ballAt(BALL_FAST, 500, 300);
    fast->body->SetGravityScale(0);
    const b2Vec2 where = PTM_RATIO * fast->body->GetPosition();
    engine::RefPtr<MyBall> fastHold(fast);
    fast->struck = true;
    layer->frameCounter = 40;
    engine::AudioEngine::getInstance().takePlayedEffects();
    play.frames(1);

    // Gone from the field at once: never shown again in the 0.1 s before the rest goes.
    EXPECT_EQ(fast->sprite, nullptr);
    EXPECT_EQ(fast->body, nullptr);
    EXPECT_EQ(fast->shadow, nullptr);
    ASSERT_EQ(layer->balls.size(), 2u);
    for (const MyBall* ball : layer->balls) EXPECT_NE(ball, fast);
    std::vector<std::string> sounds;
    for (const auto& e : engine::AudioEngine::getInstance().takePlayedEffects())
        sounds.push_back(e.file);
    EXPECT_EQ(sounds, std::vector<std::string>{"bombblast.mp3"});

    engine::ParticleSystem* blast = effect(BOMB_BLAST_TAG);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->getLocalZOrder(), 50);
    EXPECT_NEAR(blast->getPosition().x, where.x, 1.0f);
    EXPECT_NEAR(blast->getPosition().y, where.y, 1.0f);
    ASSERT_NE(blast->getTexture(), nullptr);

    // 0.1 s (counted from the next frame): no ball left, and the delivery clock starts again
    // from 0 towards 60.
    play.frames(5);
    EXPECT_EQ(layer->balls.size(), 2u);
    play.frames(1);
    EXPECT_TRUE(layer->balls.empty());
    EXPECT_EQ(layer->frameCounter, 0);
    EXPECT_EQ(layer->framesToNextBall, 60);
    EXPECT_GT(play.dump()["effects"][std::to_string(BOMB_BLAST_TAG)]["particles"], 0);

    // The next ball comes 60 frames after the field was cleared.
    const auto next = playtest::watchDeliveries(
        play, 120, [](const std::vector<playtest::Delivery>& d) { return !d.empty(); });
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].frame, 60);
    // The explosion went at 0.4 s.
    EXPECT_EQ(childrenTagged(BOMB_BLAST_TAG), 0);
}

TEST_F(Effects, ExplosionIsGoneAtPointFourSecondsAndASecondBlastReplacesTheFirst) {
    MyBall* fast = play.ballAt(BALL_FAST, 500, 300);
    fast->struck = true;
    play.frames(1);
    engine::RefPtr<engine::ParticleSystem> first(effect(BOMB_BLAST_TAG));
    ASSERT_TRUE(first);
    play.frames(10);
    MyBall* again = play.ballAt(BALL_FAST, 500, 300);
    again->struck = true;
    play.frames(1);
    EXPECT_EQ(childrenTagged(BOMB_BLAST_TAG), 1);
    EXPECT_EQ(first->getParent(), nullptr);
    // Timed from the second blast.
    play.frames(22);
    EXPECT_EQ(childrenTagged(BOMB_BLAST_TAG), 1);
    play.frames(2);
    EXPECT_EQ(childrenTagged(BOMB_BLAST_TAG), 0);
    EXPECT_EQ(play.dump()["effects"][std::to_string(BOMB_BLAST_TAG)]["present"], false);
}

}  // namespace

namespace {

// The same seed and the same play give the same stars, session after session in one process
// (a replay beside its recording).
TEST(EffectsReplay, SameSeedAndPlayGiveTheSameFireworks) {
    auto run = [] {
        Play play(11);
        play.startQuietPlay();
        GameLayer* layer = play.layer;
        play.frames(20);
        MyBall* ball = play.ballAt(0, layer->visibleSize.width + 5, 620);
        ball->struck = true;
        play.frames(40);
        std::vector<float> stars;
        if (auto* burst = dynamic_cast<engine::ParticleSystem*>(
                layer->playLayer->getChildByTag(SIX_FIREWORKS_TAG))) {
            for (const engine::Particle& p : burst->getParticles()) {
                stars.push_back(p.pos.x);
                stars.push_back(p.pos.y);
                stars.push_back(p.size);
            }
        }
        return std::make_pair(stars, engine::Random::next());
    };
    const auto first = run(), second = run();
    EXPECT_GT(first.first.size(), 30u);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

}  // namespace

namespace {

// A damaged explosion file (art dropped in by hand) is reported once and the blast goes on
// without its picture: the fast ball still clears the field, and nothing breaks.
TEST(EffectsDamagedFile, DamagedExplosionFileLogsAndTheBlastStillClearsTheField) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"bad XML", "<plist><dict><key>maxParticles</key><real>4"},
        {"bad base64",
         "<plist><dict><key>maxParticles</key><real>40</real><key>textureFileName</key>"
         "<string>gone.png</string><key>textureImageData</key><string>#not base64#</string>"
         "</dict></plist>"},
        {"bad gzip",
         "<plist><dict><key>maxParticles</key><real>40</real><key>textureFileName</key>"
         "<string>gone.png</string><key>textureImageData</key><string>H4sIAAAAAAAAA2ZmZmZm"
         "</string></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::useUtc();
        // The game's resources, with the explosion file replaced.
        gametest::TempDir art, data;
        namespace fs = std::filesystem;
        fs::copy(CREASE_RESOURCE_DIR, art.path(), fs::copy_options::recursive);
        {
            std::ofstream out(art.path() + "/iphonehd/bomb4wayexplode.plist", std::ios::binary);
            out << c.bytes;
        }
        desktop::SessionOptions o = gametest::options(data.path());
        o.resourceDir = art.path();
        std::vector<std::string> log;
        engine::setLogSink([&](const std::string& line) { log.push_back(line); });
        {
            desktop::Session session(o);
            for (const std::string& line : support::returningPlayer()) gametest::run(session, line);
            GameLayer* layer = gametest::toGame(session);
            ASSERT_NE(layer, nullptr);
            layer->NewGameClicked(nullptr);
            session.runFrames(playtest::kSlideFrames);
            gametest::run(session, "tap 700 520");
            layer->framesToNextBall = playtest::kNoDelivery;
            layer->throwBall(BALL_PLAIN);
            layer->throwBall(BALL_FAST);
            layer->currentBall->struck = true;
            session.runFrames(1);
            EXPECT_EQ(layer->playLayer->getChildByTag(BOMB_BLAST_TAG), nullptr);
            session.runFrames(6);
            EXPECT_TRUE(layer->balls.empty()) << "the field is cleared all the same";
            EXPECT_EQ(layer->framesToNextBall, 60);
            session.runFrames(30);
        }
        engine::setLogSink(nullptr);
        int lines = 0;
        for (const std::string& line : log)
            lines += line.find("particles: bomb4wayexplode.plist") != std::string::npos;
        EXPECT_EQ(lines, 1) << "one line naming the file";
    }
}

}  // namespace
