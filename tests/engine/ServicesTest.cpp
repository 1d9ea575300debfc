// The small services: the random source, the device clock, the file lookup and the audio
// player's record.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ServiceFixtures.h"
#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::ScratchDir;

TEST(Random, ASeedGivesTheSameSequenceOnEveryMachine) {
    // PCG32 (XSH-RR) values, shifted into [0, 2^31 - 1]; fixed so that recorded sessions
    // replay on any build.
    const std::pair<uint64_t, std::vector<uint32_t>> known[] = {
        {42, {1635433963, 897835604, 962320717, 571517377, 2060955478, 878664473}},
        {1, {706385599, 895549723, 62156454}},
        {0, {1947324711, 1027565036, 1157543427}},
    };
    // Reseeding between rows must drop the state left by the row before, or the second row would
    // start in the middle of a sequence. Seed 0 is an ordinary seed with its own sequence.
    for (const auto& [seed, values] : known) {
        Random::seed(seed);
        EXPECT_EQ(Random::currentSeed(), seed);
        for (uint32_t expected : values) EXPECT_EQ(Random::next(), expected) << "seed " << seed;
    }
    // Reseeding after two draws starts over at the first value, not at the third.
    Random::seed(7);
    uint32_t first = Random::next();
    Random::next();
    Random::seed(7);
    EXPECT_EQ(Random::next(), first);
}

// The seed is fixed, so the counts are the same on each run. With 60000 draws a bucket expects
// 10000 with a standard deviation of about 91, so a band of 500 passes a fair spread and still
// catches a skewed low end, which is what a modulo looks at.
TEST(Random, ValuesStayInRangeAndSpreadOverModuloBuckets) {
    Random::seed(2024);
    int buckets[6] = {};
    for (int i = 0; i < 60000; ++i) {
        uint32_t v = Random::next();
        ASSERT_LE(v, 0x7fffffffu);
        ++buckets[v % 6];
    }
    for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
}

TEST(Random, ATestsSourceStandsInUntilTheGeneratorComesBack) {
    Random::seed(42);
    const uint32_t first = Random::next();
    const uint32_t second = Random::next();
    // A source with the top bit set still hands out values in the usual range.
    std::vector<uint32_t> draws = {13, 0xffffffffu, 0x80000005u};
    size_t at = 0;
    // The source refers to two locals of this test, so it has to be taken out before they go.
    Random::setSource([&] { return draws[at++ % draws.size()]; });
    // 13 comes back as it is, so a source's draw is masked to 31 bits and not shifted as the
    // generator's output is.
    EXPECT_EQ(Random::next(), 13u);
    EXPECT_EQ(Random::next(), 0x7fffffffu);
    // 0x80000005 loses its top bit and becomes 5. Unmasked, the remainder by 14 would be 7.
    EXPECT_EQ(Random::next() % 14u, 5u);
    // The generator goes on where it was left, untouched by the draws of the source.
    Random::setSource(nullptr);
    Random::seed(42);
    EXPECT_EQ(Random::next(), first);
    Random::setSource([] { return 1u; });
    EXPECT_EQ(Random::next(), 1u);
    // An empty function takes the source out just as nullptr does.
    Random::setSource({});
    // One draw came from the source since first, yet the generator continues with its second
    // value.
    EXPECT_EQ(Random::next(), second);
    // seed() also takes the source out.
    Random::setSource([] { return 1u; });
    Random::seed(42);
    EXPECT_EQ(Random::next(), first);
}

