// The effect and enemy pools, the handle every pooled object carries and the floating
// label.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/abilities/autodes_truccion.hpp"
#include "game/abilities/instanciar_obj_pool.hpp"
#include "game/abilities/instanciar_pool_enemies.hpp"
#include "game/abilities/text_flotante.hpp"
#include "game/player/spawm_proyectiles.hpp"

namespace poolstest {

// Remembers where its object stood, which way it faced and under what, each time it
// was switched on: what any activation step of a pooled object sees.
class Testigo : public engine::Component {
public:
    // One activation as the object saw it: position and rotation are held by value, so later
    // movement does not change a recorded entry, while padre is a plain pointer that is null for a
    // root object.
    struct Vista {
        engine::Vec3 posicion;
        engine::Quat rotacion;
        engine::GameObject* padre;
    };
    // Gains one entry per activation and is not cleared here, so back() is the latest activation,
    // even on an object that the pool has reused several times.
    std::vector<Vista> vistas;
    void onEnable() override {
        // The pose is read during onEnable itself. A pool that switched the object on first and
        // moved it afterwards would leave the old pose here, and the placement tests would fail.
        vistas.push_back({transform().position(), transform().rotation(), gameObject().parent()});
    }
};

}  // namespace poolstest

// The registration stands at global scope, so the test namespace is closed above it, opened again
// below it, and the class is named in full.
GF_REGISTER_COMPONENT(poolstest::Testigo, "PoolsTestTestigo") {}

namespace poolstest {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using gatefall::AutodesTruccion;
using gatefall::InstanciarObjPool;
using gatefall::InstanciarPoolEnemies;
using gatefall::TextFlotante;

constexpr float kFrame = 0.02f;

// These values index both effects->obj and effects->objPool, so their order must match the
// template list filled in by the fixture.
enum Kind { kChispa = 0, kTexto = 1, kTemporizada = 2 };

class Pools : public ::testing::Test {
protected:
    // The template lists must be filled before the first step, because that step starts the pool
    // components and they build one pool per listed template.
    Pools() {
        GameObject& e = world.createObject("Efectos");
        e.transform().setPosition({5, 0, 5});
        effects = &e.addComponent<InstanciarObjPool>();
        effects->obj = {&handle("Chispa"), &label("Texto"), &handle("Temporizada")};
        // Set on the template, so the objects made from it carry the setting; the other two kinds
        // stay out until a test releases them.
        effects->obj[kTemporizada]->automatica = true;  // timeDestruccion keeps its initial 1 s
        enemies = &world.createObject("Enemigos").addComponent<InstanciarPoolEnemies>();
        enemies->obj = {&handle("Goblin"), &handle("Jefe")};
        world.step(kFrame);  // the pools are built when their objects start
    }

    AutodesTruccion& handle(const std::string& name) {
        return world.createTemplate(name).addComponent<AutodesTruccion>();
    }

    // A template with a handle, a floating text and the label it writes to. Tests reach the text
    // through textFlotante and txt on a pooled object, so both links have to lead to that object's
    // own components, not to the template's.
    AutodesTruccion& label(const std::string& name) {
        AutodesTruccion& h = handle(name);
        auto& t = h.gameObject().addComponent<TextFlotante>();
        t.txt = &h.gameObject().addComponent<engine::TextLabel3D>();
        // A text that is not empty, so a blank label in the tests shows that activation cleared it
        // rather than that nothing had been written yet.
        t.txt->setText("Plantilla");
        // In units per second: the drift test below counts on 2 upward, and on 2 times ejeX and
        // ejeZ sideways.
        t.velocidad = 2;
        h.textFlotante = &t;
        return h;
    }

    AutodesTruccion* take(int kind, Vec3 at = {}, Quat rot = {}) { return effects->OnEnableObjReturn(kind, at, rot); }

