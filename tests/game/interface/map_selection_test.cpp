// The map selection screen and the scene flow it drives: map buttons by saved progress,
// the start window, the next-map step across scenes, the map list's scroll and the small
// components that show the chosen numbers or hide objects by progress.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/bajar_scrol_por_mapa.hpp"
#include "game/interface/mapa_elegible.hpp"
#include "game/interface/mapa_start.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/map/ocultar_objeto_por_mapa_desbloqueado.hpp"
#include "game/map/ocultar_objeto_por_nivel_mapa.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"

namespace mapselectiontest {

using engine::GameObject;
using engine::World;
using gatefall::GuardarYCargar;
using gatefall::NivelDeMapaSelect;
using Lines = std::vector<std::string>;

// At this step a quarter of a second is 15 frames, which the scroll test counts on.
constexpr float kFrame = 1.0f / 60;
constexpr int kBotones = 12;  // maps 1 to 12: scenes 1 to 3, four levels each

// One map button of the menu: map n is level (n-1)%4+1 of scene (n-1)/4+1. The star and
// the padlock start shown, so that what the button shows is what it decided.
std::string botonMapa(int n) {
    // The full path is pasted into every reference, so the button, its padlock, its star and its
    // number all belong to this map. For n = 7 the divisions give scene (7-1)/4+1 = 2 and level
    // (7-1)%4+1 = 3.
    const std::string path = "Canvas/Lista/Mapa" + std::to_string(n);
    return R"({"name": "Mapa)" + std::to_string(n) + R"(", "components": [
        {"type": "Button", "fields": {"onClick": [
            {"target": ")" + path + R"(", "component": "MapaElegible", "operation": "Abrir_Ventana_StartGame"}]}},
        {"type": "MapaElegible", "fields": {"numero_de_mapaJugable": )" + std::to_string(n) +
           R"(, "btnMapa": ")" + path + R"(", "imgCandado": ")" + path + R"(/Candado",
            "imgEstrella": ")" + path + R"(/Estrella", "txtNum_Mapa": ")" + path + R"(/Num",
            "escena": )" + std::to_string((n - 1) / 4 + 1) + R"(, "nivel_de_Mapa": )" + std::to_string((n - 1) % 4 + 1) +
           R"(, "mapaStart": "Canvas/Start"}}],
      "children": [{"name": "Candado", "components": [{"type": "Image", "fields": {"sprite": "candado"}}]},
                   {"name": "Estrella", "components": [{"type": "Image", "fields": {"sprite": "estrella"}}]},
                   {"name": "Num", "components": [{"type": "Text"}]}]})";
}

std::string menu() {
    std::string botones;
    // The comma goes before each button except the first, because JSON allows none after the last.
    for (int n = 1; n <= kBotones; ++n) botones += (n > 1 ? "," : "") + botonMapa(n);
    // The list starts at (15, 37), and 37 is not one of the scroll positions, so a list that moved
    // can be told from one that did not. The start window begins inactive, so seeing it active
    // means something opened it.
    return R"({"objects": [
      {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
      {"name": "NivelDeMapaSelect", "components": [{"type": "NivelDeMapaSelect"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Lista", "components": [
            {"type": "LayoutRect", "fields": {"x": 15, "y": 37, "width": 400, "height": 1600}},
            {"type": "BajarScrolPorMapa"}],
         "children": [)" + botones + R"(]},
        {"name": "Start", "components": [{"type": "MapaStart", "fields": {
            "vtnStartGame": "Canvas/Start/Ventana", "txt_Ventana_Numero_mapa": "Canvas/Start/Ventana/Numero"}}],
         "children": [{"name": "Ventana", "active": false, "children": [
            {"name": "Numero", "components": [{"type": "Text"}]},
            {"name": "BtnStart", "components": [{"type": "Button", "fields": {"onClick": [
                {"target": "Canvas/Start", "component": "MapaStart", "operation": "CambiarEscena"}]}}]}]}]}]}
    ]})";
}

