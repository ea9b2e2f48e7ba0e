#pragma once
// Stand-ins for sound files that are not there yet, made in code so that a run with a
// window is heard without recorded sounds in the repository. Each clip gets its own sound,
// as long as the clip, chosen from the clip's name, so two clips can be told apart:
//   - an effect (a clip up to kLongestEffect seconds): one tone with an overtone, a quick
//     attack and a decay over the clip;
//   - music (longer clips): a quiet phrase of eight notes of a minor pentatonic scale,
//     repeated to the clip's end.
// Both start and end at silence, so a placeholder never clicks. The same name and length
// always give the same samples.
#include <string_view>

#include "platform/openal/sound_data.hpp"

namespace gatefall::platform {

class PlaceholderSound {
public:
    static constexpr int kSampleRate = 22050;
    static constexpr float kLongestEffect = 4;
    // Longer clips get a placeholder this long (a few megabytes); the device lets a voice
    // that outlasts it loop on it or end early.
    static constexpr float kLongest = 300;

    // `seconds` above 0; values above kLongest give kLongest seconds.
    static SoundData Make(std::string_view clipName, float seconds);
};

}  // namespace gatefall::platform