    // Steps until the clock has advanced by the given time. The 1e-6 margin absorbs rounding in
    // the summed frames: 0.2 s should be ten steps of 0.02, and a sum a hair short of the end must
    // not cause an eleventh.
    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    engine::World world;
    InstanciarObjPool* effects = nullptr;
    InstanciarPoolEnemies* enemies = nullptr;
};

TEST_F(Pools, EachTemplateGetsAPoolAndNothingIsMadeInAdvance) {
    ASSERT_EQ(3u, effects->objPool.size());
    ASSERT_EQ(2u, enemies->objPool.size());
    for (auto& p : effects->objPool) EXPECT_EQ(0u, p->countAll());
    EXPECT_TRUE(enemies->listEnemy.empty());
    EXPECT_EQ(effects, InstanciarObjPool::Instance.get());
    EXPECT_EQ(enemies, InstanciarPoolEnemies::Instance.get());

    // A second pool object of either class stays unregistered.
    world.createObject("Otro").addComponent<InstanciarObjPool>();
    world.createObject("Otro").addComponent<InstanciarPoolEnemies>();
    // No step runs between adding the second pool objects and this check, so the first ones must
    // keep their registration from the moment the others are added.
    EXPECT_EQ(effects, InstanciarObjPool::Instance.get());
    EXPECT_EQ(enemies, InstanciarPoolEnemies::Instance.get());
}

TEST_F(Pools, TheFirstRequestCreatesAndAfterReleaseTheNextRequestReuses) {
    AutodesTruccion* a = take(kChispa, {1, 2, 3}, Quat::yaw(45));
    ASSERT_NE(nullptr, a);
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    // The position is compared exactly because it should be stored as given; the rotation is
    // compared by angle, which tolerates rounding in the quaternion.
    EXPECT_EQ((Vec3{1, 2, 3}), a->transform().position());
    EXPECT_LT(engine::angleBetween(Quat::yaw(45), a->transform().rotation()), 0.01f);
    EXPECT_EQ(kChispa, a->pool);
    EXPECT_EQ(1u, effects->objPool[kChispa]->countAll());

    a->DesactivarObj();
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(1u, effects->objPool[kChispa]->countInactive());

    AutodesTruccion* b = take(kChispa, {-4, 0, 9}, Quat::yaw(90));
    // The same pointer together with a total that stays at 1 shows reuse; a second creation would
    // raise countAll to 2.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->gameObject().activeInHierarchy());
    EXPECT_EQ((Vec3{-4, 0, 9}), b->transform().position());
    EXPECT_EQ(1u, effects->objPool[kChispa]->countAll());

    // Another kind has its own pool, and its objects go back to it.
    AutodesTruccion* t = take(kTexto);
    EXPECT_NE(a, t);
    EXPECT_EQ(kTexto, t->pool);
    t->DesactivarObj();
    EXPECT_EQ(1u, effects->objPool[kTexto]->countInactive());
    // The first object is out again as b, so nothing of its kind should be waiting. A label
    // returned to the wrong pool would make this 1.
    EXPECT_EQ(0u, effects->objPool[kChispa]->countInactive());
}

TEST_F(Pools, TwoRequestsWithNothingWaitingCreateTwo) {
    AutodesTruccion* a = take(kChispa);
    AutodesTruccion* b = take(kChispa);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    EXPECT_TRUE(b->gameObject().activeInHierarchy());
    EXPECT_EQ(2u, effects->objPool[kChispa]->countAll());
}

TEST_F(Pools, WithTwentyFiveWaitingTheNextReleasedIsDestroyed) {
    // The Refs are what can be asked after a destruction, since they turn false when their object
    // is gone. The raw handle of the 26th must not be followed after that point.
    std::vector<engine::Ref<GameObject>> objects;
    std::vector<AutodesTruccion*> handles;
    // All 26 are taken before any is released; releasing inside this loop would hand the same
    // object out again and the limit of 25 would not be reached.
    for (int i = 0; i < 26; ++i) {
        handles.push_back(take(kChispa));
        objects.emplace_back(&handles.back()->gameObject());
    }
    for (int i = 0; i < 25; ++i) handles[static_cast<std::size_t>(i)]->DesactivarObj();
    EXPECT_EQ(25u, effects->objPool[kChispa]->countInactive());

    handles[25]->DesactivarObj();
    // The Ref is read after a full step, so the destruction has had a frame in which to complete.
    world.step(kFrame);
    EXPECT_FALSE(objects[25]) << "the 26th is destroyed";
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(objects[static_cast<std::size_t>(i)]);
    EXPECT_EQ(25u, effects->objPool[kChispa]->countInactive());
    // The total falls from 26 to 25, so a destroyed object leaves the pool's overall count as well
    // as not joining the waiting ones.
    EXPECT_EQ(25u, effects->objPool[kChispa]->countAll());
}

TEST_F(Pools, ListEnemyGrowsWithEveryEnemyCreatedAndNeverWithReuse) {
    // With nothing released in between, each of these calls has to create. The list keeps creation
    // order, which gives the kinds 0, 0 and 1 checked below.
    enemies->OnEnableObj(0, {1, 0, 0}, {});
    enemies->OnEnableObj(0, {2, 0, 0}, {});
    enemies->OnEnableObj(1, {3, 0, 0}, {});
    ASSERT_EQ(3u, enemies->listEnemy.size());
    EXPECT_EQ(0, enemies->listEnemy[0]->pool);
    EXPECT_EQ(0, enemies->listEnemy[1]->pool);
    EXPECT_EQ(1, enemies->listEnemy[2]->pool);
    EXPECT_EQ((Vec3{2, 0, 0}), enemies->listEnemy[1]->transform().position());

    AutodesTruccion* primero = enemies->listEnemy[0].get();
    primero->DesactivarObj();
    EXPECT_EQ(3u, enemies->listEnemy.size()) << "a released enemy stays listed";
    enemies->OnEnableObj(0, {7, 0, 7}, {});
    EXPECT_EQ(3u, enemies->listEnemy.size()) << "a reused enemy is not listed again";
    EXPECT_TRUE(primero->gameObject().activeInHierarchy());
    EXPECT_EQ((Vec3{7, 0, 7}), primero->transform().position());

    // Both goblins are out again by now, so this request finds none waiting and has to create,
    // taking the list from 3 to 4.
    enemies->OnEnableObj(0, {}, {});
    ASSERT_EQ(4u, enemies->listEnemy.size());
    EXPECT_EQ(0, enemies->listEnemy[3]->pool);
}

// The request at the end of the first pass starts the second activation, so the second pass shows
// that the timer begins anew on a reused object.
TEST_F(Pools, ATimedObjectReturnsToItsPoolOneSecondAfterEachActivation) {
    AutodesTruccion* a = take(kTemporizada);
    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        // The checks at 0.9 s and 1.1 s lie five frames on either side of the one-second life, so
        // an error of a frame in either direction does not upset them.
        stepFor(0.9);
        EXPECT_TRUE(a->gameObject().activeSelf());
        stepFor(0.2);
        EXPECT_FALSE(a->gameObject().activeSelf());
        EXPECT_EQ(1u, effects->objPool[kTemporizada]->countInactive());
        stepFor(0.5);  // waiting: nothing runs
        EXPECT_EQ(1u, effects->objPool[kTemporizada]->countInactive());
        EXPECT_EQ(a, take(kTemporizada));
    }
}

