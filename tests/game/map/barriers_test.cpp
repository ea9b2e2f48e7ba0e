// The level's movers and block hazards: the gate set's rise and sink within its limits,
// barriers that open once their spawner is done or the warrior stands by them, the block
// traps' draws, and the wind trap in a block's opening.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/effects.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "game/map/barrera_nivel.hpp"
#include "game/map/controlador_game.hpp"
#include "game/map/show_interactable_btn.hpp"
#include "game/map/spawn_enemy.hpp"
#include "game/map/trampa_viento.hpp"
#include "game/map/trampas_bloque.hpp"
#include "game/map/up_down_for_spawn.hpp"
#include "game/player/control_personaje.hpp"
#include "tests/support/scenes.hpp"

namespace barrierstest {


using engine::GameObject;
using engine::RigidbodyConstraints;
using engine::Vec3;
using gatefall::BarreraNivel;
using gatefall::UpDownForSpawn;

constexpr float kFrame = 0.02f;  // one physics step a frame

// A level with the sound service, and the clip "puertas" to play.
class Movers : public ::testing::Test {
protected:
    // Movers play their sounds through this ControladorSonido. The effects source's object name,
    // Efectos, and the clip's name both appear in the logged line that sounds() looks for, so
    // renaming either breaks the count.
    Movers() {
        world.assets().put<engine::AudioClip>("puertas", std::make_shared<const engine::AudioClip>("puertas", 0.5f));
        testsupport::loadSceneText(world, "level", R"({"objects": [
              {"name": "Sonido",
               "components": [{"type": "ControladorSonido",
                               "fields": {"audioSourceEfectos": "Sonido/Efectos", "audioSourceAmbiente": "Sonido/Musica"}}],
               "children": [{"name": "Efectos", "components": [{"type": "AudioSource"}]},
                            {"name": "Musica", "components": [{"type": "AudioSource"}]}]}]})");
    }

    void stepFor(double seconds) {
        // The tiny margin keeps a clock that lands just under the end from costing an extra frame:
        // stepFor(1) is 50 steps of 0.02 s.
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }
    // Matches any part of the text, so "opens" counts the openings of every barrier in the world.
    std::size_t lines(const std::string& fragment) {
        std::size_t n = 0;
        for (auto& e : world.events().events()) n += e.text.find(fragment) != std::string::npos;
        return n;
    }
    // Gives the time of the first matching event, or nothing if there is none; check the result
    // before dereferencing it.
    std::optional<double> when(const std::string& fragment) {
        for (auto& e : world.events().events())
            if (e.text.find(fragment) != std::string::npos) return e.time;
        return std::nullopt;
    }
    std::size_t sounds() {
        std::size_t n = 0;
        // Reads the sound events, apart from the default list that lines() searches. Volume and
        // pitch are part of the match, so a sound played with other values is not counted.
        for (auto& e : world.events().events(engine::kSoundEvents)) n += e.text == "Efectos plays puertas once (volume 1, pitch 1)";
        return n;
    }
    std::shared_ptr<const engine::AudioClip> clip() { return world.assets().get<engine::AudioClip>("puertas"); }

    // Builds the body a mover has at rest, frozen on all axes. The gates lift the freeze while
    // they move and put it back at the end.
    engine::Rigidbody& kinematic(GameObject& o) {
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        rb.constraints = RigidbodyConstraints::FreezeAll;
        return rb;
    }

    engine::World world;
};

// ---- the gate set ----

class GateSet : public Movers {
protected:
    // Builds a gate set whose numbers agree: 3 units a second for 2 seconds is exactly the 6 units
    // between limitBot and limitTop. Tests command it through ControladorGame, which needs the
    // gates in its puertas field.
    GateSet() {
        game = &world.createObject("ControladorGame").addComponent<gatefall::ControladorGame>();
        GameObject& g = world.createObject("Puertas");
        gates = &g.addComponent<UpDownForSpawn>();
        gates->rgb = &kinematic(g);
        shakes = &g.addComponent<engine::CameraImpulseSource>();
        gates->impulseSource = shakes;
        gates->audioC = clip();
        gates->velOpen = 3;
        gates->timeMovimiento = 2;
        gates->limitTop = 0;
        gates->limitBot = -6;
        game->puertas = gates;
        world.step(kFrame);
    }
    float height() const { return gates->transform().position().y; }