TEST(Clock, AManualClockMovesOnlyWhenTold) {
    // A quarter of a second is exact in binary, so the microseconds below can be compared for
    // equality.
    Clock::setManual(1767225600.25);
    EXPECT_TRUE(Clock::isManual());
    struct timeval tv;
    Clock::gettimeofday(&tv);
    EXPECT_EQ(tv.tv_sec, 1767225600);
    EXPECT_EQ(tv.tv_usec, 250000);
    time_t out = 0;
    // The time is both returned and stored through the pointer; the calls further down leave the
    // pointer out.
    EXPECT_EQ(Clock::time(&out), 1767225600);
    EXPECT_EQ(out, 1767225600);
    // One simulated minute of frames.
    for (int i = 0; i < 3600; ++i) Clock::advance(1.0 / 60);
    // 1/60 is not exact in binary, so 3600 steps add up to a minute only nearly. The starting .25
    // keeps the sum well away from a whole second, and the truncated time on the next line cannot
    // slip to the second before.
    EXPECT_NEAR(Clock::now(), 1767225660.25, 1e-6);
    EXPECT_EQ(Clock::time(), 1767225660);
    Clock::advance(-120);  // a device clock set back
    EXPECT_EQ(Clock::time(), 1767225540);

    // The clock is shared by the whole process, so the manual time must not outlast this test.
    Clock::useSystem();
    EXPECT_FALSE(Clock::isManual());
    Clock::advance(1e6);  // ignored by the system clock
    // ::time() drops the fraction and the two reads are not simultaneous, hence two seconds of
    // slack; the advance of a million seconds would show at once.
    EXPECT_NEAR(Clock::now(), double(::time(nullptr)), 2.0);
}

TEST(FileUtils, SearchPathsOfEachRootComeBeforeTheRootItselfThenTheNameAsGiven) {
    ScratchDir a, b;
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoots({a.path(), b.path()});
    // With these settings the order of lookup is a/iphonehd, a, b/iphonehd, b, and then the name
    // as given.
    files.setSearchPaths({"iphonehd"});
    a.write("iphonehd/both.png", "a-hd");
    a.write("both.png", "a-root");
    a.write("root-only.png", "a-root");
    b.write("iphonehd/root-only.png", "b-hd");
    b.write("iphonehd/second.png", "b-hd");
    a.write("iphonehd/folder/x.png", "");
    ::mkdir(a.file("iphonehd/dir.png").c_str(), 0755);  // a folder is not a file

    EXPECT_EQ(files.fullPathForFilename("both.png"), a.file("iphonehd/both.png"));
    // The first root is used up before the second is tried: the plain file in a wins over the one
    // in b's search folder.
    EXPECT_EQ(files.fullPathForFilename("root-only.png"), a.file("root-only.png"));
    EXPECT_EQ(files.fullPathForFilename("second.png"), b.file("iphonehd/second.png"));
    // The path exists, but as a folder, so the lookup goes on and ends with the empty string that
    // means not found.
    EXPECT_EQ(files.fullPathForFilename("dir.png"), "");
    EXPECT_EQ(files.fullPathForFilename("nowhere.png"), "");
    EXPECT_EQ(files.fullPathForFilename(b.file("iphonehd/second.png")),
              b.file("iphonehd/second.png"));
    std::string text;
    EXPECT_TRUE(files.readFile("both.png", text));
    EXPECT_EQ(text, "a-hd");
    EXPECT_FALSE(files.readFile("nowhere.png", text));
    // The lookup object is shared by later tests, and the scratch folders are about to be deleted.
    files.setResourceRoots({});
    files.setSearchPaths({});
}

TEST(FileUtils, TheWritableFolderIsTheOneSetAndIsCreatedOnDemand) {
    ScratchDir dir;
    FileUtils& files = FileUtils::getInstance();
    // The engine reads no environment: with XDG set and no folder given it has none.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    ::setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    // An empty path means no writable folder: the getter gives "" and nothing is created where the
    // variable points.
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), "");
    EXPECT_FALSE(enginetest::fileExists(dir.file("xdg")));

    files.setWritablePath(dir.file("chosen/deeper/"));
    // The trailing slash is dropped, and both missing levels have been made.
    EXPECT_EQ(files.getWritablePath(), dir.file("chosen/deeper"));
    EXPECT_TRUE(enginetest::fileExists(dir.file("chosen/deeper")));
    // A folder that cannot exist (a file stands in its way) is no folder at all.
    dir.write("file", "not a folder");
    files.setWritablePath(dir.file("file/crease"));
    EXPECT_EQ(files.getWritablePath(), "");

    // Clears the shared setting before the scratch folder is deleted. The old variable was kept as
    // a string copy, since setenv may invalidate the pointer that getenv returned.
    files.setWritablePath("");
    if (oldXdg.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
}

