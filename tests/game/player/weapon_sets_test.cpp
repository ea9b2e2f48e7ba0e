// The warrior's three weapon animation sets: a swing cut short by a dash or a stun
// leaves no hit object behind, so the sword does not go on hurting whatever walks into
// it after the warrior has stopped swinging.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/player/control_personaje.hpp"

namespace weaponsetstest {

// One sixtieth of a second, so the 30-step loops below span half a second and the 3-step wait is
// 0.05 s.
constexpr float kFrame = 1.0f / 60;

struct Cut {
    // Serves as the key of the animator controller asset and as the first half of the test name,
    // so it may hold only letters, digits and underscores.
    const char* set;
    // Any value other than "dash" takes the stun branch.
    const char* by;  // "dash" or "stun"
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const Cut& c, std::ostream* os) { *os << c.set << " cut by a " << c.by; }

class WeaponSets : public ::testing::TestWithParam<Cut> {
protected:
    WeaponSets() {
        engine::random().seed(2);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(std::filesystem::path(GATEFALL_TEST_DIR) / ".." / "content");
        world.setSceneBuilder([](engine::World& w, engine::Scene& s) {
            engine::loadSceneFile(w, s, w.contentDir() / "scenes" / (s.name() + ".json"));
        });
        world.loadScene("arena");
        for (int i = 0; i < 30; ++i) world.step(kFrame);
        warrior = gatefall::ControlPersonaje::Instance.get();
    }

    engine::World world;
    // Borrowed from the component's Instance handle; it is usable only while the arena scene stays
    // loaded.
    gatefall::ControlPersonaje* warrior = nullptr;
};

TEST_P(WeaponSets, ASwingCutShortLeavesNoHitObjectOn) {
    const Cut& c = GetParam();
    warrior->animator->setController(world.assets().get<engine::AnimatorController>(c.set));
    world.step(kFrame);
    engine::GameObject& golpe = *warrior->gameObject().find("Attacks/Atack1");

    world.input().pressButton("Fire1");
    // Stops on the first frame the hit object is on, so the cut lands in the middle of the swing;
    // the bound keeps a swing that never starts from hanging the test.
    for (int i = 0; i < 30 && !golpe.activeSelf(); ++i) world.step(kFrame);
    ASSERT_TRUE(golpe.activeSelf()) << "the first hit's object is on";

    if (std::string(c.by) == "dash") {
        warrior->Dash();
    } else {
        // The stun is given straight to the animator through its parameters, while the dash goes
        // through the warrior's own method.
        warrior->animator->setBool("Controlado", true);
        warrior->animator->setTrigger("Control");
    }
    for (int i = 0; i < 3; ++i) world.step(kFrame);
    EXPECT_FALSE(warrior->animator->isInState("Atack1"));
    EXPECT_FALSE(golpe.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Warrior, WeaponSets,
                         ::testing::Values(Cut{"sword", "dash"}, Cut{"sword", "stun"}, Cut{"bow", "dash"},
                                           Cut{"bow", "stun"}, Cut{"spear", "dash"}, Cut{"spear", "stun"}),
                         [](const ::testing::TestParamInfo<Cut>& info) {
                             return std::string(info.param.set) + "_" + info.param.by;
                         });

}  // namespace weaponsetstest