    gatefall::ControladorGame* game = nullptr;
    UpDownForSpawn* gates = nullptr;
    engine::CameraImpulseSource* shakes = nullptr;
};

TEST_F(GateSet, RisesFromSixUnitsUnderTheBlockToItsTopAndSinksBackWhenTheBlockIsCleared) {
    // One step's travel, 3 * 0.02 = 0.06 units. The gates move in whole steps, so they may come to
    // rest up to this far from a limit.
    const float paso = gates->velOpen * kFrame;
    game->PuertasEnElBloque({30, 0, 50});
    // Checked before any step: the call itself puts the gates six units under the given point and
    // starts the rise.
    EXPECT_EQ((Vec3{30, -6, 50}), gates->transform().position());
    EXPECT_TRUE(gates->moverUp);
    EXPECT_EQ(RigidbodyConstraints::None, gates->rgb->constraints) << "free while it moves";
    EXPECT_EQ(1u, shakes->shakes().size());
    EXPECT_EQ(1u, sounds());

    stepFor(1);
    // Halfway through the two seconds: -6 + 3 * 1 = -3.
    EXPECT_NEAR(-3, height(), paso + 1e-3f);
    // The extra 0.1 s lets the two-second timer run out, which is when the flag drops and the body
    // is frozen again.
    stepFor(1.1);
    // Two seconds at 3 a second: up to the top, where it stops, then at rest and frozen.
    EXPECT_NEAR(0, height(), paso + 1e-3f);
    EXPECT_FALSE(gates->moverUp);
    EXPECT_EQ(RigidbodyConstraints::FreezeAll, gates->rgb->constraints);
    // The rest height can differ from 0 by a step, so the checks that follow compare with the
    // height actually reached.
    const float arriba = height();
    stepFor(1);
    EXPECT_EQ(arriba, height());
    EXPECT_EQ((Vec3{30, arriba, 50}), gates->transform().position()) << "straight up";

    // The sink has its own shake and sound, which brings both totals to two.
    game->PuertasDown();
    EXPECT_TRUE(gates->moverDown);
    EXPECT_EQ(2u, shakes->shakes().size());
    EXPECT_EQ(2u, sounds());
    stepFor(2.1);
    EXPECT_NEAR(-6, height(), paso + 1e-3f);
    EXPECT_FALSE(gates->moverDown);
    EXPECT_EQ(RigidbodyConstraints::FreezeAll, gates->rgb->constraints);
    EXPECT_EQ(1u, lines("gate set rises"));
    EXPECT_EQ(1u, lines("gate set sinks"));
}

TEST_F(GateSet, NeverRisesAboveItsTopNorSinksBelowItsBottom) {
    struct Case {
        float start;
        bool up;
        float end;  // where it is after moving for a long time
    };
    const float paso = gates->velOpen * kFrame;
    // The limit is tested before each step, not clamped after it. From -0.05 the gates are still
    // under the top, so they take one step of 0.06 to 0.01 and then stay; from 0.5 they never move
    // up. The other two cases mirror this at -6.
    for (const Case& c : {Case{0.5f, true, 0.5f}, Case{-6.5f, false, -6.5f}, Case{-0.05f, true, -0.05f + paso},
                          Case{-5.95f, false, -5.95f - paso}}) {
        SCOPED_TRACE(c.start);
        gates->transform().setPosition({0, c.start, 0});
        // Three seconds of movement, so at the check after one second the timer is still running
        // and only the limit can be holding the gates.
        gates->timeMovimiento = 3;
        gates->startRoutine(c.up ? gates->UpForSpawn() : gates->DownForSpawn());
        stepFor(1);
        EXPECT_TRUE(c.up ? gates->moverUp : gates->moverDown) << "still asked to move";
        EXPECT_NEAR(c.end, height(), 1e-4f);
        // Outlasts the rest of the three seconds, so the next case does not start with this
        // routine still running.
        stepFor(2.1);
    }
}

