// The warrior: walking and turning from the joystick and keyboard, the dash and its
// recharge, hits from enemy attack objects through real trigger volumes, the one-time
// rescue, stuns, death and revival.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/random.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/text_flotante.hpp"
#include "game/events/game_events.hpp"
#include "game/interface/controlador_canvas.hpp"
#include "game/map/controlador_game.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/player/vidas.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/events.hpp"

namespace warriortest {

using engine::GameObject;
using engine::Vec3;
using gatefall::ControlPersonaje;
using gatefall::DatosUnidad;

// Results are seen only at whole steps, so time checks leave room around the expected moment: a
// wait of 0.45 s runs 23 steps and really covers 0.46 s.
constexpr float kFrame = 0.02f;  // one physics step per frame

// Vivo starts true, so a fresh warrior counts as alive. No transition leads from Dead to another
// state, so a test that revives the warrior checks the Vivo parameter and not the state. Stun ends
// on Aturdido turning false.
const char* const kWarriorSet = R"({
  "parameters": [
    {"name": "Movimiento", "type": "float"},
    {"name": "Dash", "type": "trigger"},
    {"name": "Morir", "type": "trigger"},
    {"name": "Vivo", "type": "bool", "default": true},
    {"name": "Aturdir", "type": "trigger"},
    {"name": "Aturdido", "type": "bool"}
  ],
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Dead", "length": 2}, {"name": "Stun", "length": 0.3}],
  "transitions": [
    {"from": "Any", "to": "Dead", "conditions": [{"parameter": "Morir"}]},
    {"from": "Idle", "to": "Stun", "conditions": [{"parameter": "Aturdir"}]},
    {"from": "Stun", "to": "Idle", "conditions": [{"parameter": "Aturdido", "is": false}]}
  ]
})";

// Yaw in degrees. Near the 0/360 seam two close facings give far apart numbers, so a comparison
// there has to wrap the difference first, as the smoothing test does.
float yawOf(const engine::Transform& t) { return t.eulerAngles().y; }

// A level with a fresh saved game, the game screen's joystick and game-over panel, the
// camera rig, the effect pool with the warrior's critical-hit label as kind 8, and the
// warrior with a body and a trigger volume.
class Warrior : public ::testing::Test {
protected:
    // The order matters at the start: the saved-game component reads the store as it is added, so
    // the memory store must be in place before it. The fixed seed makes random draws repeat from
    // run to run.
    Warrior() {
        engine::random().seed(11);
        world.setStore(std::make_unique<engine::MemoryStore>());
        save = &world.createObject("GuardarYCargar").addComponent<gatefall::GuardarYCargar>();

        GameObject& c = world.createObject("Canvas");
        canvas = &c.addComponent<gatefall::ControladorCanvas>();
        joystick = &c.createChild("Joystick").addComponent<engine::Joystick>();
        canvas->joystick = joystick;
        gameOver = &c.createChild("GameOver");
        // Hidden from the start, so that finding it active later proves that a death showed it.
        gameOver->setActive(false);
        canvas->gameOver = gameOver;

        rig = &world.createObject("CameraRig");
        GameObject& g = world.createObject("ControladorGame");
        game = &g.addComponent<gatefall::ControladorGame>();
        game->camara = rig;
        tabla = &g.createChild("Ataques");

        // A template, not a scene object: the critical-hit test looks for every TextFlotante in
        // the world and expects exactly one, the copy made by the hit.
        GameObject& label = world.createTemplate("TextoCriticoJugador");
        auto& handle = label.addComponent<gatefall::AutodesTruccion>();
        auto& flotante = label.addComponent<gatefall::TextFlotante>();
        flotante.txt = &label.addComponent<engine::TextLabel3D>();
        handle.textFlotante = &flotante;
        effects = &world.createObject("Efectos").addComponent<gatefall::InstanciarObjPool>();
        // The index into this list is the effect kind, so nine slots are needed for kind 8 to
        // exist. Kinds 0 to 7 stay null, as these tests spawn none of them.
        effects->obj.assign(9, nullptr);
        effects->obj[8] = &handle;

        GameObject& p = world.createObject("Player");
        p.setTag("Player");
        body = &p.addComponent<engine::Rigidbody>();
        // Several tests compare the position with exactly (0, 1, 0). With gravity on, the warrior
        // would fall away from it.
        body->useGravity = false;
        auto& volume = p.addComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        warrior = &p.addComponent<ControlPersonaje>();
        vida = &p.addComponent<gatefall::LogicaVida>();
        vidas = &p.addComponent<gatefall::Vidas>();
        animator = &p.addComponent<engine::Animator>();
        animator->setController(std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::fromJson(engine::json::parse(kWarriorSet), "animations/warrior.json")));
        warrior->rgb = body;
        warrior->logicaVida = vida;
        warrior->vidas = vidas;
        warrior->animator = animator;
        // The smoothing time of the turn. The smoothing test builds its own model from the same
        // 0.05, so the two must change together.
        warrior->rotacion = 0.05f;
        // Also the speed of the dash: at yaw 0 the body is expected to move at (0, 0, 8).
        warrior->distanciaDash = 8;
        warrior->variableDash = "Dash";
        warrior->variableMovimiento = "Movimiento";
        warrior->variableDead = "Morir";
        warrior->variableVivo = "Vivo";
        warrior->triggerControl = "Aturdir";
        warrior->boolControl = "Aturdido";