// A level scene: the numbers of the map played, the next-map and menu buttons, and an
// object shown only on a scene's fourth level.
std::string nivel() {
    // The scene numbers are indexes in the game's scene list: 0 is the menu, and 9 lies outside
    // the five scenes. With `invertir` set and level 4 named, SoloNivel4 hides on every level but
    // the fourth.
    return R"({"objects": [
      {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Numeros", "components": [{"type": "Numerode_Mapa_Nivel", "fields": {
            "mapa_Text": "Canvas/Numeros/Mapa", "nivel_Text": "Canvas/Numeros/Nivel"}}],
         "children": [{"name": "Mapa", "components": [{"type": "Text"}]},
                      {"name": "Nivel", "components": [{"type": "Text"}]}]},
        {"name": "Siguiente", "components": [{"type": "CambiarScena"}, {"type": "Button", "fields": {"onClick": [
            {"target": "Canvas/Siguiente", "component": "CambiarScena", "operation": "SiguienteMapa"}]}}]},
        {"name": "Menu", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "Canvas/Siguiente", "component": "CambiarScena", "operation": "CargarScena", "arg": 0}]}}]},
        {"name": "Perdido", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "Canvas/Siguiente", "component": "CambiarScena", "operation": "CargarScena", "arg": 9}]}}]}]},
      {"name": "SoloNivel4", "components": [{"type": "OcultarObjetoPorNivelMapa", "fields": {
          "invertir": true, "nivelAOcultar": 4}}]}
    ]})";
}

// Writes a saved game with this progress (a new game, then `mapas`): through the scene's
// store, or before any scene through one of its own that is gone before the scene loads.
void guardarProgreso(World& world, int mapas) {
    // Stays null when a scene's GuardarYCargar is used, so that one is not destroyed at the end.
    GameObject* propio = nullptr;
    if (!GuardarYCargar::Instance) {
        propio = &world.createObject("Progreso");
        propio->addComponent<GuardarYCargar>();
    }
    GuardarYCargar& datos = *GuardarYCargar::Instance;
    // `mapas` is set after the new-game step and before the save, so the stored text holds the
    // progress asked for.
    datos.RevisarJuegoNuevo();
    datos.mapas = mapas;
    datos.GuardarDatos();
    // Removes the temporary object, leaving the scene's own GuardarYCargar to load what was just
    // stored.
    if (propio) world.destroy(*propio);
}

// A game of five scenes: the menu, then four level scenes of four maps each.
class Juego {
public:
    Juego() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        // The order matters, since scenes are also loaded by index: "menu" is 0 and "nivel1" to
        // "nivel4" are 1 to 4, the numbers used in `escena` and in the expected choices.
        world.setSceneList({"menu", "nivel1", "nivel2", "nivel3", "nivel4"});
        testsupport::buildScenesFromText(world, [](const std::string& name) { return name == "menu" ? menu() : nivel(); });
    }

    void abrirMenu(int mapas) {
        // Saved before the scene loads, because the buttons decide what they show from the
        // progress they find as the scene starts.
        guardarProgreso(world, mapas);
        world.loadScene("menu");
        world.step(kFrame);
    }
    // Throws with the path in the message when the object or the widget is missing, so a mistyped
    // path fails the test by name instead of through a null pointer.
    template <class W>
    W& widget(const std::string& path) {
        GameObject* o = world.find(path);
        if (!o) throw std::runtime_error("no object " + path);
        W* w = o->getComponent<W>();
        if (!w) throw std::runtime_error("no such widget on " + path);
        return *w;
    }
    // Looks at the object's own flag only and ignores its parents. The path must exist.
    bool shown(const std::string& path) { return world.find(path)->activeSelf(); }
    // What a map button shows: "star", "open", "locked", or its parts when they disagree.
    std::string boton(int n) {
        // The three parts are read separately, and a plain word is given only for a consistent
        // set. A star on a button that also has its padlock gives "star on, padlock on, usable",
        // which matches no expected word and says what is wrong.
        const std::string path = "Canvas/Lista/Mapa" + std::to_string(n);
        const bool estrella = shown(path + "/Estrella"), candado = shown(path + "/Candado");
        const bool usable = widget<engine::Button>(path).interactable();
        if (estrella && !candado && usable) return "star";
        if (!estrella && !candado && usable) return "open";
        if (!estrella && candado && !usable) return "locked";
        return std::string("star ") + (estrella ? "on" : "off") + ", padlock " + (candado ? "on" : "off") +
               (usable ? ", usable" : ", unusable");
    }
    NivelDeMapaSelect& seleccion() { return *NivelDeMapaSelect::Instance; }
    // `mapa` counts through the whole game, `nivel` within one scene, and `scena` is the scene's
    // index. Map 5 is thus {5, 1, 2}.
    struct Eleccion {
        int mapa, nivel, scena;
        bool operator==(const Eleccion&) const = default;
    };
    Eleccion eleccion() {
        return {seleccion().MapaSeleccionado(), seleccion().NivelSeleccionado(), seleccion().ScenaSeleccionada()};
    }
    // Needs the whole line to match, and searches all events still held, not only the latest.
    bool heard(const std::string& line) {
        for (const auto& e : world.events().events())
            if (e.text == line) return true;
        return false;
    }

    World world;
};

