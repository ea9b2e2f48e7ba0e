// The enemy controller: the entry pause, wandering, chasing and attacking with their
// edges, the cooldown stand, turning, the lunge; hits through real trigger volumes,
// defence and critical numbers, stuns and the dog's bite, death with its coins and the
// boss's unlock, the sinking corpse and the way back to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/abilities/text_flotante.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/events/game_events.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/events.hpp"

namespace enemytest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::DatosUnidad;
using gatefall::LogicaEnemigo;

// Waits in these tests are whole multiples of this step: 0.06 s is three frames, 0.9 s is 45.
// Several checks bracket a deadline by only one or two frames, so another step length would move
// their edges.
constexpr float kFrame = 0.02f;  // one physics step per frame

// The parameter names must equal the strings wired into the controller's fields in kGoblin, such
// as variableWalk "Caminar". Death leaves from Any, so it can cut a swing short, while a swing
// starts only from Idle and falls back to it after its full length of 1.
const char* const kGoblinSet = R"({
  "parameters": [
    {"name": "Caminar", "type": "bool"},
    {"name": "Atacar", "type": "trigger"},
    {"name": "Aturdir", "type": "trigger"},
    {"name": "Aturdido", "type": "bool"},
    {"name": "Muerto", "type": "bool"},
    {"name": "Morir", "type": "trigger"}
  ],
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Atacar", "length": 1}, {"name": "Muerte", "length": 2}],
  "transitions": [
    {"from": "Any", "to": "Muerte", "conditions": [{"parameter": "Morir"}]},
    {"from": "Idle", "to": "Atacar", "conditions": [{"parameter": "Atacar"}]},
    {"from": "Atacar", "to": "Idle", "exitTime": 1}
  ]
})";

// A goblin as a designer would write it: body, capsule, animator, its own health bar on a
// floating display, a pool handle, and the controller wired to all of them.
const char* const kGoblin = R"({
  "name": "Goblin",
  "components": [
    {"type": "Rigidbody", "fields": {"constraints": ["FreezeRotation", "FreezePositionY"]}},
    {"type": "CapsuleCollider", "fields": {"radius": 0.5, "height": 2, "center": [0, 1, 0]}},
    {"type": "Animator"},
    {"type": "MeshRenderer", "fields": {"material": "materials/goblin"}},
    {"type": "AutodesTruccion"},
    {"type": "LogicaVida", "fields": {"barraDeVida": "Goblin/Display/Barra"}},
    {"type": "LogicaEnemigo", "fields": {
      "monedas": 3, "hp": 10, "rotacion": 10, "distanciaAtack": 1, "cooldownAtack": 2, "impulsoAtack": 2.5,
      "rgb": "Goblin", "render": "Goblin", "blink": "materials/blink", "animator": "Goblin",
      "variableControl": "Aturdido", "triggerControl": "Aturdir", "variableWalk": "Caminar",
      "variableAtack": "Atacar", "variableDead": "Muerto", "triggerDead": "Morir",
      "entradaSegundos": 0.5, "deadSegundos": 5, "armaPlayer": "armaPlayer",
      "logicaVida": "Goblin", "canvas": "Goblin/Display", "autodesTruccion": "Goblin"}}
  ],
  "children": [{"name": "Display", "children": [{"name": "Barra", "components": [{"type": "Image"}]}]}]
})";

float yawOf(const engine::Transform& t) { return t.eulerAngles().y; }

// The signed shortest difference between two yaws, for comparing headings.
float yawDiff(float a, float b) {
    // Headings on either side of north would look far apart by plain subtraction: 350 against 10
    // gives 340, which the next line turns into -20. A half turn stays +180.
    float d = engine::wrapDegrees(a - b);
    return d > 180 ? d - 360 : d;
}

// A level with a fresh saved game, the level controller, the map selection, the effect
// pool with the critical and coin labels as kinds 6 and 7, the warrior with an attack
// table (a sword swing and the dog's bite), and an enemy pool of goblins.
class Enemies : public ::testing::Test {
protected:
    // The order matters: the store comes before the saved game that uses it, and objects and pools
    // are wired before the first step. The sword and bite numbers are written after that step,
    // because the first frame fills the records itself. The fixed seed makes the random draws
    // repeat from run to run.
    Enemies() {
        engine::random().seed(5);
        world.setStore(std::make_unique<engine::MemoryStore>());
        save = &world.createObject("GuardarYCargar").addComponent<gatefall::GuardarYCargar>();
        game = &world.createObject("ControladorGame").addComponent<gatefall::ControladorGame>();
        seleccion = &world.createObject("NivelDeMapaSelect").addComponent<gatefall::NivelDeMapaSelect>();

        effects = &world.createObject("Efectos").addComponent<gatefall::InstanciarObjPool>();
        // Kinds are indices into this list, so it needs eight slots for 6 and 7 to exist. Slots 0
        // to 5 stay null, as these tests only ask for the two labels.
        effects->obj.assign(8, nullptr);
        effects->obj[6] = &label("TextoCritico");
        effects->obj[7] = &label("TextoMonedas");

        GameObject& p = world.createObject("Player");
        p.setTag("Player");
        // The level has no floor, so without this the warrior would fall away from the spot a test
        // puts him on and every measured distance would drift. The goblin is held up by its
        // FreezePositionY constraint instead.
        p.addComponent<engine::Rigidbody>().useGravity = false;
        warrior = &p.addComponent<gatefall::ControlPersonaje>();
        GameObject& tabla = p.createChild("Attacks");
        espada = &tabla.createChild("Atack1").addComponent<DatosUnidad>();
        espada->nombre = "Atack1";
        mordida = &tabla.createChild("AtackPerro").addComponent<DatosUnidad>();
        mordida->nombre = "AtackPerro";
        // A hit finds its numbers by matching the attack object's name to nombre in this table,
        // which is why arma() is called with "Atack1" or "AtackPerro". An object with another name
        // does no damage even when it carries the tag.
        warrior->ataquesPlayer = {espada, mordida};

        GameObject& t = engine::loadTemplateJson(world, engine::json::parse(kGoblin), "templates/goblin.json");
        t.getComponent<engine::Animator>()->setController(std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::fromJson(engine::json::parse(kGoblinSet), "animations/goblin.json")));
        // Tests change fields here before calling spawn(), and a newly made unit starts with those
        // values. Changing it later does not help a test that already holds its goblin.
        plantilla = t.getComponent<LogicaEnemigo>();
        pool = &world.createObject("Enemigos").addComponent<gatefall::InstanciarPoolEnemies>();
        pool->obj = {t.getComponent<gatefall::AutodesTruccion>()};

