/*
 * Renders a recipe by adding its layers into one buffer of doubles, then applying echo, reverb,
 * scaling to the peak and edge fades in that order. Music takes the same path: its notes first
 * become ordinary layers, so both kinds of recipe are sounded by the same code. Within a layer
 * each sample passes from oscillator or noise through filter, distortion and envelope. Phases,
 * filter memory and noise state are made afresh for each layer, so no state outlives a call and
 * the result depends on the arguments alone.
 */
#include "engine/audio/synthesizer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: small, fast and the same everywhere.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}
    // Unsigned wraparound is part of the arithmetic here. Each call advances the state, so the
    // order of draws decides what each caller gets.
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0..1
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    float bipolar() { return static_cast<float>(unit() * 2 - 1); }

private:
    std::uint64_t state_;
};

// Takes the corner off a naive step so saws and squares do not alias into whistles.
double polyBlep(double t, double dt) {
    // t is the phase in 0..1 and dt the phase covered by one sample; only the sample on either
    // side of the wrap is altered. With dt 0.01 and t 0.005 the correction is 0.5 + 0.5 - 0.25 - 1
    // = -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Expects phase already wrapped into 0..1. Square has two steps a cycle and so two corrections,
// the second half a cycle away; triangle has corners but no jumps and goes without. Noise gives 0
// because addLayer draws it itself.
double oscillator(SoundRecipe::Wave wave, double phase, double dt) {
    switch (wave) {
        case SoundRecipe::Wave::Sine: return std::sin(2 * kPi * phase);
        case SoundRecipe::Wave::Square: {
            double s = phase < 0.5 ? 1 : -1;
            s += polyBlep(phase, dt);
            s -= polyBlep(std::fmod(phase + 0.5, 1.0), dt);
            return s;
        }
        case SoundRecipe::Wave::Saw: return 2 * phase - 1 - polyBlep(phase, dt);
        case SoundRecipe::Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case SoundRecipe::Wave::Noise: break;
    }
    return 0;
}

// Exponential from `from` to `to` as u goes 0..1, the way pitch and brightness are heard.
double glide(double from, double to, double u) { return from * std::pow(to / from, u); }

// 1 down to 0 as u goes 0..1, falling fast first as struck things do, reaching 0 exactly.
double fall(double u) {
    // The curve's own value at u = 1, subtracted and divided out so that the ends are exactly 1
    // and 0. Halfway it is already down to about 0.12.
    const double e = std::exp(-4.0);
    return (std::exp(-4.0 * std::clamp(u, 0.0, 1.0)) - e) / (1 - e);
}

double envelopeAt(const SoundRecipe::Envelope& env, double length, double t) {
    // Release is counted back from the layer's end: length 0.3 with release 0.05 lets go at 0.25
    // and reaches 0 at 0.3.
    const double gateOff = length - env.release;
    auto held = [&](double at) {
        // With `at` at 0 or above, an attack of 0 fails this test, so it is not divided by; the
        // decay test below works the same way.
        if (at < env.attack) return at / env.attack;
        at -= env.attack;
        if (at < env.decay) return env.sustain + (1 - env.sustain) * fall(at / env.decay);
        return static_cast<double>(env.sustain);
    };
    if (t < gateOff || env.release <= 0) return held(std::min(t, gateOff));
    // Fades from the level reached at gateOff, whatever stage that was, so a release that begins
    // during the attack or decay does not jump.
    return held(gateOff) * fall((t - gateOff) / env.release);
}

// The topology-preserving state-variable filter: stable under sweeps, which the textbook
// biquad is not when its coefficients change every few samples.
class StateVariableFilter {
public:
    void tune(double cutoff, double q, int rate) {
        // The tangent below runs to infinity at half the sample rate, so the cutoff stops short of
        // it: 19845 Hz at a rate of 44100.
        const double fc = std::min(cutoff, 0.45 * rate);
        g_ = std::tan(kPi * fc / rate);
        k_ = 1 / q;
        a1_ = 1 / (1 + g_ * (g_ + k_));
    }
    double step(double x, SoundRecipe::Filter kind) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * (ic1_ + g_ * v3);
        const double v2 = ic2_ + g_ * v1;
        // The two integrator memories carry over from sample to sample and tune leaves them alone,
        // which lets the cutoff move without restarting the filter.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind) {
            case SoundRecipe::Filter::LowPass: return v2;
            case SoundRecipe::Filter::HighPass: return x - k_ * v1 - v2;
            case SoundRecipe::Filter::BandPass: return v1;
            case SoundRecipe::Filter::None: break;
        }
        return x;
    }

private:
    double g_ = 0, k_ = 1, a1_ = 1, ic1_ = 0, ic2_ = 0;
};

// Filter coefficients follow a sweep this many samples at a time.
constexpr std::size_t kTuneEvery = 8;
// Edges of a layer and of the clip fade over this long, so nothing clicks.
constexpr double kLayerEdge = 0.001;
constexpr double kClipTail = 0.01;

