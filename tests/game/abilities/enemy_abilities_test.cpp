// A boss's abilities and health phases, the charge and the aiming aid: which abilities
// each phase unlocks, what the phase factors do to the boss, the timeline of an ability
// attack, a boss dying mid-ability or mid-charge, a charge into a wall, auto-aim ties.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/auto_apuntar.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/jugabilidad_por_vida.hpp"
#include "game/enemies/embestida.hpp"
#include "game/enemies/habilidades_enemy.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/controlador_game.hpp"
#include "game/player/control_personaje.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace abilitiestest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::LogicaEnemigo;

// Every wait in these tests is a whole number of these frames, so the checks sit a frame or more
// to either side of the moment they test: 0.46 s is 23 steps and 0.06 s is 3.
constexpr float kFrame = 0.02f;

// The five ability states can be entered from Any and have no way back to Idle, so a finished
// ability clip stays the current state. canTransitionToSelf lets the same ability play again from
// there. It also means an ability trigger can pull the animator out of Muerte. Hab0 alone carries
// the terminoAtack event, so a test that waits for an attack to end has to use ability 0.
const char* const kJefeSet = R"({
  "parameters": [
    {"name": "Caminar", "type": "bool"}, {"name": "Atacar", "type": "trigger"},
    {"name": "Muerto", "type": "bool"}, {"name": "Morir", "type": "trigger"},
    {"name": "Embistiendo", "type": "bool"},
    {"name": "Hab0", "type": "trigger"}, {"name": "Hab1", "type": "trigger"}, {"name": "Hab2", "type": "trigger"},
    {"name": "Hab3", "type": "trigger"}, {"name": "Hab4", "type": "trigger"}
  ],
  "states": [
    {"name": "Idle", "length": 1, "loop": true}, {"name": "Atacar", "length": 0.5}, {"name": "Muerte", "length": 2},
    {"name": "Hab0", "length": 1, "events": [{"time": 0.5, "function": "terminoAtack", "arg": 0.2}]},
    {"name": "Hab1", "length": 1}, {"name": "Hab2", "length": 1}, {"name": "Hab3", "length": 1}, {"name": "Hab4", "length": 1}
  ],
  "transitions": [
    {"from": "Any", "to": "Muerte", "conditions": [{"parameter": "Morir"}]},
    {"from": "Any", "to": "Hab0", "conditions": [{"parameter": "Hab0"}], "canTransitionToSelf": true},
    {"from": "Any", "to": "Hab1", "conditions": [{"parameter": "Hab1"}], "canTransitionToSelf": true},
    {"from": "Any", "to": "Hab2", "conditions": [{"parameter": "Hab2"}], "canTransitionToSelf": true},
    {"from": "Any", "to": "Hab3", "conditions": [{"parameter": "Hab3"}], "canTransitionToSelf": true},
    {"from": "Any", "to": "Hab4", "conditions": [{"parameter": "Hab4"}], "canTransitionToSelf": true},
    {"from": "Idle", "to": "Atacar", "conditions": [{"parameter": "Atacar"}]},
    {"from": "Atacar", "to": "Idle", "exitTime": 1}
  ]
})";

// A boss with five abilities, the last two held back until its health phases, a charge,
// and its own health bar that fires the phases.
const char* const kJefe = R"({
  "name": "Jefe",
  "components": [
    {"type": "Rigidbody", "fields": {"constraints": ["FreezeRotation", "FreezePositionY"]}},
    {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}},
    {"type": "Animator"},
    {"type": "LogicaVida", "fields": {"barraDeVida": "Jefe/Barra", "jugabilidadPorVida": "Jefe"}},
    {"type": "JugabilidadPorVida", "fields": {"rotacion": 1.5, "cooldownAtack": 2, "logicaEnemigo": "Jefe",
                                              "mostrarHabilidadPorVida": true}},
    {"type": "HabilidadesEnemy", "fields": {
      "animator": "Jefe", "jefe": "Jefe", "jugabilidadPorVida": "Jefe",
      "cooldownCarga": [1, 1, 1, 1, 1], "cooldownPS": [0.5, 0.5, 0.5, 0.5, 0.5],
      "nameTrigger": ["Hab0", "Hab1", "Hab2", "Hab3", "Hab4"],
      "decalPs": ["Jefe/Marcas/M0", null, null, null, null],
      "habilidadPs": ["Jefe/Efectos/E0", "Jefe/Efectos/E1", null, null, null]}},
    {"type": "Embestida", "fields": {"boolEmbestida": "Embistiendo", "embestidaSec": 1, "animator": "Jefe",
                                     "jefe": "Jefe", "rgb": "Jefe", "decalEmbestida": "Jefe/Marcas/Carga"}},
    {"type": "LogicaEnemigo", "fields": {
      "bossEnemy": true, "hp": 100, "rotacion": 10, "distanciaAtack": 2, "cooldownAtack": 4, "rgb": "Jefe",
      "animator": "Jefe", "variableWalk": "Caminar", "variableAtack": "Atacar", "variableDead": "Muerto",
      "triggerDead": "Morir", "entradaSegundos": 0.1, "armaPlayer": "armaPlayer", "habilidades": true,
      "habilidadesEnemy": "Jefe", "logicaVida": "Jefe"}}
  ],
  "children": [
    {"name": "Barra", "components": [{"type": "Image"}]},
    {"name": "Marcas", "children": [{"name": "M0", "active": false}, {"name": "Carga", "active": false}]},
    {"name": "Efectos", "children": [{"name": "E0", "active": false}, {"name": "E1", "active": false}]}
  ]
})";