        world.step(kFrame);  // first frame: new game, the warrior's stats and records
        // Ten damage equals the template's 10 hp, so one default swing kills. Tests that need a
        // survivor raise plantilla->hp first.
        golpe(*espada, 10);
        golpe(*mordida, 2);
        // Forty units beyond the chase radius of 10, even for a goblin at z = 0 to 10, so one
        // spawned near the origin wanders until a test brings the warrior closer.
        warriorAt({0, 0, 50});
        // Read after the first frame, since that is when the new game sets its coins. Payments are
        // then checked as differences from this amount.
        monedas0 = save->monedas;
    }

    // Builds one label template and joins its three parts: the handle points to the floating text,
    // and the floating text to the 3D label that shows it. The handle is what comes back, because
    // the pool's list holds handles.
    gatefall::AutodesTruccion& label(const std::string& name) {
        GameObject& o = world.createTemplate(name);
        auto& handle = o.addComponent<gatefall::AutodesTruccion>();
        handle.automatica = true;
        auto& flotante = o.addComponent<gatefall::TextFlotante>();
        flotante.txt = &o.addComponent<engine::TextLabel3D>();
        handle.textFlotante = &flotante;
        return handle;
    }

    static void golpe(DatosUnidad& d, float damage, float probCrit = 0, float dmgCrit = 100) {
        // Equal lower and upper damage leave the roll one possible result, so expected health can
        // be written as an exact number. dmgCrit is a percentage: 10 damage at 150 becomes 15, and
        // at the default 100 a critical hit adds nothing.
        d.damage = d.damageMax = damage;
        d.multiplicador = 1;
        d.probCrit = probCrit;
        d.dmgCrit = dmgCrit;
    }

    void warriorAt(Vec3 at, float yaw = 0) {
        warrior->transform().setPosition(at);
        warrior->transform().setRotation(Quat::yaw(yaw));
    }

    // A goblin from the pool, placed and turned as a spawner would.
    LogicaEnemigo* spawn(Vec3 at, float yaw = 0) {
        // The pool call hands nothing back here, so the new unit is found by its place: the first
        // active goblin within 0.0001 of the point asked for. Two active goblins on one spot could
        // be confused, and a corpse stays active until it is put away, so looping tests move x on
        // for each spawn.
        pool->OnEnableObj(0, at, Quat::yaw(yaw));
        for (auto& h : pool->listEnemy)
            if (h && h->gameObject().activeSelf() && engine::distance(h->transform().position(), at) < 1e-4f)
                return h->getComponent<LogicaEnemigo>();
        ADD_FAILURE() << "no goblin came out of the pool";
        return nullptr;
    }

    void ready(LogicaEnemigo* e) {
        // Stops at the end of the frame in which the pause ends, so the first decision to chase,
        // attack or wander belongs to the caller's next step. The cap of 500 frames, 10 s, keeps a
        // unit that never leaves its pause from hanging the test, and the caller's own checks then
        // fail.
        for (int i = 0; i < 500 && e->entrada; ++i) world.step(kFrame);
    }

    // An attack object of the warrior, tagged and named after its record.
    GameObject& arma(const std::string& nombre, const std::string& tag = "armaPlayer") {
        GameObject& a = world.createObject(nombre);
        a.setTag(tag);
        auto& s = a.addComponent<engine::SphereCollider>();
        s.isTrigger = true;
        s.radius = 0.5f;
        // A new object stands at the origin, where many goblins are spawned. Left on, it would
        // strike during the next step, before the test calls hit().
        a.setActive(false);
        return a;
    }

    // The attack object touches the enemy for one physics step, then is switched off.
    void hit(GameObject& a, LogicaEnemigo* e) {
        // One unit up is the centre of the goblin's capsule, so the sphere surely overlaps it. The
        // object is placed before it is switched on, so it never touches anything at its old
        // place. The call uses up one frame, which timing checks after a hit must count.
        a.transform().setPosition(e->transform().position() + Vec3{0, 1, 0});
        a.setActive(true);
        world.step(kFrame);
        a.setActive(false);
    }

    void stepFor(double seconds) {
        // Waits round up to whole frames. The small slack in the loop's comparison absorbs
        // rounding in the summed time: 0.4 s is 20 frames, and without the slack a tiny remainder
        // could add a 21st.
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    int count(const std::string& text) const {
        int n = 0;
        // Compares the whole text, unlike contains(), so the name, the number and the source must
        // all match. Counts run from the start of the test or from the last events().clear(). The
        // cast only reaches the non-const accessor; nothing is changed.
        for (auto& e : const_cast<engine::World&>(world).events().events()) n += e.text == text;
        return n;
    }

    // An active floating label showing `text`, or null.
    gatefall::TextFlotante* labelShowing(const std::string& text) {
        // The first match wins, so two labels with the same text on screen at once cannot be told
        // apart. Tests that repeat a text must let the earlier label go first.
        for (auto* t : world.findObjectsOfType<gatefall::TextFlotante>())
            if (t->txt && t->txt->text() == text) return t;
        return nullptr;
    }

    // Owns every object in the level. The pointers below are plain views into it and go stale when
    // a test destroys what they point to.
    engine::World world;
    gatefall::GuardarYCargar* save = nullptr;
    gatefall::ControladorGame* game = nullptr;
    gatefall::NivelDeMapaSelect* seleccion = nullptr;
    gatefall::InstanciarObjPool* effects = nullptr;
    gatefall::ControlPersonaje* warrior = nullptr;
    DatosUnidad* espada = nullptr;
    DatosUnidad* mordida = nullptr;
    LogicaEnemigo* plantilla = nullptr;
    gatefall::InstanciarPoolEnemies* pool = nullptr;
    float monedas0 = 0;  // the new game's coins
};

// ---- behaviour ----

struct RangeCase {
    const char* name;
    // Measured from the goblin to the warrior. The goblin does not move during its entry pause, so
    // the offset still holds at the first decision.
    Vec3 warriorOffset;
    // Each row sets exactly one of these, as the three behaviours exclude one another.
    bool wanders, runs, attacks;
};