TEST_F(GateSet, ASinkAskedForWhileTheGatesStillRiseTakesThemAllTheWayDown) {
    // A fight won within the rise (here the rise takes two seconds and the spawners poll
    // every second): the sink must not lose to the rest of the rise.
    game->PuertasEnElBloque({0, 0, 0});
    // The gates are halfway up, at about -3, with one second of the rise left.
    stepFor(1);
    game->PuertasDown();
    EXPECT_FALSE(gates->moverUp);
    EXPECT_TRUE(gates->moverDown);
    // Reaches 2.2 s, while the rise was due to end at 2 s. A leftover end of that routine would
    // have cleared moverDown and frozen the gates in mid-sink.
    stepFor(1.2);  // the rise's own end passes
    EXPECT_TRUE(gates->moverDown) << "the rise's end does not stop the sink";
    EXPECT_EQ(RigidbodyConstraints::None, gates->rgb->constraints);
    // The sink started at 1 s and takes two, so it has ended by 3.2 s.
    stepFor(1);
    EXPECT_NEAR(-6, height(), gates->velOpen * kFrame + 1e-3f);
    EXPECT_FALSE(gates->moverDown);
    EXPECT_EQ(RigidbodyConstraints::FreezeAll, gates->rgb->constraints);

    // And the other way: a new fight's rise while the last sink runs comes fully up.
    game->PuertasDown();
    // The sink is a quarter through its two seconds when the new rise is asked for.
    stepFor(0.5);
    game->PuertasEnElBloque({10, 0, 0});
    // Long enough to pass both the end the last sink would have had and the end of the new rise.
    stepFor(2.2);
    EXPECT_NEAR(0, height(), gates->velOpen * kFrame + 1e-3f);
    EXPECT_FALSE(gates->moverUp);
    EXPECT_FALSE(gates->moverDown);
}

TEST_F(GateSet, WithoutABodyItTimesItsMovementAndMovesNothing) {
    GameObject& g = world.createObject("Otras");
    auto& otras = g.addComponent<UpDownForSpawn>();
    g.transform().setPosition({0, -6, 0});
    // No body, sound, shake or limits are set here. The routine must still raise its flag and
    // lower it when the component's own timeMovimiento has passed.
    otras.startRoutine(otras.UpForSpawn());
    EXPECT_TRUE(otras.moverUp);
    stepFor(1.1);
    EXPECT_FALSE(otras.moverUp);
    EXPECT_EQ((Vec3{0, -6, 0}), g.transform().position());
}

// ---- barriers ----

class Barrier : public Movers {
protected:
    // Builds a barrier at height 2 that travels 2 units a second for one second, so it ends near 0
    // going down or near 4 going up. Going down is what it does unless bajar is set to false.
    BarreraNivel& barrier(const std::string& name = "Barrera") {
        GameObject& b = world.createObject(name);
        b.transform().setPosition({0, 2, 0});
        kinematic(b);
        auto& barrera = b.addComponent<BarreraNivel>();
        barrera.velOpen = 2;
        barrera.timeMovimiento = 1;
        return barrera;
    }
    float height(const BarreraNivel& b) const { return b.transform().position().y; }
};

TEST_F(Barrier, OpensAtThePollAfterItsSpawnerFinishesMovesForItsTimeAndStays) {
    auto& spawner = world.createObject("Spawner").addComponent<gatefall::SpawnEnemy>();
    BarreraNivel& b = barrier();
    b.spawn = &spawner;
    b.audioEfecto = clip();
    stepFor(2.5);
    EXPECT_FALSE(b.puedePasar);
    EXPECT_EQ(2, height(b));
    // Set at 2.5 s, between two polls: nothing has moved at 2.9 s, and the poll at about 3 s is
    // the one that sees it.
    spawner.oleadasFinish = true;
    stepFor(0.4);
    EXPECT_EQ(2, height(b)) << "the next poll is a second after the last";
    stepFor(0.3);
    EXPECT_TRUE(b.puedePasar);
    ASSERT_TRUE(when("Barrera opens"));
    // Each poll waits a full second from the frame it ran in, so polls drift by a frame.
    EXPECT_NEAR(3.05, *when("Barrera opens"), 0.07);

    stepFor(1.3);
    // One second at 2 a second, downward; the start sound once, on the first moving step.
    EXPECT_FALSE(b.puedePasar);
    // Two steps of 0.04 units are allowed, because the movement may begin and end a frame off.
    EXPECT_NEAR(0, height(b), 2 * b.velOpen * kFrame);
    const float abajo = height(b);
    stepFor(3);
    EXPECT_EQ(abajo, height(b)) << "it moves once";
    EXPECT_EQ(1u, sounds());
    EXPECT_FALSE(b.audioB);
    EXPECT_EQ(1u, lines("Barrera opens"));
}

