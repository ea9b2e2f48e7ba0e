// Projectile and hazard spawners, traps and flying projectiles, through the effect pool
// and real trigger volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/auto_desactivar.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/velocidad_obj.hpp"
#include "game/map/trampa.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/spawm_proyectiles.hpp"
#include "game/player/spawn_multiple.hpp"

namespace projectilestest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::AutodesTruccion;
using gatefall::InstanciarObjPool;
using gatefall::Trampa;
using gatefall::VelocidadObj;

constexpr float kFrame = 0.02f;  // one physics step per frame
// These constants index pool->obj and pool->objPool, so they must follow the order of the template
// list in the fixture's constructor.
constexpr int kHazard = 0;       // a plain hazard: a handle, nothing else
constexpr int kHazard2 = 1;
constexpr int kArrow = 2;        // flies at 10 units per second, ends on a touch
constexpr int kSpark = 3;        // the arrow's impact effect
constexpr int kSlash = 4;        // flies through everything

// Compares axis by axis so that a failure names the coordinate that is off; the tolerance takes up
// the rounding of many small moves.
void expectNear(Vec3 want, Vec3 got, float tol = 1e-3f) {
    EXPECT_NEAR(want.x, got.x, tol);
    EXPECT_NEAR(want.y, got.y, tol);
    EXPECT_NEAR(want.z, got.z, tol);
}

// Hears every touch on the object it sits on.
class Oido : public engine::Component {
public:
    // One entry per touch, so the length of the list counts touches and repeated names reveal a
    // target that was touched twice.
    void onTriggerEnter(engine::Collider& other) override { oido.push_back(other.gameObject().name()); }
    std::vector<std::string> oido;
};

}  // namespace projectilestest

GF_REGISTER_COMPONENT(projectilestest::Oido, "TestOido") {}

namespace projectilestest {

// The effect pool with plain hazards, an arrow and its spark, and a slash; the warrior
// as the level has it: a body with a trigger volume and a solid child.
class Hazards : public ::testing::Test {
protected:
    Hazards() {
        GameObject& e = world.createObject("Efectos");
        // Far from where the tests take place, so a hazard left at the pool's own position would
        // be plainly wrong.
        e.transform().setPosition({50, 0, 50});
        pool = &e.addComponent<InstanciarObjPool>();
        // The order gives each kind its index. The last argument of projectile is its life in
        // seconds: 2 for the arrow and 1 for the slash.
        pool->obj = {&handle("Pinchos"), &handle("Marca"), &projectile("Flecha", true, 2),
                     &handle("Chispa"), &projectile("Slash", false, 1)};
        // The impact effect is set on the template before the pool hands out any arrow, so the
        // arrows made from it carry the setting.
        VelocidadObj& flecha = *pool->obj[kArrow]->getComponent<VelocidadObj>();
        flecha.usarPS = true;
        flecha.tipoObj = kSpark;

        GameObject& p = world.createObject("Player");
        p.setTag("Player");
        auto& body = p.addComponent<engine::Rigidbody>();
        // Tests place the warrior by setting its position and then step the world; gravity would
        // pull it away from there in between.
        body.useGravity = false;
        auto& volume = p.addComponent<engine::CapsuleCollider>();
        volume.isTrigger = true;
        volume.center = {0, 1, 0};
        // The trigger volume is 0.1 wider than the solid child, so the two cross a trap's edge at
        // different moments. The test of single entries depends on this difference.
        volume.radius = 0.6f;
        auto& solid = p.createChild("Body").addComponent<engine::CapsuleCollider>();
        solid.center = {0, 1, 0};
        solid.radius = 0.5f;
        warrior = &p;
        p.addComponent<gatefall::ControlPersonaje>();
        world.step(kFrame);
    }

    AutodesTruccion& handle(const std::string& name) {
        return world.createTemplate(name).addComponent<AutodesTruccion>();
    }