// Each test gets a fresh world with a player, his weapon and an inactive-free setup for one boss
// template. Tests call boss() first, since the helpers below act on the boss it returned last,
// then drive the world by hand in fixed frames.
class Bosses : public ::testing::Test {
protected:
    // The fixed seed makes the random ability picks repeat from run to run. The memory store is
    // set before the save component is added, so that component finds it in place.
    Bosses() {
        engine::random().seed(21);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.createObject("GuardarYCargar").addComponent<gatefall::GuardarYCargar>();
        world.createObject("ControladorGame").addComponent<gatefall::ControladorGame>();
        GameObject& p = world.createObject("Player");
        p.addComponent<engine::Rigidbody>().useGravity = false;
        warrior = &p.addComponent<gatefall::ControlPersonaje>();
        espada = &p.createChild("Atack1").addComponent<gatefall::DatosUnidad>();
        espada->nombre = "Atack1";
        warrior->ataquesPlayer = {espada};
        // The controller is set on the template, not on each boss, because boss() only
        // instantiates and relies on the copy arriving with its animator ready.
        plantilla = &engine::loadTemplateJson(world, engine::json::parse(kJefe), "templates/jefe.json");
        plantilla->getComponent<engine::Animator>()->setController(std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::fromJson(engine::json::parse(kJefeSet), "animations/jefe.json")));
        // The tag matches the armaPlayer field of the boss's LogicaEnemigo. The weapon starts
        // switched off and is on just for the one frame that hit() steps.
        arma = &world.createObject("Atack1");
        arma->setTag("armaPlayer");
        arma->addComponent<engine::SphereCollider>().isTrigger = true;
        arma->setActive(false);
        // One frame runs before there is a boss. The player then goes to z 50, far outside the
        // attack distance of 2, so a boss at the origin does not attack until a test brings him
        // closer.
        world.step(kFrame);
        warrior->transform().setPosition({0, 0, 50});
    }

    // Spawns a copy and points all four boss pointers at it. Earlier copies stay in the world but
    // can no longer be reached through the helpers, so a test with several bosses must keep them
    // apart.
    LogicaEnemigo* boss(Vec3 at = {}) {
        jefe = world.instantiate(*plantilla, at, Quat::identity()).getComponent<LogicaEnemigo>();
        habilidades = jefe->getComponent<gatefall::HabilidadesEnemy>();
        fases = jefe->getComponent<gatefall::JugabilidadPorVida>();
        embestida = jefe->getComponent<gatefall::Embestida>();
        return jefe;
    }

    // The path is relative to the current boss and must exist, because the result of find is
    // dereferenced unchecked.
    GameObject& child(const std::string& path) { return *jefe->gameObject().find(path); }

    // Deals exactly this damage: the minimum and maximum are equal, the multiplier is 1 and the
    // critical chance is 0. The weapon appears at the centre of the boss's capsule for one step
    // and goes away again, so the next call counts as a new contact. Each call moves the clock on
    // by one frame, which the timelines have to include.
    void hit(float damage) {
        espada->damage = espada->damageMax = damage;
        espada->multiplicador = 1;
        espada->probCrit = 0;
        arma->transform().setPosition(jefe->transform().position() + Vec3{0, 1, 0});
        arma->setActive(true);
        world.step(kFrame);
        arma->setActive(false);
    }

    // Runs out the entry pause of 0.1 s. The limit of 100 frames, 2 s, keeps a boss stuck in its
    // entry from hanging the run; the function then returns without failing, and the test's own
    // checks have to catch it.
    void ready() {
        for (int i = 0; i < 100 && jefe->entrada; ++i) world.step(kFrame);
    }

    // Steps until the given time has passed, rounded up to whole frames. The small slack absorbs
    // rounding in the summed frame times: 0.02f is slightly below 0.02, so three frames could fall
    // just short of 0.06 and cost a fourth.
    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    // Collects the distinct abilities picked in n draws, with no world step in between. With 300
    // draws over at most five abilities, one that is unlocked is practically certain to turn up,
    // so a missing index means it is held back.
    std::set<int> draws(int n) {
        std::set<int> seen;
        for (int i = 0; i < n; ++i) {
            habilidades->logicaAbilidad();
            seen.insert(habilidades->habilidad);
        }
        return seen;
    }

    // Counts exact matches in the whole event log of this world. Totals carry on through a test,
    // so a second attack shows as 2, not as another 1.
    int count(const std::string& text) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text == text;
        return n;
    }

    // The world owns every object; the pointers below only borrow them. The last four are null
    // until boss() has run.
    engine::World world;
    gatefall::ControlPersonaje* warrior = nullptr;
    gatefall::DatosUnidad* espada = nullptr;
    GameObject* plantilla = nullptr;
    GameObject* arma = nullptr;
    LogicaEnemigo* jefe = nullptr;
    gatefall::HabilidadesEnemy* habilidades = nullptr;
    gatefall::JugabilidadPorVida* fases = nullptr;
    gatefall::Embestida* embestida = nullptr;
};