TEST_F(Barrier, WithASpawnerAndAnInteractionAreaOnlyTheSpawnerCounts) {
    auto& spawner = world.createObject("Spawner").addComponent<gatefall::SpawnEnemy>();
    auto& area = world.createObject("Area").addComponent<gatefall::ShowInteractableBtn>();
    // The warrior already stands in the area, so the barrier would open at its next poll if the
    // area counted beside a spawner.
    area.interactuando = true;
    BarreraNivel& b = barrier();
    b.spawn = &spawner;
    b.showInteractableBtn = &area;
    // Six seconds cover several polls, each of which finds the spawner unfinished.
    stepFor(6);  // a spawner never cleared
    EXPECT_EQ(2, height(b));
    EXPECT_FALSE(b.puedePasar);
    EXPECT_FALSE(b.spawnTermino);
    EXPECT_EQ(0u, lines("opens"));
}

TEST_F(Barrier, OverAnInteractionAreaItRisesOnceTheWarriorIsFoundStandingInIt) {
    auto& area = world.createObject("Area").addComponent<gatefall::ShowInteractableBtn>();
    BarreraNivel& b = barrier("Reja");
    b.showInteractableBtn = &area;
    b.bajar = false;
    stepFor(1.2);
    // In and out again between two polls: not seen.
    area.interactuando = true;
    // True only from about 1.2 s to 1.5 s, between the polls near 1 s and 2 s. The area is read at
    // the polls, so this visit leaves no trace.
    stepFor(0.3);
    area.interactuando = false;
    stepFor(0.7);
    EXPECT_FALSE(b.spawnTermino);
    EXPECT_EQ(2, height(b));
    area.interactuando = true;
    // Stays true over the poll near 3 s, which opens the barrier.
    stepFor(1);
    EXPECT_TRUE(b.spawnTermino);
    EXPECT_TRUE(b.puedePasar);
    stepFor(1.2);
    // One second at 2 a second takes it from 2 up to 4, because bajar is false.
    EXPECT_NEAR(4, height(b), 2 * b.velOpen * kFrame) << "upward";
    EXPECT_EQ(0u, sounds()) << "no sound set";
    EXPECT_EQ(1u, lines("Reja opens"));
}

TEST_F(Barrier, WatchingNothingOrAnAreaThatIsGoneItNeverMoves) {
    BarreraNivel& sola = barrier("Sola");
    BarreraNivel& mal = barrier("Mal");
    auto& area = world.createObject("Area").addComponent<gatefall::ShowInteractableBtn>();
    mal.showInteractableBtn = &area;
    stepFor(1.2);
    // The flag is left true on purpose: a barrier that still read the destroyed area would open.
    area.interactuando = true;
    world.destroy(area.gameObject());  // gone before the barrier looks again
    stepFor(3);
    EXPECT_EQ(2, height(sola));
    EXPECT_EQ(2, height(mal));
    EXPECT_EQ(0u, lines("opens"));
}

TEST_F(Barrier, TheCameraFollowsOnlyWhenAskedAndIsHandedBackWhatItFollowed) {
    struct Case {
        bool seguir;
        bool conCamara;
        bool sigueLaBarrera;  // while it moves
    };
    // The camera is taken only when it is both asked for and given. The other two rows each leave
    // out one of these, and the barrier has to move all the same.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.seguir) + std::to_string(c.conCamara));
        GameObject& warrior = world.createObject("Player");
        auto& cam = world.createObject("Camara").addComponent<engine::FollowCamera>();
        cam.setTarget(&warrior);
        auto& area = world.createObject("Area").addComponent<gatefall::ShowInteractableBtn>();
        area.interactuando = true;
        BarreraNivel& b = barrier();
        b.showInteractableBtn = &area;
        b.seguirConCamara = c.seguir;
        if (c.conCamara) b.camara = &cam;
        // Just past the first poll, so the barrier is at the start of its one-second movement.
        stepFor(1.1);
        ASSERT_TRUE(b.puedePasar);
        EXPECT_EQ(c.sigueLaBarrera ? &b.gameObject() : &warrior, cam.target());
        EXPECT_EQ(c.sigueLaBarrera, b.camaraAsignada);
        // Past the end of the movement, when a camera that was taken must be following the warrior
        // again.
        stepFor(1.1);
        EXPECT_FALSE(b.puedePasar);
        // A camera set without being taken keeps following the warrior.
        EXPECT_EQ(&warrior, cam.target());
        EXPECT_NEAR(0, height(b), 2 * b.velOpen * kFrame) << "it moved in every case";
        // Each case creates objects with the same names, so the old ones are destroyed and a frame
        // is run before the next case begins.
        for (GameObject* o : {&warrior, &cam.gameObject(), &area.gameObject(), &b.gameObject()}) world.destroy(*o);
        world.step(kFrame);
    }
}

