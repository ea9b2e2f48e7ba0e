// The companion dog's bite, hits and revival: whom it bites and how often, the lunge,
// damage from enemy attack objects through real trigger volumes with its defence and
// critical numbers, exactly zero health, going down, the dead dog still being hit,
// getting up at full health and biting again, the collar's health and defence, and
// joining the warrior after lying hurt.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/datos_unidad.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/text_flotante.hpp"
#include "game/dog/atacar_enemigo.hpp"
#include "game/dog/buscador_de_enemigos.hpp"
#include "game/dog/detectar_ataques.hpp"
#include "game/dog/persegir.hpp"
#include "game/dog/xoloitzcuintle.hpp"
#include "game/events/game_events.hpp"
#include "game/map/controlador_game.hpp"
#include "game/player/control_personaje.hpp"
#include "game/player/logica_vida.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "game/saved/slot_info.hpp"
#include "tests/support/events.hpp"

namespace dogtest {

using engine::GameObject;
using engine::Vec3;
using gatefall::AtacarEnemigo;
using gatefall::DatosUnidad;
using gatefall::DetectarAtaques;
using gatefall::SlotInfo;

constexpr float kFrame = 0.02f;  // one physics step per frame
constexpr int kCapaEnemigos = 8;

// The dog's animation states, cut down to what the tests read. Death can start from any state
// through the Morir trigger, but the way back to Idle opens only once the Muerto bool is false, so
// both must be handled on getting up. A bite returns to Idle when its half-second clip has played
// out. No transition uses Erido; it is there to be set and read back.
const char* const kDogSet = R"({
  "parameters": [
    {"name": "Corre", "type": "bool"},
    {"name": "Morder", "type": "trigger"},
    {"name": "Morir", "type": "trigger"},
    {"name": "Muerto", "type": "bool"},
    {"name": "Erido", "type": "bool"}
  ],
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Morder", "length": 0.5},
             {"name": "Muerto", "length": 1}],
  "transitions": [
    {"from": "Any", "to": "Muerto", "conditions": [{"parameter": "Morir"}]},
    {"from": "Muerto", "to": "Idle", "conditions": [{"parameter": "Muerto", "is": false}]},
    {"from": "Idle", "to": "Morder", "conditions": [{"parameter": "Morder"}]},
    {"from": "Morder", "to": "Idle", "exitTime": 1}
  ]
})";