namespace {

// An audio backend that makes no sound and keeps what it was asked, so a test can compare the
// engine's view with the calls that reached the backend.
class RecordingAudio : public AudioBackend {
  public:
    // Handles count up from 1, so the first loaded effect does not get 0.
    uint32_t loadEffect(const std::string& path) override {
        loads.push_back(path);
        return uint32_t(loads.size());
    }
    void unloadEffect(uint32_t) override {}
    // The fixed 3 lets a test tell a voice handed through from the backend from the -1 of an
    // effect that was not played.
    int playEffect(uint32_t effect, float pitch, float pan, float gain, bool loop) override {
        plays.push_back({effect, pitch, pan, gain, loop});
        return 3;
    }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override { effectsPaused = true; }
    void resumeAllEffects() override { effectsPaused = false; }
    const Pcm* effectPcm(uint32_t, float) override { return nullptr; }
    bool playMusic(const std::string& path, bool loop) override {
        music = path;
        playing = true;
        return true;
    }
    // Stop and pause look the same here; what sets them apart, whether a later resume starts the
    // track again, is the engine's own bookkeeping.
    void stopMusic() override { playing = false; }
    void pauseMusic() override { playing = false; }
    void resumeMusic() override { playing = true; }
    bool isMusicPlaying() const override { return playing; }

    struct Play {
        uint32_t effect;
        float pitch, pan, gain;
        bool loop;
    };
    std::vector<std::string> loads;
    std::vector<Play> plays;
    std::string music;
    bool playing = false;
    bool effectsPaused = false;
};

// googletest builds a new fixture object for each test, so each one starts with its own folder and
// sound files, while the engine object is shared and has to be reset.
class Audio : public testing::Test {
  protected:
    void SetUp() override {
        FileUtils::getInstance().setResourceRoots({dir.path()});
        for (const char* f : {"hitand4.mp3", "out.mp3", "menu_music.ogg", "ingame sound.ogg"})
            dir.write(f, "sound");
        AudioEngine::getInstance().reset();
    }
    // The test body's locals are gone by the time this runs, so a test that installs a local
    // backend resets the engine and removes that backend itself before it returns.
    void TearDown() override {
        engine::shutdown();
        setBackend(Backend{});
    }
    ScratchDir dir;
};

}  // namespace