        // Tests change fields such as def, salvavidas and the flags after this frame, so its
        // set-up cannot overwrite them.
        world.step(kFrame);  // first frame: new game, stats, warrior at (0, 1, 0)
    }

    // An enemy attack record in the level's table, and the attack object carrying it.
    GameObject& attack(const std::string& nombre, float damage, float mult, float probCrit, float dmgCrit,
                       bool control) {
        // The record and the attack object are tied together by nothing but the shared name. A
        // tagged object whose name has no record in ataques does no damage.
        auto& d = tabla->createChild(nombre).addComponent<DatosUnidad>();
        d.nombre = nombre;
        // Equal bounds leave no spread in the damage, so tests can state the exact health left.
        d.damage = d.damageMax = damage;
        d.multiplicador = mult;
        d.probCrit = probCrit;
        d.dmgCrit = dmgCrit;
        d.ControlDeMasas = control;
        game->ataques.push_back(&d);
        GameObject& a = world.createObject(nombre);
        a.setTag("atackEnemy");
        a.addComponent<engine::BoxCollider>().isTrigger = true;
        // Inactive until a test places it, so it cannot touch the warrior's volume early.
        a.setActive(false);
        return a;
    }

    // The attack object enters the warrior's trigger volume, then leaves it.
    void hit(GameObject& a) {
        // The object is placed before it is activated, so the first step already finds it inside
        // the volume. The second step, with it inactive, ends the contact; without it a second
        // hit() with the same object would not count as a new entry.
        a.transform().setPosition(warrior->transform().position());
        a.setActive(true);
        world.step(kFrame);
        a.setActive(false);
        world.step(kFrame);
    }

    void stepFor(double seconds) {
        // The end is taken from the current time, so callers can pass what is left until a moment,
        // as in t0 + 4.9 - now. The 1e-6 keeps rounding in the summed time from adding a step;
        // zero or a negative span runs none.
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    int count(const std::string& text) {
        int n = 0;
        // The whole text must match, and events are counted since the world was made. Later checks
        // in a test therefore expect running totals, such as 1 dash and then 2.
        for (auto& e : world.events().events()) n += e.text == text;
        return n;
    }

    // Owns the objects that the pointers below refer to; none of those pointers may be deleted
    // here.
    engine::World world;
    gatefall::GuardarYCargar* save = nullptr;
    gatefall::ControladorCanvas* canvas = nullptr;
    engine::Joystick* joystick = nullptr;
    GameObject* gameOver = nullptr;
    GameObject* rig = nullptr;
    gatefall::ControladorGame* game = nullptr;
    GameObject* tabla = nullptr;
    gatefall::InstanciarObjPool* effects = nullptr;
    engine::Rigidbody* body = nullptr;
    ControlPersonaje* warrior = nullptr;
    gatefall::LogicaVida* vida = nullptr;
    gatefall::Vidas* vidas = nullptr;
    engine::Animator* animator = nullptr;
};