// A level with a fresh store, the level controller and its enemy attack table, the effect
// pool with the critical-hit label as kind 8, the warrior at (0, 1, 0) and the dog one
// unit behind it with every controller: base health 50, defence 20, up again 5 s after
// going down, bites within 2 units every 1.5 s. Nothing acts before start().
class DogFight : public ::testing::Test {
protected:
    DogFight() {
        // A fixed seed makes every random roll repeat from run to run.
        engine::random().seed(7);
        world.setStore(std::make_unique<engine::MemoryStore>());
        // No floor is built here, so without this the dog could fall out of the exact distances
        // the tests measure.
        world.system<engine::PhysicsWorld>().setGravity({});
        save = &world.createObject("GuardarYCargar").addComponent<gatefall::GuardarYCargar>();
        GameObject& g = world.createObject("ControladorGame");
        game = &g.addComponent<gatefall::ControladorGame>();
        tabla = &g.createChild("Ataques");

        // The label is a template, so it is not counted among the labels in the world: a test that
        // finds a TextFlotante has found one that the pool produced.
        GameObject& label = world.createTemplate("TextoCritico");
        auto& handle = label.addComponent<gatefall::AutodesTruccion>();
        auto& flotante = label.addComponent<gatefall::TextFlotante>();
        flotante.txt = &label.addComponent<engine::TextLabel3D>();
        handle.textFlotante = &flotante;
        effects = &world.createObject("Efectos").addComponent<gatefall::InstanciarObjPool>();
        // Nine slots are the fewest that give index 8 a place. Slots 0 to 7 stay null, so an
        // effect of any of those kinds has nothing to show in these tests.
        effects->obj.assign(9, nullptr);
        effects->obj[8] = &handle;

        GameObject& p = world.createObject("Player");
        p.setTag("Player");
        warrior = &p.addComponent<gatefall::ControlPersonaje>();

        dog = &world.createObject("Perro");
        dog->transform().setPosition({0, 1, -1});
        body = &dog->addComponent<engine::Rigidbody>();
        volume = &dog->addComponent<engine::BoxCollider>();
        volume->isTrigger = true;
        renderer = &dog->addComponent<engine::MeshRenderer>();
        renderer->setMaterial("materials/xolo");
        animator = &dog->addComponent<engine::Animator>();
        animator->setController(std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::fromJson(engine::json::parse(kDogSet), "animations/dog.json")));
        vida = &dog->addComponent<gatefall::LogicaVida>();
        persegir = &dog->addComponent<gatefall::Persegir>();
        persegir->rgb = body;
        persegir->variableWalk = "Corre";
        persegir->distanciaIdle = 3;  // stands beside whatever it bites
        buscador = &dog->addComponent<gatefall::BuscadorDeEnemigos>();
        buscador->persegir = persegir;
        buscador->detectionRadius = 6;
        // The search works by layer mask while the bite checks tagEnemigo, so a target needs both
        // the layer and the tag to be found and then bitten.
        buscador->enemyLayer = 1 << kCapaEnemigos;
        atacar = &dog->addComponent<AtacarEnemigo>();
        atacar->distanciaAtack = 2;
        atacar->couldownAtack = 1.5f;
        atacar->animator = animator;
        atacar->trigger_AnimacionAtack = "Morder";
        atacar->tagEnemigo = "Enemy";
        atacar->persegir = persegir;
        atacar->rgb = body;
        detectar = &dog->addComponent<DetectarAtaques>();
        detectar->animator = animator;
        detectar->boolAnimacionDead = "Muerto";
        detectar->TriggerAnimacionDead = "Morir";
        detectar->revivirSegundos = 5;
        detectar->render = renderer;
        detectar->blink = "materials/parpadeo";
        // These are base values. The collar's bonus is added to them in the first frame, so a test
        // that wants another defence sets it before start().
        detectar->vidaActual = 50;
        detectar->def = 20;
        // The three controllers that are switched off while the dog is down and on again when it
        // gets up.
        detectar->persegir = persegir;
        detectar->buscadorEnemigos = buscador;
        detectar->atacarEnemigo = atacar;
        detectar->logicaVida = vida;
        xolo = &dog->addComponent<gatefall::Xoloitzcuintle>();
    }

    // The first frame: the new-game check, the level's stats, the dog's collar.
    void start() { world.step(kFrame); }

    // An enemy attack record in the level's table, and its attack object, switched off.
    GameObject& attack(const std::string& nombre, float damage, float mult = 1, float probCrit = 0,
                       float dmgCrit = 100, const std::string& tag = "atackEnemy") {
        // The record is what the dog looks up by name; the object made further down is only what
        // touches it. Equal damage and damageMax leave the roll one possible result, so expected
        // damage can be written as an exact number.
        auto& d = tabla->createChild(nombre).addComponent<DatosUnidad>();
        d.nombre = nombre;
        d.damage = d.damageMax = damage;
        d.multiplicador = mult;
        d.probCrit = probCrit;
        d.dmgCrit = dmgCrit;
        game->ataques.push_back(&d);
        GameObject& a = world.createObject(nombre);
        a.setTag(tag);
        a.addComponent<engine::BoxCollider>().isTrigger = true;
        // Kept off until hit() or a test moves it onto the dog, so making an attack never causes a
        // contact by itself.
        a.setActive(false);
        return a;
    }

    // The attack object enters the dog's trigger volume, then leaves it.
    void hit(GameObject& a) {
        // The position is set before the object is switched on, so the contact happens at the dog
        // wherever it has walked to. The second step lets physics see the object leave; without it
        // a following hit() with the same object would not count as a new entry. One call takes
        // two frames, 0.04 s.
        a.transform().setPosition(dog->transform().position());
        a.setActive(true);
        world.step(kFrame);
        a.setActive(false);
        world.step(kFrame);
    }

    // A stand-in enemy, tagged and on the enemy layer, `d` units in front of the dog.
    GameObject& enemy(float d, const std::string& name = "Goblin") {
        // Placed relative to where the dog is now, so the distance holds only until one of them
        // moves. Up to 3 units away the dog stands still, because of distanciaIdle.
        GameObject& e = world.createObject(name);
        e.setTag("Enemy");
        e.setLayer(kCapaEnemigos);
        e.transform().setPosition(dog->transform().position() + Vec3{0, 0, -d});
        e.addComponent<engine::SphereCollider>();
        return e;
    }

    // A collar in the saved inventory, put on the dog.
    void collar(int id, int lvl, float stat1, float stat2, bool equip = true) {
        // The inventory holds items as JSON text, and the worn collar is named by its id alone.
        // Call this before start(), since the dog reads its collar in the first frame.
        save->listInventario.push_back(SlotInfo(id, "CollarXolot", "Collar de jade", lvl, 1, "HP", stat1, "Def", stat2, 3).ToJson());
        if (equip) save->idCollarXolot = id;
    }

    // Advances in whole frames until the time is reached: 0.16 s is 8 frames. The small margin
    // stops a rounding error in the clock from adding one frame too many. Zero or a negative time
    // runs no frame at all.
    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    // Compares the whole line, so the expected text must carry the number exactly as the log
    // prints it.
    int count(const std::string& text) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text == text;
        return n;
    }
    std::vector<double> timesOf(const std::string& text) {
        std::vector<double> out;
        for (auto& e : world.events().events())
            if (e.text == text) out.push_back(e.time);
        return out;
    }

    // The world owns every object; the pointers below are plain views into it and stay good as
    // long as no test destroys what they point to.
    engine::World world;
    gatefall::GuardarYCargar* save = nullptr;
    gatefall::ControladorGame* game = nullptr;
    GameObject* tabla = nullptr;
    gatefall::InstanciarObjPool* effects = nullptr;
    gatefall::ControlPersonaje* warrior = nullptr;
    GameObject* dog = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* volume = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    engine::Animator* animator = nullptr;
    gatefall::LogicaVida* vida = nullptr;
    gatefall::Persegir* persegir = nullptr;
    gatefall::BuscadorDeEnemigos* buscador = nullptr;
    AtacarEnemigo* atacar = nullptr;
    DetectarAtaques* detectar = nullptr;
    gatefall::Xoloitzcuintle* xolo = nullptr;
};

