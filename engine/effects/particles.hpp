#pragma once
// Particles: bursts at a point, trails that move along a line as they shed, and embers
// that drift up for a while, each effect a named look from the content (effects.json).
// Headless: the simulation keeps positions, colours and sizes; the renderer draws what
// particles() holds, one instance each.
//
// The pool holds at most budget() particles and never grows past it: what a burst would
// add beyond it is dropped (counted by dropped()), so a crowded fight costs no more to
// draw than the budget allows. Draws come from a generator of the system's own, seeded,
// so effects never take a number from the game's generator and a replay plays the same
// whether anything is drawn or not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/color.hpp"
#include "engine/scene/world.hpp"

namespace engine::effects {

enum class Emission { Burst, Trail, Embers };
// Which way particles leave: all round, within a cone about the direction, or flat out
// along the ground in a ring (a part of one for an arc).
enum class Spread { Sphere, Cone, Ring };

struct EffectLook {
    std::string name;
    Emission emission = Emission::Burst;
    Spread spread = Spread::Sphere;
    int count = 8;          // a burst's particles; a trail's or embers' per second
    float duration = 0;     // how long a trail or embers keep shedding
    float angle = 180;      // a cone's half angle, a ring's arc (degrees)
    float radius = 0;       // born this far from the centre
    float move = 0;         // a trail's own speed along its direction
    float life[2] = {0.3f, 0.6f};
    float speed[2] = {1, 3};
    float size[2] = {0.15f, 0.0f};  // at birth and at death
    Color from{1, 1, 1, 1}, to{1, 1, 1, 0};
    float gravity = 0;      // metres per second squared, downwards (negative rises)
    float drag = 0;         // share of speed lost per second
    float glow = 1;
    bool flat = false;      // drawn as a disc lying on the ground rather than a ball
};

// The looks of one content folder. Throws engine::LoadError naming the file, the effect
// and the field of whatever cannot be used.
class EffectLibrary {
public:
    static EffectLibrary fromJson(const json::Value& v, std::string_view file);
    const EffectLook* find(std::string_view name) const;
    std::vector<std::string> names() const;
    bool empty() const { return looks_.empty(); }

private:
    std::vector<EffectLook> looks_;
};

struct Particle {
    Vec3 position, velocity;
    float age = 0, life = 1;
    std::uint16_t look = 0;
    float scale = 1;
};

// A particle's colour and size now, between its look's birth and death values.
Color colourOf(const EffectLook& look, const Particle& p);
float sizeOf(const EffectLook& look, const Particle& p);

// A number floating up where a blow landed.
struct FloatingNumber {
    Vec3 position;
    std::string text;
    Color color;
    float height = 0.4f;  // world units of the line
    float age = 0, life = 0.8f;
};

class ParticleSystem : public System {
public:
    static constexpr std::size_t kDefaultBudget = 1500;
    static constexpr std::size_t kNumberBudget = 48;

    explicit ParticleSystem(World& world);

    // The looks, by default read from the world's content folder on first use; a folder
    // whose file cannot be read is said once in the log and shows nothing.
    void setLibrary(EffectLibrary library);
    const EffectLibrary& library();

    void setBudget(std::size_t particles);
    std::size_t budget() const { return budget_; }
    void seed(std::uint64_t s) { random_.seed(s); }

    // Starts the effect at `at`, leaving along `direction` (a cone's axis, a trail's way,
    // a ring's middle), every size and speed times `scale`. False for a name with no look.
    bool emit(std::string_view name, Vec3 at, Vec3 direction = {0, 1, 0}, float scale = 1);
    void number(Vec3 at, std::string text, Color color, float height, float life = 0.8f);

    // Moves everything on by `dt` seconds of game time (the frame's own, so a paused
    // game holds its effects where they are).
    void advance(float dt);
    void lateUpdate() override;

    const std::vector<Particle>& particles() const { return particles_; }
    const std::vector<FloatingNumber>& numbers() const { return numbers_; }
    const EffectLook& lookOf(const Particle& p) const { return looks_[p.look]; }
    std::size_t dropped() const { return dropped_; }

private:
    struct Emitter {
        std::uint16_t look;
        Vec3 at, direction;
        float scale, age = 0, owed = 0;
    };
    std::uint16_t lookIndex(const EffectLook& look);
    void spawn(std::uint16_t look, Vec3 at, Vec3 direction, float scale);

    World& world_;
    bool loaded_ = false;
    EffectLibrary library_;
    std::vector<EffectLook> looks_;  // those emitted, by index, so particles stay small
    Random random_;
    std::size_t budget_ = kDefaultBudget;
    std::vector<Particle> particles_;
    std::vector<Emitter> emitters_;
    std::vector<FloatingNumber> numbers_;
    std::size_t dropped_ = 0;
};

// What moves the whole screen: a short shake of the drawn camera and a red flash at the
// edges when the warrior is hurt. Both only change what is seen, never the game's camera.
class ScreenPulse : public System {
public:
    explicit ScreenPulse(World& world) : world_(world) {}
    void shake(float amplitude, float seconds);
    void hurt(float strength);
    // The camera's offset now, in its own axes (x right, y up).
    Vec3 shakeOffset() const;
    // 0..1: how strongly the hurt flash shows now.
    float hurtAmount() const;

private:
    World& world_;
    double shakeStart_ = -1, hurtStart_ = -1;
    float shakeAmplitude_ = 0, shakeSeconds_ = 0, hurtStrength_ = 0;
};

}  // namespace engine::effects
