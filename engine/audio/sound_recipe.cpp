/*
 * Turns a JSON description of a sound into a SoundRecipe, or throws std::invalid_argument with the
 * path of the offending key. SoundRecipe::fromJson is the way in: it reads either a list of layers
 * or a piece of music, then the settings both share. Each JSON object is wrapped in a Fields,
 * which rejects unknown keys before a value is read and then checks types and ranges as values are
 * asked for. Music reuses the layer reader for its instruments. The first problem ends the
 * reading, so a caller gets a whole recipe or none.
 */
#include "engine/audio/sound_recipe.hpp"

#include <array>
#include <cmath>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "engine/scene/input_script.hpp"

namespace engine {

namespace {

constexpr std::size_t kMostLayers = 16;
// Above this no one hears a difference and the filter's tangent runs out of room.
constexpr float kHighestFreq = 20000;
// Keeps both ends of a frequency sweep above zero.
constexpr float kLowestFreq = 1;

// Being noreturn lets callers such as Fields::choice end on it without returning a value.
[[noreturn]] void fail(const std::string& key, const std::string& what) { throw std::invalid_argument(key + " " + what); }

// Describes a found value for an error message. Strings are quoted and numbers keep their source
// text when there is one; for other types only the type's name is given.
std::string shown(const json::Value& v) {
    if (v.isString()) {
        // Built in steps: GCC 12's optimiser warns falsely about a literal plus a temporary.
        std::string out = "\"";
        out += excerpt(v.asString());
        out += '"';
        return out;
    }
    if (v.isNumber()) return excerpt(v.numberText().empty() ? std::to_string(v.asNumber()) : v.numberText());
    return json::typeName(v.type());
}

std::string range(float lo, float hi) {
    auto text = [](float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return text(lo) + ".." + text(hi);
}

// An object whose keys are all known; each read names its key under `path`.
class Fields {
public:
    // Checking the keys up front makes a misspelt optional key, such as "attak", an error instead
    // of a silent default. The JSON value is held by reference and must outlive this object.
    Fields(const json::Value& v, std::string path, std::initializer_list<std::string_view> keys)
        : v_(v), path_(std::move(path)) {
        if (!v.isObject()) fail(path_, std::string("must be an object, found ") + json::typeName(v.type()));
        for (auto& [key, value] : v.asObject()) {
            bool known = false;
            for (auto k : keys) known = known || key == k;
            if (known) continue;
            std::string list;
            for (auto k : keys) list += std::string(list.empty() ? "" : ", ") + "\"" + std::string(k) + "\"";
            fail(path_, "has an unknown key \"" + excerpt(key) + "\" (expected " + list + ")");
        }
    }

    std::string key(std::string_view name) const { return path_ + "." + std::string(name); }
    const json::Value* find(std::string_view name) const { return v_.find(name); }

    // `what` completes the error message, telling the writer of the recipe what the key is for.
    const json::Value& need(std::string_view name, std::string_view what) const {
        const json::Value* f = v_.find(name);
        if (!f) fail(key(name), "is missing: " + std::string(what));
        return *f;
    }

    // The fallback is returned as it is, without a range check; only a value present in the JSON
    // is held to lo..hi.
    float number(std::string_view name, float fallback, float lo, float hi) const {
        const json::Value* f = v_.find(name);
        return f ? numberIn(*f, key(name), lo, hi) : fallback;
    }

    // A number, or [from, to] for a sweep.
    std::pair<float, float> sweep(std::string_view name, float fallback, float lo, float hi) const {
        // A single number gives a sweep with equal ends: 440 becomes {440, 440}, while [880, 220]
        // falls from 880 to 220. The ends may come in either order, and each is checked under its
        // own index so the error points at the right one.
        const json::Value* f = v_.find(name);
        if (!f) return {fallback, fallback};
        if (f->isArray()) {
            if (f->size() != 2) fail(key(name), "must be a number or [from, to], found an array of " + std::to_string(f->size()));
            return {numberIn(f->asArray()[0], key(name) + "[0]", lo, hi), numberIn(f->asArray()[1], key(name) + "[1]", lo, hi)};
        }
        const float n = numberIn(*f, key(name), lo, hi);
        return {n, n};
    }

    // The key is required and its text must match a name exactly, including case. A value that is
    // not a string skips the search and gets the same error as an unknown name.
    template <class E, std::size_t N>
    E choice(std::string_view name, const std::array<std::pair<std::string_view, E>, N>& names) const {
        const json::Value& f = need(name, "one of " + list(names));
        if (f.isString())
            for (auto& [text, value] : names)
                if (f.asString() == text) return value;
        fail(key(name), "must be one of " + list(names) + ", found " + shown(f));
    }

    static float numberIn(const json::Value& f, const std::string& key, float lo, float hi) {
        if (!f.isNumber()) fail(key, std::string("must be a number, found ") + json::typeName(f.type()));
        const double n = f.asNumber();
        // Written as a negated "inside" test so that NaN, which fails every comparison, is
        // rejected too.
        if (!(n >= lo && n <= hi)) fail(key, "must be within " + range(lo, hi) + ", found " + shown(f));
        return static_cast<float>(n);
    }

private:
    template <class E, std::size_t N>
    static std::string list(const std::array<std::pair<std::string_view, E>, N>& names) {
        std::string s;
        for (auto& [text, value] : names) s += std::string(s.empty() ? "" : ", ") + std::string(text);
        return s;
    }

    const json::Value& v_;
    std::string path_;
};

constexpr std::array<std::pair<std::string_view, SoundRecipe::Wave>, 5> kWaves{{
    {"sine", SoundRecipe::Wave::Sine},
    {"square", SoundRecipe::Wave::Square},
    {"saw", SoundRecipe::Wave::Saw},
    {"triangle", SoundRecipe::Wave::Triangle},
    {"noise", SoundRecipe::Wave::Noise},
}};

constexpr std::array<std::pair<std::string_view, SoundRecipe::Filter>, 3> kFilters{{
    {"lowpass", SoundRecipe::Filter::LowPass},
    {"highpass", SoundRecipe::Filter::HighPass},
    {"bandpass", SoundRecipe::Filter::BandPass},
}};

// An instrument is a layer that its notes place and time.
SoundRecipe::Layer readLayer(const json::Value& v, const std::string& path, float seconds, bool instrument = false) {
    // An instrument's key list leaves out "start" and "length", so giving either is reported as an
    // unknown key.
    const Fields f = instrument ? Fields(v, path, {"wave", "freq", "gain", "env", "filter", "fm", "drive"})
                                : Fields(v, path, {"wave", "start", "length", "freq", "gain", "env", "filter", "fm", "drive"});
    SoundRecipe::Layer l;
    l.wave = f.choice("wave", kWaves);
    if (instrument) {
        // A placeholder as long as the clip, since an instrument has no length of its own in the
        // JSON.
        l.length = seconds;
    } else {
        // Start and length are each limited to the clip, then their sum is checked. In a 2 s clip,
        // start 1.5 and length 0.6 pass separately but end at 2.1 and fail.
        l.start = f.number("start", 0, 0, seconds);
        const json::Value& length = f.need("length", "seconds the layer sounds");
        l.length = Fields::numberIn(length, f.key("length"), 0, seconds);
        // The range above lets 0 through, so an empty layer has to be refused separately.
        if (!(l.length > 0)) fail(f.key("length"), "must be above 0, found " + shown(length));
        // A little room for the decimals of a start and length that add up to the clip's length.
        if (l.start + l.length > seconds * 1.0001f + 1e-6f)
            fail(path, "ends at " + std::to_string(l.start + l.length) + " s, after the clip's length of " +
                           std::to_string(seconds) + " s");
    }
    std::tie(l.freqFrom, l.freqTo) = f.sweep("freq", 440, kLowestFreq, kHighestFreq);
    l.gain = f.number("gain", 1, 0, 4);
    // Omitted parts of an envelope are 0, sustain included, whereas leaving out the whole envelope
    // sets sustain to 1. For a plain layer the three times must also fit together: 0.1 + 0.2 + 0.3
    // is too long for a layer of 0.5 s. An instrument skips that sum because its notes decide the
    // timing.
    if (const json::Value* env = f.find("env")) {
        const Fields e(*env, f.key("env"), {"attack", "decay", "sustain", "release"});
        l.env.attack = e.number("attack", 0, 0, seconds);
        l.env.decay = e.number("decay", 0, 0, seconds);
        l.env.sustain = e.number("sustain", 0, 0, 1);
        l.env.release = e.number("release", 0, 0, seconds);
        if (!instrument && l.env.attack + l.env.decay + l.env.release > l.length * 1.0001f + 1e-6f)
            fail(f.key("env"), "takes longer than the layer's " + std::to_string(l.length) + " s");
    } else {
        l.env.sustain = 1;  // no envelope: the layer sounds at its gain throughout
    }
    if (const json::Value* filter = f.find("filter")) {
        const Fields fl(*filter, f.key("filter"), {"kind", "cutoff", "q"});
        l.filter = fl.choice("kind", kFilters);
        // Makes the cutoff mandatory once a filter is given, so the 1000 passed to sweep below is
        // never used.
        fl.need("cutoff", "the filter's frequency in Hz, or [from, to]");
        std::tie(l.cutoffFrom, l.cutoffTo) = fl.sweep("cutoff", 1000, 20, kHighestFreq);
        l.q = fl.number("q", 0.707f, 0.3f, 20);
    }
    if (const json::Value* fm = f.find("fm")) {
        const Fields m(*fm, f.key("fm"), {"ratio", "index"});
        // The ratio is mandatory in the same way, while the index may be left out and is then 1.
        m.need("ratio", "the modulator's frequency over the layer's");
        l.fmRatio = m.number("ratio", 1, 0.001f, 16);
        l.fmIndex = m.number("index", 1, 0, 50);
    }
    l.drive = f.number("drive", 0, 0, 50);
    return l;
}

// Semitones above C. Each key has one accepted spelling: "C#" is known, "Db" is not.
constexpr std::array<std::pair<std::string_view, int>, 12> kKeys{{
    {"C", 0}, {"C#", 1}, {"D", 2}, {"Eb", 3}, {"E", 4}, {"F", 5}, {"F#", 6}, {"G", 7}, {"Ab", 8}, {"A", 9}, {"Bb", 10}, {"B", 11},
}};

// The numbers select a case in scaleSteps, so the two must be changed together.
constexpr std::array<std::pair<std::string_view, int>, 4> kScales{{
    {"major", 0}, {"minor", 1}, {"pentatonic", 2}, {"dorian", 3},
}};

// Semitone offsets from the key note within one octave. In D (2), the major scale's third step, 4,
// lands on 6, which is F#. Dorian (3) is handled by the default case.
std::vector<int> scaleSteps(int which) {
    switch (which) {
        case 0: return {0, 2, 4, 5, 7, 9, 11};
        case 1: return {0, 2, 3, 5, 7, 8, 10};
        case 2: return {0, 3, 5, 7, 10};
        default: return {0, 2, 3, 5, 7, 9, 10};
    }
}

// Degrees and the markers kRest, kHold and kOwnPitch share one vector, so the markers' values must
// stay outside -28..28 to be told apart.
std::vector<int> readNotes(const json::Value& v, const std::string& key) {
    if (!v.isString()) fail(key, std::string("must be a string of notes, found ") + json::typeName(v.type()));
    std::vector<int> notes;
    std::size_t i = 0;
    const std::string& text = v.asString();
    while (i < text.size()) {
        // Bars separate tokens just as spaces do and add nothing to the result: "0 2|4" gives
        // three notes. Their position is not checked.
        if (text[i] == ' ' || text[i] == '|') {
            ++i;
            continue;
        }
        std::size_t end = text.find_first_of(" |", i);
        if (end == std::string::npos) end = text.size();
        const std::string token = text.substr(i, end - i);
        i = end;
        if (token == ".") notes.push_back(SoundRecipe::kRest);
        else if (token == "-") notes.push_back(SoundRecipe::kHold);
        else if (token == "x") notes.push_back(SoundRecipe::kOwnPitch);
        else {
            std::size_t used = 0;
            int degree = 0;
            try {
                // std::stoi stops at the first character that does not fit, so the count it used
                // is compared with the token's length: "3x" uses 1 of 2 and is refused. Text
                // without a number, or one too large for int, throws and ends up with a count of
                // 0, which no token's length matches.
                degree = std::stoi(token, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used != token.size() || degree < -28 || degree > 28)
                fail(key, "has \"" + excerpt(token) + "\": a note is a degree -28..28, x, . or -");
            notes.push_back(degree);
        }
        // Checked after each note, so reading stops at the 257th instead of working through the
        // rest of the text.
        if (notes.size() > 256) fail(key, "has more than 256 notes");
    }
    // Reached with an empty list when the text is empty or holds only spaces and bars.
    if (notes.empty()) fail(key, "has no notes");
    return notes;
}

void readMusic(const json::Value& v, float seconds, SoundRecipe& r) {
    const Fields f(v, "recipe.music", {"tempo", "key", "scale", "bars", "tracks"});
    SoundRecipe::Music& m = r.music;
    m.tempo = f.number("tempo", 100, 40, 240);
    m.key = f.choice("key", kKeys);
    m.scale = scaleSteps(f.choice("scale", kScales));
    // The fraction is dropped, not rounded or refused: 4.7 bars become 4. A track's octave is
    // treated the same way.
    m.bars = static_cast<int>(f.number("bars", 4, 1, 16));
    const json::Value& tracks = f.need("tracks", "the instruments and their notes, 1 to 12");
    // The type is tested first, so the size is asked only of an array.
    if (!tracks.isArray() || tracks.size() < 1 || tracks.size() > 12)
        fail(f.key("tracks"), "must be an array of 1 to 12 tracks");
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const std::string at = f.key("tracks") + "[" + std::to_string(i) + "]";
        const Fields t(tracks.asArray()[i], at, {"instrument", "octave", "step", "gain", "notes"});
        SoundRecipe::Track track;
        // Passing true selects the instrument's keys, without a start or length.
        track.instrument = readLayer(t.need("instrument", "the layer that plays the notes"), t.key("instrument"), seconds, true);
        track.octave = static_cast<int>(t.number("octave", 3, 0, 7));
        track.step = t.number("step", 0.5f, 0.125f, 4);
        track.gain = t.number("gain", 1, 0, 4);
        track.notes = readNotes(t.need("notes", "the tokens it plays"), t.key("notes"));
        m.tracks.push_back(std::move(track));
    }
}

}  // namespace

// `seconds` is the clip's length, which bounds the layers' start, length and envelope times.
SoundRecipe SoundRecipe::fromJson(const json::Value& v, float seconds) {
    const Fields f(v, "recipe", {"layers", "music", "peak", "vary", "delay", "reverb"});
    SoundRecipe r;
    if (const json::Value* music = f.find("music")) {
        if (f.find("layers")) fail("recipe", "has both \"layers\" and \"music\": a clip is one or the other");
        r.isMusic = true;
        // Must come before "vary" is read below, which uses the current values as its fallbacks.
        // Music therefore has no variation unless the recipe asks for it.
        r.varyPitch = r.varyVolume = 0;
        readMusic(*music, seconds, r);
    }
    if (!r.isMusic) {
        // Required only here, so a recipe with neither "layers" nor "music" fails with "layers"
        // reported as missing.
        const json::Value& layers = f.need("layers", "the sounds it is made of, 1 to " + std::to_string(kMostLayers));
        if (!layers.isArray()) fail(f.key("layers"), std::string("must be an array, found ") + json::typeName(layers.type()));
        if (layers.size() < 1 || layers.size() > kMostLayers)
            fail(f.key("layers"),
                 "must hold 1 to " + std::to_string(kMostLayers) + " layers, found " + std::to_string(layers.size()));
        for (std::size_t i = 0; i < layers.size(); ++i)
            r.layers.push_back(readLayer(layers.asArray()[i], f.key("layers") + "[" + std::to_string(i) + "]", seconds));
    }
    r.peak = f.number("peak", r.peak, 0.05f, 1);
    if (const json::Value* vary = f.find("vary")) {
        const Fields va(*vary, f.key("vary"), {"pitch", "volume"});
        // Each half falls back to what the recipe already holds, so giving only "pitch" leaves the
        // volume variation alone.
        r.varyPitch = va.number("pitch", r.varyPitch, 0, 0.5f);
        r.varyVolume = va.number("volume", r.varyVolume, 0, 0.5f);
    }
    if (const json::Value* delay = f.find("delay")) {
        const Fields d(*delay, f.key("delay"), {"time", "feedback", "mix"});
        // Checked before the read because the fallback of 0 lies below the allowed range and must
        // not stand in for a missing time.
        d.need("time", "seconds between echoes");
        r.delayTime = d.number("time", 0, 0.01f, 2);
        r.delayFeedback = d.number("feedback", 0.3f, 0, 0.95f);
        r.delayMix = d.number("mix", 0.3f, 0, 1);
    }
    // Both keys are optional: an empty object still sets size 0.5 and mix 0.25, while leaving out
    // "reverb" keeps the recipe's own defaults.
    if (const json::Value* reverb = f.find("reverb")) {
        const Fields rv(*reverb, f.key("reverb"), {"size", "mix"});
        r.reverbSize = rv.number("size", 0.5f, 0, 1);
        r.reverbMix = rv.number("mix", 0.25f, 0, 1);
    }
    return r;
}

}  // namespace engine