TEST_F(Audio, WithoutABackendEverythingIsRecordedAndNothingPlays) {
    AudioEngine& audio = AudioEngine::getInstance();
    LogCapture log;
    audio.preloadEffect("hitand4.mp3");
    audio.preloadEffect("out.mp3");
    audio.preloadEffect("hitand4.mp3");
    // A repeated preload adds no second entry, and the order is that of the first requests.
    EXPECT_EQ(audio.preloaded(), (std::vector<std::string>{"hitand4.mp3", "out.mp3"}));

    // The arguments after the name are loop, pitch, pan and gain. -1 says that no voice was
    // started.
    EXPECT_EQ(audio.playEffect("hitand4.mp3", false, 3.0f, 0.0f, 3.0f), -1);
    EXPECT_EQ(audio.playEffect("out.mp3"), -1);
    EXPECT_EQ(audio.playEffect("absent.mp3"), -1);
    EXPECT_EQ(audio.playEffect("absent.mp3"), -1);
    auto played = audio.takePlayedEffects();
    // Effects that could not be played are recorded as well, the missing file twice.
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].file, "hitand4.mp3");
    EXPECT_EQ(played[0].pitch, 3.0f);
    EXPECT_EQ(played[0].gain, 3.0f);
    EXPECT_EQ(played[1].file, "out.mp3");
    EXPECT_EQ(played[1].pitch, 1.0f);
    EXPECT_EQ(played[1].pan, 0.0f);
    EXPECT_EQ(played[3].file, "absent.mp3");
    // Taking the record also empties it.
    EXPECT_TRUE(audio.takePlayedEffects().empty());
    // Two requests for the missing file, one log line.
    EXPECT_EQ(log.count({"absent.mp3"}), 1) << log.all();

    EXPECT_FALSE(audio.currentMusic());
    audio.playBackgroundMusic("menu_music.ogg");
    audio.playBackgroundMusic("ingame sound.ogg");
    // A new track takes the place of the old one without a stop in between.
    EXPECT_EQ(audio.currentMusic(), std::optional<std::string>("ingame sound.ogg"));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // A paused track is still the current one, which is why it can be resumed; a stop forgets it.
    EXPECT_TRUE(audio.currentMusic());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.currentMusic());
    audio.resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(Audio, WithABackendEffectsAreDecodedOnceAndPlayedAsAsked) {
    RecordingAudio backendAudio;
    Backend withAudio;
    withAudio.audio = &backendAudio;
    setBackend(withAudio);
    AudioEngine& audio = AudioEngine::getInstance();
    audio.preloadEffect("hitand4.mp3");
    EXPECT_EQ(audio.playEffect("hitand4.mp3", false, 1.5f, -0.5f, 1.5f), 3);
    EXPECT_EQ(audio.playEffect("hitand4.mp3", true), 3);
    // One preload and two plays led to a single load, by the full path that the file lookup found.
    EXPECT_EQ(backendAudio.loads, std::vector<std::string>{dir.file("hitand4.mp3")});
    ASSERT_EQ(backendAudio.plays.size(), 2u);
    EXPECT_EQ(backendAudio.plays[0].pitch, 1.5f);
    EXPECT_EQ(backendAudio.plays[0].pan, -0.5f);
    EXPECT_EQ(backendAudio.plays[0].gain, 1.5f);
    EXPECT_FALSE(backendAudio.plays[0].loop);
    EXPECT_TRUE(backendAudio.plays[1].loop);
    EXPECT_EQ(audio.takePlayedEffects().size(), 2u);

    audio.playBackgroundMusic("menu_music.ogg");
    EXPECT_EQ(backendAudio.music, dir.file("menu_music.ogg"));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    // Asks the backend, not the engine, to show that the pause was passed on.
    EXPECT_FALSE(backendAudio.playing);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(backendAudio.playing);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(backendAudio.playing);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.reset();  // before the backend goes out of scope
    setBackend(Backend{});
}

// While the application is away nothing is heard: the track and the effects hold, effects
// asked for are recorded only, a track started meanwhile waits, and a track the game paused
// itself stays paused when the application comes back.
TEST_F(Audio, PauseAllHoldsEverythingUntilResumeAll) {
    RecordingAudio backendAudio;
    Backend withAudio;
    withAudio.audio = &backendAudio;
    setBackend(withAudio);
    AudioEngine& audio = AudioEngine::getInstance();
    audio.playBackgroundMusic("menu_music.ogg");
    audio.pauseAll();
    EXPECT_TRUE(audio.isPausedAll());
    EXPECT_FALSE(backendAudio.playing);
    EXPECT_TRUE(backendAudio.effectsPaused);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The track is held, not dropped: nothing is playing, yet it is still the current one.
    EXPECT_EQ(audio.currentMusic(), std::optional<std::string>("menu_music.ogg"));

    EXPECT_EQ(audio.playEffect("hitand4.mp3"), -1);
    EXPECT_TRUE(backendAudio.plays.empty());
    EXPECT_EQ(audio.takePlayedEffects().size(), 1u) << "recorded all the same";
    audio.playBackgroundMusic("ingame sound.ogg");
    EXPECT_FALSE(backendAudio.playing) << "a track started while away waits";
    // The game's own resume must not break the hold; the track starts once resumeAll() lifts it.
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(backendAudio.playing);

    audio.resumeAll();
    EXPECT_FALSE(audio.isPausedAll());
    EXPECT_TRUE(backendAudio.playing);
    EXPECT_FALSE(backendAudio.effectsPaused);
    // The track that comes back is the one asked for during the hold, not the one that was playing
    // when it began.
    EXPECT_EQ(backendAudio.music, dir.file("ingame sound.ogg"));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    // The game's pause and the application's hold are kept apart: lifting the hold restarts the
    // music only if the game had not paused it.
    audio.pauseBackgroundMusic();
    audio.pauseAll();
    audio.resumeAll();
    EXPECT_FALSE(backendAudio.playing) << "the game's own pause outlasts the return";
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.reset();
    setBackend(Backend{});
}
