// The companion dog's following and target search: when it runs and stands, how it turns,
// how far it runs, which enemy it picks (nearest, ties, the radius, the layers), that it
// notices an enemy only at the next search of the second, and that the search goes on
// while the dog lies dead.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/json.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "game/dog/buscador_de_enemigos.hpp"
#include "game/dog/persegir.hpp"
#include "game/player/control_personaje.hpp"

namespace followtest {

using engine::GameObject;
using engine::Vec3;
using gatefall::BuscadorDeEnemigos;
using gatefall::Persegir;

constexpr float kFrame = 0.02f;  // one physics step per frame
// This is a layer index, not a mask. The enemies take it as it is, while the searcher gets it
// shifted, so 8 becomes the mask 256.
constexpr int kCapaEnemigos = 8;

const char* const kDogSet = R"({
  "parameters": [{"name": "Corre", "type": "bool"}],
  "states": [{"name": "Idle", "length": 1, "loop": true}]
})";

// Folds the angle into a signed range so that a left turn reads as negative: 350 becomes -10,
// while 180 stays 180. It expects an input from 0 to 360.
float yawOf(const engine::Transform& t) {
    float y = t.eulerAngles().y;
    return y > 180 ? y - 360 : y;
}

// A warrior standing still (no body) and the dog at the origin facing +Z, with a body
// that has no gravity. Nothing acts before the first step.
class Dog : public ::testing::Test {
protected:
    // The two flags let derived fixtures leave out the warrior or the animator. The matching
    // pointer then stays null, so shared test bodies have to check it before use. Dog and warrior
    // both start at the origin, closer than the running distance, so the dog stays put unless a
    // test moves the warrior or adds an enemy.
    explicit Dog(bool conGuerrero = true, bool conAnimator = true) {
        if (conGuerrero) {
            warrior = &world.createObject("Player");
            warrior->setTag("Player");
            warrior->addComponent<gatefall::ControlPersonaje>();
        }
        dog = &world.createObject("Perro");
        body = &dog->addComponent<engine::Rigidbody>();
        body->useGravity = false;
        if (conAnimator) {
            animator = &dog->addComponent<engine::Animator>();
            animator->setController(std::make_shared<const engine::AnimatorController>(
                engine::AnimatorController::fromJson(engine::json::parse(kDogSet), "animations/dog.json")));
        }
        persegir = &dog->addComponent<Persegir>();
        persegir->rgb = body;
        // Must match the bool parameter declared in kDogSet, since the tests read the running
        // state back from the animator under that name.
        persegir->variableWalk = "Corre";
        buscador = &dog->addComponent<BuscadorDeEnemigos>();
        buscador->persegir = persegir;
        buscador->tag_Enemigo = "Enemy";
        buscador->detectionRadius = 6;
        buscador->enemyLayer = 1 << kCapaEnemigos;
    }

    // A stand-in enemy: an object tagged "Enemy" whose collider lies on `layer`.
    GameObject& enemy(const std::string& name, Vec3 at, int layer = kCapaEnemigos, float radius = 0.5f) {
        GameObject& e = world.createObject(name);
        e.setTag("Enemy");
        e.setLayer(layer);
        e.transform().setPosition(at);
        e.addComponent<engine::SphereCollider>().radius = radius;
        return e;
    }

    // Stops at the first frame that reaches t. The small tolerance absorbs rounding in the summed
    // frame times; without it a clock just short of t would take one frame too many. From zero,
    // 1.1 s takes 55 steps.
    void stepUntil(double t) {
        while (world.time().time + 1e-6 < t) world.step(kFrame);
    }
    void stepFor(double seconds) { stepUntil(world.time().time + seconds); }

    std::string targetName() const { return persegir->target ? persegir->target->name() : "<none>"; }

    // Compares whole texts and goes through the world's entire event list, so the result is a
    // total since the test began, not since the last call.
    int count(const std::string& text) {
        int n = 0;
        for (auto& e : world.events().events()) n += e.text == text;
        return n;
    }

    // Owns the objects and components; the raw pointers below only refer into it.
    engine::World world;
    GameObject* warrior = nullptr;
    GameObject* dog = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Animator* animator = nullptr;
    Persegir* persegir = nullptr;
    BuscadorDeEnemigos* buscador = nullptr;
};

// ---- following ----

