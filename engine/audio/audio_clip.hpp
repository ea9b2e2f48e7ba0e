#pragma once
// A sound clip: a data asset saying how a device that can be heard makes it (a recipe the
// synthesiser renders, or a recorded sound file) and how long it lasts, which is all the
// game needs to know while it runs headless.
//
// ---- Clip files: content/sounds/NAME.json ----
//
//   {"length": 0.42, "recipe": {"layers": [...]}}     made by the synthesiser
//   {"length": 0.42, "file": "audio/golpe_1.ogg"}      a recorded sound
//
// "length": seconds the clip lasts at pitch 1 (a number above 0), required. Then exactly one
// of "recipe" (sound_recipe.hpp; read and checked as the clip loads, headless too) or
// "file" (the sound file, relative to content/, ending in .ogg, .wav, .mp3 or .flac;
// nothing reads it headless, so it need not exist yet). No other key is allowed; every
// mistake is a LoadError naming the file and the key.
//
// In a scene or template a clip field holds the clip's NAME ("golpe_1"), or null for none.
#include <memory>
#include <string>

#include "engine/audio/sound_recipe.hpp"
#include "engine/core/json.hpp"
#include "engine/scene/reflection.hpp"

namespace engine {

class AudioClip {
public:
    static constexpr const char* kFolder = "sounds";

    // A clip made in code (tests, generated content). Throws std::invalid_argument when
    // the length is not above 0.
    AudioClip(std::string name, float length, std::string file = {});
    // A clip made by the synthesiser from `recipe`.
    AudioClip(std::string name, float length, SoundRecipe recipe);

    // Reads a clip file (format above). `displayName` is the file as messages name it,
    // "sounds/golpe_1.json"; the clip's name is the file name without folder and extension.
    static AudioClip fromJson(const json::Value& doc, const std::string& displayName);

    const std::string& name() const { return name_; }
    // Seconds at pitch 1.
    float length() const { return length_; }
    // The sound file a device plays, relative to content/.
    // Empty for a clip made from a recipe.
    const std::string& file() const { return file_; }
    // Null for a recorded clip (or one made in code with neither).
    const SoundRecipe* recipe() const { return recipe_ ? &*recipe_ : nullptr; }

private:
    std::string name_;
    float length_;
    std::string file_;
    std::shared_ptr<const SoundRecipe> recipe_;
};

// A clip field in a data file is the clip's name, loaded once from content/sounds/NAME.json;
// null for none. Copies share the clip.
template <>
struct FieldTraits<std::shared_ptr<const AudioClip>> {
    static const char* name() { return "sound clip"; }
    static void read(const json::Value& v, std::shared_ptr<const AudioClip>& out, LoadContext& ctx);
    static void copy(const std::shared_ptr<const AudioClip>& from, std::shared_ptr<const AudioClip>& to,
                     const CopyMap&) {
        to = from;
    }
    static json::Value write(const std::shared_ptr<const AudioClip>& clip);
};

}  // namespace engine