    // A pooled projectile: a kinematic body, a small trigger sphere, its handle's timer.
    AutodesTruccion& projectile(const std::string& name, bool endsOnTouch, float life) {
        AutodesTruccion& h = handle(name);
        GameObject& o = h.gameObject();
        h.automatica = true;
        h.timeDestruccion = life;
        auto& rb = o.addComponent<engine::Rigidbody>();
        // Kinematic, so forces and contacts do not push the projectile; VelocidadObj moves it
        // through rgb.
        rb.isKinematic = true;
        rb.useGravity = false;
        // A trigger reports touches without blocking, which lets the slash pass through a solid
        // enemy and still be heard by it.
        o.addComponent<engine::SphereCollider>().isTrigger = true;
        auto& v = o.addComponent<VelocidadObj>();
        v.rgb = &rb;
        v.velocidad = 10;
        v.onColliderDestruccion = endsOnTouch;
        // Links the flight to the handle of the same object, since ending on a touch means going
        // back to the pool rather than being destroyed.
        v.autodesTruccion = &h;
        return h;
    }

    // An enemy standing at `at`: a kinematic body with a solid capsule, hearing touches.
    GameObject& enemy(const std::string& name, Vec3 at) {
        GameObject& g = world.createObject(name);
        g.setTag("Enemy");
        g.transform().setPosition(at);
        g.addComponent<engine::Rigidbody>().isKinematic = true;
        g.addComponent<engine::CapsuleCollider>().center = {0, 1, 0};
        g.addComponent<Oido>();
        return g;
    }

    // A trap volume two units wide, on the ground at `at`.
    Trampa& trap(const std::string& name, Vec3 at) {
        GameObject& t = world.createObject(name);
        t.transform().setPosition(at);
        // The turn gives the trap a heading that differs from the default, so a test can tell that
        // a hazard takes the trap's rotation.
        t.transform().setRotation(Quat::yaw(30));
        auto& box = t.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        // Reaches one unit each way along the trap's own turned axes; with the center at 0.5 it
        // stands from the ground to a height of 1.
        box.size = {2, 1, 2};
        box.center = {0, 0.5f, 0};
        return t.addComponent<Trampa>();
    }

    std::size_t out(int kind) const { return pool->objPool[static_cast<std::size_t>(kind)]->countActive(); }
    std::size_t waiting(int kind) const { return pool->objPool[static_cast<std::size_t>(kind)]->countInactive(); }