// ---- block traps ----

TEST_F(Movers, EachTrapIsSwitchedOnWhenItsDrawIsAtMostPro) {
    // Draws lie between 0 and 1, so 100 and 1 switch on every trap, 0.6 and 0.25 some of them, and
    // 0 needs a draw of exactly 0.
    for (float pro : {100.0f, 1.0f, 0.6f, 0.25f, 0.0f}) {
        for (std::uint64_t seed : {3, 17}) {
            SCOPED_TRACE(std::to_string(pro) + " seed " + std::to_string(seed));
            GameObject& bloque = world.createObject("Bloque");
            auto& t = bloque.addComponent<gatefall::TrampasBloque>();
            t.pro = pro;
            std::vector<bool> antes;
            for (int k = 0; k < 6; ++k) {
                if (k == 2) {
                    // An empty entry must not stop the loop, and it still uses up a draw.
                    t.trampas.push_back(nullptr);  // an empty entry
                    antes.push_back(false);
                    continue;
                }
                GameObject& trampa = bloque.createChild("Trampa" + std::to_string(k));
                // Trap 4 begins switched on, to show that a draw above pro does not switch a trap
                // off.
                trampa.setActive(k == 4);  // one already on
                t.trampas.push_back(&trampa);
                antes.push_back(k == 4);
            }
            // A second generator with the same seed repeats the draws that ActivarTrampas takes
            // from the shared one, so the test knows each trap's number. Nothing else may draw
            // between seeding the shared generator and the call.
            engine::Random r;
            r.seed(seed);
            engine::random().seed(seed);
            t.ActivarTrampas();
            for (std::size_t k = 0; k < t.trampas.size(); ++k) {
                // Drawn before the empty entry is skipped; otherwise every later trap would be
                // compared with the wrong number.
                const float draw = r.range(0.0f, 1.0f);
                if (!t.trampas[k]) continue;
                EXPECT_EQ(antes[k] || draw <= pro, t.trampas[k]->activeSelf()) << "trap " << k << " drew " << draw;
            }
            // The two generators give the same next value only if they have advanced equally far.
            EXPECT_EQ(r.nextU64(), engine::random().nextU64()) << "one draw per entry";
            if (pro >= 1) {
                for (auto& trampa : t.trampas) {
                    if (trampa) {
                        EXPECT_TRUE(trampa->activeSelf());
                    }
                }
            }
            // Switches off every trap in the list, including the one that was on before the draws.
            t.DesactivarTrampa();
            for (auto& trampa : t.trampas) {
                if (trampa) {
                    EXPECT_FALSE(trampa->activeSelf());
                }
            }
            world.destroy(bloque);
        }
    }
}

// ---- wind trap ----

class Wind : public Movers {
protected:
    // The warrior waits five units away from the trap, which stands at the origin, so a test
    // decides when it enters. Gravity is off so that the push is the main thing that changes its
    // velocity.
    Wind() {
        warrior = &world.createObject("Player");
        warrior->setTag("Player");
        warrior->transform().setPosition({0, 0, -5});
        rgb = &warrior->addComponent<engine::Rigidbody>();
        rgb->useGravity = false;
        warrior->addComponent<engine::SphereCollider>().isTrigger = true;
        warrior->addComponent<gatefall::ControlPersonaje>().rgb = rgb;
    }
    // Builds a trap at the origin with a force of 5. An active puerta means that the opening is
    // closed; with a null one there is nothing to check and the trap stays.
    gatefall::TrampaViento& trap(GameObject* puerta) {
        GameObject& v = world.createObject("Viento");
        v.transform().setRotation(engine::Quat::yaw(90));  // blows toward +X
        v.addComponent<engine::BoxCollider>().isTrigger = true;
        auto& t = v.addComponent<gatefall::TrampaViento>();
        t.puerta = puerta;
        t.fuerza = 5;
        return t;
    }
    GameObject* warrior = nullptr;
    engine::Rigidbody* rgb = nullptr;
};