TEST_F(Dog, FollowsTheWarriorFromTheStartAndFindsItsOwnAnimator) {
    // Cleared explicitly, so the second expectation can pass only if the component looks up the
    // animator on its own object.
    persegir->animator = nullptr;
    world.step(kFrame);
    EXPECT_EQ(warrior, persegir->target.get());
    EXPECT_EQ(animator, persegir->animator.get());
}

struct DistanceCase {
    float distance;
    bool animator;
    bool runs;
};

class RunOrStand : public Dog, public ::testing::WithParamInterface<DistanceCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, which is why GetParam can
    // already be used here.
    RunOrStand() : Dog(true, GetParam().animator) {}
};

// The pair 2.0 and 1.99 pins the threshold as inclusive: at exactly 2 the dog runs, and a hair
// closer it stands. The fixture leaves distanciaIdle untouched, so this also holds the component's
// default at 2.
TEST_P(RunOrStand, RunsFromExactlyDistanciaIdleAndStandsJustInside) {
    const DistanceCase c = GetParam();
    warrior->transform().setPosition({0, 0, c.distance});
    world.step(kFrame);
    EXPECT_EQ(c.runs, persegir->walk);
    if (animator) {
        EXPECT_EQ(c.runs, animator->getBool("Corre"));
    }

    // Running takes it along its facing in the next physics step; standing keeps it put.
    world.step(kFrame);
    // At 3 units a second one step covers 0.06. The total after two steps is a single step's
    // worth, because the first step only decides to run.
    EXPECT_NEAR(c.runs ? 3 * kFrame : 0, dog->transform().position().z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Dog, RunOrStand,
                         ::testing::Values(DistanceCase{2.0f, true, true}, DistanceCase{1.99f, true, false},
                                           DistanceCase{2.0f, false, true}, DistanceCase{1.99f, false, false}),
                         [](const auto& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores; the suffix keeps the two cases at each distance apart.
                             return std::string(info.param.runs ? "atDistanciaIdle" : "justInside") +
                                    (info.param.animator ? "" : "WithoutAnimator");
                         });

TEST_F(Dog, RunsAtVelRumAndStopsOnceCloserThanDistanciaIdle) {
    warrior->transform().setPosition({0, 0, 5});
    world.step(kFrame);
    stepFor(0.5);  // 25 steps of running
    // 25 steps of 0.06 make 1.5. The separate step before them moved nothing.
    EXPECT_NEAR(1.5f, dog->transform().position().z, 1e-4f);

    stepFor(1.5);
    const float z = dog->transform().position().z;
    EXPECT_FALSE(persegir->walk);
    // With the warrior at 5, the dog comes inside the distance of 2 once z passes 3. Fifty steps
    // bring it to about 3.00, where rounding decides whether it takes one more to 3.06, so the
    // bounds admit both.
    EXPECT_GT(z, 2.99f);
    EXPECT_LE(z, 3.07f) << "stops within one step of coming inside distanciaIdle";
    stepFor(1);
    EXPECT_FLOAT_EQ(z, dog->transform().position().z);
}

TEST_F(Dog, TurnsAtMostVelRotacionAFrameTowardTheTargetsHorizontalDirection) {
    persegir->distanciaIdle = 100;             // stand, so only the turn shows
    warrior->transform().setPosition({10, 5, 0});  // to the right and above
    world.step(kFrame);  // the first turn is asked for
    stepFor(10 * kFrame);
    // Ten turns of 2 degrees each. The step before them only requested the first turn, so it adds
    // nothing.
    EXPECT_NEAR(20, yawOf(dog->transform()), 1e-3f);
    EXPECT_NEAR(0, dog->transform().eulerAngles().x, 1e-3f) << "the height of the target plays no part";

    // A quarter turn needs 45 frames at 2 degrees. The 70 frames by now would give 140 if the turn
    // were not capped at the target's direction.
    stepFor(60 * kFrame);
    EXPECT_NEAR(90, yawOf(dog->transform()), 1e-4f) << "the last step lands on the target's direction";
}

TEST_F(Dog, RunsAlongItsFacingAndCurvesTowardTheTarget) {
    warrior->transform().setPosition({-6, 0, 0});  // to its left
    world.step(kFrame);
    // Ten frames turn the dog by at most 20 degrees, so most of its movement is still along +Z
    // when the position is sampled.
    stepFor(0.2);
    const Vec3 p = dog->transform().position();
    EXPECT_GT(p.z, 0) << "starts off along its old facing";
    EXPECT_LT(p.x, 0) << "while turning left";
    stepFor(4);
    EXPECT_LT(engine::distance(dog->transform().position(), warrior->transform().position()), 2.0f);
}

TEST_F(Dog, SwitchedOffItNeitherRunsNorTurns) {
    warrior->transform().setPosition({10, 0, 0});
    world.step(kFrame);
    persegir->setEnabled(false);
    world.step(kFrame);  // the turn asked for in the last frame still lands
    // The baseline is taken after the pending turn has landed; sampled a step earlier, that
    // leftover turn would look like movement while switched off.
    const Vec3 p = dog->transform().position();
    const float yaw = yawOf(dog->transform());
    stepFor(1);
    EXPECT_FLOAT_EQ(p.z, dog->transform().position().z);
    EXPECT_FLOAT_EQ(p.x, dog->transform().position().x);
    EXPECT_NEAR(yaw, yawOf(dog->transform()), 1e-3f);
}

TEST_F(Dog, ATargetStraightAboveLeavesItsFacingAlone) {
    // Keeps the dog standing. If it ran out from under the target, a horizontal direction would
    // appear and it would have something to turn toward.
    persegir->distanciaIdle = 100;
    // A facing other than zero is needed here: with no horizontal direction to the target, a reset
    // to the default rotation would otherwise go unnoticed.
    dog->transform().setRotation(engine::Quat::yaw(30));
    warrior->transform().setPosition({0, 4, 0});
    stepFor(0.5);
    EXPECT_NEAR(30, yawOf(dog->transform()), 1e-3f);
}

class DogWithoutWarrior : public Dog {
protected:
    // The warrior pointer stays null in these tests, so they must not use it.
    DogWithoutWarrior() : Dog(false) {}
};

TEST_F(DogWithoutWarrior, WaitsWhereItIsWithNothingToFollow) {
    stepFor(1.5);  // a search with nothing near
    EXPECT_FALSE(persegir->target);
    EXPECT_FALSE(persegir->walk);
    EXPECT_FALSE(animator->getBool("Corre"));
    EXPECT_FLOAT_EQ(0, engine::distance(dog->transform().position(), Vec3{}));
}

// ---- the search ----

struct Enemigo {
    const char* name;
    Vec3 at;
    // These defaults mirror those of Dog::enemy, so a table row needs to spell out the layer or
    // radius only when that is what it tests.
    int layer = kCapaEnemigos;
    float radius = 0.5f;
};

struct SearchCase {
    const char* label;
    std::vector<Enemigo> enemies;  // in the order their colliders are switched on
    const char* chosen;
};

class Search : public Dog, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search, ChoosesTheNearestEnemyOnTheEnemyLayersWithinTheRadius) {
    // Creation order matters, because it settles ties between enemies at equal distance.
    for (const Enemigo& e : GetParam().enemies) enemy(e.name, e.at, e.layer, e.radius);
    // Just past the first search and well before the second, so the result comes from a single
    // search.
    stepUntil(1.1);
    EXPECT_EQ(GetParam().chosen, targetName());
}