// The offset {6, 8, 0} is exactly 10 long (36 + 64 = 100), so the goblin wanders. A distance
// measured on the ground alone would be 6 and would start a chase. The pairs 10 and 9.99, then 1
// and 1.01, pin each edge from both sides.
TEST_F(Enemies, TheChaseRadiusExcludesItsEdgeAndTheAttackRangeIncludesIt) {
    const RangeCase cases[] = {
        {"exactly at the chase radius: wanders", {0, 0, 10}, true, false, false},
        {"just inside it: runs", {0, 0, 9.99f}, false, true, false},
        {"the radius is measured in three dimensions", {6, 8, 0}, true, false, false},
        {"exactly at attack range: attacks", {0, 0, 1}, false, false, true},
        {"just beyond it: runs", {0, 0, 1.01f}, false, true, false},
    };
    float x = 100;
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Goblins of earlier rows are still alive. A hundred units between rows keeps the warrior
        // out of their chase radius, so only the new one reacts to him.
        const Vec3 at{x += 100, 0, 0};
        LogicaEnemigo* e = spawn(at);
        warriorAt(at + c.warriorOffset);
        ready(e);
        world.step(kFrame);  // the first tick after the entry pause
        EXPECT_EQ(c.wanders, e->patruyando);
        EXPECT_EQ(c.runs, e->run);
        // Two flags with different lives: atacando covers the swing itself, while atack stays set
        // until the cooldown has run out. Both are set in the frame the attack starts.
        EXPECT_EQ(c.attacks, e->atack && e->atacando);
        EXPECT_EQ(c.attacks, e->animator->isInState("Atacar"));
        if (c.runs) {
            EXPECT_TRUE(e->animator->getBool("Caminar"));
            EXPECT_FLOAT_EQ(2, e->animator->speed) << "speedAnimacionMax while running";
        }
    }
}

TEST_F(Enemies, NothingHappensDuringTheEntryPauseExceptFacingTheTarget) {
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({3, 0, 0});  // inside the chase radius, to the right
    EXPECT_TRUE(e->entrada);
    // Twenty steps allow up to 200 degrees of turning, and the quarter turn to the warrior needs
    // nine, so it is finished well before this wait ends. The next wait brings the total to 0.6 s,
    // past the pause of 0.5 s.
    stepFor(0.4);
    EXPECT_TRUE(e->entrada);
    EXPECT_FALSE(e->run || e->patruyando || e->atack);
    EXPECT_NEAR(0, engine::distance(e->transform().position(), {0, 0, 0}), 1e-5f);
    EXPECT_NEAR(0, yawDiff(90, yawOf(e->transform())), 0.01f) << "turned 10 degrees a step while waiting";
    stepFor(0.2);
    EXPECT_FALSE(e->entrada);
    EXPECT_TRUE(e->run);
    EXPECT_TRUE(world.events().contains("Goblin chases the warrior"));
}

TEST_F(Enemies, TheWarriorsDeathSendsAChasingUnitToWanderWithoutFacingHim) {
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({0, 0, 4});
    ready(e);
    stepFor(0.2);
    ASSERT_TRUE(e->run);
    EXPECT_GT(e->transform().position().z, 0.5f) << "it ran at the warrior";

    warrior->estaDead = true;
    world.step(kFrame);
    EXPECT_TRUE(e->patruyando);
    EXPECT_FALSE(e->run);
    // Facing him here would take a yaw of 180, so a heading still at 0 after a second proves that
    // the unit ignores him.
    warriorAt({0, 0, -4});  // behind it now
    const Vec3 where = e->transform().position();
    stepFor(1);
    EXPECT_NEAR(0, yawDiff(0, yawOf(e->transform())), 1e-3f) << "a wandering unit does not face the warrior";
    EXPECT_NEAR(0, engine::distance(where, e->transform().position()), 1e-5f) << "its first phase is standing";
    EXPECT_FALSE(e->animator->getBool("Caminar"));
    // The message marks the change into wandering. The unit has wandered for some fifty frames by
    // now and has said so once.
    EXPECT_EQ(1, count("Goblin wanders"));

    // Alive again and near: the next tick chases at once.
    warrior->estaDead = false;
    world.step(kFrame);
    EXPECT_TRUE(e->run);
    EXPECT_FALSE(e->patruyando);
}

TEST_F(Enemies, AMeleeSwingEndsAfterNineTenthsAndDuringTheCooldownTheUnitStandsFacingTheWarrior) {
    plantilla->cooldownAtack = 3;
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({0, 0, 0.8f});
    ready(e);
    world.step(kFrame);
    ASSERT_TRUE(e->atacando);
    // Taken at the end of the frame that began the swing, so the waits below count from that
    // frame: 0.86 s falls just short of the 0.9 s end and 0.92 s just past it.
    const double start = world.time().time;

    stepFor(0.86);
    EXPECT_TRUE(e->atacando);
    stepFor(0.06);
    EXPECT_FALSE(e->atacando) << "0.9 s after the swing began";
    EXPECT_TRUE(e->atack) << "the cooldown runs on";

    // Beside it now: it stands, turning 10 degrees each physics step.
    warriorAt({0.8f, 0, 0});
    // At 0.8 the warrior is still inside the attack range of 1, so the unit has no reason to run.
    // One step turns it from 0 to 10 degrees, and eight more bring it to 90.
    const Vec3 where = e->transform().position();
    world.step(kFrame);
    EXPECT_FALSE(e->animator->getBool("Caminar"));
    EXPECT_FALSE(e->run);
    EXPECT_NEAR(10, yawOf(e->transform()), 0.01f);
    for (int i = 0; i < 8; ++i) world.step(kFrame);
    EXPECT_NEAR(90, yawOf(e->transform()), 0.01f);
    EXPECT_NEAR(0, engine::distance(where, e->transform().position()), 1e-5f);
    EXPECT_EQ(1, count("Goblin attacks"));

    while (world.time().time - start < 2.98) world.step(kFrame);
    // The loop above stops about 2.98 s after the swing began, just inside the cooldown of 3.
    // Another 0.1 s takes it past the end, and the second attack follows without any help from the
    // test.
    EXPECT_TRUE(e->atack);
    stepFor(0.1);
    EXPECT_EQ(2, count("Goblin attacks")) << "the next swing once cooldownAtack has run out";
}