// ---- walking and turning ----

struct InputCase {
    float length;
    bool acts;
};

class InputThreshold : public Warrior, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputThreshold, BelowATenthNeitherWalksNorTurns) {
    const InputCase c = GetParam();
    joystick->setInput(c.length, 0);  // sideways: a turn towards yaw 90
    world.step(kFrame);               // the input is read
    world.step(kFrame);               // and used in the next physics step

    // A walking step covers 3.5 x 0.02 = 0.07 units, so 1e-4 is wide enough for rounding and still
    // far below real movement.
    const bool moved = distance(warrior->transform().position(), Vec3{0, 1, 0}) > 1e-4f;
    const bool turned = yawOf(warrior->transform()) > 0.01f;
    EXPECT_EQ(c.acts, moved);
    EXPECT_EQ(c.acts, turned);
    EXPECT_EQ(c.acts ? 1 : 0, count("warrior walks"));
}

// The pair straddles the limit: 0.09 does nothing, while 0.1 itself already acts, so the
// comparison has to include the limit.
INSTANTIATE_TEST_SUITE_P(Warrior, InputThreshold, ::testing::Values(InputCase{0.09f, false}, InputCase{0.1f, true}),
                         [](const auto& info) { return info.param.acts ? "atATenth" : "belowATenth"; });

TEST_F(Warrior, KeyboardAndJoystickAddButTheSpeedStaysTheWalkingSpeed) {
    // Key and stick add without a cap, 1 + 1 = 2, and the animator receives that 2 a frame later.
    // The distance walked per step does not grow with it.
    world.input().setAxis("Horizontal", 1);
    joystick->setInput(1, 0);
    world.step(kFrame);
    EXPECT_FLOAT_EQ(2, warrior->movementInput.x);
    EXPECT_FLOAT_EQ(0, warrior->movementInput.z);
    EXPECT_FLOAT_EQ(0, animator->getFloat("Movimiento")) << "the animator gets the previous frame's input";
    world.step(kFrame);
    EXPECT_FLOAT_EQ(2, animator->getFloat("Movimiento"));

    // Every physics step walks velocidadDeMovimiento x dt along the facing of that step.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Vec3 before = warrior->transform().position();
        // Read before the step, because the warrior is still turning towards yaw 90 and walks
        // along the facing with which the step began. Read afterwards, it would be the newly
        // turned one.
        const Vec3 facing = warrior->transform().forward();
        world.step(kFrame);
        const Vec3 moved = warrior->transform().position() - before;
        EXPECT_NEAR(3.5f * kFrame, moved.length(), 1e-5f);
        EXPECT_NEAR(1, dot(moved.normalized(), facing), 1e-5f);
    }
}

// What each flag blocks: walking, turning, or both.
struct FlagCase {
    const char* name;
    bool estaAtacando, puedoDash, noRotar, controlado, estaDead;
    bool walks, turns;
};

class Flags : public Warrior, public ::testing::WithParamInterface<FlagCase> {};

