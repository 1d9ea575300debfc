// Effects through SDL_mixer on SDL's dummy driver: decoded to the output format, resampled
// for pitch, cached per pitch step.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "PlatformFixture.h"
#include "platform/sdl/SdlAudio.h"

namespace platformtest {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A mono 16-bit WAV of a sine tone.
void writeSineWav(const std::string& path, int rate, double hertz, double seconds) {
    const int frames = int(rate * seconds);
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // The peak of 12000 stays well inside the 16-bit range, so the rounded value fits the cast
        // without clipping or wrapping.
        samples[size_t(i)] = int16_t(std::lround(12000 * std::sin(2 * kPi * hertz * i / rate)));
    }
    // Both helpers write an integer's bytes as they lie in memory, which gives the little-endian
    // fields WAV needs on a little-endian host.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    const uint32_t bytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte prefix: 36 more header bytes plus the samples. Half
    // a second at 22050 Hz is 11025 frames, 22050 bytes, so 22086 here.
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, uint32_t(rate));
    u32(out, uint32_t(rate * 2));
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Frequency of the first channel from its sign changes, over the samples' own duration.
double frequency(const engine::Pcm& pcm) {
    const size_t frames = pcm.samples.size() / size_t(pcm.channels);
    int crossings = 0;
    for (size_t i = 1; i < frames; ++i) {
        const int16_t a = pcm.samples[(i - 1) * pcm.channels];
        const int16_t b = pcm.samples[i * pcm.channels];
        // Zero counts as positive, so a wave that touches zero on its way across is counted once,
        // not twice.
        crossings += (a < 0) != (b < 0);
    }
    // A sine changes sign twice a cycle: about 440 crossings in 0.5 s make 220 cycles, so 440 Hz.
    // Dividing by the buffer's own rate keeps the result independent of the device's output rate.
    return crossings / 2.0 / (double(frames) / pcm.rate);
}

class AudioTest : public HeadlessPlatform {};

TEST_F(AudioTest, PitchScalesFrequencyAndShortensTheEffect) {
    ASSERT_TRUE(start(64, 64, platform::PlatformOptions::Audio::Dummy));
    platform::SdlAudio* audio = platform_.audio();
    ASSERT_NE(audio, nullptr) << "SDL's dummy audio driver did not open";

    const std::string path = testing::TempDir() + "crease-sine-440.wav";
    writeSineWav(path, 22050, 440, 0.5);
    const uint32_t effect = audio->loadEffect(path);
    // Removed before the assertion, so a failed load leaves no file behind; everything below has
    // to work from what was loaded.
    std::remove(path.c_str());
    ASSERT_NE(effect, 0u);

    const engine::Pcm* base = audio->effectPcm(effect, 1.0f);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->rate, audio->outputRate());
    EXPECT_EQ(base->channels, 2);
    const size_t baseFrames = base->samples.size() / 2;
    // The allowance is 10 ms of sound, for frames gained or lost at the ends in conversion.
    EXPECT_NEAR(double(baseFrames), 0.5 * base->rate, 0.01 * base->rate);
    EXPECT_NEAR(frequency(*base), 440, 440 * 0.02);

    // Pitch 2 should give 880 Hz in half the frames, and pitch 0.5 should give 220 Hz in twice as
    // many.
    for (float pitch : {2.0f, 0.5f, 1.5f}) {
        const engine::Pcm* shifted = audio->effectPcm(effect, pitch);
        ASSERT_NE(shifted, nullptr) << "pitch " << pitch;
        EXPECT_NEAR(frequency(*shifted), 440 * pitch, 440 * pitch * 0.02) << "pitch " << pitch;
        EXPECT_NEAR(double(shifted->samples.size() / 2), baseFrames / pitch,
                    0.02 * baseFrames / pitch)
            << "pitch " << pitch;
    }
    // Pitches in the same 1/100 step share one resampled copy.
    EXPECT_EQ(audio->effectPcm(effect, 2.0f), audio->effectPcm(effect, 2.004f));
    // These compare pointers, not samples: 2.004 falls in step 200 with 2.0, while 2.01 is step
    // 201 and needs its own buffer.
    EXPECT_NE(audio->effectPcm(effect, 2.0f), audio->effectPcm(effect, 2.01f));

    const int channel = audio->playEffect(effect, 2.0f, -0.5f, 3.0f, false);
    // Channel 0 is a valid result; -1 means nothing was played.
    EXPECT_GE(channel, 0);
    audio->stopAllEffects();
    audio->unloadEffect(effect);
    // Pitch 1 was cached earlier, so a null here shows that unloading drops the resampled copies
    // along with the id.
    EXPECT_EQ(audio->effectPcm(effect, 1.0f), nullptr);
    EXPECT_EQ(audio->playEffect(effect, 1.0f, 0, 1, false), -1);
}

}  // namespace
}  // namespace platformtest