// A unit made in code with `habilidades` and no abilities to cast (no loader to refuse it)
// swings as a melee unit instead of standing frozen in an attack that never ends.
TEST_F(Enemies, AUnitWithAbilitiesButNoneToCastSwingsInsteadOfFreezing) {
    plantilla->cooldownAtack = 1;
    plantilla->habilidades = true;
    LogicaEnemigo* e = spawn({0, 0, 0});
    // Guards the setup: with a component to cast through, this would no longer test the fallback
    // to a melee swing.
    ASSERT_EQ(nullptr, e->habilidadesEnemy.get());
    warriorAt({0, 0, 0.8f});
    ready(e);
    world.step(kFrame);
    ASSERT_EQ(1, count("Goblin attacks"));
    // One second outlasts the 0.9 s melee swing. The wait after it takes the total past 2 s, which
    // leaves room for at least one more swing at a cooldown of 1, hence the check for two or more.
    stepFor(1);
    EXPECT_FALSE(e->atacando);
    stepFor(1.1);
    EXPECT_GE(count("Goblin attacks"), 2);
}

// A target that steps in and out of reach while the cooldown runs (a dog bouncing about)
// makes the unit run and stop every few steps; the narration tells that chase once, and
// again only after something else happened to the unit.
TEST_F(Enemies, AChaseAtTheEdgeOfReachIsToldOnceUntilTheUnitDoesSomethingElse) {
    plantilla->cooldownAtack = 3;
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({0, 0, 0.9f});
    ready(e);
    world.step(kFrame);
    ASSERT_EQ(1, count("Goblin attacks"));
    stepFor(1);  // the swing is over; the cooldown runs on
    int runs = 0;
    for (int i = 0; i < 40; ++i) {
        // Two frames out of reach at 1.5, then two within it at 0.5, around the attack range of 1.
        // The 40 frames take 0.8 s, so with the second already spent the cooldown of 3 is still
        // running and no new swing can break up the chase.
        const bool lejos = i % 4 < 2;
        // Placed along the goblin's own facing, so it never has to turn and only the distance
        // changes.
        warriorAt(e->transform().position() + e->transform().forward() * (lejos ? 1.5f : 0.5f));
        world.step(kFrame);
        runs += e->run && lejos;
    }
    EXPECT_GT(runs, 5) << "it did run after the warrior, again and again";
    EXPECT_EQ(1, count("Goblin chases the warrior"));

    stepFor(1.4);  // the next swing
    EXPECT_EQ(2, count("Goblin attacks"));
    stepFor(1);
    // The second cooldown has about two seconds left and the warrior is out of reach, so running
    // is the only answer. The swing in between is what allows the chase to be told a second time.
    warriorAt(e->transform().position() + e->transform().forward() * 3);
    world.step(kFrame);
    EXPECT_EQ(2, count("Goblin chases the warrior")) << "a new chase after the swing";
}

TEST_F(Enemies, WithRotacionZeroTheUnitNeverTurnsButStillRunsAndWalks) {
    plantilla->rotacion = 0;
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({5, 0, 0});  // to its right
    ready(e);
    stepFor(0.5);
    ASSERT_TRUE(e->run);
    EXPECT_EQ(0, e->transform().position().x);
    EXPECT_GT(e->transform().position().z, 1.5f) << "ran straight along its facing";
    EXPECT_LT(engine::angleBetween(e->transform().rotation(), Quat::identity()), 1e-3f);

    warrior->estaDead = true;
    e->rutina = 1;  // pick a heading at the next tick
    world.step(kFrame);
    // Phase 1 picks a heading and passes to phase 2, which walks it. The check makes sure the
    // 4-second draw did not land on this frame and choose another phase.
    ASSERT_EQ(2, e->rutina);
    const float z = e->transform().position().z;
    stepFor(0.5);
    EXPECT_LT(engine::angleBetween(e->transform().rotation(), Quat::identity()), 1e-3f);
    // Twenty-five frames at 1 unit a second make 0.5. The tolerance of 0.03 allows for one frame
    // of 0.02 more or less.
    EXPECT_NEAR(0.5f, e->transform().position().z - z, 0.03f) << "walked at velWalk along its facing";
    EXPECT_TRUE(e->animator->getBool("Caminar"));
    EXPECT_FLOAT_EQ(0.5f, e->animator->speed);
}

TEST_F(Enemies, WanderHeadingsAreWholeDegreesFrom0To359AndTheUnitWalksThem) {
    LogicaEnemigo* e = spawn({0, 0, 0});
    warrior->estaDead = true;
    ready(e);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        e->rutina = 1;
        world.step(kFrame);
        // That draw can replace the phase set by hand, so no heading may have been picked this
        // frame and grado would still hold an old one.
        if (e->rutina != 2) continue;  // the 4-second draw came first
        ASSERT_EQ(e->grado, std::floor(e->grado));
        ASSERT_GE(e->grado, 0);
        ASSERT_LE(e->grado, 359);
        // Compares directions instead of angles, so headings near 0 and 359 need no special care.
        EXPECT_NEAR(0, engine::distance(e->angulo * Vec3::forward(), Quat::yaw(e->grado) * Vec3::forward()), 1e-5f);
        seen.insert(static_cast<int>(e->grado));
    }
    // About 400 draws from 360 headings should give some 240 different ones (360 × (1 −
    // e^(−400/360))), so 200 leaves a margin and still shows that the whole circle is used.
    EXPECT_GT(seen.size(), 200u);

    // Left to walk, it turns onto the heading at rotacion a frame and keeps to it.
    e->cronometro = 0;
    // With the clock just set to 0, the 41 frames below last 0.82 s and end before the next draw.
    // One frame picks the heading, and the longest turn, 180 degrees at 10 a frame, takes 18 more.
    e->rutina = 1;
    for (int i = 0; i < 41; ++i) world.step(kFrame);
    ASSERT_EQ(2, e->rutina);
    EXPECT_NEAR(0, engine::distance(e->transform().forward(), e->angulo * Vec3::forward()), 1e-5f);
}

struct LungeCase {
    const char* name;
    float impulso;
    bool dead;
    float speed;  // along the facing; negative: velocity untouched
};