TEST_F(Pools, ALabelIsBlankUntilItsTextArrivesAndBlankAgainOnReuse) {
    AutodesTruccion* a = take(kTexto);
    // This reference stays usable across the release and the next request because the same object
    // comes back, which the ASSERT below confirms before the text is read again.
    engine::TextLabel3D& txt = *a->textFlotante->txt;
    EXPECT_EQ("", txt.text());
    world.step(kFrame);
    EXPECT_EQ("", txt.text());
    a->TextFlotante("+25");
    EXPECT_EQ("+25", txt.text());

    a->DesactivarObj();
    AutodesTruccion* b = take(kTexto);
    ASSERT_EQ(a, b);
    // Neither the "+25" of the last use nor the template's own text may show when the label comes
    // back.
    EXPECT_EQ("", txt.text());
}

TEST_F(Pools, ALabelAlwaysFacesTheSameWayWhateverItsSpawnRotation) {
    const Quat fija = Quat::euler(55, 25, 0);
    for (Quat spawn : {Quat::identity(), Quat::yaw(180), Quat::euler(10, 200, 30)}) {
        AutodesTruccion* a = take(kTexto, {0, 1, 0}, spawn);
        // The label keeps the requested rotation until its text arrives; the call to TextFlotante
        // below is what turns it to the fixed one.
        EXPECT_LT(engine::angleBetween(spawn, a->transform().rotation()), 0.01f);
        a->TextFlotante("7");
        EXPECT_LT(engine::angleBetween(fija, a->transform().rotation()), 0.01f);
        a->DesactivarObj();
    }
}