void addLayer(const SoundRecipe::Layer& l, std::size_t index, int rate, std::uint64_t seed, std::vector<double>& out) {
    const auto first = static_cast<std::size_t>(std::llround(l.start * rate));
    if (first >= out.size()) return;
    // A layer running past the clip is shortened, and the envelope below uses the shortened
    // length, so its release still ends with the sound.
    const std::size_t count = std::min(out.size() - first, static_cast<std::size_t>(std::llround(l.length * rate)));
    // Mixing in the index gives noise layers of one clip different streams. Reordering layers
    // therefore changes their noise.
    Noise noise(seed ^ (0xa24baed4963ee407ull * (index + 1)));
    StateVariableFilter filter;
    double phase = 0, modPhase = 0;
    const double length = static_cast<double>(count) / rate;
    const double drive = l.drive > 0 ? std::tanh(static_cast<double>(l.drive)) : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        // Dividing by count - 1 makes the last sample land on the sweep's end; a single sample
        // would divide by 0 and takes the start instead.
        const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
        const double freq = glide(l.freqFrom, l.freqTo, u);
        // Held to half a cycle a sample, which also keeps polyBlep's two windows from overlapping.
        const double dt = std::min(freq / rate, 0.5);
        double s;
        if (l.wave == SoundRecipe::Wave::Noise) {
            s = noise.bipolar();
        } else {
            double p = phase;
            if (l.fmIndex > 0) {
                // Dividing by 2 pi turns the index from radians into cycles. Only the copy p is
                // bent, while phase advances evenly, so the modulation does not make the base
                // pitch drift.
                p += l.fmIndex * std::sin(2 * kPi * modPhase) / (2 * kPi);
                p -= std::floor(p);
                modPhase += freq * l.fmRatio / rate;
                modPhase -= std::floor(modPhase);
            }
            s = oscillator(l.wave, p, dt);
            phase += dt;
            phase -= std::floor(phase);
        }
        if (l.filter != SoundRecipe::Filter::None) {
            if (i % kTuneEvery == 0) filter.tune(glide(l.cutoffFrom, l.cutoffTo, u), l.q, rate);
            s = filter.step(s, l.filter);
        }
        // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter ones rise: at drive 3,
        // 0.5 becomes about 0.91. The envelope comes afterwards, so a fading note keeps its amount
        // of distortion.
        if (l.drive > 0) s = std::tanh(l.drive * s) / drive;
        double level = envelopeAt(l.env, length, t);
        const double edge = std::min({1.0, t / kLayerEdge, (length - t) / kLayerEdge});
        level *= std::max(0.0, edge);
        out[first + i] += s * level * l.gain;
    }
}

void addDelay(const SoundRecipe& r, int rate, std::vector<double>& x) {
    const auto d = static_cast<std::size_t>(std::max<long long>(1, std::llround(r.delayTime * rate)));
    std::vector<double> line(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double back = i >= d ? line[i - d] : 0;
        // Must read x[i] before the echo is added to it, or the mix would feed back too. With
        // feedback 0.3 and mix 0.2, a click of 1 returns at 0.2, 0.06 and 0.018.
        line[i] = x[i] + r.delayFeedback * back;
        x[i] += r.delayMix * back;
    }
}

// A small Schroeder reverb: four damped combs in parallel, then two all-passes.
void addReverb(const SoundRecipe& r, int rate, std::vector<double>& x) {
    constexpr std::array<int, 4> kCombs{1116, 1188, 1277, 1356};  // samples at 44100
    constexpr std::array<int, 2> kPasses{556, 441};
    const double scale = rate / 44100.0 * (0.4 + 1.2 * r.reverbSize);
    // Stays at or below 0.97 for sizes up to 1, so the combs die away rather than build up.
    const double feedback = 0.7 + 0.27 * r.reverbSize;
    constexpr double kDamp = 0.3;
    std::vector<double> wet(x.size(), 0.0);
    for (int c : kCombs) {
        const auto n = static_cast<std::size_t>(std::max(1.0, c * scale));
        std::vector<double> buf(n, 0.0);
        double low = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            // The slot about to be overwritten holds what was stored n samples ago, so a buffer of
            // n is the whole delay.
            const double y = buf[i % n];
            low = y * (1 - kDamp) + low * kDamp;
            buf[i % n] = x[i] + low * feedback;
            wet[i] += y * 0.25;
        }
    }
    for (int a : kPasses) {
        const auto n = static_cast<std::size_t>(std::max(1.0, a * scale));
        std::vector<double> buf(n, 0.0);
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double b = buf[i % n];
            const double in = wet[i];
            buf[i % n] = in + b * 0.5;
            wet[i] = b - in;
        }
    }
    // A crossfade, unlike the delay's mix: at 1 the dry sound is gone.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = (1 - r.reverbMix) * x[i] + r.reverbMix * wet[i];
}