// Found by the test framework through the type's namespace, so a failed comparison prints the
// numbers in words rather than as raw bytes.
void PrintTo(const Juego::Eleccion& e, std::ostream* os) {
    *os << "map " << e.mapa << ", level " << e.nivel << ", scene " << e.scena;
}

// Each test gets a new fixture, and with it a new world, store and progress.
class MapSelection : public ::testing::Test, protected Juego {};

TEST(MapButtons, ShowStarsTheNextMapAndPadlocksByProgress) {
    struct Case {
        int mapas;
        int estrellas;  // maps 1 to estrellas starred, the next one open, the rest locked
    };
    // Progress past the last map shows as the campaign beaten, every button starred.
    for (Case c : {Case{1, 0}, Case{5, 4}, Case{33, 12}, Case{34, 12}, Case{60, 12}}) {
        SCOPED_TRACE("mapas " + std::to_string(c.mapas));
        // A fresh game for each case, so no progress carries over.
        Juego j;
        j.abrirMenu(c.mapas);
        for (int n = 1; n <= kBotones; ++n) {
            // With `mapas` 5 there are 4 stars: maps 1 to 4 are starred, 5 is open and 6 to 12 are
            // locked. With 12 stars the open map would be 13, which has no button, so none is left
            // open or locked.
            const char* expected = n <= c.estrellas ? "star" : n == c.estrellas + 1 ? "open" : "locked";
            EXPECT_EQ(j.boton(n), expected) << "map " << n;
            EXPECT_EQ(j.widget<engine::Text>("Canvas/Lista/Mapa" + std::to_string(n) + "/Num").text(),
                      std::to_string(n));
        }
    }
}

