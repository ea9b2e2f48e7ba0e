#pragma once
// How a clip is made when it has no recorded file: layers of oscillators, each shaped by
// its envelope, filter, pitch sweep and distortion, mixed and sent through a delay and a
// reverb. The synthesiser (synthesizer.hpp) turns a recipe into samples.
//
// ---- In a clip file: "recipe" ----
//
//   {"length": 0.32, "recipe": {
//      "peak": 0.8, "vary": {"pitch": 0.04, "volume": 0.1},
//      "layers": [
//        {"wave": "noise", "length": 0.05, "env": {"attack": 0.001, "decay": 0.04},
//         "filter": {"kind": "bandpass", "cutoff": [4000, 1500], "q": 1.2}},
//        {"wave": "sine", "start": 0.005, "length": 0.3, "freq": [180, 60], "gain": 0.8,
//         "fm": {"ratio": 1.4, "index": 2}, "drive": 3,
//         "env": {"attack": 0.002, "decay": 0.2, "sustain": 0.2, "release": 0.05}}],
//      "delay": {"time": 0.12, "feedback": 0.3, "mix": 0.2},
//      "reverb": {"size": 0.5, "mix": 0.25}}}
//
// A layer: "wave" (sine, square, saw, triangle, noise; required), "length" (seconds it
// sounds, required), "start" (seconds into the clip, 0), "freq" (Hz, or [from, to] for a
// pitch sweep over the layer, 440; noise ignores it), "gain" (0..4, 1), "env" (attack,
// decay and release in seconds, sustain 0..1; every part 0 unless given, and a layer with
// no sustain falls silent after its decay), "filter" ("kind" lowpass, highpass or
// bandpass, "cutoff" Hz or [from, to] for a sweep, "q" 0.3..20, 0.707), "fm" (a sine
// modulator at "ratio" times the frequency, "index" its depth in radians), "drive"
// (distortion, 0 for none, up to 50). A layer ends within the clip's length.
// The recipe: "layers" (1 to 16, required), "peak" (the loudest sample after mixing,
// 0.05..1, 0.8), "vary" (the most a play's pitch and volume may stray, 0..0.5 each, 0.03
// and 0.1), "delay" (an echo: "time" 0.01..2 s, "feedback" 0..0.95, "mix" 0..1) and
// "reverb" ("size" 0..1, "mix" 0..1). Every mistake names the key, as
// "recipe.layers[1].wave".
//
// Music: "music" in place of "layers", a loop of patterns played by instruments:
//
//   "music": {"tempo": 96, "key": "A", "scale": "minor", "bars": 4,
//             "tracks": [{"instrument": {"wave": "saw", "env": {...}, "filter": {...}},
//                         "octave": 2, "step": 0.5, "gain": 0.6, "notes": "0 . 0 . 3 . 4 -"}]}
//
// "tempo" beats a minute (40..240), "key" C, C#, D, Eb, E, F, F#, G, Ab, A, Bb or B, "scale"
// major, minor, pentatonic or dorian, "bars" of four beats (1..16). A track (1 to 12): its
// "instrument" (a layer without "start" and "length"; its envelope is squeezed into a short
// note), "octave" (0..7, 3), "step" (beats a token lasts, 0.125..4, 0.5), "gain" (0..4, 1)
// and "notes", tokens repeated to the loop's end: a number is a degree of the scale from
// the key in that octave (negative or past the scale, the octaves around it), "x" the
// instrument's own frequency (a drum's sweep), "." a rest and "-" holds the note before.
// The clip sounds its loop over and over: one pass is rendered, at most the clip's length.
#include <string>
#include <vector>

#include "engine/core/json.hpp"

namespace engine {

struct SoundRecipe {
    enum class Wave { Sine, Square, Saw, Triangle, Noise };
    enum class Filter { None, LowPass, HighPass, BandPass };

    struct Envelope {
        float attack = 0;
        float decay = 0;
        float sustain = 0;
        float release = 0;
    };

    struct Layer {
        Wave wave = Wave::Sine;
        float start = 0;
        float length = 0;
        float freqFrom = 440;
        float freqTo = 440;
        float gain = 1;
        Envelope env;
        Filter filter = Filter::None;
        float cutoffFrom = 1000;
        float cutoffTo = 1000;
        float q = 0.707f;
        float fmRatio = 0;
        float fmIndex = 0;
        float drive = 0;
    };

    struct Track {
        Layer instrument;
        int octave = 3;
        float step = 0.5f;
        float gain = 1;
        // Per step: a degree of the scale, kOwnPitch, kRest or kHold.
        std::vector<int> notes;
    };
    static constexpr int kRest = -1000;
    static constexpr int kHold = -1001;
    static constexpr int kOwnPitch = -1002;
    struct Music {
        float tempo = 100;
        int key = 9;  // semitones above C
        std::vector<int> scale;
        int bars = 4;
        std::vector<Track> tracks;
        float loopSeconds() const { return static_cast<float>(bars * 4) * 60 / tempo; }
    };

    std::vector<Layer> layers;
    bool isMusic = false;
    Music music;
    float peak = 0.8f;
    float varyPitch = 0.03f;
    float varyVolume = 0.1f;
    float delayTime = 0;
    float delayFeedback = 0;
    float delayMix = 0;
    float reverbSize = 0;
    float reverbMix = 0;

    // Reads the value of a clip's "recipe" key for a clip `seconds` long. Throws
    // std::invalid_argument whose text starts with the key: "recipe.layers[0].wave must be
    // one of sine, square, saw, triangle, noise, found \"sin\"".
    static SoundRecipe fromJson(const json::Value& v, float seconds);
};

}  // namespace engine