// ---- abilities and phases ----

TEST_F(Bosses, EachHealthPhaseUnlocksOneMoreOfTheLastTwoAbilities) {
    boss();
    EXPECT_EQ((std::set<int>{0, 1, 2}), draws(300)) << "full health";
    // 100 / 1.35 is 74.07, so 74 is just inside the first phase; a hit of 25 would leave 75 and
    // miss it.
    hit(26);  // 74 of 100: at most the maximum / 1.35
    // The value shortens the list of five abilities: -1 leaves indexes 0 to 3, and 0 leaves all of
    // them.
    EXPECT_EQ(-1, fases->restarAtack);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3}), draws(300));
    hit(41);  // 33 of 100: at most a third
    EXPECT_EQ(0, fases->restarAtack);
    EXPECT_EQ((std::set<int>{0, 1, 2, 3, 4}), draws(300));
    // Each entry is logged once, although the second hit also leaves the health below the first
    // threshold.
    EXPECT_EQ(1, count("Jefe enters phase 1"));
    EXPECT_EQ(1, count("Jefe enters phase 2"));

    // A unit without phases keeps to ability 0.
    boss({10, 0, 0});
    // Other tests use this same switch to make the attack predictable.
    habilidades->jugabilidadPorVida = nullptr;
    EXPECT_EQ(std::set<int>{0}, draws(50));
}

// Mind the order: the factors are given as turn then cooldown, while the expected results at the
// end are cooldown then turn.
struct FactorCase {
    const char* name;
    float rotFactor, cdFactor;
    std::vector<float> hits;
    float cooldownAtack, rotacion;
};

TEST_F(Bosses, PhasesDivideTheCooldownAndMultiplyTheTurnStepByTheirFactors) {
    // The template starts with a cooldown of 4 and a turn step of 10. Two phases with factors 2
    // and 1.5 give 4 / 2 / 2 = 1 and 10 * 1.5 * 1.5 = 22.5. The hit of 70 leaves 30 health, under
    // both 74.07 and 33.3, so both phases apply in one blow. A factor of 0 must be skipped, not
    // used, or it would divide by zero and stop the turning.
    const FactorCase cases[] = {
        {"factors 2 and 1.5, first phase", 1.5f, 2, {26}, 2, 15},
        {"both phases: a quarter of the cooldown, 2.25 times the turn", 1.5f, 2, {26, 41}, 1, 22.5f},
        {"one heavy hit passes both at once", 1.5f, 2, {70}, 1, 22.5f},
        {"factors left at 0 change nothing", 0, 0, {26, 41}, 4, 10},
        {"factors of 1 change nothing", 1, 1, {26, 41}, 4, 10},
    };
    float x = 0;
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Bosses from earlier cases are still there, so each new one stands 10 further along x,
        // out of reach of the weapon placed by hit().
        boss({x += 10, 0, 0});
        // The factors must be in place before the first hit, because a phase applies them when it
        // is entered.
        fases->rotacion = c.rotFactor;
        fases->cooldownAtack = c.cdFactor;
        for (float h : c.hits) hit(h);
        EXPECT_FLOAT_EQ(c.cooldownAtack, jefe->cooldownAtack);
        EXPECT_FLOAT_EQ(c.rotacion, jefe->rotacion);
    }
}

