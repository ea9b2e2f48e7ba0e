// The physics layers of the content, as content/README.md lays them out: every template
// puts its colliders on the layer of what they are and ignores the layers its kind must
// not react to; and in the horde arena the dog finds enemies and nothing else, the
// warrior's projectiles pass the warrior and the dog and strike enemies by their records,
// an enemy's dart passes enemies and strikes the warrior, and only the warrior sets a
// trap off.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/abilities/velocidad_obj.hpp"
#include "game/dog/atacar_enemigo.hpp"
#include "game/dog/buscador_de_enemigos.hpp"
#include "game/dog/persegir.hpp"
#include "game/enemies/logica_enemigo.hpp"
#include "game/map/trampa.hpp"
#include "game/player/control_personaje.hpp"
#include "tests/game/abilities/effect_kinds.hpp"

namespace layerstest {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// These numbers are compared directly with layer() and with the entries of capasIgnoradas, so the
// enum is unscoped and converts to int by itself. The expected lists below are written in
// ascending order of these values, because they are compared with sorted copies.
enum Capa { kScenery = 0, kWarrior = 6, kDog = 7, kEnemies = 8, kHazards = 9, kWarriorAttacks = 10, kEnemyAttacks = 11 };

constexpr int kDardo = 13;  // the sorcerer's dart in the game's effect-kind table (content/README.md)

// Built from the test directory given at compile time, so the tests read the real content whatever
// directory they are run from.
const fs::path kContent = fs::path(GATEFALL_TEST_DIR) / ".." / "content";

bool hasCollider(const GameObject& o) { return o.getComponent<engine::Collider>() != nullptr; }

// Visits the object itself before its children, so a check on a template covers the root as well
// as everything nested below it.
void forEach(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    for (auto& c : o.children()) forEach(*c, fn);
}

// Works on a copy, so the component's own list keeps its order. Order stops mattering in the
// comparison but duplicates still count: 7, 6, 6 becomes 6, 6, 7 and does not equal 6, 7.
std::vector<int> sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// ---- every template of the game ----

// The hazards are what the traps fire: the templates of the kinds a trap asks for.
std::set<std::string> HazardTemplates() {
    // Turns the kind number of each request into a template name. Requests whose place does not
    // mention a Trampa field are passed over, as are kinds absent from the table, which at() would
    // otherwise throw on. Two traps asking for the same kind give one entry.
    const std::map<int, std::string> tabla = effectkinds::Tabla();
    std::set<std::string> out;
    for (auto& entry : fs::directory_iterator(kContent / "templates")) {
        std::vector<effectkinds::Pedido> pedidos;
        std::set<std::string> ts;
        effectkinds::Recorrer(effectkinds::Leer(entry.path()), entry.path().stem().string(), pedidos, ts);
        for (const auto& p : pedidos)
            if (p.donde.find(": Trampa.") != std::string::npos && tabla.count(p.kind)) out.insert(tabla.at(p.kind));
    }
    return out;
}

TEST(LayerTable, EveryTemplatePutsItsCollidersOnTheLayerOfWhatTheyAre) {
    engine::World world;
    world.setContentDir(kContent);
    const std::set<std::string> hazards = HazardTemplates();
    // Pins the derived set by name. If the search above stopped matching, the set would come out
    // empty and the hazards would be judged below as enemy attacks, so this tells a broken search
    // from a wrong layer.
    EXPECT_EQ((std::set<std::string>{"flecha_cae", "llamarada", "marca_fuego", "pinchos"}), hazards);
    int templates = 0;
    for (auto& entry : fs::directory_iterator(kContent / "templates")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        GameObject& root = world.assets().templateObject(name);
        ++templates;
        // What a template is gets decided by its components here; only the warrior and the dog are
        // recognised by file name.
        const bool enemigo = root.getComponent<gatefall::LogicaEnemigo>() != nullptr;
        if (enemigo) {
            EXPECT_EQ(kEnemies, root.layer()) << "the dog finds enemies on their own object";
        }
        if (root.getComponent<gatefall::Trampa>()) {
            EXPECT_EQ(kHazards, root.layer());
        }
        if (name == "warrior") {
            EXPECT_EQ(kWarrior, root.layer());
            EXPECT_EQ(kWarrior, root.find("Body")->layer());
        }
        if (name == "perro") {
            EXPECT_EQ(kDog, root.layer());
            EXPECT_EQ(kDog, root.find("Body")->layer());
        }

        // The two traces together put the template name and the object's path into a failure
        // message, which matters because one loop checks every object of every template.
        forEach(root, [&](GameObject& o) {
            SCOPED_TRACE(o.path());
            if (hasCollider(o)) {
                if (o.compareTag("armaPlayer")) {
                    EXPECT_EQ(kWarriorAttacks, o.layer());
                }
                if (o.compareTag("atackEnemy")) {
                    // The tag alone does not settle the layer, since traps' hazards and enemies'
                    // attacks share it. The template's name decides: a tagged collider in
                    // "pinchos" must be on 9, one in a template outside the hazard set on 11.
                    if (hazards.count(name)) {
                        EXPECT_EQ(kHazards, o.layer()) << "a trap's hazard";
                    } else {
                        EXPECT_EQ(kEnemyAttacks, o.layer()) << "an enemy's or a boss's attack";
                    }
                }
                // An enemy's own object, which may also be a unit a block keeps for its guard.
                if (!o.getComponent<gatefall::LogicaEnemigo>()) {
                    EXPECT_NE(kEnemies, o.layer()) << "only an enemy's own object is an enemy";
                }
            }
            // Outside the collider check on purpose of coverage: a projectile's ignore list is
            // verified even when the collider sits on another object.
            if (auto* v = o.getComponent<gatefall::VelocidadObj>()) {
                if (o.compareTag("armaPlayer")) {
                    // Of the layers in Capa this leaves 0 and 8, so the warrior's projectile can
                    // still react to scenery and enemies.
                    EXPECT_EQ((std::vector<int>{kWarrior, kDog, kHazards, kWarriorAttacks, kEnemyAttacks}),
                              sorted(v->capasIgnoradas));
                } else if (o.layer() == kEnemyAttacks) {
                    // Leaves 0, 6 and 7: an enemy's projectile still reacts to scenery, the
                    // warrior and the dog.
                    EXPECT_EQ((std::vector<int>{kEnemies, kHazards, kWarriorAttacks, kEnemyAttacks}), sorted(v->capasIgnoradas));
                } else if (o.layer() == kHazards) {
                    // Unlike an enemy's projectile, a hazard does not ignore layer 8, so enemies
                    // can be struck by it too.
                    EXPECT_EQ((std::vector<int>{kHazards, kWarriorAttacks, kEnemyAttacks}), sorted(v->capasIgnoradas));
                } else {
                    // A projectile with a new role fails here until a rule for its ignore list is
                    // added above.
                    ADD_FAILURE() << "a projectile that is neither the warrior's, an enemy's nor a hazard";
                }
            }
            if (auto* t = o.getComponent<gatefall::Trampa>()) {
                EXPECT_EQ((std::vector<int>{kDog, kEnemies, kHazards, kWarriorAttacks, kEnemyAttacks}), sorted(t->capasIgnoradas))
                    << "only the warrior sets a trap off";
            }
        });
    }
    // An empty or nearly empty directory would let the loop pass without checking anything; at
    // least 21 templates must have been seen.
    EXPECT_GT(templates, 20);
}

// ---- the horde arena ----

class Layers : public ::testing::Test {
protected:
    // The order matters: the store, the content directory and the scene builder are set before
    // loadScene, because the builder needs the directory to find the scene's file. The fixed seed
    // makes the runs repeatable, and the memory store keeps saved data off the disk.
    Layers() {
        engine::random().seed(21);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(kContent);
        world.setSceneBuilder([](engine::World& w, engine::Scene& s) {
            engine::loadSceneFile(w, s, w.contentDir() / "scenes" / (s.name() + ".json"));
        });
        world.loadScene("arena-horde");
        // Switched off before the first step, so it does not act during a test; the exact counts
        // below depend on knowing which units are in the arena.
        world.find("Horda")->setActive(false);
        world.step(kFrame);
        warrior = world.find("Player");
        dog = world.find("Perro");
        effects = gatefall::InstanciarObjPool::Instance.get();
        enemies = gatefall::InstanciarPoolEnemies::Instance.get();
        stepFor(0.5);
    }

