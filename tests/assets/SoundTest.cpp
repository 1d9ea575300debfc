// The sounds are real MP3 and Ogg Vorbis files as their names say, of the length they were
// made, and they play: the game's SDL audio backend (on SDL's dummy driver) decodes each one
// to sound that is loud enough and starts at once; the two music loops join without a click.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "support/ParamNames.h"

namespace {

struct Expected {
    const char* file;
    double seconds;
    int channels;
    bool loop;
};

void PrintTo(const Expected& e, std::ostream* out) {
    *out << e.file;
}

const Expected SOUNDS[] = {
    {"hitand4.mp3", 0.40, 1, false},
    {"wickethit.mp3", 0.75, 1, false},
    {"cheer.mp3", 2.20, 1, false},
    {"btn_click.mp3", 0.09, 1, false},
    {"out.mp3", 1.70, 1, false},
    {"six.mp3", 1.50, 1, false},
    {"highscore.mp3", 1.30, 1, false},
    {"hingehit.mp3", 0.25, 1, false},
    {"pickup.mp3", 0.32, 1, false},
    {"surprisebreak.mp3", 1.15, 1, false},
    {"bombblast.mp3", 1.40, 1, false},
    {"menu_music.ogg", 10.0, 2, true},
    {"ingame sound.ogg", 4 * 4 * 60.0 / 124, 2, true},
};

std::string pathOf(const char* file) {
    return std::string(CREASE_ASSET_DIR) + "/" + file;
}

// A real recording put in place of a generated sound keeps its own length.
bool isReplaced(const char* file) {
#ifdef ASSETGEN_REPLACE
    return std::filesystem::exists(std::string(ASSETGEN_REPLACE) + "/" + file);
#else
    (void)file;
    return false;
#endif
}

bool isOgg(const std::string& file) {
    return file.size() > 4 && file.substr(file.size() - 4) == ".ogg";
}

class Sounds : public ::testing::TestWithParam<Expected> {};

TEST_P(Sounds, AreRealFilesOfTheirLength) {
    const Expected& e = GetParam();
    SF_INFO info = {};
    SNDFILE* f = sf_open(pathOf(e.file).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    if (isOgg(e.file)) {
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
    } else {
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, SF_FORMAT_MPEG_LAYER_III);
    }
    if (isReplaced(e.file)) {
        sf_close(f);
        return;
    }
    EXPECT_EQ(info.channels, e.channels);
    std::vector<float> samples(size_t(info.frames) * info.channels);
    sf_count_t frames = sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    EXPECT_NEAR(double(frames) / info.samplerate, e.seconds, 0.01);
    if (e.loop && frames > 0) {
        // The end flows into the start as smoothly as any two neighbouring samples do.
        double worstStep = 0;
        for (sf_count_t i = 1; i < frames; ++i) {
            for (int c = 0; c < info.channels; ++c) {
                worstStep =
                    std::max<double>(worstStep, std::abs(samples[i * info.channels + c] -
                                                         samples[(i - 1) * info.channels + c]));
            }
        }
        for (int c = 0; c < info.channels; ++c) {
            EXPECT_LE(std::abs(samples[c] - samples[(frames - 1) * info.channels + c]), worstStep)
                << "the loop clicks where it joins (channel " << c << ")";
        }
    }
}

TEST_P(Sounds, PlayThroughTheGamesAudioBackend) {
    const Expected& e = GetParam();
    platform::SdlAudio audio;
    ASSERT_TRUE(audio.init(platform::SdlAudio::Driver::Dummy));
    uint32_t effect = audio.loadEffect(pathOf(e.file));
    ASSERT_NE(effect, 0u) << "the backend cannot decode " << e.file;
    const engine::Pcm* pcm = audio.effectPcm(effect, 1.0f);
    ASSERT_TRUE(pcm && pcm->rate > 0 && pcm->channels > 0 && !pcm->samples.empty());
    double seconds = double(pcm->samples.size()) / pcm->channels / pcm->rate;
    // Decoders may add the encoder's few milliseconds of padding; never less than was made.
    if (!isReplaced(e.file)) {
        EXPECT_GE(seconds, e.seconds - 0.01);
        EXPECT_LE(seconds, e.seconds + 0.1);
    }

    double sum = 0, peak = 0, earlyPeak = 0;
    size_t early = size_t(0.04 * pcm->rate) * pcm->channels;
    for (size_t i = 0; i < pcm->samples.size(); ++i) {
        double v = std::abs(pcm->samples[i] / 32768.0);
        sum += v * v;
        peak = std::max(peak, v);
        if (i < early) earlyPeak = std::max(earlyPeak, v);
    }
    double rms = std::sqrt(sum / pcm->samples.size());
    EXPECT_GT(peak, 0.25) << "too quiet";
    EXPECT_GT(rms, 0.02) << "mostly silent";
    if (!e.loop) {
        EXPECT_GT(earlyPeak, 0.1 * peak) << "the effect does not start at once";
    }
    audio.unloadEffect(effect);
}

INSTANTIATE_TEST_SUITE_P(Pack, Sounds, ::testing::ValuesIn(SOUNDS),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             return support::paramName(info.param.file);
                         });

}  // namespace
