/*
 * Turns a parsed JSON document into a checked AudioClip, and translates clip fields between a name
 * in a data file and a shared pointer in memory. fromJson checks the shape and keys first, then
 * the length, then the choice of recipe or sound file; the first mistake it finds ends the load
 * with an error that starts with the display name. The constructors test the length again, because
 * code can build clips without JSON. The field's read vets the name before it asks the world's
 * assets for the clip.
 */
#include "engine/audio/audio_clip.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace engine {

namespace {

constexpr std::size_t kLongestName = 255;

constexpr std::array<std::string_view, 4> kSoundFileEndings{".ogg", ".wav", ".mp3", ".flac"};

bool endsWith(std::string_view s, std::string_view end) {
    // The size test must come first: the subtraction is unsigned and would wrap for a string
    // shorter than the ending. Case counts, so "a.OGG" does not end in ".ogg".
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A clip name or a sound file path that stays inside content/.
bool staysInside(std::string_view path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string_view::npos &&
           path.find('\\') == std::string_view::npos;
}

// Never returns, so a caller may dereference a pointer right after the null check that calls this.
[[noreturn]] void failIn(const std::string& file, const std::string& what) { throw LoadError(file + ": " + what); }

std::string numberText(const json::Value& v) {
    return excerpt(v.numberText().empty() ? std::to_string(v.asNumber()) : v.numberText());
}

}  // namespace

AudioClip::AudioClip(std::string name, float length, std::string file)
    : name_(std::move(name)), length_(length), file_(std::move(file)) {
    // Written as a negation so that NaN is refused too; isfinite then catches infinity. The
    // message reads name_ because the name parameter has already been moved from.
    if (!(length_ > 0) || !std::isfinite(length_))
        throw std::invalid_argument("sound clip '" + name_ + "': length must be above 0 seconds");
}

// Delegating first makes a bad length throw before the recipe is stored, and leaves file_ empty.
// Copies of the clip share one const recipe.
AudioClip::AudioClip(std::string name, float length, SoundRecipe recipe) : AudioClip(std::move(name), length) {
    recipe_ = std::make_shared<const SoundRecipe>(std::move(recipe));
}

AudioClip AudioClip::fromJson(const json::Value& doc, const std::string& displayName) {
    if (!doc.isObject()) failIn(displayName, std::string("a sound clip must be a JSON object, found ") + json::typeName(doc.type()));
    for (auto& [key, value] : doc.asObject())
        if (key != "length" && key != "file" && key != "recipe")
            failIn(displayName, "unknown key \"" + excerpt(key) + "\" (expected \"length\", \"recipe\" or \"file\")");

    const json::Value* length = doc.find("length");
    if (!length) failIn(displayName, "\"length\" is missing: seconds the clip lasts at pitch 1");
    if (!length->isNumber()) failIn(displayName, std::string("\"length\" must be a number of seconds, found ") + json::typeName(length->type()));
    // Checked as the float the clip keeps: a length too small for one would become 0.
    const std::optional<float> seconds = floatFromDouble(length->asNumber());
    if (!seconds)
        failIn(displayName, "\"length\" must be a number of seconds a float can hold (at most 3.4028235e38), found " +
                                numberText(*length));
    // A length of 1e-50 is above 0 as a double but 0 as a float, so the message adds the reason; 0
    // or -1 gets the plain message.
    if (!(*seconds > 0))
        failIn(displayName, "\"length\" must be above 0 seconds, found " + numberText(*length) +
                                (length->asNumber() > 0 ? " (0 once a float)" : ""));

    std::string name = displayName;
    const std::string prefix = std::string(kFolder) + "/";
    // "sounds/golpe_1.json" loses its folder, then its ending, and leaves "golpe_1". A deeper
    // folder stays in the name: "sounds/a/b.json" becomes "a/b".
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) name = name.substr(prefix.size());
    if (endsWith(name, ".json")) name.resize(name.size() - 5);

    const json::Value* file = doc.find("file");
    const json::Value* recipe = doc.find("recipe");
    if (file && recipe) failIn(displayName, "\"file\" and \"recipe\" are both given: a clip is either recorded or made");
    if (recipe) {
        try {
            // The recipe is read against the float length the clip keeps. An invalid_argument
            // thrown on this line becomes a LoadError that names the file.
            return AudioClip(std::move(name), *seconds, SoundRecipe::fromJson(*recipe, *seconds));
        } catch (const std::invalid_argument& e) {
            failIn(displayName, e.what());
        }
    }
    if (!file)
        failIn(displayName, "\"file\" is missing, and so is \"recipe\": a clip plays a sound file or is made from a recipe");
    if (!file->isString()) failIn(displayName, std::string("\"file\" must be a string, found ") + json::typeName(file->type()));
    const std::string& path = file->asString();
    if (!staysInside(path)) failIn(displayName, "\"file\" must be a path inside content/, found \"" + excerpt(path) + "\"");
    bool known = false;
    for (auto end : kSoundFileEndings) known = known || endsWith(path, end);
    if (!known) failIn(displayName, "\"file\" must end in .ogg, .wav, .mp3 or .flac, found \"" + excerpt(path) + "\"");
    return AudioClip(std::move(name), *seconds, path);
}

void FieldTraits<std::shared_ptr<const AudioClip>>::read(const json::Value& v, std::shared_ptr<const AudioClip>& out,
                                                         LoadContext& ctx) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    if (!v.isString()) throw FieldError(std::string("expected the name of a sound clip or null, found ") + json::typeName(v.type()));
    const std::string& name = v.asString();
    if (!staysInside(name)) throw FieldError("not a sound clip name: " + engine::quoted(name));
    // Longer than a file name can be, it names no file; the file's own message would echo it whole.
    if (name.size() > kLongestName)
        throw FieldError("not a sound clip name: " + engine::quoted(name) + ": at most " + std::to_string(kLongestName) +
                         " bytes");
    try {
        // If the load throws, the assignment does not happen and the field keeps what it held.
        out = ctx.world().assets().get<AudioClip>(name);
    } catch (const LoadError& e) {
        throw FieldError("sound clip " + engine::quoted(name) + ": " + e.what());
    }
}

json::Value FieldTraits<std::shared_ptr<const AudioClip>>::write(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip) return nullptr;
    return clip->name();
}

}  // namespace engine
