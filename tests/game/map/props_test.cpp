// Level props: the moving platform, the stepwise turner, camera-facing sprites, the
// volumes that put fallen objects back, and objects that switch themselves off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/auto_desactivar.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/mirar_camara.hpp"
#include "game/map/ocilar.hpp"
#include "game/map/reposicionar_trigger.hpp"
#include "game/map/rotar.hpp"
#include "game/map/up_down_for_spawn.hpp"

namespace propstest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

constexpr float kFrame = 0.02f;

class Props : public ::testing::Test {
protected:
    void stepFor(double seconds, float frame = kFrame) {
        const int frames = static_cast<int>(seconds / frame + 0.5);
        for (int i = 0; i < frames; ++i) world.step(frame);
    }

    std::size_t lines(const std::string& fragment) {
        std::size_t n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    engine::World world;
};

// ---- moving platform ----

TEST_F(Props, APlatformGoesBackAndForthAlongItsOwnUpAxis) {
    GameObject& p = world.createObject("Plataforma");
    p.setActive(false);
    p.transform().setRotation(Quat::euler(0, 0, -90));  // lying on its side: up is +X
    auto& rb = p.addComponent<engine::Rigidbody>();
    rb.isKinematic = true;
    auto& o = p.addComponent<gatefall::Ocilar>();
    o.velOpen = 2;
    o.segEntreStados = 1;
    p.setActive(true);
    EXPECT_EQ(&rb, o.rgb.get()) << "the body on the same object";

    // The timer starts with the platform's first frame and turns it round between physics
    // steps: positions are good to a step or two.
    const float slack = 2 * o.velOpen * kFrame;
    const Vec3 up = p.transform().up();
    auto height = [&] { return dot(p.transform().position(), up); };
    stepFor(0.5);
    EXPECT_NEAR(1, height(), slack);
    EXPECT_FALSE(o.bajar);
    stepFor(0.6);
    EXPECT_TRUE(o.bajar);
    EXPECT_NEAR(2 - 0.08f, height(), slack);
    stepFor(1);
    EXPECT_FALSE(o.bajar);
    EXPECT_NEAR(0.08f, height(), slack);
    // Between two points velOpen x segEntreStados apart, moving along its own up only.
    float low = height(), high = height();
    for (int i = 0; i < 300; ++i) {
        world.step(kFrame);
        low = std::min(low, height());
        high = std::max(high, height());
    }
    EXPECT_NEAR(2, high - low, slack);
    EXPECT_NEAR(0, low, slack);
    EXPECT_NEAR(0, p.transform().position().y, 1e-4f);
    EXPECT_NEAR(0, p.transform().position().z, 1e-4f);
}

TEST_F(Props, APlatformSwitchedOffAndOnKeepsTurningRound) {
    GameObject& p = world.createObject("Plataforma");
    p.addComponent<engine::Rigidbody>().isKinematic = true;
    auto& o = p.addComponent<gatefall::Ocilar>();
    o.velOpen = 1;
    o.segEntreStados = 1;
    stepFor(0.5);
    p.setActive(false);
    stepFor(0.3);
    p.setActive(true);

    // Over many turns it stays between its two points.
    float low = 0, high = 0;
    for (int i = 0; i < 500; ++i) {
        world.step(kFrame);
        low = std::min(low, p.transform().position().y);
        high = std::max(high, p.transform().position().y);
    }
    EXPECT_GT(low, -1.1f);
    EXPECT_LT(high, 1.6f);
}

// ---- stepwise turner ----

TEST_F(Props, ATurnerStepsAtMostEveryVecesPorSByOneFramesAngle) {
    struct Case {
        float frame;
        int framesPerStep;
    };
    // At 60 frames a second a 0.04 s minimum turns on every third frame; at 20 on every one.
    for (const Case& c : {Case{1.0f / 60, 3}, Case{1.0f / 20, 1}}) {
        SCOPED_TRACE(c.frame);
        GameObject& g = world.createObject("Aspa");
        auto& r = g.addComponent<gatefall::Rotar>();
        r.rotationTime = 90;
        world.step(c.frame);  // started
        std::vector<int> turned;
        float yaw = g.transform().eulerAngles().y;
        for (int f = 1; f <= 9; ++f) {
            world.step(c.frame);
            const float now = g.transform().eulerAngles().y;
            if (std::fabs(engine::wrapDegrees(now - yaw)) > 1e-3f) {
                turned.push_back(f);
                // Against the clock (negative yaw), by one frame's worth.
                EXPECT_NEAR(360 - 90 * c.frame, engine::wrapDegrees(now - yaw), 1e-2f);
            }
            yaw = now;
        }
        std::vector<int> want;
        for (int f = c.framesPerStep; f <= 9; f += c.framesPerStep) want.push_back(f);
        EXPECT_EQ(want, turned);
        world.destroy(g);
    }
}

// ---- camera-facing sprite ----

TEST_F(Props, ASpriteFacesTheWayTheMainCameraLooks) {
    GameObject& minimapa = world.createObject("Minimapa");
    minimapa.addComponent<engine::Camera>();
    minimapa.transform().setRotation(Quat::euler(90, 0, 0));
    GameObject& cam = world.createObject("Camara");
    cam.setTag("MainCamera");
    cam.transform().setRotation(Quat::euler(50, 30, 0));
    cam.addComponent<engine::Camera>();

    GameObject& sprite = world.createObject("Barra");
    auto& m = sprite.addComponent<gatefall::MirarCamara>();
    EXPECT_EQ(cam.getComponent<engine::Camera>(), m.camara.get());
    world.step(kFrame);
    const Vec3 f = sprite.transform().forward();
    const Vec3 want = cam.transform().forward();
    EXPECT_NEAR(want.x, f.x, 1e-4f);
    EXPECT_NEAR(want.y, f.y, 1e-4f);
    EXPECT_NEAR(want.z, f.z, 1e-4f);

    // With no camera tagged as the main one, the scene's first camera.
    cam.setTag("Untagged");
    GameObject& otro = world.createObject("Otro");
    EXPECT_EQ(minimapa.getComponent<engine::Camera>(), otro.addComponent<gatefall::MirarCamara>().camara.get());
}

// ---- put-back volumes ----

class PutBack : public Props {
protected:
    PutBack() {
        GameObject& v = world.createObject("Vacio");
        v.transform().setPosition({0, -20, 0});
        auto& box = v.addComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {200, 2, 200};
        repos = &v.addComponent<gatefall::ReposicionarTrigger>();
    }