TEST_F(Enemies, DashAdelanteLungesWithItsArgumentOrImpulsoAtackForZero) {
    const LungeCase cases[] = {
        {"0 takes impulsoAtack", 0, false, 2.5f},
        {"3 takes 3", 3, false, 3},
        {"a dead unit ignores 0", 0, true, -1},
        {"a dead unit ignores 3", 3, true, -1},
    };
    LogicaEnemigo* e = spawn({0, 0, 0}, 90);  // facing +X
    for (const LungeCase& c : cases) {
        SCOPED_TRACE(c.name);
        e->dead = c.dead;
        // A sideways speed from before shows two things: a lunge must replace it entirely, not add
        // to it, and a dead unit must leave it as it was.
        e->rgb->velocity = {0, 0, -7};
        e->dashAdelante(c.impulso);
        const Vec3 want = c.speed < 0 ? Vec3{0, 0, -7} : Vec3{c.speed, 0, 0};
        EXPECT_NEAR(0, engine::distance(want, e->rgb->velocity), 1e-5f);
    }
}

// ---- hits ----

struct HitCase {
    const char* name;
    float hp, def, damage;
    bool alive;
    float hpAfter;
};

// Defence is a percentage taken off the roll: 10 damage against def 50 leaves 10 × (1 − 50/100) =
// 5. Health itself may go negative, 10 − 25 = −15, while the bar's vida is held at 0, so the two
// are checked apart.
TEST_F(Enemies, HitsTakeTheRolledDamageLessDefenceAndKillAtZero) {
    const HitCase cases[] = {
        {"exactly 0 left kills", 10, 0, 10, false, 0},
        {"half a point left lives", 10.5f, 0, 10, true, 0.5f},
        {"def 50 halves it", 10, 50, 10, true, 5},
        {"def 100 takes none", 10, 100, 10, true, 10},
        {"overkill goes below 0, the bar stops at 0", 10, 0, 25, false, -15},
    };
    GameObject& a = arma("Atack1");
    float x = 0;
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        plantilla->hp = c.hp;
        plantilla->def = c.def;
        golpe(*espada, c.damage);
        LogicaEnemigo* e = spawn({x += 10, 0, 0});
        hit(a, e);
        EXPECT_EQ(!c.alive, e->dead);
        EXPECT_NEAR(c.hpAfter, e->hp, 1e-4f);
        EXPECT_NEAR(std::max(c.hpAfter, 0.0f), e->logicaVida->vida, 1e-4f);
        EXPECT_EQ(c.alive ? "Enemy" : "Untagged", e->gameObject().tag());
    }
}

TEST_F(Enemies, OnlyTheWarriorsTaggedAttacksWithARecordHurtAndEachHitBlinks) {
    struct FilterCase {
        const char* name;
        std::string objeto, tag;
        bool hurts;
    };
    const FilterCase cases[] = {
        {"a sword swing", "Atack1", "armaPlayer", true},
        {"the right name without the tag", "Atack1", "atackEnemy", false},
        {"the tag with no record", "Desconocido", "armaPlayer", false},
    };
    LogicaEnemigo* e = nullptr;
    // High enough for every goblin to survive, so what is seen is the filter and the blink and not
    // a death.
    plantilla->hp = 100;
    float x = 0;
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        e = spawn({x += 10, 0, 0});
        GameObject& a = arma(c.objeto, c.tag);
        hit(a, e);
        EXPECT_EQ(c.hurts, e->hp < 100);
        EXPECT_EQ(c.hurts ? "materials/blink" : "materials/goblin", e->render->material());
        stepFor(0.22);
        EXPECT_EQ("materials/goblin", e->render->material()) << "the blink lasts 0.2 s";
    }
    EXPECT_EQ(1, count("Goblin takes 10 from Atack1"));
}

struct CritCase {
    const char* name;
    float damage, probCrit, dmgCrit;
    std::string shown;  // empty: no number
    float hpAfter;
};

TEST_F(Enemies, OnlyCriticalHitsShowTheirNumberAboveTheEnemy) {
    // The last three rows use dmgCrit 100, which leaves the damage alone, so they test only how
    // the number is written. Rounding is for display: 12.34 shows as 12.3 but takes the full
    // 12.34, leaving 87.66.
    const CritCase cases[] = {
        {"probCrit 0 never crits", 10, 0, 150, "", 90},
        {"probCrit 100 always does, times dmgCrit", 10, 100, 150, "15", 85},
        {"one decimal", 12.34f, 100, 100, "12.3", 87.66f},
        {"no leading zero", 0.5f, 100, 100, ".5", 99.5f},
        {"no decimal point for a whole number", 7, 100, 100, "7", 93},
    };
    plantilla->hp = 100;
    GameObject& a = arma("Atack1");
    float x = 0;
    for (const CritCase& c : cases) {
        SCOPED_TRACE(c.name);
        golpe(*espada, c.damage, c.probCrit, c.dmgCrit);
        LogicaEnemigo* e = spawn({x += 10, 0, 0});
        // Clears what earlier rows said, so the search for "critical text" and the count below see
        // this hit alone.
        world.events().clear();
        hit(a, e);
        EXPECT_NEAR(c.hpAfter, e->hp, 1e-3f);
        if (c.shown.empty()) {
            EXPECT_FALSE(world.events().contains("critical text"));
            continue;
        }
        gatefall::TextFlotante* t = labelShowing(c.shown);
        ASSERT_NE(nullptr, t);
        EXPECT_NEAR(0, engine::distance(t->transform().position(), e->transform().position()), 1e-4f);
        EXPECT_EQ(1, count("critical text " + c.shown + " above Goblin"));
    }
}