TEST_F(MapSelection, ChoosingAMapOpensTheStartWindowAndStartLoadsItsSceneWithTheChoiceKept) {
    abrirMenu(5);
    // The choice before anything is pressed: map 1, level 1, and scene 0, which is the menu
    // itself.
    EXPECT_EQ(eleccion(), (Eleccion{1, 1, 0}));
    EXPECT_FALSE(shown("Canvas/Start/Ventana"));

    EXPECT_EQ(engine::clickPath(world, "Canvas/Lista/Mapa5"), engine::ClickResult::Clicked);
    EXPECT_TRUE(shown("Canvas/Start/Ventana"));
    EXPECT_EQ(widget<engine::Text>("Canvas/Start/Ventana/Numero").text(), "5");
    EXPECT_EQ(eleccion(), (Eleccion{5, 1, 2}));

    // Kept only to compare identity later: the same address after the scene changes shows that the
    // selection object survived them.
    NivelDeMapaSelect* kept = NivelDeMapaSelect::Instance.get();
    EXPECT_EQ(engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"), engine::ClickResult::Clicked);
    // The scene is already active when the click returns, but the number texts are read only after
    // the frame stepped below.
    EXPECT_EQ(world.activeScene().name(), "nivel2");
    EXPECT_TRUE(heard("map 5 starts: loading scene 2"));
    world.step(kFrame);
    EXPECT_EQ(widget<engine::Text>("Canvas/Numeros/Mapa").text(), "5");
    EXPECT_EQ(widget<engine::Text>("Canvas/Numeros/Nivel").text(), "1");
    EXPECT_FALSE(shown("SoloNivel4"));

    // Back to the menu and into another level: one selection object all along.
    EXPECT_EQ(engine::clickPath(world, "Canvas/Menu"), engine::ClickResult::Clicked);
    // The menu scene brings another NivelDeMapaSelect. The checks that one remains, and that it is
    // the first, come after this frame.
    world.step(kFrame);
    EXPECT_EQ(world.activeScene().name(), "menu");
    EXPECT_EQ(NivelDeMapaSelect::Instance.get(), kept);
    EXPECT_EQ(world.findObjectsOfType<NivelDeMapaSelect>().size(), 1u);
    EXPECT_EQ(eleccion(), (Eleccion{5, 1, 2})) << "the menu's own copy removed itself without resetting";
    // Map 4 is level 4 of scene 1, the case in which SoloNivel4 must stay visible.
    EXPECT_EQ(engine::clickPath(world, "Canvas/Lista/Mapa4"), engine::ClickResult::Clicked);
    EXPECT_EQ(engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"), engine::ClickResult::Clicked);
    world.step(kFrame);
    EXPECT_EQ(world.activeScene().name(), "nivel1");
    EXPECT_EQ(widget<engine::Text>("Canvas/Numeros/Mapa").text(), "4");
    EXPECT_TRUE(shown("SoloNivel4")) << "shown on a fourth level only";
}

TEST_F(MapSelection, ALockedMapDoesNothingAndTheStartButtonChecksTheSavedProgress) {
    abrirMenu(5);
    // Progress 5 opens maps up to 5, so 6 is the first locked one. Its button cannot be pressed,
    // so neither the window nor the choice may change.
    EXPECT_EQ(engine::clickPath(world, "Canvas/Lista/Mapa6"), engine::ClickResult::NotInteractable);
    EXPECT_FALSE(shown("Canvas/Start/Ventana"));
    EXPECT_EQ(eleccion(), (Eleccion{1, 1, 0}));

    // A start for a map beyond the progress loads nothing.
    auto& start = widget<gatefall::MapaStart>("Canvas/Start");
    // The arguments are scene, level and map, in that order. Called directly, the window accepts
    // map 9 although the progress is 5; the refusal comes from the start button.
    start.Abrir_Ventana_StartGame(3, 1, 9);
    EXPECT_EQ(engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"), engine::ClickResult::Clicked);
    world.step(kFrame);
    EXPECT_EQ(world.activeScene().name(), "menu");
    EXPECT_TRUE(heard("map 9 is locked: start refused"));

    // The start takes any map up to the progress.
    GuardarYCargar::Instance->mapas = 34;
    start.Abrir_Ventana_StartGame(3, 4, 12);
    EXPECT_EQ(engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"), engine::ClickResult::Clicked);
    EXPECT_EQ(world.activeScene().name(), "nivel3");
}

TEST(NextMap, MovesOnALevelOrIntoTheNextSceneAndStopsAfterTheLastScene) {
    // `carga` tells whether pressing the button loads a scene. From {12, 4, 3} the fourth level is
    // done, so the next is map 13, level 1 of scene 4; from {10, 2, 3} only the map and the level
    // go up by one.
    struct Case {
        Juego::Eleccion desde, hasta;
        bool carga;
    };
    for (Case c : {Case{{12, 4, 3}, {13, 1, 4}, true}, Case{{10, 2, 3}, {11, 3, 3}, true},
                   Case{{3, 3, 1}, {4, 4, 1}, true},
                   // the last map of the game: no scene after it, so nothing moves
                   Case{{16, 4, 4}, {16, 4, 4}, false}}) {
        SCOPED_TRACE(c.desde.mapa);
        Juego j;
        // Progress 40 is beyond all the maps used here, so a lock cannot be what stops the last
        // case.
        j.abrirMenu(40);
        // With an argument these calls set the choice; without one they read it. All three are set
        // before loading, since the level scene shows them when it starts.
        j.seleccion().MapaSeleccionado(c.desde.mapa);
        j.seleccion().NivelSeleccionado(c.desde.nivel);
        j.seleccion().ScenaSeleccionada(c.desde.scena);
        j.world.loadScene(c.desde.scena);
        j.world.step(kFrame);
        // The reference turns empty when its object is destroyed. That reveals a reload even when
        // the next map lies in the same scene and the scene index stays equal.
        engine::Ref<GameObject> antes = j.world.find("Canvas");
        // Opened after the scene has loaded, so the count covers the press alone: one warning when
        // there is no next scene, none otherwise.
        engine::LogCapture log;
        EXPECT_EQ(engine::clickPath(j.world, "Canvas/Siguiente"), engine::ClickResult::Clicked);
        EXPECT_EQ(j.eleccion(), c.hasta);
        EXPECT_EQ(j.world.activeScene().index(), c.hasta.scena);
        EXPECT_EQ(!antes, c.carga) << "a fresh copy of the scene when it loads, even the same one";
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.carga ? 0u : 1u);
        j.world.step(kFrame);
        EXPECT_EQ(j.widget<engine::Text>("Canvas/Numeros/Mapa").text(), std::to_string(c.hasta.mapa));
        EXPECT_EQ(j.widget<engine::Text>("Canvas/Numeros/Nivel").text(), std::to_string(c.hasta.nivel));
    }
}

TEST_F(MapSelection, ButtonsNamingASceneTheGameDoesNotHaveLoadNothing) {
    abrirMenu(40);
    world.loadScene(1);
    world.step(kFrame);
    engine::Ref<GameObject> canvas = world.find("Canvas");
    engine::LogCapture log;
    // The button itself works, so the click counts as done; the failed load shows only as a logged
    // error.
    EXPECT_EQ(engine::clickPath(world, "Canvas/Perdido"), engine::ClickResult::Clicked);  // scene 9
    world.loadScene("menu");
    world.step(kFrame);
    // Map 25 is within progress 40, so the lock check lets it through and the absent scene 7 is
    // what stops the start.
    widget<gatefall::MapaStart>("Canvas/Start").Abrir_Ventana_StartGame(7, 1, 25);
    EXPECT_EQ(engine::clickPath(world, "Canvas/Start/Ventana/BtnStart"), engine::ClickResult::Clicked);
    world.step(kFrame);
    EXPECT_EQ(world.activeScene().name(), "menu");
    // One error for each of the two attempts.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log.contains("scene 9")) << "the first click named it";
    EXPECT_TRUE(log.contains("scene 7"));
}

TEST_F(MapSelection, TheMapListScrollsByProgressAMomentAfterEachTimeItAppears) {
    struct Case {
        int mapas;
        // Empty means the list is not moved at all, which differs from moving it to 0. Maps 1 to 8
        // give no position; from 9 on, each group of four adds 100, starting at -200, until 29 and
        // above stay at 297. The cases check both ends of the groups.
        std::optional<float> y;
    };
    for (Case c : {Case{1, {}}, Case{8, {}}, Case{9, -200.0f}, Case{12, -200.0f}, Case{13, -100.0f},
                   Case{16, -100.0f}, Case{17, 0.0f}, Case{20, 0.0f}, Case{21, 100.0f}, Case{24, 100.0f},
                   Case{25, 200.0f}, Case{28, 200.0f}, Case{29, 297.0f}, Case{40, 297.0f}})
        EXPECT_EQ(gatefall::BajarScrolPorMapa::PosicionVertical(c.mapas), c.y) << "mapas " << c.mapas;

    abrirMenu(16);
    auto& lista = widget<engine::LayoutRect>("Canvas/Lista");
    // Opening the menu already stepped one frame, so these 13 make 14, about 0.233 s. The single
    // step that follows is the fifteenth and reaches 0.25 s.
    for (int i = 1; i < 14; ++i) world.step(kFrame);
    EXPECT_EQ(lista.y(), 37) << "not before a quarter of a second";
    world.step(kFrame);
    EXPECT_EQ(lista.y(), -100);
    // Only the vertical position follows the progress; x keeps its starting value.
    EXPECT_EQ(lista.x(), 15);

    // Progress 17, and the list shown again: it scrolls again.
    GuardarYCargar::Instance->mapas = 17;
    // Hiding and showing the list starts the wait again, and the new progress is read then: 17
    // gives position 0, where 16 gave -100.
    world.find("Canvas/Lista")->setActive(false);
    world.find("Canvas/Lista")->setActive(true);
    for (int i = 0; i < 15; ++i) world.step(kFrame);
    EXPECT_EQ(lista.y(), 0);
    EXPECT_EQ(lista.x(), 15);

    // Up to map 8 the list stays where it is.
    lista.setAnchoredPosition(15, 37);
    GuardarYCargar::Instance->mapas = 8;
    world.find("Canvas/Lista")->setActive(false);
    world.find("Canvas/Lista")->setActive(true);
    // Twice the delay, so a list still at 37 was left alone rather than checked too soon.
    for (int i = 0; i < 30; ++i) world.step(kFrame);
    EXPECT_EQ(lista.y(), 37);
}

// The hiding components decide once, before their first frame, from a saved progress and
// a selected level.
bool ocultoCon(int mapas, int nivel, const std::function<void(GameObject&)>& poner) {
    World world;
    world.setStore(std::make_unique<engine::MemoryStore>());
    // The order counts: the progress is saved first, then the two shared objects get a frame to
    // start, then the level is chosen, and only then is the object under test created, so it finds
    // both values ready.
    guardarProgreso(world, mapas);
    world.createObject("GuardarYCargar").addComponent<GuardarYCargar>();
    world.createObject("NivelDeMapaSelect").addComponent<NivelDeMapaSelect>();
    world.step(kFrame);
    NivelDeMapaSelect::Instance->NivelSeleccionado(nivel);
    GameObject& o = world.createObject("Oculto");
    // Sets the component's fields after adding it but before the next step. This works because the
    // component decides at its first frame and not when it is added.
    poner(o);
    world.step(kFrame);
    return !o.activeSelf();
}

TEST(HidingByProgress, UnlockedMapsIncludeTheBoundEitherWay) {
    struct Case {
        int mapas;
        bool invertir, oculto;
    };
    // The bound is 5. Without `invertir` the object hides from 5 up, and with it from 5 down, so
    // at exactly 5 it is hidden in both modes; the two are not opposites there.
    for (Case c : {Case{4, false, false}, Case{5, false, true}, Case{6, false, true}, Case{4, true, true},
                   Case{5, true, true}, Case{6, true, false}}) {
        const bool oculto = ocultoCon(c.mapas, 1, [&](GameObject& o) {
            auto& h = o.addComponent<gatefall::OcultarObjetoPorMapaDesbloqueado>();
            h.nivelAOcultar = 5;
            h.invertir = c.invertir;
        });
        EXPECT_EQ(oculto, c.oculto) << "mapas " << c.mapas << (c.invertir ? ", inverted" : "");
    }
}

TEST(HidingByProgress, SelectedLevelHidesOnItOrWithInvertirOnEveryOther) {
    struct Case {
        int nivel;
        bool invertir, oculto;
    };
    // Here the two modes are exact opposites: level 2 hides the object only without `invertir`,
    // and level 3 only with it. The progress stays at 1 because it plays no part.
    for (Case c : {Case{2, false, true}, Case{3, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        const bool oculto = ocultoCon(1, c.nivel, [&](GameObject& o) {
            auto& h = o.addComponent<gatefall::OcultarObjetoPorNivelMapa>();
            h.nivelAOcultar = 2;
            h.invertir = c.invertir;
        });
        EXPECT_EQ(oculto, c.oculto) << "level " << c.nivel << (c.invertir ? ", inverted" : "");
    }
}

}  // namespace mapselectiontest