    // A falling thing: a body with a trigger volume and a solid child, like the warrior.
    GameObject& faller(const std::string& name, Vec3 above, const std::string& tag = "Player", bool body = true) {
        GameObject& o = world.createObject(name);
        o.setTag(tag);
        o.transform().setPosition(above);
        o.addComponent<engine::Rigidbody>().useGravity = false;
        o.addComponent<engine::SphereCollider>().isTrigger = true;
        if (body) o.createChild("Body").addComponent<engine::SphereCollider>();
        return o;
    }

    // Drops `o` into the volume straight below where it is.
    void fall(GameObject& o) {
        const Vec3 p = o.transform().position();
        o.transform().setPosition({p.x, -20, p.z});
        world.step(kFrame);
    }

    gatefall::ReposicionarTrigger* repos = nullptr;
};

TEST_F(PutBack, AFallenObjectGoesToTheFirstListedPointCloseEnough) {
    struct Case {
        const char* name;
        Vec3 from;  // above the volume
        Vec3 to;    // where it ends up
    };
    repos->posisiones = {{0, 2, 0}, {10, 2, 0}, {100, 2, 0}};
    repos->distncia = 25;
    const Case cases[] = {
        {"only the first is close", {-5, 0, 0}, {0, 2, 0}},
        {"both close: the first wins though the second is nearer", {9, 0, 0}, {0, 2, 0}},
        {"only a later one is close", {90, 0, 0}, {100, 2, 0}},
        {"none close: it stays", {60, 0, 0}, {60, -20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = faller("Player", c.from);
        world.step(kFrame);
        fall(o);
        const Vec3 got = o.transform().position();
        EXPECT_NEAR(c.to.x, got.x, 1e-4f);
        EXPECT_NEAR(c.to.y, got.y, 1e-4f);
        EXPECT_NEAR(c.to.z, got.z, 1e-4f);
        // The whole unit moves, its child collider with it.
        EXPECT_EQ(Vec3::zero(), o.child(0).transform().localPosition());
        world.destroy(o);
        world.step(kFrame);
    }
    EXPECT_EQ(3u, lines("put back")) << "once per fall, not once per collider";
    EXPECT_EQ(3u, lines("Player put back at"));
    EXPECT_EQ(2u, lines("Player put back at 0, 2, 0"));
}

TEST_F(PutBack, OverTheGateSetEverythingButTheGroundGoesFiveUnitsAboveTheGates) {
    repos->positionCristal = true;
    GameObject& suelto = faller("Caja", {3, 0, 3}, "Untagged");
    GameObject& suelo = faller("Losa", {-3, 0, -3}, "Terreno", false);
    world.step(kFrame);

    // Without a gate set nothing can be done.
    fall(suelto);
    EXPECT_NEAR(-20, suelto.transform().position().y, 1e-4f);

    GameObject& g = world.createObject("ControladorGame");
    auto& game = g.addComponent<gatefall::ControladorGame>();
    world.step(kFrame);  // the controller starts before the gate set is placed
    GameObject& puertas = world.createObject("Puertas");
    puertas.transform().setPosition({40, -6, 8});
    game.puertas = &puertas.addComponent<gatefall::UpDownForSpawn>();
    suelto.transform().setPosition({3, 0, 3});
    world.step(kFrame);
    fall(suelto);
    fall(suelo);
    EXPECT_EQ((Vec3{40, -1, 8}), suelto.transform().position());
    EXPECT_EQ(Vec3::zero(), suelto.child(0).transform().localPosition());
    EXPECT_NEAR(-20, suelo.transform().position().y, 1e-4f);
    EXPECT_EQ(1u, lines("Caja put back at 40, -1, 8"));
    EXPECT_EQ(1u, lines("put back"));
}

// ---- timed switch-off ----

TEST_F(Props, AnObjectSwitchesItselfOffAFullTimerAfterEachActivation) {
    GameObject& m = world.createObject("Marca");
    m.setActive(false);
    auto& a = m.addComponent<gatefall::AutoDesactivar>();
    a.timeDestruccion = 0.5f;
    m.setActive(true);
    stepFor(0.46);
    EXPECT_TRUE(m.activeSelf());
    stepFor(0.06);
    EXPECT_FALSE(m.activeSelf());

    // Switched off early and on again: a new full timer.
    m.setActive(true);
    stepFor(0.3);
    a.DesactivarObj();
    EXPECT_FALSE(m.activeSelf());
    m.setActive(true);
    stepFor(0.46);
    EXPECT_TRUE(m.activeSelf());
    stepFor(0.06);
    EXPECT_FALSE(m.activeSelf());

    // Without automatico only DesactivarObj switches it off.
    a.automatico = false;
    m.setActive(true);
    stepFor(2);
    EXPECT_TRUE(m.activeSelf());
}

}  // namespace propstest
