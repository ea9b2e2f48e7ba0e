#pragma once
// Turns a recipe (sound_recipe.hpp) into samples: mono floats within -peak..peak, that
// start and end at silence. The same recipe, length, rate and seed always give the same
// samples on every machine the game runs on (the noise is the seed's own generator, never
// the standard library's).
#include <cstdint>
#include <vector>

#include "engine/audio/sound_recipe.hpp"

namespace engine {

class Synthesizer {
public:
    static constexpr int kSampleRate = 44100;

    // `seconds` above 0; `sampleRate` 8000..192000. Music gives one pass of its loop, at
    // most `seconds` long (renderedSeconds).
    static std::vector<float> render(const SoundRecipe& recipe, float seconds, int sampleRate = kSampleRate,
                                     std::uint64_t seed = 1);

    // One play's own pitch and volume factors, within the recipe's "vary" of 1 (volume never
    // above 1), drawn from `seed`: the same seed, the same play.
    struct Variation {
        float pitch = 1;
        float volume = 1;
    };
    static Variation vary(const SoundRecipe& recipe, std::uint64_t seed);

    // How long render makes a clip of `seconds`: those, or a music loop's pass if shorter.
    static float renderedSeconds(const SoundRecipe& recipe, float seconds);
};

}  // namespace engine
