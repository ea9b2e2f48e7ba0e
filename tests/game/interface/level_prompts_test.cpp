// The campaign's own prompts: every level's mission panel says what the map asks, and the
// first land's start block has a sign that tells of the gates, read out through the
// screen's interaction button while the warrior stands by it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/locale/localization.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/map/bloques.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/show_interactable_btn.hpp"
#include "game/player/control_personaje.hpp"

namespace levelpromptstest {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr float kFrame = 1.0f / 50;

class LevelPrompts : public ::testing::Test {
protected:
    // The content folder is set before the scene list is loaded, since the list comes from it. The
    // in-memory store starts each test without a saved game.
    LevelPrompts() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(fs::path(GATEFALL_TEST_DIR) / ".." / "content");
        engine::loadSceneList(world);
    }

    void Jugar(const std::string& tierra) {
        // Seeded on every call, so each land is loaded from the same random state whatever ran
        // before it.
        engine::random().seed(7);
        world.createObject("Seleccion").addComponent<gatefall::NivelDeMapaSelect>();
        // Gives the selection object a frame of its own before the land loads.
        world.step(kFrame);
        world.loadScene(tierra);
        world.step(kFrame);
    }
    // Takes a duration from the current time. The small tolerance keeps rounding in the summed
    // frames from adding one more.
    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }
    // The path must exist and carry a Text, as neither lookup is checked.
    std::string Texto(const std::string& path) { return world.find(path)->getComponent<engine::Text>()->text(); }
    // True only when the object and all its parents are active, so a panel inside a hidden parent
    // counts as not seen.
    bool Visto(const std::string& path) { return world.find(path)->activeInHierarchy(); }
    // Reads the table of the given language whichever one is selected, so the tests compare with
    // the shipped string instead of repeating its wording. The key must exist in that table.
    std::string Cadena(int idioma, const std::string& clave) {
        return *world.system<engine::Localization>().table(idioma)->find(clave);
    }
    // Other objects may carry the same component, so the name decides. Null means the land has no
    // sign, which is the expected answer outside the first one.
    GameObject* Letrero() {
        for (gatefall::ShowInteractableBtn* s : world.findObjectsOfType<gatefall::ShowInteractableBtn>())
            if (s->gameObject().name() == "Letrero") return &s->gameObject();
        return nullptr;
    }

    engine::World world;
};

TEST_F(LevelPrompts, EveryLandsMissionPanelSaysWhatTheMapAsks) {
    for (const char* tierra : {"selva", "volcan", "mictlan"}) {
        SCOPED_TRACE(tierra);
        Jugar(tierra);
        EXPECT_TRUE(Visto("Interfaz/Mision"));
        EXPECT_EQ(Cadena(0, "mission.defeat_boss"), Texto("Interfaz/Mision/TxtMision"));
        // Compares two truths: the sign must be there in "selva" and must be absent in the other
        // two.
        EXPECT_EQ(tierra == std::string("selva"), Letrero() != nullptr) << "the sign stands in the first land only";
    }
}

TEST_F(LevelPrompts, TheFirstBlockOfTheFirstLandHasASignThatTellsOfTheGates) {
    // Opened before the land loads, so the check for zero warnings at the end covers loading as
    // well as play.
    engine::LogCapture log;
    Jugar("selva");
    GameObject* letrero = Letrero();
    ASSERT_NE(nullptr, letrero);
    gatefall::ControlPersonaje& warrior = *gatefall::ControlPersonaje::Instance;
    // A copy, kept so that the warrior can be put back here at the end.
    const engine::Vec3 inicio = warrior.transform().position();
    EXPECT_GT((letrero->transform().position() - inicio).length(), 3.0f) << "not where the warrior starts";
    const engine::Button& boton = *world.find("Interfaz/BtnInteractuar")->getComponent<engine::Button>();
    // Time for the button to settle while the warrior is still out of reach. The same wait follows
    // each later move.
    stepFor(0.2);
    EXPECT_FALSE(boton.interactable());

    // Placed exactly on the sign, so the distance is zero whatever the reach is.
    warrior.transform().setPosition(letrero->transform().position());
    stepFor(0.2);
    EXPECT_TRUE(boton.interactable()) << "standing by the sign lights the screen's button";
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Interfaz/BtnInteractuar"));
    EXPECT_TRUE(Visto("Interfaz/CuadroDialogo"));
    EXPECT_EQ(Cadena(0, "sign.gates"), Texto("Interfaz/CuadroDialogo/TxtDescripcion"));
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Interfaz/CuadroDialogo/BtnCerrar"));
    EXPECT_FALSE(Visto("Interfaz/CuadroDialogo"));

    // The language changes while the dialogue is closed. Pressing again must show the text of
    // table 1, so a text kept from the first reading would fail.
    world.system<engine::Localization>().selectLocale(1);
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Interfaz/BtnInteractuar"));
    EXPECT_EQ(Cadena(1, "sign.gates"), Texto("Interfaz/CuadroDialogo/TxtDescripcion"));

    warrior.transform().setPosition(inicio);
    stepFor(0.2);
    EXPECT_FALSE(boton.interactable()) << "out of reach again";
    EXPECT_EQ(0u, log.count(engine::LogLevel::Warning));
}

}  // namespace levelpromptstest