    // The objects of a kind that are out, oldest first.
    std::vector<GameObject*> outObjects(const std::string& name) {
        std::vector<GameObject*> found;
        // Looks at root objects that are switched on, so those waiting in the pool under the same
        // name are left out.
        for (auto& r : world.activeScene().roots())
            if (r->name() == name && r->activeSelf()) found.push_back(r.get());
        return found;
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    // Counts over the whole log of the test, not since the last call, so the expected numbers in a
    // test are running totals.
    std::size_t lines(const std::string& fragment) {
        std::size_t n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    engine::World world;
    InstanciarObjPool* pool = nullptr;
    GameObject* warrior = nullptr;
};

// ---- spawners on effect objects ----

struct SpawnCase {
    const char* name;
    bool delaySpawn;
    bool posicionPlayer;
    bool apagarAntes;  // the effect is switched off before its delay ends
};

TEST_F(Hazards, AnEffectSpawnsAtItselfOrAtTheWarriorAtOnceOrAfterItsDelay) {
    const Vec3 efectoEn{4, 1, 0};
    const Vec3 efectoLuego{6, 1, 0};  // where the effect has moved by the end of the delay
    const Vec3 warriorEn{-3, 0, 2};
    const Vec3 warriorLuego{-8, 0, 2};
    const Vec3 offset{0, 2, 1};
    const Quat giro = Quat::yaw(90);
    const SpawnCase cases[] = {
        {"at once, at the effect", false, false, false},
        {"at once, at the warrior", false, true, false},
        {"delayed, at the effect", true, false, false},
        {"delayed, at the warrior", true, true, false},
        {"delayed, switched off first", true, false, true},
    };
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& fx = world.createObject("Efecto");
        // Switched off while it is being set up: a spawner added to an active object fires at
        // once, before its kind, delay and aim are filled in.
        fx.setActive(false);
        fx.transform().setPosition(efectoEn);
        fx.transform().setRotation(giro);
        auto& s = fx.addComponent<gatefall::SpawmProyectiles>();
        s.tipoObj = kHazard;
        s.delaySpawn = c.delaySpawn;
        s.timeDelay = 0.3f;
        s.posicionPlayer = c.posicionPlayer;
        s.posicionAddPlayer = offset;
        warrior->transform().setPosition(warriorEn);

        fx.setActive(true);
        EXPECT_EQ(c.delaySpawn ? 0u : 1u, out(kHazard));
        if (c.delaySpawn) {
            // 0.2 s is short of the 0.3 s delay, and the further 0.12 s below brings it to 0.32 s.
            // The effect and the warrior move in between, which tells the two ways of aiming
            // apart.
            stepFor(0.2);
            EXPECT_EQ(0u, out(kHazard));
            fx.transform().setPosition(efectoLuego);
            warrior->transform().setPosition(warriorLuego);
            // Switching the effect off during the delay must cancel the spawn, which is why this
            // case expects no hazard at the end.
            if (c.apagarAntes) fx.setActive(false);
            stepFor(0.12);
        }
        if (c.apagarAntes) {
            EXPECT_EQ(0u, out(kHazard));
        } else {
            ASSERT_EQ(1u, out(kHazard));
            const GameObject& h = *outObjects("Pinchos").front();
            // The aim at the warrior is taken when the effect begins.
            const Vec3 want = c.posicionPlayer ? warriorEn + offset : (c.delaySpawn ? efectoLuego : efectoEn);
            // The offset applies to the warrior's position alone. Delayed at the warrior this is
            // (-3, 2, 3), from where it stood at the start; delayed at the effect it is (6, 1, 0),
            // where the effect has moved to.
            expectNear(want, h.transform().position());
            EXPECT_LT(engine::angleBetween(giro, h.transform().rotation()), 0.01f);
            expectNear(want, s.posicion);
        }
        // Hazards go back to the pool before the next case, so the active count starts from 0
        // again.
        for (GameObject* h : outObjects("Pinchos")) h->getComponent<AutodesTruccion>()->DesactivarObj();
        world.destroy(fx);
        world.step(kFrame);
    }
}

TEST_F(Hazards, EveryActivationOfAnEffectSpawnsAgain) {
    GameObject& fx = world.createObject("Efecto");
    auto& s = fx.addComponent<gatefall::SpawmProyectiles>();
    s.tipoObj = kHazard;
    // Adding the spawner to an effect that is already active is itself an activation, so one
    // hazard is out before the effect is switched off and on.
    EXPECT_EQ(1u, out(kHazard));
    fx.setActive(false);
    fx.setActive(true);
    EXPECT_EQ(2u, out(kHazard));
}

TEST_F(Hazards, SpawnMultipleTakesItsKindAtTheWarriorWithTheEffectsHeading) {
    warrior->transform().setPosition({2, 0, -5});
    GameObject& fx = world.createObject("Lluvia");
    fx.setActive(false);
    fx.transform().setPosition({9, 9, 9});
    fx.transform().setRotation(Quat::yaw(-45));
    fx.addComponent<gatefall::SpawnMultiple>().tipoObj = kHazard2;
    fx.setActive(true);
    ASSERT_EQ(1u, out(kHazard2));
    const GameObject& h = *outObjects("Marca").front();
    // The position is the warrior's and the heading the effect's; the effect's own place at (9, 9,
    // 9) must not show.
    expectNear({2, 0, -5}, h.transform().position());
    EXPECT_LT(engine::angleBetween(Quat::yaw(-45), h.transform().rotation()), 0.01f);
}

// ---- traps ----

TEST_F(Hazards, ADelayedTrapAtTheWarriorDropsItsHazardWhereTheWarriorStoodWhenItWentOff) {
    // The warrior starts outside and a step runs before it moves in, so the trap hears a real
    // entry during the step that is being tested.
    warrior->transform().setPosition({0, 0, -10});
    Trampa& t = trap("TrampaFlechas", {0, 0, 0});
    t.tipoObj = kHazard;
    t.posicionPlayer = true;
    t.posicionYAddPlayer = 6;
    t.delaySpawn = true;
    t.timeDelay = 0.5f;
    world.step(kFrame);

    warrior->transform().setPosition({0.5f, 0, 0.5f});
    world.step(kFrame);
    EXPECT_EQ(1u, lines("TrampaFlechas set off by Player"));
    warrior->transform().setPosition({0, 0, -10});  // walks on at once
    // 0.44 s after the entry is still within the 0.5 s delay, and another 0.1 s passes it.
    stepFor(0.44);
    EXPECT_EQ(0u, out(kHazard));
    stepFor(0.1);
    ASSERT_EQ(1u, out(kHazard));
    const GameObject& h = *outObjects("Pinchos").front();
    // X and Z are those of the entry and Y is the warrior's 0 plus the 6 added by the trap.
    // Reading the warrior at the time of firing would put it at z -10.
    expectNear({0.5f, 6, 0.5f}, h.transform().position());
    EXPECT_LT(engine::angleBetween(Quat::yaw(30), h.transform().rotation()), 0.01f);
    EXPECT_EQ(1u, lines("TrampaFlechas fires Pinchos"));
}

TEST_F(Hazards, ATrapWithASecondHazardPlacesItAtOnceAndTheMainOneAfterTheDelay) {
    warrior->transform().setPosition({0, 0, -10});
    Trampa& t = trap("TrampaFuego", {3, 0, 0});
    t.tipoObj = kHazard;
    t.delaySpawn = true;
    t.timeDelay = 1;
    t.segundoObj = true;
    t.tipoObj2 = kHazard2;
    t.posicionPlayer2 = true;
    t.posicionYAddPlayer2 = 0.1f;
    world.step(kFrame);

    warrior->transform().setPosition({3.5f, 0, 0});
    world.step(kFrame);
    ASSERT_EQ(1u, out(kHazard2));
    EXPECT_EQ(0u, out(kHazard));
    // The mark uses its own settings: the warrior's spot at x 3.5, raised by 0.1, with no delay
    // even though the main hazard is delayed.
    expectNear({3.5f, 0.1f, 0}, outObjects("Marca").front()->transform().position());
    stepFor(0.9);
    EXPECT_EQ(0u, out(kHazard));
    stepFor(0.15);
    ASSERT_EQ(1u, out(kHazard));
    expectNear({3, 0, 0}, outObjects("Pinchos").front()->transform().position());  // at the trap
    // The mark stays out after the main hazard has come, because this trap has no switch-off and
    // nothing else releases it here.
    EXPECT_EQ(1u, out(kHazard2));
}

TEST_F(Hazards, OneUnitIsOneEntryHoweverManyCollidersItHas) {
    warrior->transform().setPosition({0, 0, -10});
    Trampa& t = trap("Trampa", {0, 0, 0});
    t.tipoObj = kHazard;
    enemy("Goblin", {0, 0, -20});
    world.step(kFrame);

    // The warrior walks through at a run: its trigger volume is wider than its solid
    // child, so the two enter a step or two apart, and leave so too.
    auto cruzar = [&](float desde, float hasta) {
        // A run of 5 units per second gives 0.1 per frame, about the difference in radius between
        // the two colliders, so they cross the trap's edge in different steps.
        const float paso = (hasta > desde ? 1 : -1) * 5 * kFrame;
        // Multiplying by the signed step makes the same condition work in both directions: from 4
        // to -4 the difference and the step are both negative, so the product stays positive until
        // the end is reached.
        for (float z = desde; (hasta - z) * paso > 0; z += paso) {
            warrior->transform().setPosition({0, 0, z});
            world.step(kFrame);
        }
    };
    cruzar(-4, 4);
    EXPECT_EQ(1u, out(kHazard));
    EXPECT_EQ(1u, lines("Trampa set off by Player"));
    cruzar(4, -4);
    EXPECT_EQ(2u, lines("Trampa set off by Player")) << "walking back in is another entry";

    // A swing inside the volume is the warrior's own collider: no new entry.
    cruzar(-4, 0);
    GameObject& arma = warrior->createChild("Arma");
    // The new collider sits under the warrior and appears inside the volume twice. The trap has to
    // judge by the unit and not by the collider, or each appearance would count as an entry.
    arma.addComponent<engine::SphereCollider>().isTrigger = true;
    world.step(kFrame);
    arma.setActive(false);
    world.step(kFrame);
    arma.setActive(true);
    world.step(kFrame);
    // The third entry is the walk back in just before the swing; the swing itself adds none.
    EXPECT_EQ(3u, lines("Trampa set off by Player"));

    // Two units walking in together are two entries.
    cruzar(0, -4);
    warrior->transform().setPosition({0, 0, 0});
    world.find("Goblin")->transform().setPosition({0.5f, 0, 0});
    // Both units enter within this single step, so one entry must not hide the other: the
    // warrior's total goes to 4 and the goblin has its first.
    world.step(kFrame);
    EXPECT_EQ(4u, lines("Trampa set off by Player"));
    EXPECT_EQ(1u, lines("Trampa set off by Goblin"));

    // Switched off with the warrior inside and on again, it hears the warrior anew.
    t.gameObject().setActive(false);
    // A step passes while the trap is off, so its memory of who was inside has to be gone before
    // it is switched on again.
    world.step(kFrame);
    t.gameObject().setActive(true);
    world.step(kFrame);
    EXPECT_EQ(5u, lines("Trampa set off by Player"));
}

TEST_F(Hazards, ATrapFiresOnEveryEntryUntilItSwitchesItselfOff) {
    warrior->transform().setPosition({0, 0, -10});
    Trampa& t = trap("Trampa", {0, 0, 0});
    t.tipoObj = kHazard;
    world.step(kFrame);
    // One full visit: in, a short stay, and out with a step of its own. Without that last step the
    // trap would not notice the exit and the next visit would not be a new entry.
    auto entrar = [&] {
        warrior->transform().setPosition({0, 0, 0});
        world.step(kFrame);
        stepFor(0.1);  // standing in it sets nothing off
        warrior->transform().setPosition({0, 0, -10});
        world.step(kFrame);
    };
    entrar();
    entrar();
    // Hazards are not released in this test, so the active count equals the number of firings so
    // far.
    EXPECT_EQ(2u, out(kHazard)) << "no cooldown: each entry fires";

    // With its own switch-off it fires once and is spent until it is switched on again.
    auto& off = t.gameObject().addComponent<gatefall::AutoDesactivar>();
    off.automatico = false;
    // The trap switches itself off through this link after firing; with automatico false the
    // component does not do so on a timer of its own.
    t.autoDesactivar = &off;
    entrar();
    EXPECT_EQ(3u, out(kHazard));
    EXPECT_FALSE(t.gameObject().activeSelf());
    // The trap is inactive, so walking through it changes nothing and the count stays at 3.
    entrar();
    EXPECT_EQ(3u, out(kHazard));
    t.gameObject().setActive(true);
    entrar();
    EXPECT_EQ(4u, out(kHazard));
}

// A trap that goes out with its first hazard takes back the warning marks of the entries
// whose hazard will now never come.
TEST_F(Hazards, ATrapThatGoesOutTakesBackTheMarksOfHazardsThatWillNotCome) {
    warrior->transform().setPosition({0, 0, -10});
    Trampa& t = trap("TrampaFuego", {0, 0, 0});
    t.tipoObj = kHazard;
    t.delaySpawn = true;
    t.timeDelay = 1;
    t.posicionPlayer = true;
    t.segundoObj = true;
    t.tipoObj2 = kHazard2;
    t.posicionPlayer2 = true;
    auto& off = t.gameObject().addComponent<gatefall::AutoDesactivar>();
    off.automatico = false;
    t.autoDesactivar = &off;
    t.gameObject().setActive(false);  // ends the timer its switch-off began with when added
    t.gameObject().setActive(true);
    world.step(kFrame);

    warrior->transform().setPosition({0, 0, 0});
    world.step(kFrame);
    warrior->transform().setPosition({0, 0, -10});
    stepFor(0.3);
    warrior->transform().setPosition({0.5f, 0, 0});  // back in during the delay
    world.step(kFrame);
    ASSERT_EQ(2u, out(kHazard2));
    // The trap keeps the marks whose hazards are still to come, one for each of the two entries.
    EXPECT_EQ(2u, t.avisos().size());

    // The first hazard is due 1 s after the first entry and the second about 0.32 s later. This
    // wait ends near 1.12 s, between the two.
    stepFor(0.8);
    ASSERT_EQ(1u, out(kHazard)) << "the first hazard comes and the trap goes out";
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_EQ(1u, out(kHazard2)) << "the second entry's mark is taken back";
    // The mark left is the first entry's, at the origin. The one at x 0.5 belonged to the hazard
    // that was cancelled and has gone back to the pool.
    expectNear({0, 0, 0}, outObjects("Marca").front()->transform().position());
    // The first entry's mark also leaves the list once its hazard has come, although the mark
    // itself stays on the ground.
    EXPECT_TRUE(t.avisos().empty());
}

TEST_F(Hazards, EntriesDuringTheDelayEachDropTheirOwnHazardAtTheirOwnSpot) {
    warrior->transform().setPosition({0, 0, -10});
    Trampa& t = trap("Trampa", {0, 0, 0});
    t.tipoObj = kHazard;
    t.posicionPlayer = true;
    t.delaySpawn = true;
    t.timeDelay = 0.5f;
    world.step(kFrame);

    warrior->transform().setPosition({-0.5f, 0, 0});
    world.step(kFrame);
    warrior->transform().setPosition({0, 0, -10});
    // The second entry comes about 0.22 s after the first, inside its 0.5 s delay, so two timers
    // run at once. The last wait ends near 0.82 s, after the second is due at about 0.72 s.
    stepFor(0.2);
    warrior->transform().setPosition({0.5f, 0, 0});
    world.step(kFrame);
    warrior->transform().setPosition({0, 0, -10});
    stepFor(0.6);
    ASSERT_EQ(2u, out(kHazard));
    std::vector<GameObject*> h = outObjects("Pinchos");
    ASSERT_EQ(2u, h.size());
    std::vector<float> xs{h[0]->transform().position().x, h[1]->transform().position().x};
    // Sorted so that the check depends on the two spots and not on the order in which the objects
    // are listed.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(-0.5f, xs[0], 1e-3f);
    EXPECT_NEAR(0.5f, xs[1], 1e-3f);
}

TEST_F(Hazards, ATrapIgnoresTheLayersItNames) {
    warrior->transform().setPosition({0, 0, -10});
    Trampa& t = trap("Trampa", {0, 0, 0});
    t.tipoObj = kHazard;
    t.capasIgnoradas = {9};
    // The layer goes on the template before any slash is made, so the one requested below is
    // created on layer 9.
    pool->obj[kSlash]->gameObject().setLayer(9);
    world.step(kFrame);

    // At 10 units per second, 0.8 s takes it from z -3 to about z 5, right through the trap at
    // mid-height and still inside its one-second life.
    pool->OnEnableObj(kSlash, {0, 0.5f, -3}, Quat::identity());  // flies through the trap
    stepFor(0.8);
    EXPECT_EQ(0u, lines("set off"));
    EXPECT_EQ(0u, out(kHazard));

    // The warrior is on a layer that is not listed, so this entry shows that the trap does work
    // and that the silence above came from the layer.
    warrior->transform().setPosition({0, 0, 0});
    world.step(kFrame);
    EXPECT_EQ(1u, out(kHazard));
}

// ---- flying projectiles ----

struct FlightCase {
    const char* name;
    bool moveZ, moveY;
    Quat heading;
    Vec3 direction;  // per unit of speed and time
};

TEST_F(Hazards, AProjectileFliesStraightAlongItsForwardOrItsUpAxis) {
    const FlightCase cases[] = {
        {"forward, turned right", true, false, Quat::yaw(90), {1, 0, 0}},
        {"up", false, true, Quat::identity(), {0, 1, 0}},
        {"both: the up move is the one made", true, true, Quat::identity(), {0, 1, 0}},
        {"neither", false, false, Quat::yaw(90), {0, 0, 0}},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 start{20, 5, 20};
        AutodesTruccion* h = pool->OnEnableObjReturn(kSlash, start, c.heading);
        auto* v = h->getComponent<VelocidadObj>();
        // The same object is reused from case to case, so both flags are written each time;
        // otherwise the choice of the last case would remain.
        v->moveZ = c.moveZ;
        v->moveY = c.moveY;
        // The distance is worked out from the physics time that really passed, so the check does
        // not depend on how many physics steps the wait contains. Half a second comes to about 5
        // units.
        const double t0 = world.time().fixedTime;
        stepFor(0.5);
        const float flown = static_cast<float>(world.time().fixedTime - t0) * v->velocidad;
        expectNear(start + c.direction * flown, h->transform().position());
        // Released by hand before its one-second timer ends, so the next case starts from a
        // waiting object.
        h->DesactivarObj();
    }
}

TEST_F(Hazards, AProjectileEndsAtItsFirstTouchWithALevelImpactAndTheUnitFeelsIt) {
    // Out of the flight path, so the goblin is the one unit the arrow can meet.
    warrior->transform().setPosition({-30, 0, -30});
    GameObject& goblin = enemy("Goblin", {5, 0, 0});
    AutodesTruccion* a = pool->OnEnableObjReturn(kArrow, {0, 1, 0}, Quat::yaw(90));
    stepFor(0.6);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(1u, waiting(kArrow));
    // Comparing the whole list also rules out a second touch: one arrow leaves exactly one name.
    EXPECT_EQ(std::vector<std::string>{"Flecha"}, goblin.getComponent<Oido>()->oido);
    EXPECT_EQ(1u, lines("Flecha hits Goblin"));
    EXPECT_EQ(0u, lines("misses"));

    // The spark stands level where the arrow was, whatever the arrow's heading.
    ASSERT_EQ(1u, out(kSpark));
    const GameObject& spark = *outObjects("Chispa").front();
    EXPECT_NEAR(1, spark.transform().position().y, 1e-3f);
    // The arrow is stopped by the goblin's near side, ahead of its center at x 5. The range of one
    // unit leaves room for both radii and for the 0.2 the arrow covers in a step.
    EXPECT_GT(spark.transform().position().x, 3.5f);
    EXPECT_LT(spark.transform().position().x, 4.5f);
    EXPECT_LT(engine::angleBetween(Quat::identity(), spark.transform().rotation()), 0.01f);

    // Reused from the pool, it is clean: a new place and heading, a full timer, no ghost
    // of its last target.
    AutodesTruccion* b = pool->OnEnableObjReturn(kArrow, {0, 1, -20}, Quat::yaw(180));
    ASSERT_EQ(a, b);
    // The first flight used up part of the 2 s life. If the timer went on from there, the arrow
    // would be gone before 1.9 s.
    stepFor(1.9);
    EXPECT_TRUE(b->gameObject().activeSelf()) << "the timer starts again at each activation";
    // 1.9 s at 10 units per second is 19 units, to about z -39; the limit of -38.5 allows for a
    // step or two at the start.
    EXPECT_LT(b->transform().position().z, -20 - 18.5f);
    EXPECT_NEAR(0, b->transform().position().x, 1e-3f);
    stepFor(0.2);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(1u, lines("Flecha misses"));
    EXPECT_EQ(1u, goblin.getComponent<Oido>()->oido.size());
    // The total is still the one spark from the goblin, so an arrow that runs out of time makes no
    // impact effect.
    EXPECT_EQ(1u, out(kSpark) + waiting(kSpark));
}

TEST_F(Hazards, AProjectileThatDoesNotEndOnATouchPassesThroughAndGoesByItsTimer) {
    warrior->transform().setPosition({-30, 0, -30});
    GameObject& goblin = enemy("Goblin", {3, 0, 0});
    AutodesTruccion* s = pool->OnEnableObjReturn(kSlash, {0, 1, 0}, Quat::yaw(90));
    // Close to 9 units in 0.9 s, well past the goblin at x 3 and just short of the end of its
    // one-second life.
    stepFor(0.9);
    EXPECT_TRUE(s->gameObject().activeSelf());
    EXPECT_GT(s->transform().position().x, 8);
    EXPECT_EQ(std::vector<std::string>{"Slash"}, goblin.getComponent<Oido>()->oido);
    stepFor(0.2);
    EXPECT_FALSE(s->gameObject().activeSelf());
    EXPECT_EQ(0u, lines("Slash hits"));
    // A miss is logged for a projectile that ends without having touched anything, so passing
    // through a unit is enough to prevent the line.
    EXPECT_EQ(0u, lines("Slash misses")) << "it touched the goblin on its way";
}

TEST_F(Hazards, ProjectilesOfOneVolleyIgnoreEachOtherOnlyWhenTheyIgnoreTheirOwnLayer) {
    warrior->transform().setPosition({-30, 0, -30});
    GameObject& goblin = enemy("Goblin", {5, 0, 0});
    pool->obj[kArrow]->gameObject().setLayer(8);

    // Every touch counts: two arrows fired from one point end each other at once.
    pool->OnEnableObj(kArrow, {0, 1, 0}, Quat::yaw(90));
    pool->OnEnableObj(kArrow, {0, 1, 0}, Quat::yaw(90));
    world.step(kFrame);
    EXPECT_EQ(0u, out(kArrow));
    EXPECT_EQ(2u, lines("Flecha hits Flecha"));
    EXPECT_TRUE(goblin.getComponent<Oido>()->oido.empty());

    // Told to ignore their own layer, they fly together and each hits the goblin.
    for (auto& r : world.activeScene().roots())
        if (r->name() == "Flecha") r->getComponent<VelocidadObj>()->capasIgnoradas = {8};
    // The two arrows waiting in the pool are the ones given the ignored layer just above, and
    // these requests reuse them. The template was not changed, so a newly created arrow would not
    // have the setting.
    pool->OnEnableObj(kArrow, {0, 1, 0}, Quat::yaw(90));
    pool->OnEnableObj(kArrow, {0, 1, 0}, Quat::yaw(90));
    stepFor(0.6);
    EXPECT_EQ(0u, out(kArrow));
    EXPECT_EQ(2u, lines("Flecha hits Goblin"));
    EXPECT_EQ(2u, goblin.getComponent<Oido>()->oido.size());
    EXPECT_EQ(4u, out(kSpark)) << "two from the arrows that ended each other, two at the goblin";
}

}  // namespace projectilestest
