/*
 * Builds sound effects and two music loops from arithmetic alone, with no recorded samples. Small
 * generators (ring, noise, saw, square, bell, pluck) return mono buffers, and recipes place them
 * in time by mixing. Effects end in monoSound, which sets the level and fades the tail; music goes
 * through Loop, which pans into stereo and wraps around. A recipe that needs noise owns an Rng
 * with a fixed seed, so adding or moving a draw changes the random values that follow it in that
 * recipe. synthesise looks a recipe up by name and runs it.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;
// Samples per second for the whole module; buffer lengths, phase steps and filter coefficients are
// derived from it.
constexpr int RATE = 44100;

// xorshift64*: fixed seeds make every noise burst the same on every run.
class Rng {
  public:
    // Xorshift never leaves an all-zero state, so the added 1 makes seed 0 start from 1.
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double uniform() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        // The top 53 bits fill a double's precision exactly, giving values from 0 up to but not
        // including 1.
        return double((state_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
    }
    double bipolar() { return uniform() * 2 - 1; }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint64_t state_;
};

// RBJ biquads in transposed direct form II.
struct Biquad {
    // The default coefficients pass the input through unchanged. z1 and z2 are the filter's
    // memory, so one Biquad serves one signal and must see its samples in order.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;

    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        // Dividing by a0 here spares run the division on each sample.
        Biquad q;
        q.b0 = b0 / a0;
        q.b1 = b1 / a0;
        q.b2 = b2 / a0;
        q.a1 = a1 / a0;
        q.a2 = a2 / a0;
        return q;
    }
    static Biquad lowpass(double freq, double qf = 0.707) {
        // The cutoff must stay below half of RATE. A steady input passes at gain 1, and the
        // default qf gives a flat response without a bump at the cutoff; larger values make it
        // resonate.
        double w = 2 * PI * freq / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * qf);
        return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    static Biquad highpass(double freq, double qf = 0.707) {
        double w = 2 * PI * freq / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * qf);
        return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    }
    // Peak gain 1 at the centre frequency.
    static Biquad bandpass(double freq, double qf) {
        double w = 2 * PI * freq / RATE, c = std::cos(w), alpha = std::sin(w) / (2 * qf);
        return make(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
    }
    double run(double x) {
        double y = b0 * x + z1;
        // z1 needs the old z2, so these two updates cannot be swapped.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

using Mono = std::vector<double>;

size_t samplesOf(double seconds) {
    // Rounds to the nearest sample: 0.35 s is 15435 samples.
    return size_t(std::lround(seconds * RATE));
}

void mixInto(Mono& into, const Mono& what, double startSeconds, double gain = 1.0) {
    size_t start = samplesOf(startSeconds);
    // A part that runs past the end lengthens the buffer, so the size a recipe reserves is a
    // minimum and not a limit.
    if (into.size() < start + what.size()) into.resize(start + what.size(), 0.0);
    for (size_t i = 0; i < what.size(); ++i) into[start + i] += what[i] * gain;
}

// Exponential decay to 1/1000 (-60 dB) over `seconds`.
double decay(double t, double seconds) {
    // 6.9078 is the natural logarithm of 1000. The curve does not reach zero at the end, which is
    // why some callers add a fade or release.
    return std::exp(-6.9078 * t / seconds);
}

// A struck resonance: a sine at `freq` dying away in `seconds`.
Mono ring(double freq, double seconds, double phase = 0) {
    Mono out(samplesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE;
        // A phase other than 0 makes the tone start away from zero, so several rings mixed at one
        // instant do not all rise together.
        out[i] = std::sin(2 * PI * freq * t + phase) * decay(t, seconds);
    }
    return out;
}

// White noise through a filter, shaped by an envelope of time.
Mono noise(Rng& rng, double seconds, Biquad filter, const std::function<double(double)>& env) {
    // The filter comes by value and starts from the caller's fresh copy, while rng comes by
    // reference so that the next burst differs. The envelope is applied after the filter, so it
    // also shapes the filter's own ringing.
    Mono out(samplesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = filter.run(rng.bipolar()) * env(double(i) / RATE);
    return out;
}

// PolyBLEP correction of a naive step at phase 0 (dt: phase advance per sample).
double polyBlep(double phase, double dt) {
    // Covers the sample after the step, where the correction runs from -1 back to 0; the second
    // branch covers the one before it, rising from 0 to 1. In saw this brings both sides of the
    // jump to 0 at the wrap.
    if (phase < dt) {
        phase /= dt;
        return phase + phase - phase * phase - 1.0;
    }
    if (phase > 1.0 - dt) {
        phase = (phase - 1.0) / dt;
        return phase * phase + phase + phase + 1.0;
    }
    return 0.0;
}

// A band-limited (PolyBLEP) sawtooth whose frequency follows `freq(t)`.
Mono saw(double seconds, const std::function<double(double)>& freq,
         const std::function<double(double)>& env) {
    Mono out(samplesOf(seconds));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE, dt = freq(t) / RATE;
        double v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        // Adding up the phase keeps a gliding pitch right, which freq(t) * t would not. A single
        // subtraction is enough as long as the frequency stays below RATE.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        out[i] = v * 0.5 * env(t);
    }
    return out;
}

// A band-limited (PolyBLEP) square wave.
Mono square(double seconds, double freq, const std::function<double(double)>& env) {
    Mono out(samplesOf(seconds));
    double phase = 0, dt = freq / RATE;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE;
        double v = phase < 0.5 ? 1.0 : -1.0;
        v += polyBlep(phase, dt);
        // The wave also falls at phase 0.5. Shifting by half a cycle puts that edge at 0, where
        // polyBlep can correct it, and the sign is reversed because this step goes down.
        double shifted = phase + 0.5 >= 1.0 ? phase - 0.5 : phase + 0.5;
        v -= polyBlep(shifted, dt);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        out[i] = v * 0.5 * env(t);
    }
    return out;
}

// A two-operator FM bell.
Mono bell(double freq, double seconds, double brightness = 2.5) {
    Mono out(samplesOf(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE;
        // The modulation fades twice as fast as the loudness, so the bell starts bright and ends
        // nearly pure. With brightness 1.8 the index falls from 2.0 to about 0.2 halfway through.
        double index = brightness * decay(t, seconds * 0.5) + 0.2;
        double mod = std::sin(2 * PI * freq * 3.5 * t) * index;
        // A 2 ms rise avoids a click at the start.
        double attack = std::min(1.0, t / 0.002);
        out[i] = std::sin(2 * PI * freq * t + mod) * decay(t, seconds) * attack;
    }
    return out;
}

// A plucked string (Karplus-Strong with a soft initial burst).
Mono pluck(Rng& rng, double freq, double seconds, double damping = 0.996) {
    // The delay line holds one cycle, so the pitch is rounded to whole samples: 440 Hz gives 100
    // samples, which sounds at 441 Hz. At least 2 are needed because each sample is averaged with
    // its neighbour.
    size_t period = std::max<size_t>(2, size_t(std::lround(RATE / freq)));
    std::vector<double> line(period);
    Biquad soften = Biquad::lowpass(3000);
    for (double& v : line) v = soften.run(rng.bipolar());
    Mono out(samplesOf(seconds));
    size_t at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        size_t next = (at + 1) % period;
        double v = line[at];
        // Averaging dulls the high overtones a little more on each pass round the line, and
        // damping below 1 makes the whole string die away.
        line[at] = damping * 0.5 * (line[at] + line[next]);
        at = next;
        double t = double(i) / RATE;
        // The string may still be sounding at the end, so the last 30 ms ramp down to zero.
        double release = t > seconds - 0.03 ? std::max(0.0, (seconds - t) / 0.03) : 1.0;
        out[i] = v * release;
    }
    return out;
}

double midiToHz(int note) {
    // Note 69 is 440 Hz and 12 notes make an octave, so note 72 gives about 523 Hz.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Mono kick(double gain = 1.0) {
    Mono out(samplesOf(0.35));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE;
        // The pitch drops from 155 Hz towards 45 Hz within a few hundredths of a second, which
        // gives the thump.
        double f = 45 + 110 * std::exp(-t / 0.03);
        phase += f / RATE;
        out[i] = std::sin(2 * PI * phase) * decay(t, 0.3) * gain;
    }
    return out;
}

Mono snare(Rng& rng, double gain = 1.0) {
    Mono out =
        noise(rng, 0.2, Biquad::bandpass(1900, 0.8), [](double t) { return decay(t, 0.16); });
    // A short tone adds the drum's body under the noise. The gain is applied afterwards, so it
    // scales both parts alike.
    mixInto(out, ring(190, 0.09), 0, 0.6);
    for (double& v : out) v *= gain;
    return out;
}

Mono hat(Rng& rng, double gain, double seconds = 0.05) {
    // The buffer runs 10 ms beyond the decay time, so the noise has fallen below -60 dB when it is
    // cut off.
    return noise(rng, seconds + 0.01, Biquad::highpass(7000, 0.9),
                 [=](double t) { return decay(t, seconds) * gain; });
}

Mono shaker(Rng& rng, double gain) {
    // The 12 ms rise softens the start, unlike the immediate attack of hat.
    return noise(rng, 0.09, Biquad::bandpass(6500, 1.2),
                 [=](double t) { return std::min(1.0, t / 0.012) * decay(t, 0.07) * gain; });
}

Mono clap(Rng& rng, double gain) {
    Mono out;
    // Three bursts start 9 ms apart, at samples 0, 397 and 794. The first two die quickly and the
    // last rings on, like several hands not quite together.
    for (int k = 0; k < 3; ++k) {
        Mono burst = noise(rng, 0.12, Biquad::bandpass(1300, 1.1),
                           [&](double t) { return decay(t, k == 2 ? 0.11 : 0.012); });
        mixInto(out, burst, k * 0.009, gain);
    }
    return out;
}

void normalise(Mono& s, double peak) {
    double top = 0;
    for (double v : s) top = std::max(top, std::abs(v));
    // A silent buffer has no peak to scale by and is left alone, which avoids a division by zero.
    if (top <= 0) return;
    for (double& v : s) v *= peak / top;
}

// Fades the last milliseconds so that an effect never ends on a click.
void fadeTail(Mono& s, double seconds = 0.01) {
    // Counts back from the end: the last sample is multiplied by 0 and the gain grows towards the
    // front of the fade. A sound shorter than the fade is faded over its whole length.
    size_t n = std::min(s.size(), samplesOf(seconds));
    for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= double(i) / n;
}

Sound monoSound(Mono s, double peak = 0.89) {
    // Level first, then fade, because the fade can only lower samples and so cannot push the sound
    // over the chosen peak.
    normalise(s, peak);
    fadeTail(s);
    Sound out;
    out.rate = RATE;
    out.channels = 1;
    out.samples.assign(s.begin(), s.end());
    return out;
}

// ------------------------------------------------------------------ effects

// Willow on leather: a sharp transient, the bat's wooden resonances and a little air.
Sound batCrack() {
    Rng rng(11);
    Mono s(samplesOf(0.4), 0.0);
    mixInto(s, noise(rng, 0.006, Biquad::highpass(1500), [](double) { return 1.0; }), 0, 0.9);
    // Each row holds frequency, decay and gain. The higher modes are weaker and shorter; the decay
    // is tripled below, so the first rings for 0.135 s.
    const double modes[][3] = {
        {820, 0.045, 0.6}, {1370, 0.032, 0.45}, {2250, 0.022, 0.32}, {3400, 0.012, 0.22}};
    for (const auto& m : modes) mixInto(s, ring(m[0], m[1] * 3, rng.range(0, PI)), 0, m[2]);
    mixInto(s,
            noise(rng, 0.2, Biquad::bandpass(2500, 1.5), [](double t) { return decay(t, 0.07); }),
            0, 0.35);
    mixInto(s, ring(180, 0.12), 0, 0.35);
    return monoSound(s);
}

// Ball into stumps: three wooden knocks and the bails rattling down.
Sound stumpsRattle() {
    Rng rng(12);
    Mono s(samplesOf(0.75), 0.0);
    // Each row holds a start time followed by three resonant frequencies, which is why the loop
    // over m starts at 1. The knocks play at gains 1, 0.7 and 0.49.
    const double knocks[][4] = {
        {0.0, 600, 1040, 1800}, {0.045, 700, 1210, 2000}, {0.11, 520, 950, 1650}};
    double gain = 1.0;
    for (const auto& k : knocks) {
        mixInto(s, noise(rng, 0.004, Biquad::highpass(1200), [](double) { return 1.0; }), k[0],
                0.6 * gain);
        for (int m = 1; m < 4; ++m)
            mixInto(s, ring(k[m], 0.18 / m, rng.range(0, PI)), k[0], gain / m);
        gain *= 0.7;
    }
    double t = 0.16;
    // The time limit leaves room for the last 0.05 s ring inside the 0.75 s buffer. Random steps
    // of 0.03 to 0.07 s can reach it before nine rattles are done.
    for (int i = 0; i < 9 && t < 0.68; ++i) {
        double a = 0.35 * (1.0 - i / 10.0);
        mixInto(s, ring(rng.range(2400, 3200), 0.05), t, a);
        mixInto(s, noise(rng, 0.003, Biquad::bandpass(3000, 1.0), [](double) { return 1.0; }), t,
                a);
        t += rng.range(0.03, 0.07);
    }
    return monoSound(s);
}

// A crowd on its feet: a bed of voices, rising "woo"s and clapping.
Sound crowdCheer() {
    Rng rng(13);
    const double length = 2.2;
    Mono s(samplesOf(length), 0.0);
    auto swell = [=](double t) {
        // Opens at 0.3, is full after about 0.1 s, and falls in a straight line over the last 0.9
        // s.
        return std::min(1.0, 0.3 + t / 0.15) * std::min(1.0, std::max(0.0, (length - t) / 0.9));
    };
    const double formants[][2] = {{500, 1.0}, {1500, 0.6}, {2500, 0.35}};
    for (const auto& f : formants) {
        // Each band has its own generator, so the bands do not share one noise signal and changing
        // them does not disturb the draws for the voices and claps below.
        Rng voiceRng{uint64_t(f[0])};
        mixInto(s,
                noise(voiceRng, length, Biquad::bandpass(f[0], 2.0),
                      [&](double t) { return swell(t) * (0.8 + 0.2 * std::sin(7.3 * t + f[0])); }),
                0, f[1]);
    }
    for (int v = 0; v < 26; ++v) {
        // The latest start plus the longest voice is 2.0 s, which stays inside the 2.2 s buffer.
        double start = rng.range(0.0, 0.3), dur = rng.range(0.7, 1.7);
        double base = rng.range(170, 420), rise = rng.range(1.1, 1.35), vib = rng.range(4.5, 6.5);
        Mono voice = saw(
            dur,
            [=](double t) {
                // The pitch slides up over 0.3 s and then holds with a slight vibrato: a base of
                // 200 Hz and a rise of 1.2 settle around 240 Hz.
                return base * (1 + (rise - 1) * std::min(1.0, t / 0.3)) *
                       (1 + 0.012 * std::sin(2 * PI * vib * t));
            },
            [=](double t) { return std::min(1.0, t / 0.08) * std::min(1.0, (dur - t) / 0.4); });
        // The band-pass gives the raw sawtooth a vowel colour. It is made anew for each voice
        // because it carries state.
        Biquad vowel = Biquad::bandpass(rng.range(650, 900), 1.4);
        for (double& x : voice) x = vowel.run(x);
        mixInto(s, voice, start, 0.22);
    }
    for (int c = 0; c < 60; ++c) {
        double t = rng.range(0.05, length - 0.5);
        mixInto(s,
                noise(rng, 0.03, Biquad::bandpass(rng.range(1000, 1800), 1.5),
                      [](double x) { return decay(x, 0.015); }),
                t, 0.5 * swell(t));
    }
    return monoSound(s);
}

Sound buttonClick() {
    // A 2 ms noise tick supplies the attack, and two rings an octave apart give it a pitch.
    Rng rng(14);
    Mono s(samplesOf(0.09), 0.0);
    mixInto(s, noise(rng, 0.002, Biquad::highpass(2000), [](double) { return 1.0; }), 0, 0.8);
    mixInto(s, ring(1900, 0.04), 0, 0.7);
    mixInto(s, ring(950, 0.06), 0, 0.35);
    return monoSound(s, 0.8);
}

// "Wah wah wah waaah": a muted brass line falling a semitone at a time.
Sound outTrombone() {
    Mono s(samplesOf(1.7), 0.0);
    // Each row holds start time, frequency and length. The last note is recognised by its length
    // and is the only one with vibrato.
    const double notes[][3] = {
        {0.0, 196.0, 0.32}, {0.34, 185.0, 0.32}, {0.68, 174.6, 0.32}, {1.02, 164.8, 0.66}};
    for (const auto& n : notes) {
        double f0 = n[1], dur = n[2];
        bool last = dur > 0.5;
        Mono tone = saw(
            dur,
            [=](double t) { return f0 * (1 + (last ? 0.02 * std::sin(2 * PI * 5.5 * t) : 0)); },
            [=](double t) { return std::min(1.0, t / 0.03) * std::min(1.0, (dur - t) / 0.08); });
        // The mute opens and closes on every note.
        Biquad wah;
        for (size_t i = 0; i < tone.size(); ++i) {
            double t = double(i) / RATE;
            // New coefficients every 64 samples, about 1.5 ms, save most of the trigonometry and
            // are still too fine to hear as steps. The old z1 and z2 are carried over, since
            // starting from zero would click.
            if (i % 64 == 0) {
                // On the short notes the cutoff goes from 350 Hz to 1650 Hz at the middle and
                // back. The long note does this within 0.45 s and then stays muted.
                double open = std::sin(PI * std::min(1.0, t / (last ? 0.45 : dur)));
                Biquad next = Biquad::lowpass(350 + 1300 * open, 2.5);
                next.z1 = wah.z1;
                next.z2 = wah.z2;
                wah = next;
            }
            tone[i] = wah.run(tone[i]);
        }
        mixInto(s, tone, n[0]);
    }
    return monoSound(s);
}

// Crackles of fireworks.
void crackle(Rng& rng, Mono& s, double from, double to, int count, double gain) {
    for (int i = 0; i < count; ++i) {
        // Times are drawn independently, so crackles may bunch up or overlap. The last can run
        // 0.02 s past `to`.
        double t = rng.range(from, to);
        mixInto(s,
                noise(rng, 0.02, Biquad::bandpass(rng.range(2500, 6000), 1.2),
                      [](double x) { return decay(x, 0.01); }),
                t, gain * rng.range(0.4, 1.0));
    }
}

// A six: a whistle going up, a bright arpeggio and a held major chord over crackles.
Sound sixFanfare() {
    Rng rng(16);
    Mono s(samplesOf(1.5), 0.0);
    Mono whistle(samplesOf(0.35));
    double phase = 0;
    for (size_t i = 0; i < whistle.size(); ++i) {
        double t = double(i) / RATE;
        // The whistle climbs evenly from 800 to 2600 Hz, with the phase summed so that the glide
        // stays smooth.
        phase += (800 + 1800 * t / 0.35) / RATE;
        whistle[i] = std::sin(2 * PI * phase) * std::min(1.0, t / 0.02) * (1 - t / 0.35);
    }
    mixInto(s, whistle, 0, 0.25);
    const int arp[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        // The four notes start 0.07 s apart from 0.3 s, so the chord at 0.58 s comes exactly where
        // a fifth would.
        mixInto(s, square(0.12, midiToHz(arp[i]), [](double t) { return decay(t, 0.2); }),
                0.3 + i * 0.07, 0.45);
    }
    for (int note : {72, 76, 79, 84}) {
        mixInto(s,
                square(0.8, midiToHz(note),
                       [](double t) {
                           return std::min(1.0, t / 0.01) * (0.8 + 0.2 * std::sin(2 * PI * 9 * t)) *
                                  decay(t, 1.0);
                       }),
                0.58, 0.18);
    }
    crackle(rng, s, 0.35, 1.35, 40, 0.35);
    return monoSound(s);
}

Sound achievementBells() {
    Mono s(samplesOf(1.3), 0.0);
    const int notes[] = {84, 88, 91, 96};
    // The bells climb 0.09 s apart, and the quiet high one below takes the next step at 0.36 s.
    for (int i = 0; i < 4; ++i) mixInto(s, bell(midiToHz(notes[i]), 0.9, 1.8), i * 0.09, 0.5);
    mixInto(s, bell(midiToHz(103), 0.5, 1.0), 0.36, 0.15);
    return monoSound(s);
}

// The ball against something hard: a dull wooden "tok".
Sound hingeTok() {
    Rng rng(18);
    Mono s(samplesOf(0.25), 0.0);
    Mono body(samplesOf(0.2));
    double phase = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        double t = double(i) / RATE;
        // Falls from 220 to 150 Hz, a smaller and quicker drop than the kick, so it reads as a
        // knock.
        phase += (150 + 70 * std::exp(-t / 0.02)) / RATE;
        body[i] = std::sin(2 * PI * phase) * decay(t, 0.12);
    }
    mixInto(s, body, 0, 0.8);
    mixInto(s, noise(rng, 0.05, Biquad::lowpass(900), [](double t) { return decay(t, 0.03); }), 0,
            0.5);
    mixInto(s, ring(640, 0.05), 0, 0.2);
    return monoSound(s, 0.8);
}

Sound pickupBlip() {
    Mono s(samplesOf(0.32), 0.0);
    // The second note enters 5 ms before the first one stops, which leaves no gap between them.
    mixInto(s, square(0.08, 987.8, [](double t) { return std::min(1.0, t / 0.003); }), 0, 0.5);
    mixInto(
        s, square(0.24, 1318.5, [](double t) { return std::min(1.0, t / 0.003) * decay(t, 0.24); }),
        0.075, 0.5);
    return monoSound(s, 0.8);
}

// A power-up: glass shards, a rising resonant sweep and sparkles.
Sound surpriseBreak() {
    Rng rng(20);
    Mono s(samplesOf(1.05), 0.0);
    for (int i = 0; i < 24; ++i) {
        // Multiplying two random factors crowds the shards towards the start: the mean is about
        // 0.06 s instead of 0.125 s.
        double t = rng.range(0.0, 0.25) * rng.uniform();
        mixInto(s, ring(rng.range(3500, 7500), rng.range(0.05, 0.2), rng.range(0, PI)), t,
                rng.range(0.1, 0.3));
    }
    mixInto(s, noise(rng, 0.15, Biquad::highpass(4000), [](double t) { return decay(t, 0.1); }), 0,
            0.5);
    Mono sweep = saw(
        0.6, [](double t) { return 300 * std::pow(6.0, t / 0.6); },
        [](double t) { return std::min(1.0, t / 0.05) * std::min(1.0, (0.6 - t) / 0.1); });
    Biquad tone = Biquad::lowpass(2500, 3.0);
    for (double& v : sweep) v = tone.run(v);
    mixInto(s, sweep, 0.1, 0.45);
    for (int i = 0; i < 6; ++i)
        mixInto(s, bell(midiToHz(91 + 2 * i), 0.35, 1.0), 0.5 + i * 0.06, 0.15);
    return monoSound(s);
}

// The bomb ball: a boom falling in pitch under a roar whose brightness dies away.
Sound bombBlast() {
    Rng rng(21);
    const double length = 1.4;
    Mono s(samplesOf(length), 0.0);
    Mono roar(samplesOf(length));
    Biquad filter = Biquad::lowpass(3000);
    for (size_t i = 0; i < roar.size(); ++i) {
        double t = double(i) / RATE;
        if (i % 64 == 0) {
            // The cutoff drops from 3000 Hz towards 200 Hz. As in outTrombone, the filter is
            // renewed in small steps and keeps its memory.
            Biquad next = Biquad::lowpass(200 + 2800 * std::exp(-t / 0.15), 0.9);
            next.z1 = filter.z1;
            next.z2 = filter.z2;
            filter = next;
        }
        roar[i] = filter.run(rng.bipolar()) * std::min(1.0, t / 0.004) * decay(t, 1.1);
    }
    mixInto(s, roar, 0, 1.0);
    Mono boom(samplesOf(0.9));
    double phase = 0;
    for (size_t i = 0; i < boom.size(); ++i) {
        double t = double(i) / RATE;
        // The boom sinks from 95 Hz towards 35 Hz.
        phase += (35 + 60 * std::exp(-t / 0.12)) / RATE;
        boom[i] = std::sin(2 * PI * phase) * decay(t, 0.8);
    }
    mixInto(s, boom, 0, 0.9);
    crackle(rng, s, 0.15, 1.0, 25, 0.15);
    return monoSound(s);
}

// ------------------------------------------------------------------ music

// A loop is mixed into a circular stereo buffer: tails that run past the end come back in
// at the start, so the loop joins without a seam.
class Loop {
  public:
    Loop(double bpm, int bars) : beat_(60.0 / bpm) {
        // Assumes four beats to a bar. At 96 beats per minute, 4 bars last 10 s, or 441000 samples
        // per channel.
        size_t n = samplesOf(bars * 4 * beat_);
        left_.assign(n, 0.0);
        right_.assign(n, 0.0);
    }
    double beatSeconds() const { return beat_; }
    void add(const Mono& what, double beat, double gain, double pan = 0) {
        // The start is rounded from the absolute beat, so rounding errors do not add up along the
        // loop.
        size_t start = samplesOf(beat * beat_), n = left_.size();
        // Equal-power panning, scaled so that the centre leaves the gain unchanged on both sides;
        // -1 is fully left and 1 fully right.
        double l = gain * std::cos((pan + 1) * PI / 4) * 1.4142,
               r = gain * std::sin((pan + 1) * PI / 4) * 1.4142;
        for (size_t i = 0; i < what.size(); ++i) {
            // In the menu tune the last bell starts at 9.375 s and lasts 1 s, so its final 0.375 s
            // is added at the beginning of the loop.
            left_[(start + i) % n] += what[i] * l;
            right_[(start + i) % n] += what[i] * r;
        }
    }
    Sound finish(double peak) {
        // One peak is taken over both channels, because scaling them separately would shift the
        // stereo balance. The output alternates left and right samples.
        double top = 0;
        for (size_t i = 0; i < left_.size(); ++i)
            top = std::max({top, std::abs(left_[i]), std::abs(right_[i])});
        Sound out;
        out.rate = RATE;
        out.channels = 2;
        out.samples.resize(left_.size() * 2);
        for (size_t i = 0; i < left_.size(); ++i) {
            out.samples[2 * i] = float(left_[i] * peak / top);
            out.samples[2 * i + 1] = float(right_[i] * peak / top);
        }
        return out;
    }

  private:
    double beat_;
    Mono left_, right_;
};

Mono pad(int note, double seconds) {
    double f = midiToHz(note);
    Mono out(samplesOf(seconds + 0.5), 0.0);
    // Three sawtooths 0.4% apart drift against each other and thicken the chord. Dividing by 3
    // keeps the sum at the level of one.
    for (double detune : {-0.004, 0.0, 0.004}) {
        Mono voice = saw(
            seconds + 0.5, [=](double) { return f * (1 + detune); },
            [=](double t) {
                double attack = std::min(1.0, t / 0.35);
                // The note holds for `seconds` and then releases over a further 0.5 s, which is
                // why the buffers are that much longer.
                return t < seconds ? attack : attack * std::max(0.0, 1 - (t - seconds) / 0.5);
            });
        for (size_t i = 0; i < out.size(); ++i) out[i] += voice[i] / 3;
    }
    Biquad warm = Biquad::lowpass(1400);
    for (double& v : out) v = warm.run(v);
    return out;
}

Mono bass(int note, double seconds) {
    double f = midiToHz(note);
    Mono out(samplesOf(seconds + 0.05));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / RATE;
        // A 5 ms attack, then a settling from full level to 0.6, so the start of the note stands
        // out.
        double env = std::min(1.0, t / 0.005) * (0.6 + 0.4 * decay(t, 0.25));
        if (t > seconds) env *= std::max(0.0, 1 - (t - seconds) / 0.05);
        double v = std::sin(2 * PI * f * t) + 0.3 * std::sin(4 * PI * f * t) +
                   0.1 * std::sin(6 * PI * f * t);
        // tanh rounds off the peaks, which adds warmth and keeps the value within 1 before the
        // envelope.
        out[i] = std::tanh(1.2 * v) * env;
    }
    return out;
}

// The menu: an easy-going C major loop, I - vi - IV - V, with plucked arpeggios and bells.
Sound menuLoop() {
    Rng rng(31);
    Loop loop(96, 4);
    const double beat = loop.beatSeconds();
    // Chords and roots are parallel tables with one row per bar, so they must be changed together.
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[4] = {36, 33, 29, 31};
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * 4;
        // Each pad lasts 2.4 s plus 0.5 s of release in a 2.5 s bar, so it overlaps the next chord
        // by 0.4 s; the last one wraps into the first bar.
        for (int n : chords[bar]) loop.add(pad(n, 4 * beat - 0.1), at, 0.10, 0.0);
        loop.add(bass(roots[bar], 1.4 * beat), at, 0.42);
        loop.add(bass(roots[bar] + 7, 0.45 * beat), at + 1.5, 0.34);
        loop.add(bass(roots[bar], 0.9 * beat), at + 2, 0.38);
        loop.add(bass(roots[bar] + 12, 0.9 * beat), at + 3, 0.3);
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            // Steps 2 and 6 play the top chord note an octave higher: in the first bar 67 becomes
            // 79.
            int note = chords[bar][pattern[e]] + (e == 2 || e == 6 ? 12 : 0);
            loop.add(pluck(rng, midiToHz(note), 0.6), at + e * 0.5, 0.2, e % 2 ? 0.35 : -0.35);
        }
        for (int e = 0; e < 8; ++e)
            loop.add(shaker(rng, e % 2 ? 0.09 : 0.05), at + e * 0.5, 1.0, 0.4);
        loop.add(kick(0.35), at, 1.0);
        loop.add(kick(0.3), at + 2, 1.0);
        loop.add(clap(rng, 0.12), at + 1, 1.0, -0.1);
        loop.add(clap(rng, 0.12), at + 3, 1.0, -0.1);
    }
    // The tune: beat, length in beats, note.
    const double tune[][3] = {{0, 1, 76},    {1.5, 0.5, 79},  {2, 1, 81},  {3, 1, 79},
                              {4, 1.5, 76},  {6, 2, 72},      {8, 1, 77},  {9, 1, 81},
                              {10, 1.5, 84}, {11.5, 0.5, 81}, {12, 1, 79}, {13, 1, 83},
                              {14, 1, 86},   {15, 1, 83}};
    for (const auto& n : tune) {
        // Beats in the tune count from the start of the loop, not of a bar. Bells ring 1.6 times
        // their written length, so a one-beat note lasts 1 s and runs into the next.
        loop.add(bell(midiToHz(int(n[2])), std::max(0.5, n[1] * beat * 1.6), 1.6), n[0], 0.16, 0.1);
    }
    return loop.finish(0.7);
}

// In play: a driving A minor loop, i - VI - III - VII, four on the floor.
Sound ingameLoop() {
    Rng rng(32);
    Loop loop(124, 4);
    const double beat = loop.beatSeconds();
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}};
    const int roots[4] = {33, 29, 36, 31};
    for (int bar = 0; bar < 4; ++bar) {
        double at = bar * 4;
        for (int b = 0; b < 4; ++b) loop.add(kick(0.55), at + b, 1.0);
        loop.add(snare(rng, 0.3), at + 1, 1.0, 0.05);
        loop.add(snare(rng, 0.3), at + 3, 1.0, 0.05);
        for (int s = 0; s < 16; ++s) {
            // The hat is loudest halfway between beats, softer on the beat and softest on the odd
            // sixteenths, which gives the groove its lift.
            double g = s % 4 == 2 ? 0.14 : (s % 2 ? 0.05 : 0.08);
            loop.add(hat(rng, g), at + s * 0.25, 1.0, 0.3);
        }
        for (int e = 0; e < 8; ++e) {
            // Only steps 5 and 7 jump up an octave, leading into the next bar.
            int note = roots[bar] + (e % 2 == 1 && e > 4 ? 12 : 0);
            loop.add(bass(note, 0.4 * beat), at + e * 0.5, 0.36);
        }
        for (int b = 0; b < 4; ++b) {
            for (int n : chords[bar]) {
                // These chords fall between the kicks. The lower damping value makes them die
                // faster than the menu's plucks.
                loop.add(pluck(rng, midiToHz(n + 12), 0.25, 0.99), at + b + 0.5, 0.1, -0.3);
            }
        }
        const int riff[4] = {0, 2, 1, 2};
        for (int k = 0; k < 4; ++k) {
            // Bells fall on beats 0, 0.75, 1.5 and 2.5, the last pushed back by a quarter beat. In
            // the first bar they play 69, 76, 72 and 76.
            loop.add(bell(midiToHz(chords[bar][riff[k]] + 12), 0.4, 1.2),
                     at + k * 0.75 + (k == 3 ? 0.25 : 0), 0.1, 0.3);
        }
    }
    return loop.finish(0.7);
}

const std::map<std::string, std::function<Sound()>>& recipes() {
    // Built once on first use and then shared, so the iterators compared in synthesise belong to
    // the same map. A new sound needs an entry here to be found or listed.
    static const std::map<std::string, std::function<Sound()>> table = {
        {"bat_crack", batCrack},
        {"stumps_rattle", stumpsRattle},
        {"crowd_cheer", crowdCheer},
        {"button_click", buttonClick},
        {"out_trombone", outTrombone},
        {"six_fanfare", sixFanfare},
        {"achievement_bells", achievementBells},
        {"hinge_tok", hingeTok},
        {"pickup_blip", pickupBlip},
        {"surprise_break", surpriseBreak},
        {"bomb_blast", bombBlast},
        {"menu_loop", menuLoop},
        {"ingame_loop", ingameLoop},
    };
    return table;
}

}  // namespace

std::vector<std::string> soundRecipes() {
    // The names come out in alphabetical order, because the map is sorted by key.
    std::vector<std::string> names;
    for (const auto& entry : recipes()) names.push_back(entry.first);
    return names;
}

bool synthesise(const std::string& recipe, Sound& out) {
    // An unknown name returns false and leaves out untouched. Recipes keep no state between calls,
    // so each call computes its sound from the beginning.
    auto it = recipes().find(recipe);
    if (it == recipes().end()) return false;
    out = it->second();
    return true;
}

}  // namespace assetgen