    static constexpr float kFrame = 1.0f / 50;

    void stepFor(double seconds) {
        // Runs whole frames of 0.02 s, so 0.5 s is 25 steps. The small tolerance absorbs rounding
        // in the summed time, which could otherwise fall a hair short of the end and cost one
        // extra step.
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    // A unit of the enemy pool, in its entry pause there.
    GameObject& enemy(int tipo, Vec3 at) {
        // Relies on the unit just enabled being the last in listEnemy, so the reference must be
        // taken before another unit is requested.
        enemies->OnEnableObj(tipo, at, Quat::yaw(180));
        return enemies->listEnemy.back()->gameObject();
    }

    // Searches the world's whole event log, setup included, and counts an event once however often
    // the fragment occurs in it. It matches substrings: " from Flecha" would also count " from
    // FlechaExplosiva", so fragments must be chosen with that in mind.
    int count(const std::string& fragment) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    // The dog stood where a test wants it, neither searching, following nor biting.
    void holdDog(Vec3 at) {
        // The three components stay disabled for the rest of the test, so a test may later move
        // the dog again just by setting its position.
        dog->getComponent<gatefall::BuscadorDeEnemigos>()->setEnabled(false);
        dog->getComponent<gatefall::Persegir>()->setEnabled(false);
        dog->getComponent<gatefall::AtacarEnemigo>()->setEnabled(false);
        dog->transform().setPosition(at);
    }

    engine::World world;
    GameObject* warrior = nullptr;
    GameObject* dog = nullptr;
    gatefall::InstanciarObjPool* effects = nullptr;
    gatefall::InstanciarPoolEnemies* enemies = nullptr;
};

TEST_F(Layers, TheDogFindsEnemiesAndNothingElse) {
    auto* buscador = dog->getComponent<gatefall::BuscadorDeEnemigos>();
    const Vec3 d = dog->transform().position();
    std::set<const GameObject*> wanted;
    // The four kinds stand in a row 4 units ahead of the dog on z, at x offsets -3.5, -1, 1.5 and
    // 4. The farthest is about 5.7 units away, which the detection radius has to reach.
    for (int tipo = 0; tipo < 4; ++tipo) wanted.insert(&enemy(tipo, d + Vec3{2.5f * static_cast<float>(tipo) - 3.5f, 0, 4}));
    // Everything else that carries a collider near the dog: the warrior, a swing of his, an
    // enemy's swing, his arrow and an enemy's dart in flight.
    warrior->find("Attacks/Atack1")->setActive(true);
    enemies->listEnemy.front()->gameObject().find("Ataques/GolpeJaguar")->setActive(true);
    effects->OnEnableObj(1, d + Vec3{0, 1, -3}, Quat::yaw(90));
    effects->OnEnableObj(kDardo, d + Vec3{0, 1, 3}, Quat::yaw(270));
    world.step(kFrame);

    std::set<const GameObject*> found;
    // Repeats the search with the dog's own radius and layer mask. Collecting objects instead of
    // colliders means a unit with several colliders counts once.
    for (engine::Collider* c : world.system<engine::PhysicsWorld>().overlapSphere(
             d, buscador->detectionRadius, static_cast<std::uint32_t>(buscador->enemyLayer)))
        found.insert(&c->gameObject());
    // Equality fails both ways, on an enemy that is missed and on anything extra that is found.
    EXPECT_EQ(wanted, found);
    // Proves the decoys were really in reach: the same sphere without the mask must return more
    // than four colliders beyond the objects found. Without this the check above could pass in an
    // empty neighbourhood.
    EXPECT_GT(world.system<engine::PhysicsWorld>().overlapSphere(d, buscador->detectionRadius).size(), found.size() + 4);
}

// The name must match the one written in the event log, since the counts are built from it.
// endsOnTouch marks the shots for which a "hits" event on the enemy is also expected.
struct Shot {
    int tipo;
    const char* name;
    bool endsOnTouch;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shot;
// failures then show the name instead of raw bytes.
void PrintTo(const Shot& s, std::ostream* os) { *os << s.name; }

class WarriorShots : public Layers, public ::testing::WithParamInterface<Shot> {};

// Fired from inside the warrior, past the dog standing in the way, at a jaguar.
TEST_P(WarriorShots, PassTheWarriorAndTheDogAndStrikeTheEnemyByTheirRecord) {
    // Everything lies on one line along z: the shot starts at 0.2, the dog stands at 2 and the
    // jaguar at 6, so the shot must go through the dog to reach its target within 30 frames.
    const Shot& s = GetParam();
    warrior->transform().setPosition({0, 0, 0});
    holdDog({0, 0, 2});
    GameObject& jaguar = enemy(0, {0, 0, 6});
    world.step(kFrame);
    effects->OnEnableObj(s.tipo, {0, 1, 0.2f}, Quat::identity());
    stepFor(0.6);
    // Touching and hurting are logged separately, so both are ruled out for the warrior and for
    // the dog.
    EXPECT_EQ(0, count(std::string(s.name) + " hits Player"));
    EXPECT_EQ(0, count(std::string(s.name) + " hits Perro"));
    EXPECT_EQ(0, count("Perro takes"));
    EXPECT_EQ(0, count("warrior takes"));
    // Exactly one, so a shot that flies on through the jaguar must not hurt it again on later
    // frames.
    EXPECT_EQ(1, count("GuerreroJaguar takes"));
    EXPECT_EQ(1, count(std::string(" from ") + s.name)) << "by the warrior's record " << s.name;
    if (s.endsOnTouch) {
        EXPECT_EQ(1, count(std::string(s.name) + " hits GuerreroJaguar"));
    }
    EXPECT_TRUE(jaguar.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Bow, WarriorShots,
                         ::testing::Values(Shot{0, "SlashProyectil", false}, Shot{1, "Flecha", true},
                                           Shot{3, "FlechaExplosiva", true}),
                         [](const ::testing::TestParamInfo<Shot>& info) { return std::string(info.param.name); });

TEST_F(Layers, TheArrowRainHurtsTheEnemiesUnderItByItsRecord) {
    warrior->transform().setPosition({0, 0, -8});
    enemy(0, {0, 0, 4});
    enemy(1, {1, 0, 5});
    world.step(kFrame);
    // The rain is centred midway between the two units, about 0.7 from each and well away from the
    // warrior at z -8. Two damage events in total means one for each unit and none for anybody
    // else.
    effects->OnEnableObj(2, {0.5f, 0, 4.5f}, Quat::identity());
    stepFor(0.2);
    EXPECT_EQ(1, count("GuerreroJaguar takes"));
    EXPECT_EQ(1, count("CorredorCoyote takes"));
    EXPECT_EQ(2, count(" from LluviaFlechas"));
}

// A dart from behind a jaguar, through a warrior's arrow coming the other way.
TEST_F(Layers, AnEnemysDartPassesEnemiesAndArrowsAndStrikesTheWarrior) {
    // On the z axis the warrior is at 0, the jaguar at 4, the arrow starts at 6 going up and the
    // dart at 8 coming down. They meet between 6 and 8, then the dart still has to cross the
    // jaguar. The arrow starts beyond the jaguar, so it does not strike it first.
    warrior->transform().setPosition({0, 0, 0});
    dog->setActive(false);
    enemy(0, {0, 0, 4});
    world.step(kFrame);
    effects->OnEnableObj(kDardo, {0, 1, 8}, Quat::yaw(180));
    effects->OnEnableObj(1, {0, 1, 6}, Quat::identity());
    stepFor(1.2);
    EXPECT_EQ(0, count("DardoObsidiana hits GuerreroJaguar"));
    // Either of the two could log the contact, so both directions are checked.
    EXPECT_EQ(0, count("DardoObsidiana hits Flecha"));
    EXPECT_EQ(0, count("Flecha hits DardoObsidiana"));
    EXPECT_EQ(1, count("DardoObsidiana hits Player"));
    EXPECT_EQ(1, count("from DardoObsidiana"));
}

TEST_F(Layers, OnlyTheWarriorSetsATrapOff) {
    GameObject& trampa = world.instantiate(world.assets().templateObject("trampa_pinchos"), Vec3{0, 0, 8});
    // Changed on the instance's component, after instantiate.
    trampa.getComponent<gatefall::Trampa>()->tipoObj = 5;  // dust: this arena has no spikes
    warrior->transform().setPosition({0, 0, -8});
    world.step(kFrame);

    // The dog, an enemy and an arrow are tried in turn, all before the warrior, because the log is
    // cumulative: once he has set the trap off, a count of zero could no longer be asked for.
    holdDog({0, 0, 8});
    stepFor(0.2);
    dog->transform().setPosition({-8, 0, -8});
    enemy(0, {0, 0, 8});
    stepFor(0.2);
    effects->OnEnableObj(1, {-3, 0.5f, 8}, Quat::yaw(90));
    stepFor(0.4);
    EXPECT_EQ(0, count("set off"));

    // About 0.7 from the trap's centre, where the jaguar was placed. A single frame has to be
    // enough to set it off.
    warrior->transform().setPosition({0.5f, 0, 8.5f});
    world.step(kFrame);
    EXPECT_EQ(1, count("TrampaPinchos set off by Player"));
}

// ---- the boss arena ----

struct BossShot {
    int tipo;
    const char* name;
};

void PrintTo(const BossShot& s, std::ostream* os) { *os << s.name; }

// Has its own setup because it loads another scene and takes a parameter. The dog is parked at a
// far corner with its behaviours disabled, out of the line of fire.
class BossShots : public ::testing::TestWithParam<BossShot> {
protected:
    BossShots() {
        engine::random().seed(21);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(kContent);
        world.setSceneBuilder([](engine::World& w, engine::Scene& s) {
            engine::loadSceneFile(w, s, w.contentDir() / "scenes" / (s.name() + ".json"));
        });
        world.loadScene("arena-boss");
        // Off before the first step, so the boss does not add shots or damage of its own to the
        // counts.
        world.find("Tezcatl")->setActive(false);
        world.step(kFrame);
        warrior = world.find("Player");
        GameObject* dog = world.find("Perro");
        dog->getComponent<gatefall::BuscadorDeEnemigos>()->setEnabled(false);
        dog->getComponent<gatefall::Persegir>()->setEnabled(false);
        dog->getComponent<gatefall::AtacarEnemigo>()->setEnabled(false);
        dog->transform().setPosition({-10, 0, -10});
        stepFor(0.5);
    }

    static constexpr float kFrame = 1.0f / 50;

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    int count(const std::string& fragment) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }

    engine::World world;
    GameObject* warrior = nullptr;
};

// Fired at the warrior while his swing is out in front of him: the shot passes the swing
// and strikes his body, and he is hurt by its record. On the hazards' layer it stopped at
// the swing, said it hit the warrior and did nothing.
TEST_P(BossShots, PassTheWarriorsSwingAndHurtHim) {
    const BossShot& s = GetParam();
    // The warrior faces along z with the swing active, and the shot comes from z 6 towards him, so
    // it meets the swing before his body.
    warrior->transform().setPosition({0, 0, 0});
    warrior->transform().setRotation(Quat::identity());
    warrior->find("Attacks/Atack1")->setActive(true);
    world.step(kFrame);
    gatefall::InstanciarObjPool::Instance->OnEnableObj(s.tipo, {0, 1, 6}, Quat::yaw(180));
    stepFor(1.0);
    // A contact with the swing can also be logged as hitting Player, so this count alone does not
    // prove a wound; the two damage counts below do.
    EXPECT_EQ(1, count(std::string(s.name) + " hits Player"));
    EXPECT_EQ(1, count(std::string("warrior takes ")));
    EXPECT_EQ(1, count(std::string(" from ") + s.name));
}

// Each kind number must be paired with the name its shot has in the log, or the counts stay at
// zero. The names also become test name suffixes, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Bosses, BossShots,
                         ::testing::Values(BossShot{22, "ColmilloOcelotl"}, BossShot{25, "PlumaCuauhtli"},
                                           BossShot{28, "EsquirlaTezcatl"}, BossShot{31, "BrasaXiuhcoatl"},
                                           BossShot{34, "GranizoTlaloque"}, BossShot{37, "HuesoMictlan"}),
                         [](const ::testing::TestParamInfo<BossShot>& info) { return std::string(info.param.name); });

}  // namespace layerstest
