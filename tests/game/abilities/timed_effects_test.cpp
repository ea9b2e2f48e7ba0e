// Effects that fade in and out and effects that grow while sliding forward, timed from
// each activation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/render.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/alpha_material.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/scalar_time.hpp"

namespace timedeffectstest {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::AlphaMaterial;
using gatefall::ScalarTime;

// A power of two, so that quarter and half seconds fall exactly on frames.
constexpr float kFrame = 1.0f / 64;

class TimedEffects : public ::testing::Test {
protected:
    void stepFor(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) world.step(kFrame);
    }

    // An effect switched off, with a tinted renderer and its fade.
    AlphaMaterial& fade(float duration) {
        GameObject& o = world.createObject("Aviso");
        o.setActive(false);  // set up before it is first switched on, as a scene object is
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.setColor({1, 0.5f, 0.25f, 0.8f});
        auto& a = o.addComponent<AlphaMaterial>();
        a.render = &r;
        a.duration = duration;
        return a;
    }

    engine::World world;
};

struct AlphaAt {
    double t;  // seconds since activation
    float alpha;
};

TEST_F(TimedEffects, AFadeIsFullAtHalfTimeAndGoneAtTheEnd) {
    struct Case {
        float duration;
        std::vector<AlphaAt> steps;
    };
    const Case cases[] = {
        {1, {{0.25, 0.5f}, {0.5, 1}, {0.75, 0.5f}, {0.984375, 0.04f}, {1.015625, 0}, {1.5, 0}}},
        // The fade-out counts real seconds left: a longer effect stays opaque until its last
        // half second.
        {2, {{0.5, 0.5f}, {1, 1}, {1.25, 1}, {1.5, 1}, {1.75, 0.5f}, {2.0625, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        AlphaMaterial& a = fade(c.duration);
        auto& r = *a.gameObject().getComponent<engine::MeshRenderer>();
        world.step(kFrame);
        a.gameObject().setActive(true);
        EXPECT_EQ(0, r.color().a);
        EXPECT_TRUE(a.primeraMitad);
        double at = 0;
        for (const AlphaAt& s : c.steps) {
            SCOPED_TRACE(s.t);
            stepFor(s.t - at);
            at = s.t;
            EXPECT_NEAR(s.alpha, r.color().a, 1e-5f);
            // The tint stays; only the alpha fades.
            EXPECT_EQ(1, r.color().r);
            EXPECT_EQ(0.5f, r.color().g);
            EXPECT_EQ(0.25f, r.color().b);
        }
        EXPECT_EQ(0.8f, a.initialColor.a);
    }
}

TEST_F(TimedEffects, EachActivationFadesAgainAndPooledCopiesFadeOnTheirOwnClocks) {
    AlphaMaterial& a = fade(1);
    auto& plantilla = world.createTemplate("Aviso");
    plantilla.addComponent<gatefall::AutodesTruccion>();
    auto& rp = plantilla.addComponent<engine::MeshRenderer>();
    rp.setColor({0, 1, 0, 1});
    plantilla.addComponent<AlphaMaterial>().render = &rp;
    auto& pool = world.createObject("Efectos").addComponent<gatefall::InstanciarObjPool>();
    pool.obj = {plantilla.getComponent<gatefall::AutodesTruccion>()};
    world.step(kFrame);

    // Switched off in the middle and on again: the fade starts over.
    a.gameObject().setActive(true);
    stepFor(0.5);
    auto& r = *a.gameObject().getComponent<engine::MeshRenderer>();
    EXPECT_NEAR(1, r.color().a, 1e-5f);
    a.gameObject().setActive(false);
    a.gameObject().setActive(true);
    EXPECT_EQ(0, r.color().a);
    stepFor(0.25);
    EXPECT_NEAR(0.5f, r.color().a, 1e-5f);

    // Two copies of one kind a quarter second apart, overlapping.
    gatefall::AutodesTruccion* primero = pool.OnEnableObjReturn(0, {}, Quat::identity());
    stepFor(0.25);
    gatefall::AutodesTruccion* segundo = pool.OnEnableObjReturn(0, {1, 0, 0}, Quat::identity());
    ASSERT_NE(primero, segundo);
    stepFor(0.25);
    EXPECT_NEAR(1, primero->getComponent<engine::MeshRenderer>()->color().a, 1e-5f);
    EXPECT_NEAR(0.5f, segundo->getComponent<engine::MeshRenderer>()->color().a, 1e-5f);
    EXPECT_EQ((Color{0, 1, 0, 0.5f}), segundo->getComponent<engine::MeshRenderer>()->color());
}

struct GrowthAt {
    double t;
    float scale;
    float z;
};

TEST_F(TimedEffects, AGrowingEffectSlidesForwardInItsParentsSpace) {
    GameObject& efecto = world.createObject("Ola");
    efecto.transform().setPosition({10, 0, 0});
    efecto.transform().setRotation(Quat::yaw(90));
    GameObject& visual = efecto.createChild("Visual");
    auto& s = visual.addComponent<ScalarTime>();
    s.duration = 1;
    s.positionZ = 4;
    efecto.setActive(false);
    world.step(kFrame);

    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        visual.transform().setLocalScale(Vec3::one());
        efecto.setActive(true);
        EXPECT_EQ((Vec3{0.01f, 0.01f, 0.01f}), visual.transform().localScale());
        EXPECT_EQ(Vec3::zero(), visual.transform().localPosition());
        const GrowthAt steps[] = {{0.25, 0.25f, 1}, {0.5, 0.5f, 2}, {0.75, 0.75f, 3}, {1.015625, 1, 4}, {2, 1, 4}};
        double at = 0;
        for (const GrowthAt& g : steps) {
            SCOPED_TRACE(g.t);
            stepFor(g.t - at);
            at = g.t;
            EXPECT_NEAR(g.scale, visual.transform().localScale().x, 1e-5f);
            EXPECT_NEAR(g.scale, visual.transform().localScale().y, 1e-5f);
            EXPECT_NEAR(g.z, visual.transform().localPosition().z, 1e-5f);
        }
        // Forward is the parent's: turned right, the effect slides along +X.
        EXPECT_NEAR(14, visual.transform().position().x, 1e-4f);
        EXPECT_NEAR(0, visual.transform().position().z, 1e-4f);
        efecto.setActive(false);
    }
}

}  // namespace timedeffectstest
