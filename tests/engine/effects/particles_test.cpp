/*
 * Checks the particle effects from their JSON looks to the moving particles, along with the
 * floating numbers and the screen's shake and hurt flash. Looks are parsed by library(), which
 * refuses bad fields with a LoadError, and handed to the ParticleSystem of a World. The tests then
 * emit a look by name and call advance() with seconds, reading the live particles in between. The
 * shake and flash tests move time through the world's own step() instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/effects/particles.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace {

using engine::Vec3;
using engine::World;
using engine::effects::EffectLibrary;
using engine::effects::ParticleSystem;
using engine::effects::ScreenPulse;

// Wraps the given text as the value of "effects", so a test writes just the inner object. The
// second argument of fromJson is the source name that the refusal tests look for in the message.
EffectLibrary library(const std::string& effects) {
    return EffectLibrary::fromJson(engine::json::parse(R"({"effects": )" + effects + "}"), "effects.json");
}

// Lives, sizes and speeds are chosen for easy sums: a chispas particle lives half a second while
// its size goes from 0.2 to 0. For the trail, count is a rate per second, so 20 over 0.5 seconds
// gives 10 particles.
const char* kLooks = R"({
  "chispas": {"count": 10, "life": 0.5, "speed": [2, 4], "size": [0.2, 0]},
  "anillo": {"spread": "ring", "angle": 360, "count": 12, "radius": 0.5, "life": 1, "speed": 3},
  "estela": {"emission": "trail", "count": 20, "duration": 0.5, "move": 10, "life": 2, "speed": 0}
})";

// One refused input: name labels the test, effects is the JSON put under "effects", and says is a
// piece of the message, not the whole of it.
struct Bad {
    const char* name;
    const char* effects;
    const char* says;
};

class BadEffects : public ::testing::TestWithParam<Bad> {};

// FAIL() records the failure and returns rather than throwing, so the catch below sees just what
// the parser threw. An exception of another type would escape and fail the test as well.
TEST_P(BadEffects, AreRefusedNamingTheEffectAndField) {
    try {
        library(GetParam().effects);
        FAIL() << "accepted";
    } catch (const engine::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("effects.json"), std::string::npos) << e.what();
    }
}

const Bad kBad[] = {
    {"not an object", R"([])", "expected an object of effects"},
    {"unknown field", R"({"a": {"colour": [1, 1, 1]}})", "effect 'a', field 'colour': is no field"},
    {"unknown emission", R"({"a": {"emission": "fountain"}})", "field 'emission': must be one of burst, trail, embers"},
    {"count of none", R"({"a": {"count": 0}})", "field 'count'"},
    {"count past the pool", R"({"a": {"count": 100000}})", "field 'count'"},
    {"range upside down", R"({"a": {"life": [2, 1]}})", "field 'life': the low end is above the high end"},
    {"trail that never sheds", R"({"a": {"emission": "trail"}})", "field 'duration'"},
    {"colour of two numbers", R"({"a": {"from": [1, 1]}})", "field 'from': expected [r, g, b]"},
    {"colour past one", R"({"a": {"to": [1, 2, 1]}})", "field 'to'"},
    {"flat as a word", R"({"a": {"flat": "yes"}})", "field 'flat': expected true or false"},
    {"speed as text", R"({"a": {"speed": "fast"}})", "field 'speed'"},
};
// GoogleTest accepts only letters, digits and underscores here, so "count of none" becomes
// "count_of_none". Two names differing just in punctuation would collide, and names within a suite
// must be unique.
INSTANTIATE_TEST_SUITE_P(Looks, BadEffects, ::testing::ValuesIn(kBad),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// The world must stay declared before the reference, because members are initialised in that order
// and particles is fetched from it. SetUp then installs kLooks, so the expected numbers don't
// depend on the game's own effects.
struct Fixture : ::testing::Test {
    World world;
    ParticleSystem& particles = world.system<ParticleSystem>();
    void SetUp() override { particles.setLibrary(library(kLooks)); }
};

using Particles = Fixture;

TEST_F(Particles, ABurstIsBornAtOnceAndDiesWithItsLife) {
    ASSERT_TRUE(particles.emit("chispas", {1, 2, 3}));
    ASSERT_EQ(particles.particles().size(), 10u);
    for (const auto& p : particles.particles()) EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    particles.advance(0.25f);
    EXPECT_EQ(particles.particles().size(), 10u);
    for (const auto& p : particles.particles()) {
        const float d = (p.position - Vec3{1, 2, 3}).length();
        // The lower bound leaves a quarter for speed lost on the way: 2 units/s for 0.25 s is 0.5,
        // and 0.375 still passes. The upper bound is the fastest particle unslowed, 4 times 0.25.
        EXPECT_GE(d, 0.5f * 0.75f * 0.99f);  // speed 2 at the least, a quarter second
        EXPECT_LE(d, 1.0f * 1.01f);
        // Half the life has gone, so the size is halfway from 0.2 to 0, times the particle's own
        // scale.
        EXPECT_NEAR(engine::effects::sizeOf(particles.lookOf(p), p), 0.1f * p.scale, 1e-4f);
    }
    // Brings the age to 0.55 s, past the life of 0.5.
    particles.advance(0.3f);
    EXPECT_TRUE(particles.particles().empty());
}

TEST_F(Particles, AnUnknownNameEmitsNothing) {
    EXPECT_FALSE(particles.emit("humo", {}));
    EXPECT_TRUE(particles.particles().empty());
}

TEST_F(Particles, APausedGameHoldsThemWhereTheyAre) {
    particles.emit("chispas", {});
    // A copy, so that the comparison below is against the old positions and not the system's live
    // list.
    const std::vector<engine::effects::Particle> before = particles.particles();
    particles.advance(0);
    ASSERT_EQ(particles.particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(particles.particles()[i].position, before[i].position);
}

TEST_F(Particles, TheBudgetIsNeverPassedAndWhatItDropsIsCounted) {
    particles.setBudget(25);
    for (int i = 0; i < 4; ++i) particles.emit("chispas", {});
    EXPECT_EQ(particles.particles().size(), 25u);
    // Four bursts of ten ask for 40. The third is cut to the five that fit and the fourst finds no
    // room, so 5 + 10 are dropped.
    EXPECT_EQ(particles.dropped(), 15u);
    // Once the first have died there is room again.
    particles.advance(0.6f);
    particles.emit("chispas", {});
    EXPECT_EQ(particles.particles().size(), 10u);
}

TEST_F(Particles, ARingLeavesFlatFromItsRadius) {
    particles.emit("anillo", {0, 1, 0}, {0, 0, 1});
    ASSERT_EQ(particles.particles().size(), 12u);
    // Nothing has advanced yet, so these are the places and velocities at birth: on a circle of
    // 0.5 around the origin given, moving level at 3 units/s.
    for (const auto& p : particles.particles()) {
        EXPECT_NEAR((p.position - Vec3{0, 1, 0}).length(), 0.5f, 1e-4f);
        EXPECT_FLOAT_EQ(p.position.y, 1);
        EXPECT_FLOAT_EQ(p.velocity.y, 0);
        EXPECT_NEAR(p.velocity.length(), 3.0f, 1e-4f);
    }
}

TEST_F(Particles, ATrailShedsAlongItsWayForItsDuration) {
    particles.emit("estela", {0, 0, 0}, {1, 0, 0});
    // A trail emits nothing at the call itself; its particles come as time advances.
    EXPECT_TRUE(particles.particles().empty());
    for (int i = 0; i < 60; ++i) particles.advance(1.0f / 60);
    // Twenty a second for half a second, laid along five metres.
    EXPECT_NEAR(static_cast<double>(particles.particles().size()), 10, 1);
    float far = 0;
    // With speed 0 the particles stay where they were shed, and a life of 2 s outlasts the one
    // second run. The farthest therefore shows how far the source went: 10 units/s for 0.5 s.
    for (const auto& p : particles.particles()) far = std::max(far, p.position.x);
    EXPECT_GT(far, 4.0f);
    EXPECT_LE(far, 5.01f);
}

TEST_F(Particles, TheSameSeedDrawsTheSameAndTheGamesGeneratorIsLeftAlone) {
    World other;
    auto& twin = other.system<ParticleSystem>();
    twin.setLibrary(library(kLooks));
    world.random().seed(4);
    // The first number a fresh generator gives after seed 4. The world's generator must still give
    // it after the emissions, which fails if the particles draw from it.
    const std::uint64_t expected = [] {
        engine::Random r;
        r.seed(4);
        return r.nextU64();
    }();
    particles.emit("chispas", {});
    // The twin's world was not seeded with 4, so equal positions also show that the draw doesn't
    // hang on the world's seed.
    twin.emit("chispas", {});
    particles.advance(0.1f);
    twin.advance(0.1f);
    ASSERT_EQ(particles.particles().size(), twin.particles().size());
    for (std::size_t i = 0; i < twin.particles().size(); ++i)
        EXPECT_EQ(particles.particles()[i].position, twin.particles()[i].position);
    EXPECT_EQ(world.random().nextU64(), expected);
}

TEST_F(Particles, NumbersRiseFadeAndTheOldestMakeRoom) {
    for (std::size_t i = 0; i < ParticleSystem::kNumberBudget + 2; ++i)
        particles.number({}, std::to_string(i), {1, 1, 1, 1}, 0.3f, 1);
    ASSERT_EQ(particles.numbers().size(), ParticleSystem::kNumberBudget);
    // Two more than the budget were added, so "0" and "1" made room and "2" is the oldest left.
    EXPECT_EQ(particles.numbers().front().text, "2");
    particles.advance(0.5f);
    EXPECT_GT(particles.numbers().front().position.y, 0);
    particles.advance(0.6f);
    EXPECT_TRUE(particles.numbers().empty());
}

TEST(ParticleFile, AFolderWithoutOneShowsNothingAndSaysSo) {
    World world;
    // Set before the particle system is first asked for, so that its effects are looked for in a
    // folder that does not exist.
    world.setContentDir("/nonexistent-content");
    auto& particles = world.system<ParticleSystem>();
    EXPECT_FALSE(particles.emit("golpe_chispas", {}));
    EXPECT_TRUE(particles.library().empty());
}

TEST(ParticleFile, TheGamesOwnIsRead) {
    World world;
    auto& particles = world.system<ParticleSystem>();
    // No library or content folder is set here, so this needs the default content to be found
    // where the tests run.
    EXPECT_FALSE(particles.library().empty());
}

TEST(ScreenPulse, AShakeFadesAndAWeakerOneDoesNotCutAStrongerShort) {
    World world;
    auto& pulse = world.system<ScreenPulse>();
    EXPECT_EQ(pulse.shakeOffset(), Vec3{});
    pulse.shake(0.1f, 0.2f);
    world.step(0.05f);
    const float strong = pulse.shakeOffset().length();
    EXPECT_GT(strong, 0);
    // The bound is the diagonal reached when two axes are both at the full strength of 0.1, about
    // 0.141.
    EXPECT_LE(strong, 0.1f * std::sqrt(2.0f));
    pulse.shake(0.01f, 1.0f);
    // By now 0.25 s have passed, beyond the strong shake's 0.2. Had the weak one taken over, its
    // full second would still be running and the offset would not be zero.
    world.step(0.2f);
    EXPECT_EQ(pulse.shakeOffset(), Vec3{}) << "the weak one replaced the strong one";
}

TEST(ScreenPulse, TheHurtFlashFadesOut) {
    World world;
    auto& pulse = world.system<ScreenPulse>();
    pulse.hurt(0.8f);
    EXPECT_FLOAT_EQ(pulse.hurtAmount(), 0.8f);
    world.step(0.1f);
    const float later = pulse.hurtAmount();
    EXPECT_GT(later, 0);
    EXPECT_LT(later, 0.8f);
    // The flash must end at exactly zero, not just fade towards it.
    world.step(0.5f);
    EXPECT_EQ(pulse.hurtAmount(), 0);
}

}  // namespace