TEST_F(Bosses, AnAbilityAttackShowsItsMarkerThenItsEffectThenPlaysItsClip) {
    boss();
    warrior->transform().setPosition({0, 0, 1.5f});  // in range
    habilidades->jugabilidadPorVida = nullptr;       // always ability 0
    ready();
    // The attack begins in this frame, and the times below count from here.
    world.step(kFrame);
    ASSERT_TRUE(jefe->atack && jefe->atacando);
    EXPECT_TRUE(child("Marcas/M0").activeSelf()) << "the warning marker goes up at once";
    EXPECT_EQ(1, count("Jefe readies ability 0 (Hab0)"));

    // The checks straddle each moment: 0.46 and 0.52 s around the effect at 0.5, then 0.96 and
    // 1.04 s around the clip at 1.
    stepFor(0.46);
    EXPECT_FALSE(child("Efectos/E0").activeSelf());
    stepFor(0.06);
    EXPECT_TRUE(child("Efectos/E0").activeSelf()) << "after cooldownPS";
    stepFor(0.44);
    EXPECT_FALSE(jefe->animator->isInState("Hab0"));
    stepFor(0.08);
    EXPECT_TRUE(jefe->animator->isInState("Hab0")) << "after cooldownCarga";
    EXPECT_EQ(1, count("Jefe strikes with ability 0 (Hab0)"));
    EXPECT_TRUE(jefe->atacando) << "only the clip ends the attack";
    // This reaches 1.84 s. The clip began at about 1 s and its event ends the attack 0.7 s later,
    // at about 1.7.
    stepFor(0.8);
    EXPECT_FALSE(jefe->atacando) << "the clip's terminoAtack, 0.5 + 0.2 s into it";

    // The next attack: cooldownCarga + cooldownAtack after this one began.
    stepFor(3.0);
    // The clock stands at 4.84 s here and at 5.14 s after the next wait, on either side of the 1 +
    // 4 s at which the next attack is due.
    EXPECT_EQ(1, count("Jefe attacks"));
    stepFor(0.3);
    EXPECT_EQ(2, count("Jefe attacks"));
}

TEST_F(Bosses, ABossThatDiesWhileAnAbilityChargesNeverSwitchesItsEffectOnButStillPlaysIt) {
    boss();
    warrior->transform().setPosition({0, 0, 1.5f});
    habilidades->jugabilidadPorVida = nullptr;
    ready();
    world.step(kFrame);
    ASSERT_TRUE(jefe->atacando);
    // With the frame of the hit, death comes at about 0.32 s, after the marker but before the
    // effect at 0.5 and the clip at 1. The later wait runs to about 1.22 s, past both.
    stepFor(0.3);
    hit(100);
    ASSERT_TRUE(jefe->dead);
    stepFor(0.9);
    EXPECT_FALSE(child("Efectos/E0").activeSelf());
    // The animator leaves the death clip for Hab0 through the Any transition, while the strike is
    // not logged for a dead boss.
    EXPECT_TRUE(jefe->animator->isInState("Hab0")) << "the trigger still fired";
    EXPECT_EQ(0, count("Jefe strikes with ability 0 (Hab0)"));
}

TEST_F(Bosses, AShakeFromAClipShakesTheCameraOnlyWhileTheBossLives) {
    auto& camara = world.createObject("Camara").addComponent<engine::CameraImpulseSource>();
    gatefall::ControladorGame::Instance->impulseSource = &camara;
    boss();
    habilidades->TemblorCam();
    ASSERT_EQ(1u, camara.shakes().size());
    EXPECT_EQ(1, count("Jefe shakes the ground"));
    // Its death and the clip's shake can fall in the same frame: the corpse stays quiet.
    hit(100);
    ASSERT_TRUE(jefe->dead);
    habilidades->TemblorCam();
    // The first shake is still listed after the frame that hit() steps, so a second one would make
    // this 2.
    EXPECT_EQ(1u, camara.shakes().size());
    EXPECT_EQ(1, count("Jefe shakes the ground"));
}

// ---- the charge ----

