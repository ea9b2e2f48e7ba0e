#include "platform/openal/placeholder_sound.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace gatefall::platform {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

std::uint32_t nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A minor pentatonic scale over two octaves from A3: pleasant whichever notes are drawn.
constexpr std::array<int, 10> kSemitones{0, 3, 5, 7, 10, 12, 15, 17, 19, 22};

double noteHz(std::uint32_t pick) { return 220.0 * std::pow(2.0, kSemitones[pick % kSemitones.size()] / 12.0); }

std::int16_t toSample(double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)); }

// A tone that rises over `attack` seconds and decays to about -40 dB by `length`, with
// a last few milliseconds faded to nothing so the end does not click.
double tone(double t, double length, double hz, double attack) {
    if (t < 0 || t >= length) return 0;
    const double rise = std::min(1.0, t / attack);
    const double decay = std::exp(-4.6 * t / length);
    const double fade = std::min(1.0, (length - t) / 0.005);
    const double phase = kTwoPi * hz * t;
    return rise * decay * fade * (std::sin(phase) + 0.3 * std::sin(2 * phase)) / 1.3;
}

}  // namespace

SoundData PlaceholderSound::Make(std::string_view clipName, float seconds) {
    SoundData out;
    out.sampleRate = kSampleRate;
    out.channels = 1;
    const double length = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(kLongest));
    const std::size_t frames = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(length * kSampleRate)));
    out.samples.assign(frames, 0);
    const std::uint32_t h = nameHash(clipName);

    if (length <= kLongestEffect) {
        const double hz = noteHz(h);
        for (std::size_t i = 0; i < frames; ++i)
            out.samples[i] = toSample(0.3 * tone(static_cast<double>(i) / kSampleRate, length, hz, 0.005));
        return out;
    }

    // Music: a two-second phrase, made once and laid end to end.
    constexpr int kNotes = 8;
    constexpr double kNote = 0.25;
    const std::size_t noteFrames = static_cast<std::size_t>(kNote * kSampleRate);
    std::vector<std::int16_t> phrase(noteFrames * kNotes);
    std::uint32_t pick = h;
    for (int n = 0; n < kNotes; ++n) {
        pick = pick * 1664525u + 1013904223u;
        const double hz = noteHz(pick >> 16) / 2;
        for (std::size_t i = 0; i < noteFrames; ++i)
            phrase[static_cast<std::size_t>(n) * noteFrames + i] =
                toSample(0.15 * tone(static_cast<double>(i) / kSampleRate, kNote, hz, 0.02));
    }
    for (std::size_t i = 0; i < frames; i += phrase.size())
        std::copy_n(phrase.begin(), std::min(phrase.size(), frames - i), out.samples.begin() + static_cast<std::ptrdiff_t>(i));
    // The clip may end inside a note.
    const std::size_t fade = std::min<std::size_t>(frames, kSampleRate / 100);
    for (std::size_t i = 0; i < fade; ++i) {
        auto& s = out.samples[frames - 1 - i];
        s = static_cast<std::int16_t>(s * static_cast<double>(i) / static_cast<double>(fade));
    }
    return out;
}

}  // namespace gatefall::platform