TEST_F(Enemies, AStunTurnsTheUnitToItsTargetPushesItTheWayTheTargetFacesAndEndsOnTime) {
    plantilla->hp = 100;
    plantilla->recibirStun = true;
    plantilla->controlSegundos = 0.5f;
    plantilla->empuje = 5;
    LogicaEnemigo* e = spawn({0, 0, 0});
    // With yaw 90 the warrior faces +X, through the goblin. The goblin must turn to 270 to look at
    // him, yet the push goes +X, because it follows the warrior's facing and not the goblin's.
    warriorAt({-3, 0, 0}, 90);  // to its left, facing it
    ready(e);
    GameObject& a = arma("Atack1");
    hit(a, e);
    ASSERT_TRUE(e->control);
    EXPECT_FALSE(e->run);
    EXPECT_NEAR(0, yawDiff(270, yawOf(e->transform())), 0.01f) << "turned at once to the warrior";
    EXPECT_NEAR(0, engine::distance(Vec3{5, 0, 0}, e->rgb->velocity), 1e-4f) << "knocked straight back";
    EXPECT_TRUE(e->animator->getBool("Aturdido"));
    EXPECT_EQ(1, count("Goblin stunned"));

    stepFor(0.3);
    // By the check below, 0.76 s have passed since the first hit, counting this hit's own frame
    // (0.3 + 0.02 + 0.44). Without the restart the 0.5 s stun would already be over.
    hit(a, e);  // a new stunning hit restarts the clock
    stepFor(0.44);
    EXPECT_TRUE(e->control) << "0.46 s after the second hit";
    stepFor(0.08);
    EXPECT_FALSE(e->control);
    EXPECT_FALSE(e->animator->getBool("Aturdido"));
    EXPECT_EQ(1, count("Goblin recovers"));
    world.step(kFrame);
    EXPECT_TRUE(e->run) << "the next frame resumes the chase";
}

TEST_F(Enemies, TheDogsBitePushesAlongTheBiteAndIsChasedForThreeSeconds) {
    plantilla->hp = 100;
    plantilla->recibirStun = true;
    plantilla->controlSegundos = 0.1f;
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({0, 0, 6});
    ready(e);
    GameObject& bite = arma("AtackPerro");
    // The warrior faces +Z, so a push towards −Z can only come from the bite's own heading.
    bite.transform().setRotation(Quat::yaw(180));  // the dog bites facing -Z
    hit(bite, e);
    EXPECT_EQ(&bite, e->target.get());
    EXPECT_NEAR(0, engine::distance(Vec3{0, 0, -5}, e->rgb->velocity), 1e-4f);
    EXPECT_NEAR(98, e->hp, 1e-4f) << "the bite's record is in the warrior's table";
    EXPECT_EQ(1, count("Goblin turns on AtackPerro"));
    // The bite is switched off after its one step but stays the target. The two waits, 2.9 s and
    // then 3.02 s, sit on either side of the three seconds.
    stepFor(2.9);
    EXPECT_EQ(&bite, e->target.get());
    stepFor(0.12);
    EXPECT_EQ(&warrior->gameObject(), e->target.get());
    EXPECT_EQ(1, count("Goblin turns back to the warrior"));
}

// The narration names the unit a bite belongs to: the dog, the body its bite moves with,
// not the block the dog was placed in.
TEST_F(Enemies, TheNarrationNamesTheDogABiteBelongsToNotWhatTheDogSitsIn) {
    plantilla->hp = 100;
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({0, 0, 6});
    ready(e);
    GameObject& bloque = world.createObject("BloqueInicio");
    GameObject& perro = bloque.createChild("Perro");
    // The body belongs to the dog, between the block above it and the bite below it. That is what
    // lets the message say Perro and not BloqueInicio or AtackPerro.
    perro.addComponent<engine::Rigidbody>().isKinematic = true;
    GameObject& bite = perro.createChild("AtackPerro");
    bite.setTag("armaPlayer");
    bite.addComponent<engine::SphereCollider>().isTrigger = true;
    bite.setActive(false);
    perro.transform().setPosition({0, 0, 3});
    stepFor(0.1);
    hit(bite, e);
    EXPECT_EQ(1, count("Goblin turns on Perro"));
    EXPECT_EQ(0, count("Goblin turns on BloqueInicio"));
}

TEST_F(Enemies, ACorpseIgnoresEveryFurtherHitEvenInTheSameStep) {
    LogicaEnemigo* e = spawn({0, 0, 0});
    GameObject& a = arma("Atack1");
    GameObject& b = arma("Atack1");
    // Placed and switched on by hand, because hit() would step the world and the two weapons would
    // then strike in different steps. Each deals 10 to a goblin with 10 hp, so whichever comes
    // second finds a corpse.
    b.transform().setPosition(e->transform().position() + Vec3{0, 1, 0});
    b.setActive(true);
    hit(a, e);  // both touch it in the same step
    EXPECT_TRUE(e->dead);
    EXPECT_EQ(1, count("Goblin takes 10 from Atack1"));
    EXPECT_FLOAT_EQ(monedas0 + 3, save->monedas) << "paid once";
    b.setActive(false);
    world.step(kFrame);
    hit(a, e);
    EXPECT_EQ(1, count("Goblin takes 10 from Atack1"));
}

TEST_F(Enemies, AUnitInItsEntryPauseCanBeHitStunnedAndKilled) {
    plantilla->hp = 20;
    plantilla->recibirStun = true;
    plantilla->controlSegundos = 2;
    plantilla->entradaSegundos = 5;
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({0, 0, 3});
    GameObject& a = arma("Atack1");
    hit(a, e);
    EXPECT_TRUE(e->entrada);
    EXPECT_TRUE(e->control);
    EXPECT_FLOAT_EQ(10, e->hp);
    // A frame with the weapon switched off, so the next touch counts as a new hit. Two hits of 10
    // use up the 20 hp, all within the 5 s entry pause.
    world.step(kFrame);
    hit(a, e);
    EXPECT_TRUE(e->dead);
    EXPECT_TRUE(e->entrada);
}

// ---- death ----

struct CoinCase {
    float monedas;
    const char* shown;
    const char* said;
};