// The two tie rows put both enemies 3 away and swap their order, showing that the later one wins
// whatever its name or side. The radius of 6 is inclusive and measured to the object's position: a
// collider of radius 1 at 6.5 reaches in to 5.5, yet its owner is not chosen. Rows without a valid
// enemy expect the warrior.
INSTANTIATE_TEST_SUITE_P(
    Dog, Search,
    ::testing::Values(
        SearchCase{"nearerFirst", {{"Cerca", {0, 0, 2}}, {"Lejos", {0, 0, 4}}}, "Cerca"},
        SearchCase{"nearerLast", {{"Lejos", {0, 0, 4}}, {"Cerca", {0, 0, -2}}}, "Cerca"},
        SearchCase{"tieGoesToTheLaterA", {{"A", {3, 0, 0}}, {"B", {0, 0, 3}}}, "B"},
        SearchCase{"tieGoesToTheLaterB", {{"B", {0, 0, 3}}, {"A", {3, 0, 0}}}, "A"},
        SearchCase{"exactlyAtTheRadius", {{"Borde", {0, 0, 6}}}, "Borde"},
        SearchCase{"colliderReachesInButObjectBeyond", {{"Fuera", {0, 0, 6.5f}, kCapaEnemigos, 1}}, "Player"},
        SearchCase{"otherLayer", {{"Aliado", {0, 0, 2}, 0}}, "Player"},
        SearchCase{"noEnemy", {}, "Player"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Dog, TheFirstSearchComesOneSecondAfterTheStart) {
    enemy("Goblin", {0, 0, 3});
    // The two times bracket the first search closely, so one that came at the start or noticeably
    // late would fail.
    stepUntil(0.98);
    EXPECT_EQ("Player", targetName());
    stepUntil(1.06);
    EXPECT_EQ("Goblin", targetName());
    EXPECT_EQ(1, count("Perro targets Goblin"));
}

TEST_F(Dog, AnEnemyThatStepsIntoRangeIsNoticedWithinOneSecondNotAtOnce) {
    GameObject& g = enemy("Goblin", {0, 0, 20});
    stepUntil(1.3);  // one search has passed with the enemy out of range
    ASSERT_EQ("Player", targetName());
    g.transform().setPosition({0, 0, 4});
    const double entra = world.time().time;
    world.step(kFrame);
    EXPECT_EQ("Player", targetName()) << "not at once";
    while (targetName() != "Goblin" && world.time().time < entra + 2) world.step(kFrame);
    // The loop above gives up after two seconds, so a search that misses the goblin fails here
    // instead of hanging the test.
    EXPECT_EQ("Goblin", targetName());
    EXPECT_LE(world.time().time - entra, 1.0 + kFrame);
    // The goblin moved in at about 1.3 and the next search is due near 2.02, roughly 0.72 s later,
    // which lies between the two bounds.
    EXPECT_GE(world.time().time - entra, 0.5) << "at the next search of the second, 1.02 + 1 s";
}

TEST_F(Dog, BackToTheWarriorWhenTheEnemyLeavesOrItsColliderGoesOff) {
    GameObject& g = enemy("Goblin", {0, 0, 3});
    stepUntil(1.1);
    ASSERT_EQ("Goblin", targetName());
    g.getComponent<engine::SphereCollider>()->setEnabled(false);  // as at an enemy's death
    // Each wait in this test ends shortly after the next whole-second search, so every change made
    // in between is judged by exactly one search.
    stepUntil(2.1);
    EXPECT_EQ("Player", targetName());
    // A count of one also shows that taking up the warrior at the start writes no such event; only
    // the return from an enemy does.
    EXPECT_EQ(1, count("Perro follows the warrior"));

    g.getComponent<engine::SphereCollider>()->setEnabled(true);
    stepUntil(3.1);
    EXPECT_EQ("Goblin", targetName());
    g.transform().setPosition({0, 0, 30});
    stepUntil(4.1);
    EXPECT_EQ("Player", targetName());
    EXPECT_EQ(2, count("Perro targets Goblin")) << "one line per change, not one per search";
}

TEST_F(Dog, TheSearchGoesOnWhileTheComponentIsSwitchedOff) {
    // Lets both components run once before they are switched off, so the case covers a search
    // already under way.
    world.step(kFrame);
    buscador->setEnabled(false);
    persegir->setEnabled(false);  // as while the dog lies dead
    enemy("Goblin", {0, 0, 3});
    stepUntil(1.1);
    EXPECT_EQ("Goblin", targetName());
}

TEST_F(Dog, TheSearchEndsWithTheObjectAndStartsAgainWhenItComesBack) {
    stepUntil(1.1);
    dog->setActive(false);
    GameObject& g = enemy("Goblin", {0, 0, 3});
    stepUntil(3.5);
    EXPECT_EQ("Player", targetName()) << "no search while the dog's object is off";

    dog->setActive(true);
    // The dog came back at 3.5, so its first search falls near 4.5; 4.4 and 4.6 lie on either side
    // of it.
    stepUntil(4.4);
    EXPECT_EQ("Player", targetName()) << "the first search is a second after coming back";
    stepUntil(4.6);
    EXPECT_EQ("Goblin", targetName());

    // And once again a second later, not twice a second.
    g.transform().setPosition({0, 0, 30});
    // Had the search from before the switch-off survived beside the new one, it would fire near
    // 5.0 and drop the goblin early. Still holding the target at 5.4 rules that out, and the new
    // search lets go near 5.5.
    stepUntil(5.4);
    EXPECT_EQ("Goblin", targetName());
    stepUntil(5.6);
    EXPECT_EQ("Player", targetName());
}

}  // namespace followtest