TEST_F(Pools, TwoLabelsFromOnePointDriftApartEachWithItsOwnSlant) {
    engine::random().seed(99);
    // A second generator with the same seed repeats the sequence the labels draw from. The seeding
    // has to come before the requests, and one extra draw in between would shift the expected
    // values.
    engine::Random expected;
    expected.seed(99);
    const Vec3 p{2, 1, -3};
    AutodesTruccion* a = take(kTexto, p);
    AutodesTruccion* b = take(kTexto, p);
    // Each activation draws its sideways factors, X first, then Z.
    for (AutodesTruccion* h : {a, b}) {
        // Four draws are matched in the order of activation: X and Z of a, then X and Z of b.
        // Swapping the two requests or the two factors would break the match.
        EXPECT_FLOAT_EQ(expected.range(-1.0f, 1.0f), h->textFlotante->ejeX);
        EXPECT_FLOAT_EQ(expected.range(-1.0f, 1.0f), h->textFlotante->ejeZ);
    }

    for (int i = 0; i < 10; ++i) world.step(kFrame);
    const float t = 10 * kFrame;
    for (AutodesTruccion* h : {a, b}) {
        const TextFlotante& f = *h->textFlotante;
        // Ten frames make 0.2 s, so at speed 2 a label climbs 0.4 and moves sideways by 0.4 times
        // its own factors.
        const Vec3 want = p + Vec3{f.ejeX * 2, 2, f.ejeZ * 2} * t;
        const Vec3 got = h->transform().position();
        EXPECT_NEAR(want.x, got.x, 1e-4f);
        EXPECT_NEAR(want.y, got.y, 1e-4f);
        EXPECT_NEAR(want.z, got.z, 1e-4f);
    }
    // Both rise equally, so the gap comes from the sideways factors alone: 0.01 is passed once the
    // two pairs of draws differ by more than 0.025.
    EXPECT_GT(distance(a->transform().position(), b->transform().position()), 0.01f);
}

}  // namespace poolstest

namespace poolstest {

// Objects are placed before they are switched on, so what they do on activation (a
// spawner firing, an enemy's reset) happens where they were asked for, not where the
// pool made them or where they were last used.
class PoolPlacement : public ::testing::Test {
protected:
    PoolPlacement() {
        GameObject& e = world.createObject("Efectos");
        e.transform().setPosition({5, 0, 5});
        // The pool's object is moved and turned, so a pooled object that picked up its pose, or
        // stayed parented to it, would not match the pose requested.
        e.transform().setRotation(Quat::yaw(200));
        effects = &e.addComponent<InstanciarObjPool>();
        GameObject& en = world.createObject("Enemigos");
        en.transform().setPosition({-5, 0, -5});
        enemies = &en.addComponent<InstanciarPoolEnemies>();

        // Kind 0: a projectile. Kind 1: a spread that fires two of them from its children,
        // each turned 20 degrees off its heading and a unit ahead.
        AutodesTruccion& bala = world.createTemplate("Bala").addComponent<AutodesTruccion>();
        bala.gameObject().addComponent<Testigo>();
        GameObject& abanico = world.createTemplate("Abanico");
        AutodesTruccion& abanicoHandle = abanico.addComponent<AutodesTruccion>();
        abanico.addComponent<Testigo>();
        // Switching the spread on also switches on these children, and their spawners then ask the
        // same pool for kind 0 while the request for kind 1 is still being served.
        for (float yaw : {-20.0f, 20.0f}) {
            GameObject& boca = abanico.createChild("Boca");
            boca.transform().setLocalPosition({0, 0, 1});
            boca.transform().setLocalRotation(Quat::yaw(yaw));
            boca.addComponent<gatefall::SpawmProyectiles>().tipoObj = 0;
        }
        effects->obj = {&bala, &abanicoHandle};
        AutodesTruccion& jefe = world.createTemplate("Jefe").addComponent<AutodesTruccion>();
        jefe.gameObject().addComponent<Testigo>();
        enemies->obj = {&jefe};
        world.step(kFrame);
    }

    // Checks one recorded activation against the requested pose. The null parent matters as much
    // as the pose: the object has to be a root already when its onEnable runs.
    static void expectPose(const Testigo::Vista& v, Vec3 at, Quat rot) {
        EXPECT_NEAR(0, engine::distance(at, v.posicion), 1e-4f);
        EXPECT_LT(engine::angleBetween(rot, v.rotacion), 0.01f);
        EXPECT_EQ(nullptr, v.padre);
    }

