// The bot in the shipped menu between two maps, through clicks only: it merges the pair
// the promotion screen pairs by itself, buys the chest it can afford but not the locked
// one, puts on the better helmet and the merged gloves, and starts the next map.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/bot/autopilot.hpp"
#include "game/bot/input_channel.hpp"
#include "game/bot/menu_errands.hpp"
#include "game/bot/world_input.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"

namespace menuerrandstest {

using gatefall::GuardarYCargar;
using gatefall::PlayerInput;
using gatefall::SlotInfo;

constexpr float kFrame = 1.0f / 60;

// Every button the bot clicks, passed on to the game; anything else it sends is a fault here.
class Clicks final : public gatefall::InputChannel {
public:
    explicit Clicks(gatefall::InputChannel& next) : next_(next) {}
    void send(const PlayerInput& input) override {
        if (input.kind == PlayerInput::Kind::Click) clicked.insert(input.name);
        else if (input.kind != PlayerInput::Kind::Joystick) other = true;
        next_.send(input);
    }
    std::set<std::string> clicked;
    bool other = false;

private:
    gatefall::InputChannel& next_;
};

SlotInfo Item(const char* type, const char* nombre, int tier, float stat1, float stat2, int icon) {
    return SlotInfo(0, type, nombre, 1, tier, "a", stat1, "b", stat2, icon);
}

class MenuVisit : public ::testing::Test {
protected:
    MenuVisit() {
        engine::random().seed(3);
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(testsupport::gameContentDir());
        engine::loadSceneList(world);
        // The saved game, written through a store object of its own that is gone before the menu loads.
        engine::GameObject& propio = world.createObject("Progreso");
        GuardarYCargar& datos = propio.addComponent<GuardarYCargar>();
        datos.RevisarJuegoNuevo();  // the starting sword, worn
        datos.mapas = 3;
        datos.monedas = 450;  // the 200-coin chest is within reach, but locked until map 17
        datos.GuardanItemInventario(Item("Guantes", "Brazales", 1, 2, 1, 6));
        datos.GuardanItemInventario(Item("Guantes", "Brazales", 1, 2, 1, 6));
        datos.GuardanItemInventario(Item("Helm", "Casco de jaguar", 1, 2, 10, 2));
        datos.EquiparItem("Helm", datos.ItemsInventario().front().id);
        datos.GuardanItemInventario(Item("Helm", "Casco de aguila", 2, 3, 15, 3));
        datos.GuardarDatos();
        world.destroy(propio);
        world.step(kFrame);
    }

    std::optional<SlotInfo> Worn(int id) { return GuardarYCargar::Instance->BuscarItem(id); }

    engine::World world;
};

TEST_F(MenuVisit, TheBotMergesBuysEquipsAndStartsTheNextMapThroughClicksOnly) {
    world.loadScene("menu");
    gatefall::WorldInput hands(world);
    Clicks clicks(hands);
    gatefall::Autopilot bot(world, clicks);
    bool started = false;
    const int heard = world.onSceneLoaded([&](engine::Scene&) { started = true; });
    for (int i = 0; i < 60 * 60 && !started && !bot.finished(); ++i) {
        bot.frame();
        world.step(kFrame);
    }
    world.removeSceneLoaded(heard);
    ASSERT_TRUE(started) << bot.doing();
    EXPECT_EQ("selva", world.activeScene().name()) << "map 3 is the first land's third level";
    EXPECT_FALSE(clicks.other);

    // The level of the next map is loading; the saved game says what the visit did.
    GuardarYCargar& datos = *GuardarYCargar::Instance;
    ASSERT_TRUE(gatefall::NivelDeMapaSelect::Instance);
    EXPECT_EQ(3, gatefall::NivelDeMapaSelect::Instance->MapaSeleccionado());
    EXPECT_EQ(1u, clicks.clicked.count("Canvas/Lista/Mapas/Mapa3"));
    EXPECT_EQ(1u, clicks.clicked.count("Canvas/Start/Ventana/BtnStart"));
    EXPECT_EQ(1u, clicks.clicked.count("Portada/BtnJugar")) << "past the title first";

    int brazales = 0;
    for (const SlotInfo& s : datos.ItemsInventario())
        if (s.nombre == "Brazales") {
            ++brazales;
            EXPECT_EQ(2, s.lvl) << "the pair merged";
        }
    EXPECT_EQ(1, brazales);

    EXPECT_EQ(1u, clicks.clicked.count("Canvas/Cofres/Cofre1/BtnComprar"));
    EXPECT_EQ(0u, clicks.clicked.count("Canvas/Cofres/Cofre2/BtnComprar")) << "locked";
    EXPECT_FLOAT_EQ(50, datos.monedas) << "four chests of 100 coins";
    EXPECT_EQ(0u, clicks.clicked.count("Canvas/Cofres/Aviso/BtnOk")) << "it never tried what it could not afford";

    const auto casco = Worn(datos.idCasco);
    ASSERT_TRUE(casco);
    EXPECT_EQ("Casco de aguila", casco->nombre);
    const auto guantes = Worn(datos.idGuantes);
    ASSERT_TRUE(guantes);
    EXPECT_EQ("Brazales", guantes->nombre);
    EXPECT_EQ(2, guantes->lvl);
    const auto arma = Worn(datos.idArma);
    ASSERT_TRUE(arma) << "a weapon is still worn";
}

// A next map the game has not unlocked is never pressed: the visit gives up after a few
// looks and says why, the errands before it done all the same.
TEST_F(MenuVisit, ALockedNextMapEndsTheVisitInTimeWithoutPressingIt) {
    world.loadScene("menu");
    gatefall::WorldInput hands(world);
    Clicks clicks(hands);
    gatefall::MenuErrands errands(world, clicks);
    errands.begin(5);  // as if map 5 was cleared, with only 3 unlocked
    int frames = 0;
    for (; frames < 60 * 60 && !errands.done(); ++frames) {
        errands.frame(world.time().time);
        world.step(kFrame);
    }
    ASSERT_TRUE(errands.done()) << errands.doing();
    EXPECT_EQ("map 6 is locked on the map selection", errands.failure());
    EXPECT_EQ(0u, clicks.clicked.count("Canvas/Lista/Mapas/Mapa6"));
    EXPECT_EQ(0u, clicks.clicked.count("Canvas/Start/Ventana/BtnStart"));
    EXPECT_EQ("menu", world.activeScene().name());
    EXPECT_EQ(1, errands.tally().merges);
    EXPECT_EQ(4, errands.tally().chests);
}

}  // namespace menuerrandstest
