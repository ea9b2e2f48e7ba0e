// What a blow and a skill look like: the effects and numbers heard from the game's events.
#include <gtest/gtest.h>

#include <string>

#include "engine/effects/particles.hpp"
#include "engine/scene/world.hpp"
#include "game/events/game_events.hpp"
#include "game/player/hit_feedback.hpp"
#include "game/events/narration.hpp"
#include "game/player/control_personaje.hpp"

namespace {

using engine::Vec3;
using engine::World;
using engine::effects::ParticleSystem;
using engine::effects::ScreenPulse;
using gatefall::HitFeedback;
namespace events = gatefall::events;

class Feedback : public ::testing::Test {
protected:
    // The feedback must be listening before any event is raised, so it starts with the fixture.
    Feedback() { HitFeedback::In(world); }
    const ParticleSystem& particles() { return world.system<ParticleSystem>(); }
    // How many live particles of the effect there are.
    std::size_t of(const std::string& look) {
        std::size_t n = 0;
        for (const auto& p : particles().particles()) n += particles().lookOf(p).name == look;
        return n;
    }
    // The effects appear while the event is being raised: the tests look at particles and numbers
    // right afterwards, without stepping the world.
    void blow(events::Blanco target, float amount, Vec3 at) {
        gatefall::Raise(world, events::Damage{target, "Jaguar", amount, "Espada", at});
    }
    World world;
};

TEST_F(Feedback, EveryBlowOnAnEnemySparksRaisesDustAndShowsItsNumberWhereItLanded) {
    const Vec3 at{2, 1, 3};
    blow(events::Blanco::Enemy, 10.94f, at);
    EXPECT_GT(of("golpe_chispas"), 0u);
    EXPECT_GT(of("golpe_polvo"), 0u);
    for (const auto& p : particles().particles())
        if (particles().lookOf(p).name == "golpe_chispas") {
            // Exact equality holds because no time has passed yet and the sparks have not left the
            // contact point.
            EXPECT_EQ(p.position, at);
        }
    ASSERT_EQ(particles().numbers().size(), 1u);
    // 10.94 is shown rounded to a whole number.
    EXPECT_EQ(particles().numbers()[0].text, "11");
    EXPECT_GT(particles().numbers()[0].position.y, at.y);
    // An ordinary blow does not shake the picture, and nobody is hurt.
    world.step(0.01f);
    EXPECT_EQ(world.system<ScreenPulse>().shakeOffset(), Vec3{});
    EXPECT_EQ(world.system<ScreenPulse>().hurtAmount(), 0);
}

struct Number {
    float amount;
    const char* shown;
};

class Numbers : public Feedback, public ::testing::WithParamInterface<Number> {};

TEST_P(Numbers, ReadAsTheBlowsAmount) {
    blow(events::Blanco::Dummy, GetParam().amount, {});
    ASSERT_EQ(particles().numbers().size(), 1u);
    EXPECT_EQ(particles().numbers()[0].text, GetParam().shown);
}

// Small amounts keep one decimal, without a trailing zero, and larger ones are whole. Exact halves
// go to the even digit, so 0.25 reads "0.2" and 12.5 reads "12", not "13".
INSTANTIATE_TEST_SUITE_P(Amounts, Numbers,
                         ::testing::Values(Number{3, "3"}, Number{2.5f, "2.5"}, Number{0.25f, "0.2"},
                                           Number{12.5f, "12"}, Number{137.6f, "138"}));

TEST_F(Feedback, ACriticalBurstsBrighterShakesAndLeavesTheNumberToItsOwnFloatingText) {
    // The critical text comes before its blow and marks that blow as critical. Raised the other
    // way round, the blow would already have shown an ordinary number.
    gatefall::Raise(world, events::CriticalText{25, "Jaguar"});
    blow(events::Blanco::Enemy, 25, {});
    EXPECT_GT(of("golpe_critico"), 0u);
    EXPECT_TRUE(particles().numbers().empty());
    world.step(0.02f);
    EXPECT_NE(world.system<ScreenPulse>().shakeOffset(), Vec3{});
    // The next blow, an ordinary one, has its number again.
    world.step(0.5f);
    blow(events::Blanco::Enemy, 25, {});
    EXPECT_EQ(particles().numbers().size(), 1u);
}

TEST_F(Feedback, TheCombosLastStrokeIsHeavyAndShakesThePicture) {
    for (int hit : {1, 2, 3}) {
        SCOPED_TRACE(hit);
        gatefall::Raise(world, events::ComboHit{hit});
        // The stroke is announced a moment before it lands, so the heavy mark has to last through
        // this gap.
        world.step(0.1f);
        blow(events::Blanco::Enemy, 5, {});
        world.step(0.02f);
        // Compares two truth values: strokes 1 and 2 must leave the picture still, and stroke 3
        // must shake it.
        EXPECT_EQ(world.system<ScreenPulse>().shakeOffset() != Vec3{}, hit == 3);
        world.step(0.5f);
    }
}

TEST_F(Feedback, TheWarriorHurtFlashesRedWithoutTheEnemysSparks) {
    blow(events::Blanco::Warrior, 8, {0, 1, 0});
    EXPECT_GT(of("herida"), 0u);
    EXPECT_EQ(of("golpe_chispas"), 0u);
    EXPECT_GT(world.system<ScreenPulse>().hurtAmount(), 0.4f);
    // One second in ten small steps, after which the red must be exactly zero and not merely
    // faint.
    for (int i = 0; i < 10; ++i) world.step(0.1f);
    EXPECT_EQ(world.system<ScreenPulse>().hurtAmount(), 0);
}

// The sword is three units along x from the body, so the point must lie on that side yet near the
// body, between 1.2 and 2.0. Both share z = 1, so z must not shift.
TEST_F(Feedback, ABlowLandsOnTheSideOfTheBodyFacingTheWeapon) {
    engine::GameObject& body = world.createObject("Jaguar");
    engine::GameObject& sword = world.createObject("Espada");
    body.transform().setPosition({1, 0, 1});
    sword.transform().setPosition({4, 2, 1});
    const Vec3 at = HitFeedback::PuntoDeContacto(body, sword);
    EXPECT_GT(at.x, 1.2f);
    EXPECT_LT(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 1);
    EXPECT_FLOAT_EQ(at.y, 1);
}

// The fixture has already started it once. A second listener would answer the same blow again and
// show two numbers.
TEST_F(Feedback, StartingItAgainDoesNotDoubleTheEffects) {
    HitFeedback::In(world);
    blow(events::Blanco::Enemy, 5, {});
    EXPECT_EQ(particles().numbers().size(), 1u);
}

TEST_F(Feedback, EachSkillShowsItsOwnEffectWhereTheWarriorStands) {
    engine::GameObject& warrior = world.createObject("Warrior");
    warrior.transform().setPosition({5, 0, 5});
    // The skill event carries no position, so the effect has to find the warrior through this
    // component's Instance.
    warrior.addComponent<gatefall::ControlPersonaje>();
    ASSERT_TRUE(gatefall::ControlPersonaje::Instance);
    const struct {
        const char* skill;
        const char* look;
    } kSkills[] = {{"Giro", "habilidad_Giro"}, {"SlashProyectil", "habilidad_SlashProyectil"},
                   {"AreaSol", "habilidad_AreaSol"}};
    for (const auto& s : kSkills) {
        SCOPED_TRACE(s.skill);
        gatefall::Raise(world, events::Skill{s.skill, 3});
        ASSERT_GT(of(s.look), 0u);
        for (const auto& p : particles().particles())
            if (particles().lookOf(p).name == s.look) {
                // Measured from one unit above the warrior's position, about the middle of the
                // body.
                EXPECT_LT((p.position - Vec3{5, 1, 5}).length(), 2.0f);
            }
        // Advances the particles alone, long enough for this skill's effect to be over before the
        // next one.
        world.system<ParticleSystem>().advance(5);
    }
    // The sun's embers rise from its ring for a while after it.
    gatefall::Raise(world, events::Skill{"AreaSol", 3});
    // The embers come after the ring, so they are looked for a little later, when those present
    // must already be above 0.2.
    world.system<ParticleSystem>().advance(0.4f);
    ASSERT_GT(of("habilidad_AreaSol_ascuas"), 0u);
    for (const auto& p : particles().particles()) {
        if (particles().lookOf(p).name == "habilidad_AreaSol_ascuas") {
            EXPECT_GT(p.position.y, 0.2f);
        }
    }
    world.system<ParticleSystem>().advance(5);
    // The slash's trail flies on ahead of it.
    gatefall::Raise(world, events::Skill{"SlashProyectil", 3});
    world.system<ParticleSystem>().advance(0.3f);
    EXPECT_GT(of("habilidad_SlashProyectil_estela"), 0u);
}

}  // namespace