TEST_F(Bosses, AChargeRunsStraightForItsTimeEvenAgainstAWall) {
    GameObject& muro = world.createObject("Muro");
    muro.transform().setPosition({0, 1, 3});
    muro.addComponent<engine::BoxCollider>().size = {10, 4, 1};  // its face at z 2.5
    boss();
    ready();
    // A player behind the boss shows that the charge keeps its direction and does not turn towards
    // him.
    warrior->transform().setPosition({0, 0, -5});  // behind it, inside the chase radius
    jefe->atack = jefe->atacando = true;           // as its attack had begun
    embestida->stadoBarraEmbestida();
    EXPECT_TRUE(child("Marcas/Carga").activeSelf());
    embestida->iniciarEmbestida();
    const double start = world.time().time;
    EXPECT_TRUE(jefe->animator->getBool("Embistiendo"));

    stepFor(0.6);
    // The wall's face is at z 2.5 and the capsule's radius is 0.5, so the centre comes to rest at
    // 2.
    EXPECT_NEAR(2.0f, jefe->transform().position().z, 0.02f) << "stopped by the wall";
    EXPECT_EQ(0, jefe->transform().position().x);
    EXPECT_TRUE(embestida->embestir) << "still pressing against it";
    while (world.time().time - start < 0.98) world.step(kFrame);
    EXPECT_TRUE(embestida->embestir);
    // This goes from 0.98 to about 1.04 s, across the end of the 1 s charge. The attack itself is
    // held 0.1 s longer, which the next wait covers.
    stepFor(0.06);
    EXPECT_FALSE(embestida->embestir) << "ends after embestidaSec";
    EXPECT_FALSE(jefe->animator->getBool("Embistiendo"));
    EXPECT_TRUE(jefe->atacando);
    stepFor(0.1);
    EXPECT_FALSE(jefe->atacando) << "0.1 s after the charge";
    EXPECT_EQ(Vec3{}, jefe->rgb->velocity);
    EXPECT_EQ(1, count("Jefe charges"));
    EXPECT_EQ(1, count("Jefe's charge ends"));
}

TEST_F(Bosses, TheChargesOwnCooldownDoesNotCutTheNextAttacksShort) {
    boss();
    warrior->transform().setPosition({0, 0, 1.5f});  // in range the whole time
    habilidades->jugabilidadPorVida = nullptr;       // always ability 0, as its clip charged
    embestida->velocidad = 0;                        // a charge on the spot keeps it in range
    ready();
    world.step(kFrame);
    ASSERT_EQ(1, count("Jefe attacks"));
    // Taken right after the first attack began, so the next ones are due at 5 and 10 s. The checks
    // look just before and just after each.
    const double start = world.time().time;
    stepFor(1.0);  // the ability's clip: cooldownCarga 1 s in, its charge begins
    embestida->iniciarEmbestida();

    // The ability's cooldown ends 1 + 4 s in; the charge's, started 2 s in, would end 6 s
    // in, which is the next attack's cooldown and not its own.
    while (world.time().time - start < 4.95) world.step(kFrame);
    EXPECT_EQ(1, count("Jefe attacks"));
    stepFor(0.1);
    EXPECT_EQ(2, count("Jefe attacks")) << "cooldownCarga + cooldownAtack after the first";
    while (world.time().time - start < 9.9) world.step(kFrame);
    // If the charge's cooldown released the attack, a third one would have come soon after 6 s and
    // shown up here.
    EXPECT_EQ(2, count("Jefe attacks")) << "the second waits out its own 1 + 4 s";
    stepFor(0.2);
    EXPECT_EQ(3, count("Jefe attacks"));
}

TEST_F(Bosses, AChargeStopsAtOnceWhenTheUnitDies) {
    boss();
    ready();
    warrior->transform().setPosition({0, 0, -5});
    jefe->atacando = true;
    embestida->iniciarEmbestida();
    // Well inside the 1 s charge, so only the death can be what stops it.
    stepFor(0.3);
    EXPECT_GT(jefe->transform().position().z, 1.5f);
    hit(100);
    ASSERT_TRUE(jefe->dead);
    // Read after hit() has stepped its frame, so movement during the fatal frame is not held
    // against the charge.
    const Vec3 where = jefe->transform().position();
    stepFor(0.5);
    EXPECT_EQ(where.x, jefe->transform().position().x);
    EXPECT_EQ(where.z, jefe->transform().position().z);
}