    engine::World world;
    InstanciarObjPool* effects = nullptr;
    InstanciarPoolEnemies* enemies = nullptr;
};

TEST_F(PoolPlacement, AnObjectIsAlreadyInPlaceWhenItsActivationRuns) {
    struct Request {
        const char* name;
        Vec3 at;
        float yaw;
    };
    // The first request makes the object; the others reuse it from where the last left it.
    const Request requests[] = {{"new", {1, 0, 2}, 30}, {"reused", {-8, 0, 4}, 135}, {"reused again", {3, 1, -6}, 270}};

    AutodesTruccion* efecto = nullptr;
    AutodesTruccion* enemigo = nullptr;
    for (const Request& r : requests) {
        SCOPED_TRACE(r.name);
        efecto = effects->OnEnableObjReturn(0, r.at, Quat::yaw(r.yaw));
        enemies->OnEnableObj(0, r.at, Quat::yaw(r.yaw));
        // One enemy serves all three requests, so the back of the list is the same object in each
        // pass; the count after the loop confirms it.
        enemigo = enemies->listEnemy.back().get();
        for (AutodesTruccion* o : {efecto, enemigo}) {
            const auto& vistas = o->getComponent<Testigo>()->vistas;
            // Stops the test here if nothing was recorded, because back() on an empty vector is
            // undefined.
            ASSERT_FALSE(vistas.empty());
            expectPose(vistas.back(), r.at, Quat::yaw(r.yaw));
        }
        // Both are released inside the loop so that the next request finds them waiting at the old
        // place, which is the case the later rows need.
        efecto->DesactivarObj();
        enemigo->DesactivarObj();
    }
    EXPECT_EQ(1u, effects->objPool[0]->countAll());
    EXPECT_EQ(1u, enemies->listEnemy.size());

    // An object found under another parent is handed out as a root again.
    AutodesTruccion* o = effects->OnEnableObjReturn(0, {}, Quat::identity());
    o->gameObject().setParent(&world.createObject("Portador"));
    o->DesactivarObj();
    AutodesTruccion* otra = effects->OnEnableObjReturn(0, {2, 0, 2}, Quat::yaw(90));
    ASSERT_EQ(o, otra);
    // This entry was written during the activation, so it also shows that the object left Portador
    // before being switched on, not after.
    expectPose(otra->getComponent<Testigo>()->vistas.back(), {2, 0, 2}, Quat::yaw(90));
}

TEST_F(PoolPlacement, ASpreadFromThePoolFiresFromWhereItIsPlacedEachTime) {
    struct Volley {
        const char* name;
        Vec3 at;
        float yaw;
    };
    const Volley volleys[] = {{"first, a new spread", {0, 1, 0}, 0}, {"second, the same spread reused", {6, 1, -3}, 90}};
    for (const Volley& v : volleys) {
        SCOPED_TRACE(v.name);
        AutodesTruccion* abanico = effects->OnEnableObjReturn(1, v.at, Quat::yaw(v.yaw));
        std::vector<AutodesTruccion*> disparos;  // the projectiles out now: this volley's
        world.forEachObject([&](GameObject& g) {
            if (g.name() == "Bala") disparos.push_back(g.getComponent<AutodesTruccion>());
        });
        // The spread fires during the request itself, so no step is needed before counting. In the
        // second volley the two released projectiles serve again, which keeps the number at 2.
        ASSERT_EQ(2u, disparos.size());
        // The mouth is the child's local offset turned by the spread's heading. For the second
        // volley, (6, 1, -3) at 90 degrees gives (7, 1, -3), with shots heading 70 and 110.
        const Vec3 boca = v.at + Quat::yaw(v.yaw) * Vec3{0, 0, 1};
        for (float giro : {-20.0f, 20.0f}) {
            const Quat rumbo = Quat::yaw(v.yaw + giro);
            // Counting matches avoids relying on the order in which the world visits the
            // projectiles; exactly one must start at the mouth with this heading.
            EXPECT_EQ(1, std::count_if(disparos.begin(), disparos.end(), [&](AutodesTruccion* d) {
                          const Testigo::Vista& vista = d->getComponent<Testigo>()->vistas.back();
                          return engine::distance(boca, vista.posicion) < 1e-4f &&
                                 engine::angleBetween(rumbo, vista.rotacion) < 0.01f;
                      }))
                << "one projectile from the spread's mouth, heading " << v.yaw + giro;
        }
        for (AutodesTruccion* d : disparos) d->DesactivarObj();
        abanico->DesactivarObj();
    }
}

}  // namespace poolstest