// A music recipe's notes, as layers of one pass of its loop.
std::vector<SoundRecipe::Layer> notesOf(const SoundRecipe::Music& m, double seconds) {
    std::vector<SoundRecipe::Layer> out;
    const double beat = 60.0 / m.tempo;
    const int degrees = static_cast<int>(m.scale.size());
    for (const SoundRecipe::Track& t : m.tracks) {
        const double step = t.step * beat;
        // The small addition stops rounding from losing the last step. At tempo 96 a half-beat
        // step lasts 0.3125 s, so a 10 s loop has 32.
        const auto steps = static_cast<std::size_t>(std::floor(seconds / step + 1e-9));
        for (std::size_t i = 0; i < steps; ++i) {
            const int note = t.notes[i % t.notes.size()];
            if (note == SoundRecipe::kRest || note == SoundRecipe::kHold) continue;
            // Counts the holds after the note, wrapping round the pattern but not past the pass's
            // end. A hold with no note before it is silence.
            std::size_t held = 1;
            while (i + held < steps && t.notes[(i + held) % t.notes.size()] == SoundRecipe::kHold) ++held;
            SoundRecipe::Layer l = t.instrument;
            l.start = static_cast<float>(static_cast<double>(i) * step);
            l.length = static_cast<float>(std::min(static_cast<double>(held) * step, seconds - l.start));
            // The instrument's envelope is squeezed into a note too short for it.
            const float parts = l.env.attack + l.env.decay + l.env.release;
            if (parts > l.length) {
                const float k = l.length / parts;
                l.env.attack *= k;
                l.env.decay *= k;
                l.env.release *= k;
            }
            if (note != SoundRecipe::kOwnPitch) {
                // Rounds down where plain division rounds towards 0: in a scale of 7, degree -1
                // gives octave -1 and within 6, a valid index.
                const int octave = note >= 0 ? note / degrees : -((-note + degrees - 1) / degrees);
                const int within = note - octave * degrees;
                // MIDI numbering, where 69 is 440 Hz. Key 9 in octave 2 with a scale offset of 0
                // gives 45, which is 110 Hz.
                const int midi = 12 * (t.octave + 1 + octave) + m.key + m.scale[static_cast<std::size_t>(within)];
                l.freqFrom = l.freqTo = static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
            }
            l.gain *= t.gain;
            out.push_back(l);
        }
    }
    return out;
}

}  // namespace

float Synthesizer::renderedSeconds(const SoundRecipe& recipe, float seconds) {
    return recipe.isMusic ? std::min(seconds, recipe.music.loopSeconds()) : seconds;
}

std::vector<float> Synthesizer::render(const SoundRecipe& recipe, float seconds, int sampleRate, std::uint64_t seed) {
    // Written as a negation so that NaN is refused too.
    if (!(seconds > 0) || !std::isfinite(seconds)) throw std::invalid_argument("a sound must last above 0 seconds");
    if (sampleRate < 8000 || sampleRate > 192000) throw std::invalid_argument("sample rate must be 8000..192000");
    seconds = renderedSeconds(recipe, seconds);
    // Rounding up gives at least one frame, which `frames - 1` below relies on.
    const auto frames = static_cast<std::size_t>(std::ceil(static_cast<double>(seconds) * sampleRate));
    std::vector<double> mix(frames, 0.0);
    const std::vector<SoundRecipe::Layer> layers = recipe.isMusic ? notesOf(recipe.music, seconds) : recipe.layers;
    for (std::size_t i = 0; i < layers.size(); ++i) addLayer(layers[i], i, sampleRate, seed, mix);
    // Echo comes before reverb so that the echoes reverberate as well.
    if (recipe.delayTime > 0 && recipe.delayMix > 0) addDelay(recipe, sampleRate, mix);
    if (recipe.reverbMix > 0) addReverb(recipe, sampleRate, mix);

    double loudest = 0;
    for (double s : mix) loudest = std::max(loudest, std::abs(s));
    // Only the ratios between layer gains matter, since the loudest sample is brought to peak. A
    // silent mix gets 0 instead of a division by 0.
    const double gain = loudest > 0 ? recipe.peak / loudest : 0;
    std::vector<float> out(frames);
    const double last = static_cast<double>(frames - 1) / sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // A tail cut by the clip's end (a reverb's, an echo's) dies away instead of stopping.
        const double edge = std::clamp(std::min(t / kLayerEdge, (last - t) / kClipTail), 0.0, 1.0);
        out[i] = static_cast<float>(mix[i] * gain * edge);
    }
    return out;
}

Synthesizer::Variation Synthesizer::vary(const SoundRecipe& recipe, std::uint64_t seed) {
    // Pitch is drawn first and volume second; swapping them would change the variation a seed
    // gives. A varyPitch of 0.04 spans 0.96 to 1.04, a varyVolume of 0.1 spans 0.9 to 1.
    Noise n(seed * 0x2545f4914f6cdd1dull + 0x632be59bd9b4e019ull);
    Variation v;
    v.pitch = static_cast<float>(1 + recipe.varyPitch * (2 * n.unit() - 1));
    v.volume = static_cast<float>(1 - recipe.varyVolume * n.unit());
    return v;
}

}  // namespace engine