TEST_F(Enemies, DeathPaysTheCoinsIntoTheSavedGameAndShowsThemAsKind7) {
    // The label rounds to whole coins while the payment keeps its fraction: 2.5 shows "+3" but
    // adds 2.5 to the save. Zero leaves a bare "+", although the death message still says 0.
    const CoinCase cases[] = {{3, "+3", "3"}, {0, "+", "0"}, {2.5f, "+3", "2.5"}, {1.4f, "+1", "1.4"}};
    GameObject& a = arma("Atack1");
    float x = 0, total = save->monedas;
    for (const CoinCase& c : cases) {
        SCOPED_TRACE(c.shown);
        plantilla->monedas = c.monedas;
        LogicaEnemigo* e = spawn({x += 10, 0, 0});
        world.events().clear();
        hit(a, e);
        ASSERT_TRUE(e->dead);
        total += c.monedas;
        EXPECT_FLOAT_EQ(total, save->monedas);
        // Parsed from the store itself, not read from the save object, so the test fails if coins
        // are added in memory without being written.
        const auto stored = engine::json::parse(*world.store().get("datos"));
        EXPECT_FLOAT_EQ(total, static_cast<float>(stored.find("monedas")->asNumber())) << "saved at once";
        gatefall::TextFlotante* t = labelShowing(c.shown);
        ASSERT_NE(nullptr, t);
        EXPECT_EQ(7, t->getComponent<gatefall::AutodesTruccion>()->pool);
        EXPECT_NEAR(0, engine::distance(t->transform().position(), e->transform().position()), 1e-4f);
        EXPECT_EQ(1, count(std::string("coin text ") + c.shown + " above Goblin"));
        EXPECT_EQ(1, count(std::string("Goblin dies, paying ") + c.said + " coins"));
        const auto deaths = testsupport::raised<gatefall::events::EnemyDies>(world.events());
        ASSERT_EQ(1u, deaths.size());
        EXPECT_EQ("Goblin", deaths[0].name);
        ASSERT_TRUE(deaths[0].coins.has_value());
        EXPECT_FLOAT_EQ(c.monedas, *deaths[0].coins);
        // Two rows show "+3". With the first label still up, labelShowing() could return it, and
        // its position would belong to an earlier goblin.
        stepFor(1.1);  // the label gives itself back
    }
}

struct UnlockCase {
    const char* name;
    bool boss;
    int selected, mapasBefore, mapasAfter;
};

// The rule is the larger of what was unlocked and the selected map plus one: map 2 with 1 unlocked
// gives 3, while 5 stays 5. A later boss never takes maps away.
TEST_F(Enemies, ABossDeathUnlocksTheMapAfterTheSelectedOne) {
    const UnlockCase cases[] = {
        {"map 2 played, 1 unlocked: 3", true, 2, 1, 3},
        {"already 3: unchanged", true, 2, 3, 3},
        {"already beyond: unchanged", true, 2, 5, 5},
        {"a plain enemy unlocks nothing", false, 2, 1, 1},
    };
    GameObject& a = arma("Atack1");
    float x = 0;
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        plantilla->bossEnemy = c.boss;
        seleccion->MapaSeleccionado(c.selected);
        save->mapas = c.mapasBefore;
        hit(a, spawn({x += 10, 0, 0}));
        EXPECT_EQ(c.mapasAfter, save->mapas);
        const auto stored = engine::json::parse(*world.store().get("datos"));
        EXPECT_EQ(c.mapasAfter, static_cast<int>(stored.find("mapas")->asNumber()));
    }
    EXPECT_EQ(1, count("map 3 unlocked"));

    // Killing the same boss again changes nothing.
    plantilla->bossEnemy = true;
    // The map chosen by the last row is still 2. The first kill raises mapas from 1 to 3 and is
    // announced; the second finds 3 already there and stays silent, so the total of messages is 2.
    save->mapas = 1;
    hit(a, spawn({x += 10, 0, 0}));
    hit(a, spawn({x += 10, 0, 0}));
    EXPECT_EQ(3, save->mapas);
    EXPECT_EQ(2, count("map 3 unlocked"));
}

TEST_F(Enemies, TheCorpseLiesStillSinksAndGoesBackToItsPool) {
    LogicaEnemigo* e = spawn({0, 0, 0});
    GameObject& a = arma("Atack1");
    hit(a, e);
    ASSERT_TRUE(e->dead);
    EXPECT_TRUE(e->animator->getBool("Muerto"));
    EXPECT_TRUE(e->animator->isInState("Muerte"));
    EXPECT_FALSE(e->colaider->enabled());
    EXPECT_FALSE(e->rgb->useGravity);
    EXPECT_FALSE(e->canvas->activeSelf()) << "the floating health bar goes";

    // Half of deadSegundos is 2.5 s. This wait stops just before it and the next passes it, so the
    // start of the sinking is caught within a few frames.
    stepFor(2.46);
    EXPECT_FLOAT_EQ(0, e->transform().position().y) << "still for half of deadSegundos";
    stepFor(0.06);
    EXPECT_TRUE(e->hundir);
    const float y = e->transform().position().y;
    world.step(kFrame);
    EXPECT_NEAR(y - 0.02f, e->transform().position().y, 1e-5f);
    EXPECT_EQ(1, count("Goblin sinks"));

    stepFor(2.4);
    EXPECT_TRUE(e->gameObject().activeSelf());
    stepFor(0.1);
    EXPECT_FALSE(e->gameObject().activeSelf());
    // Sinking 0.02 a frame is 1 unit a second, and the second half of the 5 s lasts 2.5 s, hence a
    // depth of 2.5. The tolerance allows for a frame or two at either end.
    EXPECT_NEAR(-2.5f, e->transform().position().y, 0.05f);
    EXPECT_EQ(1u, pool->objPool[0]->countInactive()) << "waiting in its pool";
    EXPECT_EQ(1, count("Goblin returns to the pool"));
}

TEST_F(Enemies, AUnitReusedFromThePoolIsWholeAgainButKeepsItsWanderPhase) {
    plantilla->deadSegundos = 1;
    LogicaEnemigo* e = spawn({0, 0, 0});
    ready(e);
    stepFor(0.3);  // wandering: the warrior is far away
    GameObject& a = arma("Atack1");
    hit(a, e);
    ASSERT_TRUE(e->dead);
    // Values set by hand on the corpse, so that finding them unchanged later shows that reuse
    // leaves the wander phase alone while it restores health, flags, tag and collider.
    e->rutina = 2;
    e->cronometro = 1.5f;
    e->grado = 123;
    stepFor(1.1);
    ASSERT_FALSE(e->gameObject().activeSelf());

    LogicaEnemigo* again = spawn({4, 0, 0});
    ASSERT_EQ(e, again) << "the waiting goblin is reused";
    EXPECT_EQ(1u, pool->listEnemy.size());
    EXPECT_FLOAT_EQ(10, e->hp);
    EXPECT_FLOAT_EQ(10, e->logicaVida->vida);
    EXPECT_FLOAT_EQ(10, e->logicaVida->vidaMax);
    EXPECT_TRUE(e->entrada);
    EXPECT_FALSE(e->dead || e->hundir || e->control || e->atack || e->atacando || e->run || e->patruyando);
    EXPECT_EQ("Enemy", e->gameObject().tag());
    EXPECT_FALSE(e->animator->getBool("Muerto"));
    EXPECT_TRUE(e->colaider->enabled());
    EXPECT_TRUE(e->rgb->useGravity);
    EXPECT_TRUE(e->canvas->activeSelf());
    EXPECT_EQ(2, e->rutina);
    EXPECT_FLOAT_EQ(1.5f, e->cronometro);
    EXPECT_FLOAT_EQ(123, e->grado);
    EXPECT_EQ(2, count("Goblin arrives"));

    // And it dies again like new.
    ready(e);
    hit(a, e);
    EXPECT_TRUE(e->dead);
    // Three coins for each of its two deaths: the reused unit pays again, so the mark of having
    // died was cleared.
    EXPECT_FLOAT_EQ(monedas0 + 6, save->monedas);
}

