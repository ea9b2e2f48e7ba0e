// The shipped scene flow: the first scene goes on to the map selection, whose 33 buttons
// each carry their map's number, the scene that holds it and its level there (four levels
// a land, the lands after the menu); a chosen map starts its land at its level, and the
// final block's next-map button goes on across lands.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/random.hpp"
#include "engine/locale/localization.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/ads/agregar_recompenza_interstitial.hpp"
#include "game/interface/mapa_elegible.hpp"
#include "game/interface/slot.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace campaignmenutest {

namespace fs = std::filesystem;
using engine::GameObject;
using gatefall::MapaElegible;
using gatefall::NivelDeMapaSelect;

constexpr float kFrame = 1.0f / 50;

struct Boton {
    int numero;  // the map
    int escena;  // its scene's index in content/scenes.json
    int nivel;   // its level in that scene
};

// Every map button of the menu, written out: four maps a land, the first land at scene 2.
const Boton kBotones[] = {
    {1, 2, 1},   {2, 2, 2},   {3, 2, 3},   {4, 2, 4},   {5, 3, 1},   {6, 3, 2},   {7, 3, 3},
    {8, 3, 4},   {9, 4, 1},   {10, 4, 2},  {11, 4, 3},  {12, 4, 4},  {13, 5, 1},  {14, 5, 2},
    {15, 5, 3},  {16, 5, 4},  {17, 6, 1},  {18, 6, 2},  {19, 6, 3},  {20, 6, 4},  {21, 7, 1},
    {22, 7, 2},  {23, 7, 3},  {24, 7, 4},  {25, 8, 1},  {26, 8, 2},  {27, 8, 3},  {28, 8, 4},
    {29, 9, 1},  {30, 9, 2},  {31, 9, 3},  {32, 9, 4},  {33, 10, 1},
};

class Campana : public ::testing::Test {
protected:
    Campana() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        world.setContentDir(fs::path(GATEFALL_TEST_DIR) / ".." / "content");
        engine::loadSceneList(world);
    }

    // A saved game with this progress: through the scene's store, or before any scene
    // through one of its own that is gone before the scene loads.
    void Progreso(int mapas) {
        GameObject* propio = nullptr;
        if (!gatefall::GuardarYCargar::Instance) {
            propio = &world.createObject("Progreso");
            propio->addComponent<gatefall::GuardarYCargar>();
        }
        gatefall::GuardarYCargar& datos = *gatefall::GuardarYCargar::Instance;
        datos.RevisarJuegoNuevo();
        datos.mapas = mapas;
        datos.GuardarDatos();
        if (propio) world.destroy(*propio);
    }

    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }

    std::string Texto(const std::string& path) { return world.find(path)->getComponent<engine::Text>()->text(); }
    bool Visto(const std::string& path) { return world.find(path)->activeSelf(); }

    // What a map button shows: "star", "open" or "locked".
    std::string Estado(int n) {
        const std::string p = "Canvas/Lista/Mapas/Mapa" + std::to_string(n);
        const bool estrella = Visto(p + "/Estrella"), candado = Visto(p + "/Candado");
        const bool usable = world.find(p)->getComponent<engine::Button>()->interactable();
        if (estrella && !candado && usable) return "star";
        if (!estrella && !candado && usable) return "open";
        if (!estrella && candado && !usable) return "locked";
        return "mixed";
    }

    engine::World world;
};

