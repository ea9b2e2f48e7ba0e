/*
 * Reads named looks from JSON, simulates the particles and floating numbers they give rise to, and
 * works out the screen's shake and hurt flash. A look is checked in full when it is parsed, so the
 * simulation can divide by a life without testing it. emit() copies a look into looks_ and either
 * spawns a burst at once or queues an emitter, which sheds during advance(). Particles and
 * emitters hold indices into looks_, so that list may grow but must not be reordered while they
 * live. ScreenPulse stores start times and derives its values from game time when asked.
 */
#include "engine/effects/particles.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"

namespace engine::effects {

namespace {

constexpr float kPi = 3.14159265f;
constexpr const char* kFile = "effects.json";

// Empty parts are left out of the message, which otherwise reads like "effects.json: effect
// 'spark', field 'life': expected a number".
[[noreturn]] void fail(std::string_view file, std::string_view effect, std::string_view field, const std::string& why) {
    std::string where(file);
    if (!effect.empty()) where += ": effect '" + std::string(effect) + "'";
    if (!field.empty()) where += ", field '" + std::string(field) + "'";
    throw LoadError(where + ": " + why);
}

float number(const json::Value& v, std::string_view file, std::string_view effect, std::string_view field, float lo,
             float hi) {
    if (!v.isNumber()) fail(file, effect, field, "expected a number");
    const double d = v.asNumber();
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, is refused
    // too.
    if (!(d >= lo && d <= hi))
        fail(file, effect, field, "must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<float>(d);
}

// A pair [low, high], or one number for both.
void range(const json::Value& v, float out[2], std::string_view file, std::string_view effect, std::string_view field,
           float lo, float hi, bool ordered = true) {
    if (v.isNumber()) {
        out[0] = out[1] = number(v, file, effect, field, lo, hi);
        return;
    }
    if (!v.isArray() || v.size() != 2) fail(file, effect, field, "expected a number or a pair [low, high]");
    out[0] = number(v.asArray()[0], file, effect, field, lo, hi);
    out[1] = number(v.asArray()[1], file, effect, field, lo, hi);
    // Size passes ordered = false: its pair runs from birth to death and may shrink, while life
    // and speed are bounds for a random draw.
    if (ordered && out[0] > out[1]) fail(file, effect, field, "the low end is above the high end");
}

Color colour(const json::Value& v, std::string_view file, std::string_view effect, std::string_view field) {
    if (!v.isArray() || (v.size() != 3 && v.size() != 4)) fail(file, effect, field, "expected [r, g, b] or [r, g, b, a]");
    // Alpha stays 1 when only three channels are given.
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) c[i] = number(v.asArray()[i], file, effect, field, 0, 1);
    return {c[0], c[1], c[2], c[3]};
}

template <class E>
E choice(const json::Value& v, std::string_view file, std::string_view effect, std::string_view field,
         std::initializer_list<std::pair<const char*, E>> options) {
    std::string list;
    if (v.isString())
        for (const auto& [name, value] : options)
            if (v.asString() == name) return value;
    // Reached for an unknown name and for a value that is no string alike; fail() never returns,
    // so no value is needed after it.
    for (const auto& [name, value] : options) list += (list.empty() ? "" : ", ") + std::string(name);
    fail(file, effect, field, "must be one of " + list);
}

EffectLook lookFrom(const std::string& name, const json::Value& v, std::string_view file) {
    if (!v.isObject()) fail(file, name, "", "expected an object");
    static const char* const kKeys[] = {"emission", "spread", "count", "duration", "angle", "radius", "move",
                                        "life",     "speed",  "size",  "from",     "to",    "gravity", "drag",
                                        "glow",     "flat"};
    for (const auto& [key, value] : v.asObject()) {
        (void)value;
        // An unknown key is an error, so a misspelt field is reported instead of silently leaving
        // its default in place.
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) fail(file, name, key, "is no field of an effect");
    }
    EffectLook l;
    l.name = name;
    if (auto* f = v.find("emission"))
        l.emission = choice<Emission>(*f, file, name, "emission",
                                      {{"burst", Emission::Burst}, {"trail", Emission::Trail}, {"embers", Emission::Embers}});
    if (auto* f = v.find("spread"))
        l.spread = choice<Spread>(*f, file, name, "spread", {{"sphere", Spread::Sphere}, {"cone", Spread::Cone}, {"ring", Spread::Ring}});
    // The range is checked before the cast, which drops any fraction: 2.9 gives 2, and the result
    // is never below 1.
    if (auto* f = v.find("count")) l.count = static_cast<int>(number(*f, file, name, "count", 1, 400));
    if (auto* f = v.find("duration")) l.duration = number(*f, file, name, "duration", 0, 10);
    // Tested even when the field is absent, because the default duration is 0 and such an emitter
    // would shed nothing.
    if (l.emission != Emission::Burst && l.duration <= 0) fail(file, name, "duration", "a trail or embers need a duration above 0");
    if (auto* f = v.find("angle")) l.angle = number(*f, file, name, "angle", 0, 360);
    if (auto* f = v.find("radius")) l.radius = number(*f, file, name, "radius", 0, 20);
    if (auto* f = v.find("move")) l.move = number(*f, file, name, "move", 0, 100);
    if (auto* f = v.find("life")) range(*f, l.life, file, name, "life", 0.01f, 10);
    if (auto* f = v.find("speed")) range(*f, l.speed, file, name, "speed", 0, 100);
    if (auto* f = v.find("size")) range(*f, l.size, file, name, "size", 0, 10, false);
    if (auto* f = v.find("from")) l.from = colour(*f, file, name, "from");
    // Without "to", a particle fades out in its own colour: from [1, 0.5, 0] ends at (1, 0.5, 0,
    // 0). This has to follow the reading of "from" and precede that of "to".
    l.to = {l.from.r, l.from.g, l.from.b, 0};
    if (auto* f = v.find("to")) l.to = colour(*f, file, name, "to");
    if (auto* f = v.find("gravity")) l.gravity = number(*f, file, name, "gravity", -100, 100);
    if (auto* f = v.find("drag")) l.drag = number(*f, file, name, "drag", 0, 50);
    if (auto* f = v.find("glow")) l.glow = number(*f, file, name, "glow", 0, 1);
    if (auto* f = v.find("flat")) {
        if (!f->isBool()) fail(file, name, "flat", "expected true or false");
        l.flat = f->asBool();
    }
    return l;
}

// Does not clamp t; colourOf() does that before calling.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Two axes square to `d`, for spreading about it.
void basis(Vec3 d, Vec3& u, Vec3& w) {
    // The helper axis must not be nearly parallel to d, or the cross product shrinks towards zero
    // and cannot be normalised. For d = (0, 1, 0) the x axis is taken instead.
    const Vec3 up = std::fabs(d.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    u = cross(d, up).normalized();
    // Already of unit length, since d and u are unit vectors at right angles; d must therefore
    // arrive normalised, as emit() sees to.
    w = cross(d, u);
}

}  // namespace

EffectLibrary EffectLibrary::fromJson(const json::Value& v, std::string_view file) {
    if (!v.isObject()) fail(file, "", "", "expected an object of effects by name");
    const json::Value* effects = v.find("effects");
    if (!effects || !effects->isObject()) fail(file, "", "effects", "expected an object of effects by name");
    EffectLibrary lib;
    // One bad effect throws out of the loop, so the whole file is refused rather than loaded in
    // part.
    for (const auto& [name, value] : effects->asObject()) lib.looks_.push_back(lookFrom(name, value, file));
    return lib;
}

// The pointer leads into this library's own list and lasts only until the library is replaced or
// destroyed.
const EffectLook* EffectLibrary::find(std::string_view name) const {
    for (const EffectLook& l : looks_)
        if (l.name == name) return &l;
    return nullptr;
}

std::vector<std::string> EffectLibrary::names() const {
    std::vector<std::string> out;
    for (const EffectLook& l : looks_) out.push_back(l.name);
    return out;
}

ParticleSystem::ParticleSystem(World& world) : world_(world) {
    // A fixed seed makes the draws the same in each run until seed() is called.
    random_.seed(0x9a7efa11);
    particles_.reserve(budget_);
}

void ParticleSystem::setLibrary(EffectLibrary library) {
    library_ = std::move(library);
    loaded_ = true;
    // The three go together: an old index kept past this point would name the wrong look or none.
    // Floating numbers carry their own colour and can stay.
    looks_.clear();
    particles_.clear();
    emitters_.clear();
}

const EffectLibrary& ParticleSystem::library() {
    if (!loaded_) {
        // Set before the attempt, so a file that fails to load is not read and logged again on the
        // next emit(); the library then stays empty and emit() returns false.
        loaded_ = true;
        try {
            library_ = EffectLibrary::fromJson(readJsonFile(world_.contentDir() / kFile, kFile), kFile);
        } catch (const LoadError& e) {
            log::warning(std::string("effects are not shown: ") + e.what());
        }
    }
    return library_;
}

void ParticleSystem::setBudget(std::size_t particles) {
    budget_ = particles;
    // Cuts from the end of the pool, which is not strictly the newest particles, since advance()
    // fills gaps with the last one.
    if (particles_.size() > budget_) particles_.resize(budget_);
    particles_.reserve(budget_);
}

// Looks are matched by name and copied on first use, so repeated emissions share one index.
std::uint16_t ParticleSystem::lookIndex(const EffectLook& look) {
    for (std::size_t i = 0; i < looks_.size(); ++i)
        if (looks_[i].name == look.name) return static_cast<std::uint16_t>(i);
    looks_.push_back(look);
    return static_cast<std::uint16_t>(looks_.size() - 1);
}

bool ParticleSystem::emit(std::string_view name, Vec3 at, Vec3 direction, float scale) {
    const EffectLook* look = library().find(name);
    if (!look) return false;
    const std::uint16_t index = lookIndex(*look);
    // A direction too short to normalise becomes straight up, which keeps the unit length that
    // spawn() and basis() rely on.
    direction = direction.length() > 1e-4f ? direction.normalized() : Vec3{0, 1, 0};
    if (look->emission == Emission::Burst) {
        for (int i = 0; i < look->count; ++i) spawn(index, at, direction, scale);
    } else {
        // Nothing is shed yet; the first particles come with the next advance().
        emitters_.push_back({index, at, direction, scale});
    }
    return true;
}

void ParticleSystem::number(Vec3 at, std::string text, Color color, float height, float life) {
    // The oldest gives way: the newest blow is the one being watched.
    if (numbers_.size() >= kNumberBudget) numbers_.erase(numbers_.begin());
    numbers_.push_back({at, std::move(text), color, height, 0, life});
}

void ParticleSystem::spawn(std::uint16_t index, Vec3 at, Vec3 d, float scale) {
    // Refused before any random draw, so a dropped particle does not use up numbers from the
    // generator.
    if (particles_.size() >= budget_) {
        ++dropped_;
        return;
    }
    const EffectLook& l = looks_[index];
    Vec3 u, w;
    basis(d, u, w);
    Vec3 way;
    Vec3 from = at;
    switch (l.spread) {
        case Spread::Sphere: {
            const float z = random_.range(-1.0f, 1.0f), a = random_.range(0.0f, 2 * kPi);
            // Drawing the height evenly and deriving the circle's radius from it spreads
            // directions evenly over the sphere, without crowding the poles. The max keeps
            // rounding from handing sqrt a negative number.
            const float r = std::sqrt(std::max(0.0f, 1 - z * z));
            way = Vec3{r * std::cos(a), z, r * std::sin(a)};
            break;
        }
        case Spread::Cone: {
            const float half = l.angle * kPi / 180;
            // The tilt is drawn evenly by angle, not by area, so particles gather towards the
            // axis. An angle of 180 reaches all the way round.
            const float tilt = random_.range(0.0f, half), a = random_.range(0.0f, 2 * kPi);
            way = d * std::cos(tilt) + (u * std::cos(a) + w * std::sin(a)) * std::sin(tilt);
            break;
        }
        case Spread::Ring: {
            // Flat on the ground, about the direction's heading.
            Vec3 ahead{d.x, 0, d.z};
            ahead = ahead.length() > 1e-4f ? ahead.normalized() : Vec3{0, 0, 1};
            const Vec3 side{ahead.z, 0, -ahead.x};
            // A ring's angle is the whole arc, hence 360 where the cone divides by 180: 90 gives
            // 45 degrees to either side, 360 a full circle.
            const float half = l.angle * kPi / 360;
            const float a = random_.range(-half, half);
            way = ahead * std::cos(a) + side * std::sin(a);
            from = at + way * (l.radius * scale);
            break;
        }
    }
    // The ring has already set its birth point, so this serves the sphere and the cone.
    if (l.spread != Spread::Ring && l.radius > 0) from = at + way * (l.radius * scale);
    Particle p;
    p.position = from;
    p.velocity = way * (random_.range(l.speed[0], l.speed[1]) * scale);
    p.life = random_.range(l.life[0], l.life[1]);
    p.look = index;
    // The random factor varies the drawn size alone; speed and birth distance use the plain scale.
    // The order of these draws is part of what a seed reproduces.
    p.scale = scale * random_.range(0.75f, 1.25f);
    particles_.push_back(p);
}

void ParticleSystem::advance(float dt) {
    if (dt <= 0) return;
    for (std::size_t i = 0; i < emitters_.size();) {
        Emitter& e = emitters_[i];
        const EffectLook& l = looks_[e.look];
        // Capped at the time the emitter has left, so a long frame does not shed extra. With
        // duration 0.5, age 0.4 and dt 0.25 the step is about 0.1, and a count of 40 owes about 4
        // particles.
        const float step = std::min(dt, l.duration - e.age);
        // The fraction carries over between frames: a count of 8 at dt 0.05 owes 0.4 a frame, so
        // the first particle comes on the third and about 0.2 remains.
        e.owed += static_cast<float>(l.count) * step;
        while (e.owed >= 1) {
            e.owed -= 1;
            spawn(e.look, e.at, e.direction, e.scale);
        }
        // Moved after shedding, so particles of one step are all born around the position the step
        // began at.
        e.at = e.at + e.direction * (l.move * e.scale * step);
        e.age += dt;
        if (e.age >= l.duration) {
            // The last emitter takes the freed slot and i stays put, so the moved one is still
            // handled in this pass. Order is not kept.
            emitters_[i] = emitters_.back();
            emitters_.pop_back();
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        const EffectLook& l = looks_[p.look];
        // Without the floor at 0, strong drag over a long frame would reverse the motion: drag 50
        // at dt 0.05 gives 1 - 2.5. Velocity is updated first and the new one moves the particle.
        p.velocity = p.velocity * std::max(0.0f, 1 - l.drag * dt) - Vec3{0, l.gravity * dt, 0};
        p.position = p.position + p.velocity * dt;
        ++i;
    }
    for (FloatingNumber& n : numbers_) {
        n.age += dt;
        // The rise slows evenly to a stop at the end of life: 0.6 units per second halfway. The
        // max stops a number from sinking when its last step overshoots its life.
        n.position = n.position + Vec3{0, 1.2f * dt * std::max(0.0f, 1 - n.age / n.life), 0};
    }
    // Keeps the remaining numbers in order, which number() needs in order to find the oldest at
    // the front.
    std::erase_if(numbers_, [](const FloatingNumber& n) { return n.age >= n.life; });
}

void ParticleSystem::lateUpdate() { advance(world_.time().deltaTime); }

Color colourOf(const EffectLook& l, const Particle& p) { return mix(l.from, l.to, std::clamp(p.age / p.life, 0.0f, 1.0f)); }

float sizeOf(const EffectLook& l, const Particle& p) {
    // A size of 0.15 to 0 at half its life and scale 1 gives 0.075.
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    return (l.size[0] + (l.size[1] - l.size[0]) * t) * p.scale;
}

void ScreenPulse::shake(float amplitude, float seconds) {
    const double now = world_.time().time;
    // A stronger shake under way is not cut short by a weaker one.
    if (shakeStart_ >= 0 && now - shakeStart_ < shakeSeconds_) {
        // Compares what remains of the running shake, not its starting strength: amplitude 1 over
        // 2 seconds is worth 0.25 after 1.5, so a new 0.3 replaces it and a new 0.2 is ignored.
        const float left = 1 - static_cast<float>(now - shakeStart_) / shakeSeconds_;
        if (shakeAmplitude_ * left > amplitude) return;
    }
    shakeStart_ = now;
    shakeAmplitude_ = amplitude;
    // Kept above zero because both the fade here and the one in shakeOffset() divide by it.
    shakeSeconds_ = std::max(seconds, 1e-3f);
}

void ScreenPulse::hurt(float strength) {
    // Unlike a shake, a new hurt always restarts the flash, even when it is weaker than the one
    // showing.
    hurtStart_ = world_.time().time;
    hurtStrength_ = std::clamp(strength, 0.0f, 1.0f);
}

Vec3 ScreenPulse::shakeOffset() const {
    if (shakeStart_ < 0) return {};
    const float t = static_cast<float>(world_.time().time - shakeStart_);
    if (t < 0 || t >= shakeSeconds_) return {};
    const float k = shakeAmplitude_ * (1 - t / shakeSeconds_);
    // The two axes swing at different rates and phases, so the view wanders instead of sliding
    // along one line; neither offset exceeds k, which falls evenly to 0.
    return Vec3{std::sin(t * 73) * k, std::sin(t * 59 + 1.3f) * k, 0};
}

float ScreenPulse::hurtAmount() const {
    constexpr float kHurtSeconds = 0.35f;
    if (hurtStart_ < 0) return 0;
    const float t = static_cast<float>(world_.time().time - hurtStart_);
    if (t < 0 || t >= kHurtSeconds) return 0;
    const float fade = 1 - t / kHurtSeconds;
    // Squaring makes the flash drop quickly at first and then trail off: halfway through, a
    // quarter of the strength is left.
    return hurtStrength_ * fade * fade;
}

}  // namespace engine::effects
