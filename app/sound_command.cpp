/*
 * Turns one named sound clip into WAVE bytes and writes them to a file. A clip with a recipe is
 * synthesized at the synthesizer's sample rate and packed as one channel; one without is copied
 * byte for byte from the content folder. Both branches only fill `bytes`, so the output file is
 * not touched until the sound is complete.
 */
#include "app/sound_command.hpp"

#include <system_error>

#include "app/whole_file.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/audio/synthesizer.hpp"
#include "engine/audio/wave_writer.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/scene/world.hpp"

namespace gatefall::cli {

namespace {

// As the sound device takes them: a larger file is no clip of this game.
constexpr std::size_t kLargestSound = 64u << 20;

bool endsWith(const std::string& s, std::string_view end) {
    // The size test comes first: without it the unsigned subtraction would wrap for a string
    // shorter than `end`. Case counts, so "a.WAV" does not end with ".wav".
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int runSoundRender(const std::filesystem::path& contentDir, const std::string& clip, const std::filesystem::path& outFile,
                   std::uint64_t seed, std::ostream& out, std::ostream& err) {
    engine::World world;
    world.setContentDir(contentDir);
    const std::shared_ptr<const engine::AudioClip> c = world.assets().get<engine::AudioClip>(clip);

    std::string bytes;
    // `seed` matters only in this branch; a recorded clip ignores it.
    if (const engine::SoundRecipe* recipe = c->recipe()) {
        bytes = engine::waveFileBytes(
            engine::pcm16(engine::Synthesizer::render(*recipe, c->length(), engine::Synthesizer::kSampleRate, seed)), 1,
            engine::Synthesizer::kSampleRate);
    } else {
        // A recorded sound is already what it sounds like: only a WAVE file can be passed on.
        const std::filesystem::path file = contentDir / c->file();
        // With `ec`, a file that cannot be examined counts as not regular instead of throwing.
        std::error_code ec;
        if (!endsWith(c->file(), ".wav") || !std::filesystem::is_regular_file(file, ec)) {
            err << "gatefall: sound clip " << engine::quoted(clip) << " has no recipe and its file " << c->file()
                << " is not a WAVE file there\n";
            return 1;
        }
        WholeFile read = readWholeFile(file, kLargestSound, "a sound file");
        if (!read.text) {
            err << "gatefall: " << read.error << "\n";
            return 1;
        }
        bytes = std::move(*read.text);
    }

    std::string error;
    // `false` lets an existing file be replaced.
    if (!writeWholeFile(outFile, bytes, false, std::nullopt, error)) {
        err << "gatefall: " << error << "\n";
        return 1;
    }
    out << "sound clip " << clip << " (" << engine::detail::soundNumber(c->length()) << " s) written to "
        << outFile.string() << "\n";
    return 0;
}

}  // namespace gatefall::cli
