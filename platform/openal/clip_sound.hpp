#pragma once
// The samples a clip is heard as: its recipe rendered by the synthesiser (at its full
// length, ending at silence), or its sound file under the content folder when that can be
// played here (a WAVE file, see wav_file.hpp), else a placeholder made for the clip
// (placeholder_sound.hpp). A file that is not there yet is expected while the game has no
// recorded sounds and is logged at info level; a file that is there but cannot be played
// is a mistake and is logged as a warning.
#include <cstdint>
#include <filesystem>

#include "platform/openal/sound_data.hpp"

namespace engine {
class AudioClip;
}

namespace gatefall::platform {

class ClipSound {
public:
    // Larger sound files are refused rather than read whole into memory.
    static constexpr std::uintmax_t kLargestFile = 64u << 20;

    // `seed` picks the noise of a recipe: the same seed, the same samples.
    static SoundData Load(const std::filesystem::path& contentDir, const engine::AudioClip& clip,
                          std::uint64_t seed = 1);
};

}  // namespace gatefall::platform