TEST_F(Campana, EveryMapButtonCarriesItsNumberSceneAndLevel) {
    world.loadScene("menu");
    world.step(kFrame);
    std::map<int, MapaElegible*> botones;
    for (MapaElegible* m : world.findObjectsOfType<MapaElegible>())
        EXPECT_TRUE(botones.emplace(m->numero_de_mapaJugable, m).second) << "two buttons for map " << m->numero_de_mapaJugable;
    ASSERT_EQ(std::size(kBotones), botones.size());
    const std::vector<std::string>& escenas = world.sceneList();
    for (const Boton& b : kBotones) {
        SCOPED_TRACE("map " + std::to_string(b.numero));
        ASSERT_TRUE(botones.count(b.numero));
        const MapaElegible& m = *botones.at(b.numero);
        EXPECT_EQ(b.escena, m.escena);
        EXPECT_EQ(b.nivel, m.nivel_de_Mapa);
        EXPECT_EQ(std::to_string(b.numero), m.txtNum_Mapa->text());
        EXPECT_EQ(&m.gameObject(), &m.btnMapa->gameObject()) << "the button is the map's own";
        ASSERT_TRUE(m.mapaStart);
        ASSERT_LT(b.escena, static_cast<int>(escenas.size()));
        // The scene it names is a land, and its file is there.
        const fs::path file = world.contentDir() / "scenes" / (escenas[static_cast<std::size_t>(b.escena)] + ".json");
        ASSERT_TRUE(fs::exists(file)) << file;
        const engine::json::Value doc = engine::readJsonFile(file, file.filename().string());
        EXPECT_NE(std::string::npos, engine::json::write(doc).find("\"type\":\"Laberinto\"")) << file;
    }
}

TEST_F(Campana, TheButtonsShowProgressAndABeatenCampaignStarsEveryMap) {
    struct Caso {
        int mapas;
        int estrellas;  // maps up to this one starred, the next open, the rest locked
    };
    for (Caso c : {Caso{1, 0}, Caso{5, 4}, Caso{21, 20}, Caso{33, 32}, Caso{34, 33}, Caso{60, 33}}) {
        SCOPED_TRACE("progress " + std::to_string(c.mapas));
        Progreso(c.mapas);
        world.loadScene("menu");
        world.step(kFrame);
        for (const Boton& b : kBotones) {
            const int n = b.numero;
            EXPECT_EQ(n <= c.estrellas ? "star" : n == c.estrellas + 1 ? "open" : "locked", Estado(n)) << "map " << n;
        }
        EXPECT_EQ(c.mapas > 33, Visto("Canvas/CampanaCompleta")) << "the campaign-complete line";
    }
}

TEST_F(Campana, TheCampaignCompleteLineSpeaksBothLanguages) {
    Progreso(34);
    world.loadScene("menu");
    world.step(kFrame);
    const engine::Text& linea = *world.find("Canvas/CampanaCompleta")->getComponent<engine::Text>();
    EXPECT_EQ("Campaign complete", linea.text());
    world.system<engine::Localization>().selectLocale(1);  // Spanish
    EXPECT_EQ("Campaña completada", linea.text());
}

// The list starts where the progress puts it, held between its ends; a script's drag and
// a map chosen off the window (by keys or a gamepad) move it, and only so far.
TEST_F(Campana, TheMapListStartsAtTheProgressAndAChosenMapComesIntoView) {
    struct Caso {
        int mapas;
        float inicio;
    };
    for (Caso c : {Caso{1, 0}, Caso{12, 0}, Caso{21, 100}, Caso{34, 297}}) {
        SCOPED_TRACE(c.mapas);
        Progreso(c.mapas);
        world.loadScene("menu");
        stepFor(0.3);
        const engine::ScrollView& lista = *world.find("Canvas/Lista")->getComponent<engine::ScrollView>();
        EXPECT_FLOAT_EQ(c.inicio, lista.scroll());
    }
    const engine::ScrollView& lista = *world.find("Canvas/Lista")->getComponent<engine::ScrollView>();
    ASSERT_EQ(engine::DragResult::Dragged, engine::dragPath(world, "Canvas/Lista", 0, 1000));
    EXPECT_FLOAT_EQ(0, lista.scroll()) << "dragged down past the top: held at the top";
    ASSERT_EQ(engine::DragResult::Dragged, engine::dragPath(world, "Canvas/Lista", 0, -1000));
    EXPECT_FLOAT_EQ(lista.maxScroll(), lista.scroll());
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Lista/Mapas/Mapa2"));
    EXPECT_FLOAT_EQ(20, lista.scroll()) << "the first row (20 below the list's top) just in view";
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Lista/Mapas/Mapa33"));
    EXPECT_FLOAT_EQ(20 + 8 * 100 + 80 - 620, lista.scroll()) << "the last row just in view, at the window's foot";
}

