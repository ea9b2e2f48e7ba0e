/*
 * Turns an audio clip into samples ready to play. A clip with a recipe is synthesized; one with a
 * file has it checked step by step and decoded as WAVE. A file that fails a check or does not
 * decode is logged, and a placeholder made from the clip's name and length is returned, so the
 * caller still gets a sound.
 */
#include "platform/openal/clip_sound.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/synthesizer.hpp"
#include "engine/audio/wave_writer.hpp"
#include "engine/core/log.hpp"
#include "platform/openal/placeholder_sound.hpp"
#include "platform/openal/wav_file.hpp"

namespace gatefall::platform {

namespace {

// The size test comes first, or the subtraction would wrap for a short name. Case counts:
// "hit.WAV" does not end with ".wav".
bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

SoundData placeholder(const engine::AudioClip& clip, const std::string& why, engine::LogLevel level) {
    engine::log::write(level, "sound clip '" + clip.name() + "': " + why + "; a placeholder tone plays instead");
    return PlaceholderSound::Make(clip.name(), clip.length());
}

SoundData rendered(const engine::SoundRecipe& recipe, float seconds, std::uint64_t seed) {
    SoundData data;
    data.channels = 1;
    data.sampleRate = engine::Synthesizer::kSampleRate;
    data.samples = engine::pcm16(engine::Synthesizer::render(recipe, seconds, data.sampleRate, seed));
    return data;
}

}  // namespace

SoundData ClipSound::Load(const std::filesystem::path& contentDir, const engine::AudioClip& clip, std::uint64_t seed) {
    // A recipe wins even where a file is named too.
    if (const engine::SoundRecipe* recipe = clip.recipe()) return rendered(*recipe, clip.length(), seed);
    const std::string& file = clip.file();
    if (file.empty()) return PlaceholderSound::Make(clip.name(), clip.length());  // a clip made in code
    const std::filesystem::path path = contentDir / file;
    std::error_code ec;
    // This form reports trouble through ec instead of throwing; a missing file and a directory
    // both give false.
    if (!std::filesystem::is_regular_file(path, ec))
        return placeholder(clip, file + " is not there yet", engine::LogLevel::Info);
    if (!endsWith(file, ".wav"))
        return placeholder(clip, file + " is not a WAVE file, the only kind played here", engine::LogLevel::Warning);
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return placeholder(clip, file + " cannot be read (" + ec.message() + ")", engine::LogLevel::Warning);
    // Checked before reading, so an oversized file is not loaded into memory. Shifting by 20 turns
    // bytes into MB: 1048576 >> 20 is 1.
    if (size > kLargestFile)
        return placeholder(clip, file + " is larger than " + std::to_string(kLargestFile >> 20) + " MB",
                           engine::LogLevel::Warning);
    std::ifstream in(path, std::ios::binary);
    if (!in) return placeholder(clip, file + " cannot be opened", engine::LogLevel::Warning);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return placeholder(clip, file + " cannot be read", engine::LogLevel::Warning);
    try {
        return WavFile::Read(bytes);
    } catch (const WavError& e) {
        return placeholder(clip, file + ": " + e.what(), engine::LogLevel::Warning);
    }
}

}  // namespace gatefall::platform