// Attacking alone stops the walk but not the turn. Attacking while the dash recharges stops both,
// although a recharging dash alone stops neither. noRotar holds only the turn; a stun or death
// holds both.
TEST_P(Flags, BlockWalkingAndTurningAsTheyShould) {
    const FlagCase& c = GetParam();
    warrior->estaAtacando = c.estaAtacando;
    warrior->puedoDash = c.puedoDash;
    warrior->noRotar = c.noRotar;
    warrior->controlado = c.controlado;
    warrior->estaDead = c.estaDead;
    joystick->setInput(1, 0);  // sideways: walk and turn towards yaw 90
    // The first step reads the stick, which leaves two physics steps that can act on it.
    world.step(kFrame);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(c.walks, distance(warrior->transform().position(), Vec3{0, 1, 0}) > 1e-4f);
    EXPECT_EQ(c.turns, yawOf(warrior->transform()) > 0.01f);
    // Picks out the single case attackingWhileDashRecharges. The yaw stays put there, but a
    // turning speed other than 0 shows that the smoothing is still computed and just not applied.
    if (c.estaAtacando && !c.puedoDash && !c.noRotar && !c.controlado && !c.estaDead) {
        EXPECT_NE(0, warrior->velocidadRotacion) << "the smoothing goes on while the facing is held";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Warrior, Flags,
    ::testing::Values(FlagCase{"none", false, true, false, false, false, true, true},
                      FlagCase{"attacking", true, true, false, false, false, false, true},
                      FlagCase{"attackingWhileDashRecharges", true, false, false, false, false, false, false},
                      FlagCase{"dashRecharging", false, false, false, false, false, true, true},
                      FlagCase{"noRotar", false, true, true, false, false, true, false},
                      FlagCase{"controlado", false, true, false, true, false, false, false},
                      FlagCase{"dead", false, true, false, false, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Warrior, ASecondWarriorNeitherReplacesTheFirstNorIsRemoved) {
    GameObject& otro = world.createObject("Otro");
    // The Ref can be tested even after its object has gone, which a plain pointer could not. The
    // second warrior must stay in the world while Instance keeps pointing to the first.
    engine::Ref<GameObject> ref = &otro;
    otro.addComponent<ControlPersonaje>();
    world.step(kFrame);
    EXPECT_TRUE(ref);
    EXPECT_EQ(warrior, ControlPersonaje::Instance.get());
}

TEST_F(Warrior, PushingTheStickUpTurnsTheWarriorToTheCameraRigsYaw) {
    // Stick up is yaw 0 by itself, so the target of 90 comes wholly from the rig.
    rig->transform().setRotation(engine::Quat::yaw(90));
    joystick->setInput(0, 1);
    // The cap of 200 steps, 4 seconds, makes the test fail rather than hang if the event never
    // comes. The event is raised while up to half a degree is left; a further second closes the
    // rest without raising it again.
    for (int i = 0; i < 200 && count("warrior faces yaw 90") == 0; ++i) world.step(kFrame);
    EXPECT_EQ(1, count("warrior faces yaw 90"));
    EXPECT_NEAR(90, yawOf(warrior->transform()), 0.5f);
    stepFor(1);
    EXPECT_NEAR(90, yawOf(warrior->transform()), 0.01f);  // settled, no overshoot left
    EXPECT_EQ(1, count("warrior faces yaw 90"));
}

TEST_F(Warrior, TurningIsACriticallyDampedSmoothingAlongTheShortestWay) {
    warrior->transform().setRotation(engine::Quat::yaw(350));
    joystick->setInput(1, 0);  // target yaw 90: the short way is +100 through 0
    world.step(kFrame);        // the input is read

    // The model repeats the usual approximation of a critically damped spring. Here omega = 2 /
    // 0.05 = 40, x = 40 x 0.02 = 0.8 and k = 1 / 2.2275, about 0.449.
    const float dt = kFrame, omega = 2 / 0.05f, x = omega * dt;
    const float k = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    // Carried from step to step like the warrior's own turning speed. Both start at 0, since the
    // step above read the input but did not turn yet.
    float v = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const float current = yawOf(warrior->transform());
        // First pass: 90 - 350 = -260 wraps to 100, so the goal is 450 and c is -100. Then t = 40
        // x -100 x 0.02 = -80 and want = 450 - 180 x 0.449, about 369.2, which is yaw 9.2.
        float diff = engine::wrapDegrees(90 - current);
        if (diff > 180) diff -= 360;
        const float goal = current + diff;
        const float c = current - goal;
        const float t = (v + omega * c) * dt;
        v = (v - omega * t) * k;
        float want = goal + (c + t) * k;
        // If the new angle has passed the goal, it lands on the goal and the speed drops to 0, so
        // the turn does not swing back.
        if ((goal - current > 0) == (want > goal)) {
            want = goal;
            v = 0;
        }
        world.step(kFrame);
        // want may run past 360, as 369.2 does, so the two are compared as a wrapped angle and not
        // as plain numbers.
        float off = engine::wrapDegrees(yawOf(warrior->transform()) - want);
        if (off > 180) off -= 360;
        EXPECT_NEAR(0, off, 2e-3f);
        EXPECT_NEAR(v, warrior->velocidadRotacion, 1e-2f);
    }
}

// ---- the dash ----

TEST_F(Warrior, ASecondDashWithinTheCooldownDoesNothingFromTheKeyOrTheButton) {
    world.input().pressButton("Jump");
    world.step(kFrame);
    // Taken right after the step that dashed. The recharge lasts 5 seconds from here: still
    // refused at 4.9, ready by 5.1.
    const double t0 = world.time().time;
    ASSERT_EQ(1, count("warrior dashes"));
    EXPECT_FALSE(warrior->puedoDash);
    EXPECT_TRUE(warrior->estaAtacando);
    EXPECT_EQ((Vec3{0, 0, 8}), body->velocity);

    stepFor(1);
    world.input().pressButton("Jump");
    world.step(kFrame);
    // The key press above and this direct call, the button's way in, are refused alike and each
    // leave an event, hence the count of 2.
    warrior->Dash();
    EXPECT_EQ(1, count("warrior dashes"));
    EXPECT_EQ(2, count("dash refused: recharging"));
    EXPECT_EQ((Vec3{0, 0, 8}), body->velocity);

    // One second and one frame have passed, so this waits the remaining 3.88 seconds.
    stepFor(t0 + 4.9 - world.time().time);
    EXPECT_FALSE(warrior->puedoDash);
    stepFor(0.2);
    EXPECT_TRUE(warrior->puedoDash);
    ASSERT_EQ(1, count("dash ready"));
    for (auto& e : world.events().events()) {
        if (e.text == "dash ready") {
            EXPECT_NEAR(t0 + 5, e.time, kFrame * 1.5);
        }
    }

    warrior->Dash();
    EXPECT_EQ(2, count("warrior dashes"));
}

TEST_F(Warrior, LeavingTheDashLeavesTheBodyMovingForwardAtOneUnitPerSecond) {
    // At yaw 30 the forward vector is about (0.5, 0, 0.87), so a mixed-up axis would show. At yaw
    // 0 x would be 0 either way.
    warrior->transform().setRotation(engine::Quat::yaw(30));
    warrior->Dash();
    world.step(kFrame);
    warrior->terminoDash();
    const Vec3 forward = warrior->transform().forward();
    EXPECT_EQ(forward.x, body->velocity.x);
    EXPECT_EQ(forward.y, body->velocity.y);
    EXPECT_EQ(forward.z, body->velocity.z);
    EXPECT_NEAR(1, body->velocity.length(), 1e-6f);
    EXPECT_FALSE(warrior->estaAtacando);
}

// ---- hits ----

TEST_F(Warrior, AHitIsReducedByTheDefenceAndOnlyACriticalShowsANumber) {
    // Defence is a percentage: 10 x 1.5 = 15, less 20% is 12. The critical hit below takes 150% of
    // that, 18, so health goes 50, 38, 20.
    warrior->def = 20;
    hit(attack("Garra", 10, 1.5f, 0, 100, false));
    EXPECT_FLOAT_EQ(50 - 12, vida->vida);
    EXPECT_EQ(1, count("warrior takes 12 from Garra"));
    EXPECT_EQ(0u, effects->objPool[8]->countAll());

    hit(attack("Zarpazo", 10, 1.5f, 100, 150, false));
    EXPECT_FLOAT_EQ(50 - 12 - 18, vida->vida);
    EXPECT_EQ(1, count("warrior takes 18 from Zarpazo"));
    const auto hits = testsupport::raised<gatefall::events::Damage>(world.events());
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(gatefall::events::Blanco::Warrior, hits[1].target);
    EXPECT_FLOAT_EQ(18, hits[1].amount) << "what the warrior lost, read from the event";
    EXPECT_EQ("Zarpazo", hits[1].attack);
    EXPECT_EQ(1, count("critical text 18 above the warrior"));
    auto labels = world.findObjectsOfType<gatefall::TextFlotante>();
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(8, labels[0]->getComponent<gatefall::AutodesTruccion>()->pool);
    EXPECT_EQ("18", labels[0]->txt->text());
}

// Two separate conditions are tested: the first object has a record but the wrong tag, the second
// has the right tag but no record.
TEST_F(Warrior, AttacksWithoutTheEnemyTagOrARecordAreIgnored) {
    GameObject& sinTag = attack("Garra", 10, 1, 0, 100, false);
    sinTag.setTag("Untagged");
    hit(sinTag);
    GameObject& sinRegistro = world.createObject("Desconocido");
    sinRegistro.setTag("atackEnemy");
    sinRegistro.addComponent<engine::BoxCollider>().isTrigger = true;
    sinRegistro.setActive(false);
    hit(sinRegistro);
    EXPECT_FLOAT_EQ(50, vida->vida);
}

TEST_F(Warrior, TheFirstLethalHitOfALifeLeavesOneHealthAndTheNextKills) {
    // 60 is more than the full 50 health, so one hit is lethal. The rescue turns it into 1 health
    // left and is used up; the next hit stops at 0, not below.
    GameObject& golpe = attack("Golpe", 60, 1, 0, 100, false);
    hit(golpe);
    EXPECT_FLOAT_EQ(1, vida->vida);
    EXPECT_FALSE(warrior->salvavidas);
    EXPECT_FALSE(warrior->estaDead);
    EXPECT_EQ(1, count("warrior rescued at 1 health"));
    EXPECT_FALSE(gameOver->activeSelf());

    hit(golpe);
    EXPECT_FLOAT_EQ(0, vida->vida);
    EXPECT_TRUE(warrior->estaDead);
    EXPECT_TRUE(warrior->invulnerable);
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_FALSE(animator->getBool("Vivo"));
    EXPECT_TRUE(animator->isInState("Dead"));
    EXPECT_EQ(1, count("warrior dies"));
    EXPECT_EQ(1, count("game over panel shown"));

    // Dead: further attacks are ignored, and nothing walks, turns or dashes.
    hit(attack("Garra", 10, 1, 0, 100, false));
    // Health is already 0 and could not show an ignored hit, so the missing event is the evidence.
    EXPECT_EQ(0, count("warrior takes 10 from Garra"));
    joystick->setInput(1, 0);
    world.input().pressButton("Jump");
    stepFor(0.1);
    EXPECT_EQ(0, count("warrior dashes"));
    EXPECT_EQ((Vec3{0, 1, 0}), warrior->transform().position());
    EXPECT_FLOAT_EQ(0, yawOf(warrior->transform()));
}

struct ControlCase {
    bool rescueLeft;
    bool stunned;
};

class LethalControl : public Warrior, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(LethalControl, AStunFollowsALethalHitOnlyWhenTheRescueSavesTheWarrior) {
    // Without the rescue the 60 damage kills, and a dead warrior takes no stun. With it the
    // warrior survives at 1 health and is stunned.
    warrior->salvavidas = GetParam().rescueLeft;
    hit(attack("Maza", 60, 1, 0, 100, true));
    EXPECT_EQ(GetParam().stunned, warrior->controlado);
    EXPECT_EQ(GetParam().stunned, animator->getBool("Aturdido"));
    EXPECT_EQ(GetParam().stunned ? 1 : 0, count("warrior stunned"));
    EXPECT_EQ(!GetParam().stunned, warrior->estaDead);
}

INSTANTIATE_TEST_SUITE_P(Warrior, LethalControl,
                         ::testing::Values(ControlCase{true, true}, ControlCase{false, false}),
                         [](const auto& info) { return info.param.rescueLeft ? "rescued" : "killed"; });

TEST_F(Warrior, AStunBlocksWalkingAndEndsAfterCooldawnControl) {
    GameObject& maza = attack("Maza", 5, 1, 0, 100, true);
    // Done by hand instead of through hit(), whose second step would make t0 a frame late. The
    // stun lasts 0.5 seconds: still on after the 0.45 wait, over at 0.55.
    maza.transform().setPosition(warrior->transform().position());
    maza.setActive(true);
    world.step(kFrame);
    const double t0 = world.time().time;
    ASSERT_TRUE(warrior->controlado);
    EXPECT_TRUE(warrior->estaAtacando);
    maza.setActive(false);

    joystick->setInput(0, 1);
    stepFor(0.45);
    EXPECT_TRUE(warrior->controlado);
    EXPECT_EQ((Vec3{0, 1, 0}), warrior->transform().position());
    warrior->Dash();
    EXPECT_EQ(0, count("warrior dashes"));

    stepFor(t0 + 0.55 - world.time().time);
    EXPECT_FALSE(warrior->controlado);
    EXPECT_FALSE(warrior->estaAtacando);
    EXPECT_FALSE(animator->getBool("Aturdido"));
    EXPECT_EQ(1, count("stun ends"));
    stepFor(0.1);
    EXPECT_GT(warrior->transform().position().z, 1e-3f) << "walking again";
}

// ---- revival ----

TEST_F(Warrior, RevivalCostsASavedLifeAndRestoresHealthAndTheRescue) {
    GameObject& golpe = attack("Golpe", 60, 1, 0, 100, false);
    // Takes the rescue away so that a single hit kills.
    warrior->salvavidas = false;
    hit(golpe);
    ASSERT_TRUE(warrior->estaDead);

    // With no life to spend, the call must change nothing: still dead, still 0 health, and the
    // count does not go to -1.
    save->vidas = 0;
    warrior->RevivirPlayer();
    EXPECT_TRUE(warrior->estaDead);
    EXPECT_FLOAT_EQ(0, vida->vida);
    EXPECT_EQ(0, save->vidas);

    save->vidas = 1;
    warrior->RevivirPlayer();
    EXPECT_EQ(0, save->vidas);
    // The spent life must be in the stored text at once; otherwise leaving the game here would
    // give it back.
    EXPECT_NE(std::string::npos, world.store().get("datos").value_or("").find("\"vidas\":0"));
    EXPECT_FLOAT_EQ(50, vida->vida);
    EXPECT_FALSE(warrior->estaDead);
    EXPECT_FALSE(warrior->invulnerable);
    EXPECT_TRUE(warrior->salvavidas);
    EXPECT_TRUE(animator->getBool("Vivo"));
    EXPECT_EQ(1, count("warrior revives (lives left 0)"));

    // Alive again, with the rescue: the next lethal hit leaves one health.
    hit(golpe);
    EXPECT_FLOAT_EQ(1, vida->vida);
    EXPECT_FALSE(warrior->estaDead);
}

}  // namespace warriortest