// A record damaged or written by hand may hold no progress at all: map 1 still opens.
TEST_F(Campana, AStoredProgressUnderOneStillOpensMapOne) {
    for (int mapas : {0, -7}) {
        SCOPED_TRACE(mapas);
        Progreso(5);
        std::string texto = *world.store().get("datos");
        const auto at = texto.find("\"mapas\":5,");
        ASSERT_NE(std::string::npos, at) << texto;
        texto.replace(at, 10, "\"mapas\":" + std::to_string(mapas) + ",");
        world.store().set("datos", texto);
        world.loadScene("menu");
        world.step(kFrame);
        EXPECT_EQ("open", Estado(1));
        EXPECT_EQ("locked", Estado(2));
        EXPECT_EQ(1, gatefall::GuardarYCargar::Instance->mapas);
        EXPECT_EQ(std::string::npos, world.store().get("datos.backup.1").value_or("").find("mapas"))
            << "the record is read, not replaced by a new game";
    }
}

TEST_F(Campana, TheFirstSceneGoesOnToTheMenuWhereAChosenMapStartsItsLandAtItsLevel) {
    Progreso(8);
    world.loadScene(0);
    EXPECT_EQ("boot", world.activeScene().name());
    NivelDeMapaSelect* seleccion = NivelDeMapaSelect::Instance.get();
    ASSERT_NE(nullptr, seleccion);
    stepFor(0.1);
    ASSERT_EQ("menu", world.activeScene().name()) << "the first scene goes on to the menu by itself";
    EXPECT_EQ(seleccion, NivelDeMapaSelect::Instance.get()) << "the run's selection survives; the menu's goes";
    EXPECT_EQ(1u, world.findObjectsOfType<NivelDeMapaSelect>().size());

    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Lista/Mapas/Mapa3"));
    EXPECT_TRUE(Visto("Canvas/Start/Ventana"));
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Start/Ventana/BtnCerrar"));
    EXPECT_FALSE(Visto("Canvas/Start/Ventana")) << "the window closes without starting anything";
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Lista/Mapas/Mapa7"));
    EXPECT_TRUE(Visto("Canvas/Start/Ventana"));
    EXPECT_EQ("7", Texto("Canvas/Start/Ventana/Numero"));
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"));
    world.step(kFrame);
    EXPECT_EQ(world.sceneList()[3], world.activeScene().name());
    EXPECT_EQ(7, seleccion->MapaSeleccionado());
    EXPECT_EQ(3, seleccion->NivelSeleccionado());
    EXPECT_EQ(3, seleccion->ScenaSeleccionada());
    stepFor(0.1);
    EXPECT_EQ("7", Texto("Canvas/Numeros/Mapa"));
    EXPECT_EQ("3", Texto("Canvas/Numeros/Nivel"));
}

// The land's last map won: its final block's next-map button takes the warrior to the
// first map of the next land, and its menu button back to the map selection.
TEST_F(Campana, TheNextMapButtonAfterALandsFourthLevelOpensTheNextLand) {
    Progreso(9);
    world.loadScene(0);
    stepFor(0.1);
    NivelDeMapaSelect& seleccion = *NivelDeMapaSelect::Instance;
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Lista/Mapas/Mapa8"));
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"));
    stepFor(0.1);
    ASSERT_EQ(world.sceneList()[3], world.activeScene().name());
    GameObject* recompensa = world.find("BloqueFinal/Recompensa");
    ASSERT_NE(nullptr, recompensa);
    EXPECT_FALSE(recompensa->activeSelf()) << "shown once the boss is beaten";
    recompensa->setActive(true);
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "BloqueFinal/Recompensa/Panel/BtnSiguiente"));
    stepFor(0.1);
    EXPECT_EQ(world.sceneList()[4], world.activeScene().name());
    EXPECT_EQ(9, seleccion.MapaSeleccionado());
    EXPECT_EQ(1, seleccion.NivelSeleccionado());
    EXPECT_EQ(4, seleccion.ScenaSeleccionada());

    world.find("BloqueFinal/Recompensa")->setActive(true);
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "BloqueFinal/Recompensa/Panel/BtnMenu"));
    stepFor(0.1);
    EXPECT_EQ("menu", world.activeScene().name());
}