// ---- the bite ----

struct BiteCase {
    const char* label;
    bool targetIsWarrior;
    float distance;
    bool warriorDead;
    bool bites;
};

// Each case breaks at most one condition of a bite, so a failure names the condition at fault.
class Bite : public DogFight, public ::testing::WithParamInterface<BiteCase> {};

TEST_P(Bite, OnlyAnEnemyWithinReachWhileTheWarriorLives) {
    const BiteCase c = GetParam();
    start();
    GameObject& target = c.targetIsWarrior ? warrior->gameObject() : enemy(c.distance);
    // This is what moves the warrior into place; a new enemy already stands there.
    target.transform().setPosition(dog->transform().position() + Vec3{0, 0, -c.distance});
    warrior->estaDead = c.warriorDead;
    // Set by hand because the search would pick a target only after about a second, and it would
    // not pick the warrior as prey.
    persegir->target = &target;
    world.step(kFrame);
    world.step(kFrame);  // the animator takes the trigger

    EXPECT_EQ(c.bites, atacar->atacando);
    EXPECT_EQ(c.bites, animator->isInState("Morder"));
    EXPECT_EQ(c.bites ? 1 : 0, count("Perro bites " + target.name()));
}

// The reach includes its limit: 2.0 bites and 2.01 does not. The last two cases stand at 1.0, well
// within reach, so distance cannot be what prevents the bite.
INSTANTIATE_TEST_SUITE_P(Dog, Bite,
                         ::testing::Values(BiteCase{"enemyAtExactlyDistanciaAtack", false, 2.0f, false, true},
                                           BiteCase{"enemyJustBeyond", false, 2.01f, false, false},
                                           BiteCase{"enemyWhileTheWarriorIsDead", false, 1.0f, true, false},
                                           BiteCase{"neverTheWarrior", true, 1.0f, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// With the first bite at about 1 s and 1.5 s between bites, they fall near 1, 2.5, 4 and 5.5 s,
// which makes four within the 6 s played; a fifth would come near 7 s.
TEST_F(DogFight, BitesAgainAtTheEarliestCouldownAtackAfterTheLastBiteBegan) {
    start();
    enemy(1.5f);
    stepFor(6);  // the search picks the enemy at 1 s; it stays in reach
    const std::vector<double> bites = timesOf("Perro bites Goblin");
    ASSERT_EQ(4u, bites.size());
    for (std::size_t i = 1; i < bites.size(); ++i) {
        EXPECT_GE(bites[i] - bites[i - 1], 1.5 - 1e-6);
        // The cooldown can end between two frames and the bite follows on a later one, so up to
        // two frames, 0.04 s, are allowed on top.
        EXPECT_LE(bites[i] - bites[i - 1], 1.5 + 2 * kFrame);
    }
}

struct LungeCase {
    float impulso;
    Vec3 velocity;
};

class Lunge : public DogFight, public ::testing::WithParamInterface<LungeCase> {};

// The quarter turn makes the dog face +X while its velocity still points along +Z. An impulse of 3
// must therefore replace the old velocity with (3, 0, 0), not add to it, and an impulse of 0 must
// leave (0, 0, 1) alone.
TEST_P(Lunge, ImpulsoAdelanteSetsTheVelocityAlongTheFacingUnlessZero) {
    start();
    dog->transform().setRotation(engine::Quat::yaw(90));
    body->velocity = {0, 0, 1};
    atacar->impulso = GetParam().impulso;
    atacar->ImpulsoAdelante();
    EXPECT_NEAR(GetParam().velocity.x, body->velocity.x, 1e-5f);
    EXPECT_NEAR(GetParam().velocity.z, body->velocity.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Dog, Lunge, ::testing::Values(LungeCase{0, {0, 0, 1}}, LungeCase{3, {3, 0, 0}}),
                         [](const auto& info) { return info.param.impulso == 0 ? "zeroKeepsIt" : "three"; });

// ---- hits ----

struct HitCase {
    const char* label;
    float probCrit;
    float def;
    float damage;      // expected
    const char* text;  // the damage as the log and a critical number show it
};

class Hit : public DogFight, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Hit, TakesTheRolledDamageLessItsDefenceAndOnlyACriticalShowsANumber) {
    const HitCase c = GetParam();
    detectar->def = c.def;
    start();
    hit(attack("Mordida", 10, 1.5f, c.probCrit, 150));

    // The dog's own health and the bar's copy are separate fields and have to agree after a hit.
    EXPECT_FLOAT_EQ(50 - c.damage, detectar->vidaActual);
    EXPECT_FLOAT_EQ(50 - c.damage, vida->vida);
    EXPECT_EQ(1, count("Perro takes " + std::string(c.text) + " from Mordida"));
    const auto hits = testsupport::raised<gatefall::events::Damage>(world.events());
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(gatefall::events::Blanco::Dog, hits[0].target);
    EXPECT_FLOAT_EQ(c.damage, hits[0].amount);
    EXPECT_EQ("Mordida", hits[0].attack);
    // The chance is either 0 or 100 in these cases, so whether the hit is critical does not depend
    // on luck.
    const bool critico = c.probCrit > 0;
    EXPECT_EQ(critico ? 1 : 0, count("critical text " + std::string(c.text) + " above Perro"));
    auto labels = world.findObjectsOfType<gatefall::TextFlotante>();
    ASSERT_EQ(critico ? 1u : 0u, labels.size());
    if (critico) {
        // The label carries the number of the pool slot it came from, here the critical-hit slot
        // filled in the constructor.
        EXPECT_EQ(8, labels[0]->getComponent<gatefall::AutodesTruccion>()->pool);
        EXPECT_EQ(c.text, labels[0]->txt->text());
    }
}

INSTANTIATE_TEST_SUITE_P(Dog, Hit,
                         ::testing::Values(HitCase{"plain", 0, 20, 12, "12"},
                                           HitCase{"critical", 100, 20, 18, "18"},
                                           HitCase{"criticalWithoutDefence", 100, 0, 22.5f, "22.5"}),
                         [](const auto& info) { return std::string(info.param.label); });

struct IgnoredCase {
    const char* label;
    const char* tag;
    bool inTable;
};

class Ignored : public DogFight, public ::testing::WithParamInterface<IgnoredCase> {};

// Damage needs both the enemy attack tag and a record under the object's name. Each case takes
// away one of the two and keeps the other.
TEST_P(Ignored, ContactsThatAreNotEnemyAttacksOnTheTableDoNothing) {
    start();
    GameObject& a = attack("Golpe", 10, 1, 0, 100, GetParam().tag);
    // Renames only the object; its record stays in the table as Golpe, so the lookup by name finds
    // nothing.
    if (!GetParam().inTable) a.setName("SinRegistro");
    hit(a);
    EXPECT_FLOAT_EQ(50, detectar->vidaActual);
    // Only two frames have passed, far less than a blink lasts, so a blink started by mistake
    // would still show here.
    EXPECT_EQ("materials/xolo", renderer->material());
}

INSTANTIATE_TEST_SUITE_P(Dog, Ignored,
                         ::testing::Values(IgnoredCase{"notAnEnemyAttack", "armaPlayer", true},
                                           IgnoredCase{"noRecordOfThatName", "atackEnemy", false}),
                         [](const auto& info) { return std::string(info.param.label); });

// The material is checked 0.16 s and 0.22 s after the hit, on either side of the 0.2 s the blink
// lasts. The attack object stays inside the dog all along, so a contact that merely goes on must
// not start the blink again.
TEST_F(DogFight, AHitBlinksForAFifthOfASecond) {
    start();
    GameObject& a = attack("Golpe", 5);
    a.transform().setPosition(dog->transform().position());
    a.setActive(true);
    world.step(kFrame);
    EXPECT_EQ("materials/parpadeo", renderer->material());
    stepFor(0.16);
    EXPECT_EQ("materials/parpadeo", renderer->material());
    stepFor(0.06);
    EXPECT_EQ("materials/xolo", renderer->material());
}

// ---- going down and getting up ----

TEST_F(DogFight, ExactlyNoHealthLeftIsSurvivedTheNextHitPutsItDown) {
    // Without defence the hit of 50 takes exactly the 50 health there is. The dog goes down only
    // when health drops below zero, so it stands at 0 and even a hit of 1 is then enough.
    detectar->def = 0;
    start();
    GameObject& todo = attack("Todo", 50);
    GameObject& poco = attack("Poco", 1);
    hit(todo);
    EXPECT_FLOAT_EQ(0, detectar->vidaActual);
    EXPECT_FALSE(detectar->estadoDead);
    EXPECT_TRUE(persegir->enabled());

    hit(poco);
    EXPECT_TRUE(detectar->estadoDead);
    // The last hit leads to -1, but going down puts the health back to 0.
    EXPECT_FLOAT_EQ(0, detectar->vidaActual);
    EXPECT_FLOAT_EQ(0, vida->vida);
    EXPECT_FALSE(persegir->enabled());
    EXPECT_FALSE(buscador->enabled());
    EXPECT_FALSE(atacar->enabled());
    EXPECT_TRUE(animator->getBool("Muerto"));
    EXPECT_TRUE(animator->isInState("Muerto"));
    EXPECT_EQ(1, count("Perro goes down"));
}

TEST_F(DogFight, GetsUpRevivirSegundosAfterGoingDownWithFullHealth) {
    detectar->def = 0;
    start();
    GameObject& golpe = attack("Golpe", 60);
    hit(golpe);
    ASSERT_TRUE(detectar->estadoDead);
    const double abajo = timesOf("Perro goes down").at(0);

    // Stops about one frame short of the moment it should get up. The extra 1e-4 keeps rounding
    // from running the frame in which it would already rise; the two frames that follow then cross
    // that moment.
    stepFor(abajo + 5 - kFrame - world.time().time - 1e-4);
    EXPECT_TRUE(detectar->estadoDead) << "still down just before the time";
    stepFor(2 * kFrame);
    EXPECT_FALSE(detectar->estadoDead);
    ASSERT_EQ(1u, timesOf("Perro gets up").size());
    EXPECT_NEAR(abajo + 5, timesOf("Perro gets up")[0], kFrame + 1e-6);
    EXPECT_FLOAT_EQ(50, detectar->vidaActual);
    EXPECT_FLOAT_EQ(50, vida->vida);
    EXPECT_FLOAT_EQ(50, vida->vidaMax);
    EXPECT_TRUE(persegir->enabled());
    EXPECT_TRUE(buscador->enabled());
    EXPECT_TRUE(atacar->enabled());
    EXPECT_FALSE(animator->getBool("Muerto"));
    // The Muerto bool was cleared during the last frame; the animator needs another one to leave
    // the death state.
    world.step(kFrame);
    EXPECT_TRUE(animator->isInState("Idle"));
}

// The first hit takes 50 to -10, which going down resets to 0. The second, one second into the
// five it lies there, takes that to -60 because nothing holds the health at zero while it is down.
TEST_F(DogFight, ADeadDogIsStillHitButGoesDownOnlyOnce) {
    detectar->def = 0;
    start();
    GameObject& golpe = attack("Golpe", 60);
    hit(golpe);
    stepFor(1);
    hit(golpe);
    EXPECT_FLOAT_EQ(-60, detectar->vidaActual) << "its health goes on down";
    EXPECT_FLOAT_EQ(0, vida->vida) << "the bar stops at nothing";
    EXPECT_EQ(2, count("Perro takes 60 from Golpe"));
    EXPECT_EQ(1, count("Perro goes down"));
    // Long enough for a second revival to show if the later hit had scheduled one. Health returns
    // to the full 50 instead of climbing from -60.
    stepFor(6);
    EXPECT_EQ(1, count("Perro gets up"));
    EXPECT_FLOAT_EQ(50, detectar->vidaActual);
}

TEST_F(DogFight, AfterGettingUpItFollowsAndBitesAgainEvenIfItWentDownMidCooldown) {
    detectar->def = 0;
    // Longer than usual so that the dog goes down with the cooldown still running. It bites at
    // about 1 s and could bite again at about 4 s, but it lies down from about 1.1 s until about
    // 6.1 s.
    atacar->couldownAtack = 3;
    start();
    GameObject& goblin = enemy(1.5f);
    stepFor(1.1);  // the search finds the goblin, the dog bites
    ASSERT_EQ(1, count("Perro bites Goblin"));
    hit(attack("Golpe", 60));  // down while the bite cools down
    ASSERT_TRUE(detectar->estadoDead);
    // Ends at about 5.2 s, when the cooldown is over but the dog is still down, so only its being
    // down can hold back the bite.
    stepFor(4);
    EXPECT_EQ(1, count("Perro bites Goblin")) << "no bite while down";

    stepFor(1.2);  // up again; the cooldown ran out meanwhile
    EXPECT_FALSE(detectar->estadoDead);
    EXPECT_EQ(2, count("Perro bites Goblin"));
    // Being down did not cost it its target, or it has found the same one again by now.
    EXPECT_EQ(&goblin, persegir->target.get());

    // And it runs after the goblin when it moves off.
    goblin.transform().setPosition(dog->transform().position() + Vec3{0, 0, -5});
    // Five units is beyond the 3 at which it stands still and within the search radius of 6, so it
    // has to run and does not lose the goblin.
    stepFor(0.1);
    EXPECT_TRUE(persegir->walk);
}

// ---- the collar ----

struct CollarCase {
    const char* label;
    int equipped;  // -1: none
    std::vector<SlotInfo> items;
    float health;
    float defence;
};

class Collar : public DogFight, public ::testing::WithParamInterface<CollarCase> {};

// Each item whose id equals the equipped one adds level x stat. For levelThree that is 50 + 3 x 10
// = 80 health and 20 + 3 x 2 = 26 defence.
TEST_P(Collar, AddsItsLevelTimesItsStatsToTheBaseHealthAndDefence) {
    const CollarCase& c = GetParam();
    for (const SlotInfo& s : c.items) save->listInventario.push_back(s.ToJson());
    // An entry that cannot be read as an item must be passed over without spoiling the items
    // around it.
    save->listInventario.push_back("not an item");
    save->idCollarXolot = c.equipped;
    vida->vida = vida->vidaMax = 999;  // whatever the scene put in the bar
    start();
    EXPECT_FLOAT_EQ(c.health, detectar->vidaActual);
    EXPECT_FLOAT_EQ(c.health, detectar->vidaMaxima);
    EXPECT_FLOAT_EQ(c.defence, detectar->def);
    EXPECT_FLOAT_EQ(c.health, vida->vida);
    EXPECT_FLOAT_EQ(c.health, vida->vidaMax);
}

const SlotInfo kCollar3(4, "CollarXolot", "Collar de jade", 3, 1, "HP", 10, "Def", 2, 3);
// An item of another type, used to show that the id alone decides: worn as a collar it gives 50 +
// 2 x 10 = 70 health and 20 + 2 x 5 = 30 defence.
const SlotInfo kPechera(5, "Pechera", "Pechera de jade", 2, 1, "HP", 10, "Def", 5, 1);

// An id without an item gives the base values, just as -1 does. Two entries with the same id both
// count: 50 + 30 + 30 = 110 health and 20 + 6 + 6 = 32 defence.
INSTANTIATE_TEST_SUITE_P(
    Dog, Collar,
    ::testing::Values(CollarCase{"none", -1, {kCollar3, kPechera}, 50, 20},
                      CollarCase{"levelThree", 4, {kPechera, kCollar3}, 80, 26},
                      CollarCase{"idMatchingNoItem", 9, {kCollar3}, 50, 20},
                      CollarCase{"theDogGoesByIdAlone", 5, {kPechera}, 70, 30},
                      CollarCase{"everyMatchCounts", 4, {kCollar3, kCollar3}, 110, 32}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DogFight, ANewGameLeavesTheBaseValues) {
    start();
    ASSERT_EQ(-1, save->idCollarXolot);
    EXPECT_FLOAT_EQ(50, detectar->vidaActual);
    EXPECT_FLOAT_EQ(20, detectar->def);
}

TEST_F(DogFight, GetsUpWithTheCollarsFullHealth) {
    // Level 3 with 10 health per level raises the 50 to 80, so the hit has to exceed 80 to put the
    // dog down. Getting up with 50 would mean the collar had been forgotten.
    collar(4, 3, 10, 0);
    detectar->def = 0;
    start();
    hit(attack("Golpe", 90));
    ASSERT_TRUE(detectar->estadoDead);
    stepFor(5.1);
    EXPECT_FLOAT_EQ(80, detectar->vidaActual);
    EXPECT_FLOAT_EQ(80, vida->vida);
}

// ---- joining ----

TEST_F(DogFight, AHurtDogWaitsUntilFreedThenFollowsTheWarrior) {
    // The waiting state is set up by hand: ten units behind the warrior, no collider, no gravity
    // and no following. MisionCompletaXolo has to undo each of these and the hurt animation as
    // well.
    dog->transform().setPosition({0, 1, -10});
    volume->setEnabled(false);
    body->useGravity = false;
    persegir->setEnabled(false);
    start();
    animator->setBool("Erido", true);
    GameObject& golpe = attack("Golpe", 10);
    hit(golpe);
    stepFor(1);
    EXPECT_FLOAT_EQ(50, detectar->vidaActual) << "its collider is off while it waits";
    EXPECT_FLOAT_EQ(-10, dog->transform().position().z);

    xolo->MisionCompletaXolo();
    EXPECT_TRUE(volume->enabled());
    // World gravity is zero in this fixture, so the flag is all that can be checked; the dog does
    // not start to fall.
    EXPECT_TRUE(body->useGravity);
    EXPECT_FALSE(animator->getBool("Erido"));
    EXPECT_TRUE(persegir->enabled());
    EXPECT_EQ(1, count("Perro joins the warrior"));
    stepFor(1);
    EXPECT_EQ(&warrior->gameObject(), persegir->target.get());
    EXPECT_GT(dog->transform().position().z, -9.5f);
    // The same attack that passed through it before now lands, for 10 less 20% = 8, which leaves
    // 42.
    hit(golpe);
    EXPECT_FLOAT_EQ(42, detectar->vidaActual);
}

}  // namespace dogtest