TEST_F(Wind, AQuarterSecondAfterItStartsItGoesWhenItsOpeningIsClosed) {
    GameObject& muro = world.createObject("Muro");
    GameObject& hueco = world.createObject("Hueco");
    hueco.setActive(false);
    auto& cerrada = trap(&muro);
    auto& abierta = trap(&hueco);
    auto& suelta = trap(nullptr);
    world.step(kFrame);  // they start
    // Makes 0.24 s in all, just short of the check at a quarter second; the next 0.06 s goes past
    // it.
    stepFor(0.22);
    EXPECT_TRUE(cerrada.gameObject().activeSelf());
    stepFor(0.06);
    EXPECT_FALSE(cerrada.gameObject().activeSelf());
    EXPECT_TRUE(abierta.gameObject().activeSelf());
    EXPECT_TRUE(suelta.gameObject().activeSelf());
    // Opened later, the side keeps no trap: the check is made once.
    muro.setActive(false);
    // The two openings now trade places, and neither trap may react.
    hueco.setActive(true);
    stepFor(1);
    EXPECT_FALSE(cerrada.gameObject().activeSelf());
    EXPECT_TRUE(abierta.gameObject().activeSelf());
}

TEST_F(Wind, EveryEntryOfTheWarriorAddsAPushToItsVelocityAndNothingElseIsPushed) {
    auto& t = trap(nullptr);
    auto& polvo = world.createObject("Polvo").addComponent<engine::VisualEffect>();
    t.polvo = &polvo;
    t.audioC = clip();
    GameObject& enemigo = world.createObject("Jaguar");
    enemigo.setTag("Enemy");
    auto& erb = enemigo.addComponent<engine::Rigidbody>();
    erb.useGravity = false;
    enemigo.addComponent<engine::SphereCollider>();
    enemigo.transform().setPosition({0, 0, -5});
    world.step(kFrame);

    // Puts the enemy in the middle of the trap: it must get no push and raise no dust. It stays
    // there while the warrior goes in and out.
    enemigo.transform().setPosition({0, 0, 0});
    world.step(kFrame);
    EXPECT_EQ(Vec3::zero(), erb.velocity);
    EXPECT_EQ(0u, polvo.playCount());

    // Two passes, because the dust, the sound and the push belong to every entry and not only the
    // first.
    for (int entrada = 1; entrada <= 2; ++entrada) {
        // A speed across the wind shows whether the push adds or replaces: (0, 0, 2) plus 5 along
        // +X must give (5, 0, 2).
        rgb->velocity = {0, 0, 2};
        warrior->transform().setPosition({0, 0, 0});
        world.step(kFrame);
        EXPECT_NEAR(5, rgb->velocity.x, 1e-4f) << "along the trap's forward";
        EXPECT_NEAR(2, rgb->velocity.z, 1e-4f) << "on top of what it had";
        EXPECT_EQ(static_cast<std::uint64_t>(entrada), polvo.playCount());
        EXPECT_EQ(static_cast<std::size_t>(entrada), sounds());
        // Staying inside is no new entry.
        world.step(kFrame);
        EXPECT_NEAR(5, rgb->velocity.x, 1e-3f);
        // Taking the warrior out and running a frame ends the contact, so the next pass counts as
        // a new entry. Clearing the velocity keeps the first push out of the second measurement.
        warrior->transform().setPosition({0, 0, -5});
        rgb->velocity = Vec3::zero();
        world.step(kFrame);
    }
    // One line for each of the two entries, none for the frames spent inside and none for the
    // enemy.
    EXPECT_EQ(2u, lines("warrior pushed by Viento"));
}

}  // namespace barrierstest