// The menu's counter stays in view over the shop and is the shop's one counter: a
// purchase brings it to the whole coins left, and no coins at all read 0.
TEST_F(Campana, AChestBoughtShowsTheSameWholeCoinsOnEveryCounter) {
    Progreso(1);
    world.loadScene("menu");
    stepFor(0.3);
    gatefall::GuardarYCargar& datos = *gatefall::GuardarYCargar::Instance;
    EXPECT_EQ("100", Texto("Canvas/Monedas"));
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/BtnCofres"));
    stepFor(0.3);
    datos.monedas = 120;
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Cofres/Cofre1/BtnComprar"));
    EXPECT_EQ("20", Texto("Canvas/Monedas"));
    EXPECT_EQ(nullptr, world.find("Canvas/Cofres/Monedas")) << "no second counter beside it";
    datos.monedas = 100;
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Cofres/Cofre1/BtnComprar"));
    EXPECT_EQ("0", Texto("Canvas/Monedas"));
}

// The gift window shows its prize with a spiral and a shine; closed and opened again it
// starts bare, not with the old prize as if it were new.
TEST_F(Campana, TheGiftWindowOpensAgainWithoutTheLastPrize) {
    Progreso(1);
    world.loadScene("menu");
    stepFor(0.3);
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/BtnRegalo"));
    stepFor(0.1);
    world.find("Canvas/Regalo")->getComponent<gatefall::AgregarRecompenzaInterstitial>()->Ganar100Oro();
    stepFor(0.5);
    for (const char* p : {"Canvas/Regalo/Espiral", "Canvas/Regalo/Brillo", "Canvas/Regalo/Muestra"})
        EXPECT_TRUE(Visto(p)) << p << " shows the prize";
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Regalo/BtnCerrar"));
    stepFor(0.1);
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/BtnRegalo"));
    stepFor(0.5);
    for (const char* p : {"Canvas/Regalo/Espiral", "Canvas/Regalo/Brillo", "Canvas/Regalo/Muestra"})
        EXPECT_FALSE(Visto(p)) << p << " was put away when the window closed";
    EXPECT_EQ(-1, world.find("Canvas/Regalo/Muestra")->getComponent<gatefall::Slot>()->icon);
}

// The campaign's last map won: there is no next map, and the next-map button goes back to
// the map selection instead of the last land's unnumbered levels or the test scenes.
TEST_F(Campana, TheNextMapButtonAfterTheLastMapGoesBackToTheMenu) {
    Progreso(34);
    world.loadScene(0);
    stepFor(0.1);
    NivelDeMapaSelect& seleccion = *NivelDeMapaSelect::Instance;
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Lista/Mapas/Mapa33"));
    ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"));
    stepFor(0.1);
    ASSERT_EQ("mictlan", world.activeScene().name());
    world.find("BloqueFinal/Recompensa")->setActive(true);
    EXPECT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "BloqueFinal/Recompensa/Panel/BtnSiguiente"));
    stepFor(0.1);
    EXPECT_EQ("menu", world.activeScene().name());
    EXPECT_EQ(33, seleccion.MapaSeleccionado());
    EXPECT_TRUE(Visto("Canvas/CampanaCompleta"));
}

}  // namespace campaignmenutest