TEST_F(Bosses, AChargeCutShortBySwitchingTheUnitOffDoesNotCarryOnWhenItComesBack) {
    boss();
    ready();
    warrior->transform().setPosition({0, 0, -5});
    jefe->atacando = true;
    embestida->iniciarEmbestida();
    stepFor(0.2);
    // No step runs between the two calls, so the charge has to be dropped by the switching itself
    // and not by time passing.
    jefe->gameObject().setActive(false);  // put away mid-charge
    jefe->gameObject().setActive(true);
    const Vec3 where = jefe->transform().position();
    // Shorter than the entry pause of 0.1 s, so the boss does not walk yet and any movement would
    // come from a leftover charge.
    stepFor(0.06);  // the entry pause
    EXPECT_FALSE(embestida->embestir);
    EXPECT_NEAR(0, engine::distance(where, jefe->transform().position()), 1e-5f);
}

// ---- auto-aim ----

struct Candidate {
    Vec3 at;
    const char* tag = "Enemy";
    // A layer index, while the aim takes a bit mask: 1 << 8 includes layer 8 and leaves out layer
    // 9.
    int layer = 8;
    // The radius matters because a candidate is first found by its collider and then judged by the
    // distance to its centre.
    float radius = 0.5f;
};

struct AimCase {
    const char* name;
    std::vector<Candidate> candidates;  // in the order they are switched on
    float yaw;                          // the carrier's facing afterwards; it starts at 180
};

TEST(AutoApuntar, FacesTheNearestTaggedCandidateWithinReachAndTheLaterOneOnTies) {
    // Yaw 0 faces +z, 90 faces +x and 180 means no target was taken. The reach cases separate two
    // limits. A centre at 5.5 is refused though its collider comes as near as 3.5, while one at
    // exactly 5 with the same nearest point is taken. A centre at 4.6 with radius 0.5 comes no
    // nearer than 4.1 and is missed, so the search sphere ends between 3.5 and 4.1.
    const AimCase cases[] = {
        {"the nearest wins", {{{3, 0, 0}}, {{0, 0, 2}}}, 0},
        {"equal distances: the later collider", {{{3, 0, 0}}, {{0, 0, 3}}}, 0},
        {"equal distances, the other order", {{{0, 0, 3}}, {{3, 0, 0}}}, 90},
        {"another tag is no candidate", {{{1, 0, 0}, "Untagged"}, {{0, 0, 3}}}, 0},
        {"another layer is not searched", {{{1, 0, 0}, "Enemy", 9}, {{0, 0, 3}}}, 0},
        {"beyond the reach, though its collider reaches in", {{{5.5f, 0, 0}, "Enemy", 8, 2}}, 180},
        {"exactly at the reach, its collider reaching in", {{{5, 0, 0}, "Enemy", 8, 1.5f}}, 90},
        {"a candidate that misses the smaller sphere", {{{4.6f, 0, 0}}}, 180},
        {"height does not tilt the aim", {{{0, 2, 3}}}, 0},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the candidates of the last one from being found.
        engine::World w;
        GameObject& carrier = w.createObject("Arquero");
        carrier.setTag("Enemy");  // its own collider is skipped even though it qualifies
        carrier.setLayer(8);
        carrier.transform().setRotation(Quat::yaw(180));
        auto& body = carrier.addComponent<engine::Rigidbody>();
        body.useGravity = false;
        carrier.addComponent<engine::SphereCollider>();
        auto& aim = carrier.addComponent<gatefall::AutoApuntar>();
        aim.enemyLayer = 1 << 8;
        aim.enemyTag = "Enemy";
        aim.maxDistancia = 5;
        aim.rgb = &body;
        // Creation order decides the ties, so the list order in each case is part of what is
        // tested.
        for (const Candidate& k : c.candidates) {
            GameObject& o = w.createObject("Candidato");
            o.setTag(k.tag);
            o.setLayer(k.layer);
            o.transform().setPosition(k.at);
            o.addComponent<engine::SphereCollider>().radius = k.radius;
        }
        aim.OnAutoApuntar();
        // Comparing directions instead of angles avoids trouble where yaw wraps around, and it
        // also fails if the aim tilts up or down.
        EXPECT_NEAR(0, engine::distance(Quat::yaw(c.yaw) * Vec3::forward(), carrier.transform().forward()), 1e-4f);
        w.step(kFrame);
        EXPECT_NEAR(0, engine::distance(Quat::yaw(c.yaw) * Vec3::forward(), carrier.transform().forward()), 1e-4f)
            << "the body keeps the aim through the physics step";
    }
}

}  // namespace abilitiestest
