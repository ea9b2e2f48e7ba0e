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
constexpr float kLowestFreq = 1;

[[noreturn]] void fail(const std::string& key, const std::string& what) { throw std::invalid_argument(key + " " + what); }

std::string shown(const json::Value& v) {
    if (v.isString()) return "\"" + excerpt(v.asString()) + "\"";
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

    const json::Value& need(std::string_view name, std::string_view what) const {
        const json::Value* f = v_.find(name);
        if (!f) fail(key(name), "is missing: " + std::string(what));
        return *f;
    }

    float number(std::string_view name, float fallback, float lo, float hi) const {
        const json::Value* f = v_.find(name);
        return f ? numberIn(*f, key(name), lo, hi) : fallback;
    }

    // A number, or [from, to] for a sweep.
    std::pair<float, float> sweep(std::string_view name, float fallback, float lo, float hi) const {
        const json::Value* f = v_.find(name);
        if (!f) return {fallback, fallback};
        if (f->isArray()) {
            if (f->size() != 2) fail(key(name), "must be a number or [from, to], found an array of " + std::to_string(f->size()));
            return {numberIn(f->asArray()[0], key(name) + "[0]", lo, hi), numberIn(f->asArray()[1], key(name) + "[1]", lo, hi)};
        }
        const float n = numberIn(*f, key(name), lo, hi);
        return {n, n};
    }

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

SoundRecipe::Layer readLayer(const json::Value& v, const std::string& path, float seconds) {
    const Fields f(v, path, {"wave", "start", "length", "freq", "gain", "env", "filter", "fm", "drive"});
    SoundRecipe::Layer l;
    l.wave = f.choice("wave", kWaves);
    l.start = f.number("start", 0, 0, seconds);
    const json::Value& length = f.need("length", "seconds the layer sounds");
    l.length = Fields::numberIn(length, f.key("length"), 0, seconds);
    if (!(l.length > 0)) fail(f.key("length"), "must be above 0, found " + shown(length));
    // A little room for the decimals of a start and length that add up to the clip's length.
    if (l.start + l.length > seconds * 1.0001f + 1e-6f)
        fail(path, "ends at " + std::to_string(l.start + l.length) + " s, after the clip's length of " +
                       std::to_string(seconds) + " s");
    std::tie(l.freqFrom, l.freqTo) = f.sweep("freq", 440, kLowestFreq, kHighestFreq);
    l.gain = f.number("gain", 1, 0, 4);
    if (const json::Value* env = f.find("env")) {
        const Fields e(*env, f.key("env"), {"attack", "decay", "sustain", "release"});
        l.env.attack = e.number("attack", 0, 0, seconds);
        l.env.decay = e.number("decay", 0, 0, seconds);
        l.env.sustain = e.number("sustain", 0, 0, 1);
        l.env.release = e.number("release", 0, 0, seconds);
        if (l.env.attack + l.env.decay + l.env.release > l.length * 1.0001f + 1e-6f)
            fail(f.key("env"), "takes longer than the layer's " + std::to_string(l.length) + " s");
    } else {
        l.env.sustain = 1;  // no envelope: the layer sounds at its gain throughout
    }
    if (const json::Value* filter = f.find("filter")) {
        const Fields fl(*filter, f.key("filter"), {"kind", "cutoff", "q"});
        l.filter = fl.choice("kind", kFilters);
        fl.need("cutoff", "the filter's frequency in Hz, or [from, to]");
        std::tie(l.cutoffFrom, l.cutoffTo) = fl.sweep("cutoff", 1000, 20, kHighestFreq);
        l.q = fl.number("q", 0.707f, 0.3f, 20);
    }
    if (const json::Value* fm = f.find("fm")) {
        const Fields m(*fm, f.key("fm"), {"ratio", "index"});
        m.need("ratio", "the modulator's frequency over the layer's");
        l.fmRatio = m.number("ratio", 1, 0.001f, 16);
        l.fmIndex = m.number("index", 1, 0, 50);
    }
    l.drive = f.number("drive", 0, 0, 50);
    return l;
}

}  // namespace

SoundRecipe SoundRecipe::fromJson(const json::Value& v, float seconds) {
    const Fields f(v, "recipe", {"layers", "peak", "vary", "delay", "reverb"});
    SoundRecipe r;
    const json::Value& layers = f.need("layers", "the sounds it is made of, 1 to " + std::to_string(kMostLayers));
    if (!layers.isArray()) fail(f.key("layers"), std::string("must be an array, found ") + json::typeName(layers.type()));
    if (layers.size() < 1 || layers.size() > kMostLayers)
        fail(f.key("layers"), "must hold 1 to " + std::to_string(kMostLayers) + " layers, found " + std::to_string(layers.size()));
    for (std::size_t i = 0; i < layers.size(); ++i)
        r.layers.push_back(readLayer(layers.asArray()[i], f.key("layers") + "[" + std::to_string(i) + "]", seconds));
    r.peak = f.number("peak", r.peak, 0.05f, 1);
    if (const json::Value* vary = f.find("vary")) {
        const Fields va(*vary, f.key("vary"), {"pitch", "volume"});
        r.varyPitch = va.number("pitch", r.varyPitch, 0, 0.5f);
        r.varyVolume = va.number("volume", r.varyVolume, 0, 0.5f);
    }
    if (const json::Value* delay = f.find("delay")) {
        const Fields d(*delay, f.key("delay"), {"time", "feedback", "mix"});
        d.need("time", "seconds between echoes");
        r.delayTime = d.number("time", 0, 0.01f, 2);
        r.delayFeedback = d.number("feedback", 0.3f, 0, 0.95f);
        r.delayMix = d.number("mix", 0.3f, 0, 1);
    }
    if (const json::Value* reverb = f.find("reverb")) {
        const Fields rv(*reverb, f.key("reverb"), {"size", "mix"});
        r.reverbSize = rv.number("size", 0.5f, 0, 1);
        r.reverbMix = rv.number("mix", 0.25f, 0, 1);
    }
    return r;
}

}  // namespace engine
