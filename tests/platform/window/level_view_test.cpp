// What a level scene is drawn as, without a window: its pieces as level geometry rather
// than as fighters, the minimap's camera apart from the game's, and a trap's warning for
// as long as its hazard is on its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/map/trampa.hpp"
#include "game/player/control_personaje.hpp"
#include "platform/view/looks.hpp"
#include "platform/view/scene_view.hpp"
#include "tests/support/scenes.hpp"

namespace levelviewtest {

// The looks tests ask one shared LookBook for models by mesh name and compare them with what the
// content's JSON files say. The Level tests load a real scene, step it, and have SceneView build a
// SceneFrame, whose cameras, marks and labels are plain data that can be checked with nothing
// drawn. A frame shows the world as it was when built, so a test builds another after stepping.
constexpr float kFrame = 1.0f / 60;

// The shipped content's looks, read as a window reads them.
const platform::LookBook& shippedLooks() {
    // Filled on the first call and shared by later ones, so the content's looks are read once per
    // run. The call to of is made for what it loads into the book, and its result is dropped.
    static platform::LookBook book = [] {
        platform::LookBook b;
        b.of(testsupport::gameContentDir());
        return b;
    }();
    return book;
}

// The colour of the first renderer in a content file whose material is `material`.
engine::Color rendererColour(const std::string& file, const std::string& material) {
    const engine::json::Value doc = engine::readJsonFile(testsupport::gameContentDir() / file, file);
    std::optional<engine::Color> found;
    // A std::function because the lambda has to call itself by name. It goes depth first, through
    // arrays and objects alike.
    std::function<void(const engine::json::Value&)> walk = [&](const engine::json::Value& v) {
        // Once a colour is found the remaining calls return at once, which is what makes the first
        // match win.
        if (found) return;
        if (v.isArray())
            for (const engine::json::Value& e : v.asArray()) walk(e);
        if (!v.isObject()) return;
        // Missing keys come back as null pointers, so an object without fields, material or colour
        // is passed over and its children are still searched.
        const engine::json::Value* fields = v.find("fields");
        const engine::json::Value* m = fields ? fields->find("material") : nullptr;
        const engine::json::Value* c = fields ? fields->find("color") : nullptr;
        if (m && m->isString() && m->asString() == material && c && c->isString()) {
            const std::string& hex = c->asString();
            // Reads two hex digits after the leading mark: channel 0 takes characters 1 and 2,
            // channel 1 takes 3 and 4, channel 2 takes 5 and 6. "#ff8000" gives 1, about 0.502 and
            // 0.
            auto channel = [&](int i) { return static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255; };
            found = engine::Color{channel(0), channel(1), channel(2), 1};
            return;
        }
        for (const auto& [k, e] : v.asObject()) walk(e);
    };
    walk(doc);
    EXPECT_TRUE(found) << file << " paints nothing " << material;
    // A miss has already failed the test; white only lets the caller's comparison go on.
    return found.value_or(engine::Color::white());
}

TEST(LevelLooks, TheLandsPiecesAndPropsHaveLooksOfTheirOwnNotTheUnknownFightersBody) {
    const platform::Model& unknown = shippedLooks().model("meshes/nothing_known");
    // Sets the baseline: an unknown name is also drawn from its collider, so fromCollider alone
    // cannot show that a piece has a look. The loop below therefore asks for levelPiece as well.
    ASSERT_TRUE(unknown.fromCollider) << "a name with no look is drawn as its collider";
    ASSERT_TRUE(unknown.parts.empty());
    for (const char* piece : {"meshes/suelo_ruta", "meshes/suelo_final", "meshes/muro_bloque", "meshes/pilar",
                              "meshes/reja", "meshes/barrera"}) {
        const platform::Model& m = shippedLooks().model(piece);
        EXPECT_TRUE(m.levelPiece && m.fromCollider) << piece << " is drawn from its collider";
    }
    for (const char* prop : {"meshes/antorcha", "meshes/cofre", "meshes/estandarte", "meshes/jefe_tezcatl",
                             "meshes/subjefe_ocelotl", "meshes/proyectil_pluma", "meshes/proyectil_granizo"}) {
        const platform::Model& m = shippedLooks().model(prop);
        EXPECT_FALSE(m.fromCollider) << prop;
        EXPECT_FALSE(m.parts.empty()) << prop << " has a model of its own";
    }
    // Each land's floor and walls in colours of their own: the blocks' own, which are what is on screen.
    const engine::Color selvaSuelo = rendererColour("templates/bloque_selva_ruta.json", "materials/selva_suelo");
    EXPECT_NE(selvaSuelo, rendererColour("templates/bloque_volcan_ruta.json", "materials/volcan_suelo"));
    // Both colours come from the same file, so this compares the floor with the wall of one block,
    // while the line above compares the floors of two lands.
    EXPECT_NE(selvaSuelo, rendererColour("templates/bloque_selva_ruta.json", "materials/selva_muro"));
}

// Every pickup the content drops draws as itself: a small thing lying on the ground (a
// potion, a heart, coins, the item), never a life-size fighter.
TEST(LevelLooks, EveryPickupDrawsAsItselfNotAsAFighter) {
    // Counted so that a folder with no matching files fails at the end instead of passing with
    // nothing checked.
    int pickups = 0;
    for (const auto& e : std::filesystem::directory_iterator(testsupport::gameContentDir() / "templates")) {
        const std::string file = e.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this keeps the names
        // that begin with the prefix.
        if (file.rfind("botin_", 0) != 0) continue;
        SCOPED_TRACE(file);
        engine::json::Value doc = engine::readJsonFile(e.path(), file);
        std::string mesh;
        for (engine::json::Value& c : doc["components"].asArray())
            if (c["type"].asString() == "MeshFilter") mesh = c["fields"]["mesh"].asString();
        ASSERT_FALSE(mesh.empty()) << "a pickup names its mesh";
        const platform::Model& m = shippedLooks().model(mesh);
        EXPECT_FALSE(m.fromCollider) << mesh << " has a look of its own";
        EXPECT_FALSE(m.parts.empty());
        // True for any pickup other than the three named files; those are excused from the height
        // limit below but not from the other checks.
        const bool prenda = file != "botin_pocion.json" && file != "botin_vida.json" && file != "botin_oro.json";
        float alto = 0;
        // A part's position is taken as its middle, so its top is half its height further up: at
        // 0.5 with a height of 0.4, the top is 0.7. The tallest part decides.
        for (const platform::Part& p : m.parts) alto = std::max(alto, p.position.y + p.size.y / 2);
        if (!prenda) {
            EXPECT_LT(alto, 1.2f) << mesh << " is a small thing, not a life-size body";
        }
        EXPECT_EQ(platform::Skeleton::Humanoid, m.skeleton);
        ++pickups;
    }
    EXPECT_GE(pickups, 3);
    // The number of parts stands in for the shape: a count equal to the fighter's would suggest
    // the fighter's body was used.
    for (const char* kind : {"meshes/pocion", "meshes/corazon", "meshes/monedas"})
        EXPECT_NE(shippedLooks().model(kind).parts.size(), shippedLooks().model("meshes/guerrero_jaguar").parts.size())
            << kind;
}

class Level : public ::testing::Test {
protected:
    void SetUp() override {
        // Seeded before the scene loads, so that whatever draws on this generator during loading
        // and the first frames comes out the same on each run.
        engine::random().seed(7);
        // Also set before loading: the level starts from an empty store in memory, not from saved
        // progress.
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.loadScene("selva");
        // Half a second of game time for the scene to settle before a test looks at it.
        for (int i = 0; i < 30; ++i) world.step(kFrame);
    }
    platform::SceneFrame frame() {
        platform::SceneFrame f;
        view.build(world, 16.0f / 9, false, f);
        return f;
    }
    // Looks for a label that is exactly an exclamation mark, wherever it stands, so a test must
    // first show that the scene has none of its own.
    bool warned(const platform::SceneFrame& f) {
        return std::any_of(f.labels.begin(), f.labels.end(), [](const platform::Label& l) { return l.text == "!"; });
    }
    engine::World world;
    platform::SceneView view;
};

TEST_F(Level, TheGameIsSeenThroughItsOwnCameraAndTheMinimapFromAboveTheWarrior) {
    const platform::SceneFrame f = frame();
    // An assertion, since the checks below read through the minimap, which a frame may lack.
    ASSERT_TRUE(f.minimap) << "the scene's minimap camera";
    const engine::Vec3 warrior = gatefall::ControlPersonaje::Instance->transform().position();
    EXPECT_NEAR(warrior.x, f.minimap->eye.x, 0.5f);
    EXPECT_NEAR(warrior.z, f.minimap->eye.z, 0.5f);
    EXPECT_GT(f.minimap->eye.y, 30.0f);
    // Compares heights only: less than 15 above the warrior here, against a minimap eye higher
    // than 30.
    EXPECT_LT(f.camera.eye.y - warrior.y, 15.0f) << "the game's camera is the rig's, close behind the warrior";
    ASSERT_FALSE(f.marks.empty());
    // The warrior's mark is expected to be the last in the list, so adding marks after it would
    // break this check.
    EXPECT_NEAR(warrior.x, f.marks.back().position.x, 1e-3f) << "the warrior is marked";
    EXPECT_GT(f.marks.back().forward.length(), 0.5f);
}

TEST_F(Level, ATrapSetOffWarnsWhereItsHazardWillComeUntilItComes) {
    auto& warrior = *gatefall::ControlPersonaje::Instance;
    // A trap of the land's kind, under the warrior's feet, with a hazard half a second away.
    engine::GameObject& t = world.createObject("TrampaPrueba");
    t.setLayer(9);
    // The box is 4 tall, so around a point one below the warrior it reaches from three below to
    // one above, and overlaps the warrior without any movement.
    t.transform().setPosition(warrior.transform().position() - engine::Vec3{0, 1, 0});
    auto& box = t.addComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {3, 4, 3};
    auto& trap = t.addComponent<gatefall::Trampa>();
    trap.tipoObj = 10;
    trap.delaySpawn = true;
    trap.timeDelay = 0.5f;
    // Taken before the trap has been stepped, so a warning seen later can come only from setting
    // it off.
    ASSERT_FALSE(warned(frame()));

    // Allows up to 30 frames for the overlap to be noticed and stops at the first warning, so the
    // delay is still running when the frame is built.
    int frames = 0;
    while (trap.avisos().empty() && frames++ < 30) world.step(kFrame);
    ASSERT_FALSE(trap.avisos().empty()) << "the warrior set it off";
    EXPECT_TRUE(warned(frame()));
    // 40 frames are about 0.67 s, past the half-second delay.
    for (int i = 0; i < 40; ++i) world.step(kFrame);
    EXPECT_TRUE(trap.avisos().empty()) << "the hazard came";
    EXPECT_FALSE(warned(frame())) << "and the warning went with it";
}

}  // namespace levelviewtest