TEST_F(Enemies, AUnitThatBelongsToNoPoolIsSwitchedOffWhenPutAway) {
    struct Case {
        const char* name;
        bool handle;
    };
    for (const Case c : {Case{"a handle that no pool made", true}, Case{"no handle at all", false}}) {
        SCOPED_TRACE(c.name);
        // Made straight from the template and not through the pool, so its handle has no pool to
        // go back to. Both cases can share this spot, because the first unit is switched off
        // before the second is made.
        GameObject& o = world.instantiate(plantilla->gameObject(), Vec3{0, 0, 20});
        auto* e = o.getComponent<LogicaEnemigo>();
        if (!c.handle) e->autodesTruccion = nullptr;
        GameObject& a = arma("Atack1");
        hit(a, e);
        ASSERT_TRUE(e->dead);
        stepFor(5.1);
        EXPECT_FALSE(o.activeSelf()) << "and does not sink for ever";
    }
    EXPECT_EQ(2, count("Goblin is put away"));
}

}  // namespace enemytest

namespace enemytest {

TEST_F(Enemies, AGoneTargetGivesWayToTheWarriorAndWithoutAWarriorTheUnitWanders) {
    plantilla->hp = 100;
    LogicaEnemigo* e = spawn({0, 0, 0});
    warriorAt({0, 0, 5});
    ready(e);
    GameObject& bite = arma("AtackPerro");
    hit(bite, e);
    ASSERT_EQ(&bite, e->target.get());
    world.destroy(bite);  // the dog's bite goes with its dog
    world.step(kFrame);
    // The target reference reads as empty once its object is destroyed, and the unit falls back to
    // the warrior before its three seconds on the bite are over.
    EXPECT_EQ(&warrior->gameObject(), e->target.get());
    stepFor(1);  // the swing it aimed at the bite ends
    EXPECT_TRUE(e->run);

    // From here on the fixture's warrior pointer is stale and must not be used, not even through
    // warriorAt().
    world.destroy(warrior->gameObject());
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_TRUE(e->patruyando);
    EXPECT_FALSE(e->run);
}

TEST_F(Enemies, ATargetStraightAboveLeavesTheFacingAlone) {
    LogicaEnemigo* e = spawn({0, 0, 0}, 90);
    // Five units up counts as inside the radius, since distance is three-dimensional, but leaves
    // no horizontal direction to turn to. The starting yaw of 90 would give away a unit that fell
    // back to heading 0.
    warriorAt({0, 5, 0});  // inside the chase radius, out of attack range, no heading
    ready(e);
    EXPECT_NEAR(0, yawDiff(90, yawOf(e->transform())), 0.01f) << "the entry pause turned it nowhere";
    world.step(kFrame);
    EXPECT_TRUE(e->run);
}

}  // namespace enemytest

namespace logicaenemigotest_carga {

// An enemy told to attack through abilities it has not got would start an attack that
// never ends; the file that sets it up so is refused as it loads, by its name.
struct CargaCase {
    const char* name;
    const char* fields;
    // True when loading must fail with a LoadError, false when the scene must load without
    // throwing.
    bool refused;
};

// GoogleTest finds this function by the argument's type and prints the case by name instead of
// dumping its bytes.
void PrintTo(const CargaCase& c, std::ostream* os) { *os << c.name; }

class AbilitiesAtLoad : public ::testing::TestWithParam<CargaCase> {};

TEST_P(AbilitiesAtLoad, AnEnemyWithAbilitiesAndNoAbilitiesComponentIsRefusedNamingTheFile) {
    const CargaCase& c = GetParam();
    engine::World world;
    const std::string text = std::string(R"({"objects": [{"name": "Jefe", "components": [
        {"type": "HabilidadesEnemy"},
        {"type": "LogicaEnemigo", "fields": )") + c.fields + "}]}]}";
    const engine::json::Value doc = engine::json::parse(text);
    // The builder keeps its own copy of the parsed document, so it does not depend on this
    // function's locals. The path passed along is the one the error message is expected to name.
    world.setSceneBuilder([doc](engine::World& w, engine::Scene& s) {
        engine::loadSceneJson(w, s, doc, "scenes/jefe_roto.json");
    });
    if (!c.refused) {
        EXPECT_NO_THROW(world.loadScene("jefe_roto"));
        return;
    }
    try {
        world.loadScene("jefe_roto");
        // Reached only when loading did not throw, so a scene accepted by mistake fails the test
        // instead of passing without a check.
        ADD_FAILURE() << "the scene loaded";
    } catch (const engine::LoadError& e) {
        const std::string m = e.what();
        EXPECT_NE(std::string::npos, m.find("scenes/jefe_roto.json")) << m;
        EXPECT_NE(std::string::npos, m.find("Jefe")) << m;
        EXPECT_NE(std::string::npos, m.find("habilidadesEnemy")) << m;
    }
}

// Jefe carries the abilities component in every row, yet the first is refused: having it on the
// object is not enough, the habilidadesEnemy field must name it. The names become part of the test
// names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    Enemies, AbilitiesAtLoad,
    ::testing::Values(CargaCase{"AbilitiesWithoutTheComponent", R"({"habilidades": true})", true},
                      CargaCase{"AbilitiesNamingTheComponent", R"({"habilidades": true, "habilidadesEnemy": "Jefe"})",
                                false},
                      CargaCase{"PlainMelee", R"({"habilidades": false})", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace logicaenemigotest_carga
