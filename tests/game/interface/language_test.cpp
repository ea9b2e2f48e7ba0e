// The language choice: no locale forced before the player chooses, the choice saved on
// every press and brought back 0.1 s into each later scene (in the same run and in the
// next), indexes outside the list, and the log line naming the language.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/locale/localization.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/cambiar_lenguaje.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace languagetest {

using engine::Localization;
using engine::World;
using gatefall::CambiarLenguaje;
using gatefall::GuardarYCargar;

// Far shorter than the 0.1 s delay before a saved language is restored, so a test can look at the
// selection on both sides of it.
constexpr float kFrame = 0.02f;
// Positions in the locale list. The buttons in the scene pass the same numbers as `arg`, and the
// save keeps them as `lenguaje`, where -1 stands for no choice yet.
constexpr int kIngles = 0;
constexpr int kEspanol = 1;

// Counts the saves a press makes.
class CountingStore final : public engine::KeyValueStore {
public:
    // Holds the real data. Writing to it directly puts a value in place without raising `sets`.
    engine::MemoryStore inner;
    int sets = 0;
    std::optional<std::string> get(std::string_view key) override { return inner.get(key); }
    // Counts the call itself, so writing the same value twice still counts as two saves.
    void set(std::string_view key, std::string_view value) override {
        ++sets;
        inner.set(key, value);
    }
    bool has(std::string_view key) override { return inner.has(key); }
    void remove(std::string_view key) override { inner.remove(key); }
    void removeAll() override { inner.removeAll(); }
    std::vector<std::string> keys() override { return inner.keys(); }
};

// A scene with the saved game, the language object and its two buttons, in the game's own
// string tables (English, then Spanish).
const char* kScene = R"({"objects": [
  {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
  {"name": "Idioma", "components": [{"type": "Canvas"}, {"type": "CambiarLenguaje"}], "children": [
    {"name": "BtnIngles", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": "Idioma", "component": "CambiarLenguaje", "operation": "CambioIdioma", "arg": 0}]}}]},
    {"name": "BtnEspanol", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": "Idioma", "component": "CambiarLenguaje", "operation": "CambioIdioma", "arg": 1}]}}]},
    {"name": "Titulo", "components": [{"type": "Text", "fields": {"key": "pause.title"}}]}]}]})";

// One run of the game: a world on a store that starts with `datos` (none for a first start).
class Partida {
public:
    explicit Partida(const std::string& datos = "") {
        auto s = std::make_unique<CountingStore>();
        // The raw pointer is taken before ownership moves to the world. It stays usable because
        // the world keeps the store for the rest of the run.
        store = s.get();
        // An empty text leaves the key absent rather than stored as empty, which is what a first
        // start looks like. The write goes through `inner`, so `sets` still begins at 0.
        if (!datos.empty()) store->inner.set("datos", datos);
        world.setStore(std::move(s));
        // Every scene name gets the same objects; only the file name given to the loader differs.
        // Loading "nivel" after "menu" therefore builds a new language object that has to restore
        // the choice again.
        world.setSceneBuilder([](World& w, engine::Scene& scene) {
            engine::loadSceneJson(w, scene, engine::json::parse(kScene), "scenes/" + scene.name() + ".json");
        });
    }
    void start(const std::string& scene = "menu") {
        world.loadScene(scene);
        world.step(kFrame);  // the scene's first frame
    }
    // Takes a moment on the world's clock, not a duration: with the clock already at 0.5, a call
    // with 0.2 does nothing. A time short of t by less than 1e-9 counts as reached, so rounding of
    // that size costs no extra frame.
    void until(double t) {
        while (world.time().time + 1e-9 < t) world.step(kFrame);
    }
    int selected() { return world.system<Localization>().selectedIndex(); }
    std::string datos() { return store->inner.get("datos").value_or(""); }
    // Parses the stored text afresh on each call, so it shows the latest save. The tests read
    // fields without checking that they exist, so something must have been saved first.
    engine::json::Value stored() { return engine::json::parse(datos()); }
    // Looked up on each call because a scene load replaces the object; a reference kept across
    // `start` would point at the old one.
    CambiarLenguaje& lenguaje() { return *world.find("Idioma")->getComponent<CambiarLenguaje>(); }
    std::string titulo() { return world.find("Idioma/Titulo")->getComponent<engine::Text>()->text(); }

    World world;
    // Not owned: the world holds the store.
    CountingStore* store = nullptr;
};

TEST(Language, OnAFirstStartNoLocaleIsForcedAndNothingIsChosen) {
    // Both locales are tried because a start that wrongly forced index 0 would go unnoticed with
    // English alone.
    for (int ownChoice : {kIngles, kEspanol}) {
        SCOPED_TRACE(ownChoice);
        Partida run;
        run.world.system<Localization>().selectLocale(ownChoice);  // what the package chose by itself
        run.start();
        // Well past the 0.1 s at which a saved choice would have been applied.
        run.until(1);
        EXPECT_EQ(run.selected(), ownChoice);
        EXPECT_FALSE(run.stored().find("lenguajeDefault")->asBool());
        EXPECT_EQ(run.stored().find("lenguaje")->asNumber(), -1);
    }
}

TEST(Language, AfterSpanishIsPressedEveryLaterSceneStartSelectsSpanishATenthOfASecondIn) {
    // The only thing passed between the two runs. The first world is destroyed at the end of the
    // inner block, before the second one is built.
    std::string datos;
    {
        Partida run;
        run.start();
        EXPECT_EQ(run.titulo(), "Paused");
        ASSERT_EQ(engine::clickPath(run.world, "Idioma/BtnEspanol"), engine::ClickResult::Clicked);
        // No frame is stepped after the click: the selection, the texts and the save all change
        // within the press.
        EXPECT_EQ(run.selected(), kEspanol);
        EXPECT_EQ(run.titulo(), "Pausa");
        EXPECT_TRUE(run.stored().find("lenguajeDefault")->asBool());
        EXPECT_EQ(run.stored().find("lenguaje")->asNumber(), kEspanol);

        // Something else changes the locale; the next scene of the run brings the choice back.
        run.world.system<Localization>().selectLocale(kIngles);
        // Read before `start`, which already steps one frame; read afterwards, the two limits
        // below would be a frame late.
        const double t0 = run.world.time().time;
        run.start("nivel");
        run.until(t0 + 0.1);
        EXPECT_EQ(run.selected(), kIngles) << "not before 0.1 s after the scene's start";
        run.until(t0 + 0.2);
        EXPECT_EQ(run.selected(), kEspanol);
        datos = run.datos();
    }
    Partida next(datos);  // the next time the game is started
    next.start();
    // A new world selects index 0, so Spanish can only come from the saved text passed in.
    EXPECT_EQ(next.selected(), kIngles) << "the package's own choice until the saved one is restored";
    next.until(0.2);
    EXPECT_EQ(next.selected(), kEspanol);
    EXPECT_EQ(next.titulo(), "Pausa");
    EXPECT_TRUE(next.world.events().contains("language set to Español"));
}

TEST(Language, PressingALanguageSavesEvenWhenItIsAlreadySelected) {
    Partida run;
    run.start();
    // A fresh run already has English selected, so the first, second and fourth presses change
    // nothing and only the third switches the language. Each of the four must save exactly once.
    for (const char* boton : {"Idioma/BtnIngles", "Idioma/BtnIngles", "Idioma/BtnEspanol", "Idioma/BtnEspanol"}) {
        SCOPED_TRACE(boton);
        const int antes = run.store->sets;
        // Cleared before each press, so the check after the loop sees only what the last one, a
        // repeated Spanish, reported.
        run.world.events().clear();
        ASSERT_EQ(engine::clickPath(run.world, boton), engine::ClickResult::Clicked);
        EXPECT_EQ(run.store->sets, antes + 1);
        EXPECT_TRUE(run.stored().find("lenguajeDefault")->asBool());
    }
    EXPECT_EQ(run.stored().find("lenguaje")->asNumber(), kEspanol);
    EXPECT_TRUE(run.world.events().events().empty()) << "a press that changes nothing says nothing";
}

TEST(Language, AnIndexOutsideTheListSelectsNothing) {
    // A saved choice of -1 (a new game after the player had chosen), or one past the list.
    for (int guardado : {-1, 2}) {
        SCOPED_TRACE(guardado);
        // Builds a whole save by hand, for example {"lenguajeDefault":true,"lenguaje":2,...}. The
        // flag says a choice was made, so only the index itself can stop the restore; with two
        // locales, 2 is the first index past the end.
        Partida run(R"({"lenguajeDefault":true,"lenguaje":)" + std::to_string(guardado) +
                R"(,"mapas":1,"listInventario":["x"]})");
        // Spanish is selected beforehand so that a fallback to index 0 would show.
        run.world.system<Localization>().selectLocale(kEspanol);
        run.start();
        run.until(0.5);
        EXPECT_EQ(run.selected(), kEspanol);
        // The bad index is tried three ways: by the delayed restore above, by direct selection
        // here, and by loading the saved choice on demand below.
        run.lenguaje().idiomaSelect(guardado);
        EXPECT_EQ(run.selected(), kEspanol);
        run.lenguaje().CargaLocal();
        EXPECT_EQ(run.selected(), kEspanol);
    }
}

TEST(Language, TheShippedLanguageChoiceSwitchesItsTextsAndSavesTheChoice) {
    Partida run;
    run.start();
    // The panel's buttons are found under "Idiomas", while the scene's own object is "Idioma", so
    // the clicks below reach the panel and not the scene's buttons.
    engine::GameObject& panel = run.world.instantiate(run.world.assets().templateObject("language_choice"));
    // Searches from the panel, so it reads the panel's title; `run.titulo()` reads the scene's.
    const auto titulo = [&] { return panel.find("Titulo")->getComponent<engine::Text>()->text(); };
    EXPECT_EQ(titulo(), "Language");
    ASSERT_EQ(engine::clickPath(run.world, "Idiomas/BtnEspanol"), engine::ClickResult::Clicked);
    EXPECT_EQ(titulo(), "Idioma");
    EXPECT_EQ(run.titulo(), "Pausa") << "every keyed text follows, not only the panel's";
    EXPECT_EQ(run.stored().find("lenguaje")->asNumber(), kEspanol);
    ASSERT_EQ(engine::clickPath(run.world, "Idiomas/BtnIngles"), engine::ClickResult::Clicked);
    EXPECT_EQ(titulo(), "Language");
    EXPECT_EQ(run.stored().find("lenguaje")->asNumber(), kIngles);
}

TEST(Language, WithoutASavedGameTheButtonsStillSelect) {
    // This world gets neither a store nor a GuardarYCargar, so there is nothing to save to or load
    // from.
    World world;
    engine::GameObject& o = world.createObject("Idioma");
    auto& lenguaje = o.addComponent<CambiarLenguaje>();
    world.step(kFrame);
    lenguaje.CambioIdioma(kEspanol);
    EXPECT_EQ(world.system<Localization>().selectedIndex(), kEspanol);
    // With no saved choice to read, loading must leave the selection as the button set it.
    lenguaje.CargaLocal();
    EXPECT_EQ(world.system<Localization>().selectedIndex(), kEspanol);
}

TEST(Language, GetIdiomaNamesTheFirstTwoLocalesOnly) {
    World world;
    // Puts in a list of three locales, so that index 2 is a valid selection and not an
    // out-of-range one.
    world.assets().put<engine::LocaleList>(
        engine::LocaleList::kName,
        std::make_shared<const engine::LocaleList>(std::vector<engine::Locale>{{"en", "English"}, {"es", "Español"}, {"fr", "Français"}}));
    for (const char* code : {"en", "es", "fr"})
        world.assets().put<engine::StringTable>(
            code, std::make_shared<const engine::StringTable>(code, std::vector<std::pair<std::string, std::string>>{}));
    auto& lenguaje = world.createObject("Idioma").addComponent<CambiarLenguaje>();
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {"Ingles"}}, {1, {"Español"}}, {2, {}}};
    for (const auto& [indice, lineas] : cases) {
        SCOPED_TRACE(indice);
        lenguaje.idiomaSelect(indice);
        // Opened after the selection, so only lines logged by `GetIdioma` are collected.
        engine::LogCapture log;
        lenguaje.GetIdioma();
        std::vector<std::string> got;
        for (const auto& l : log.lines()) got.push_back(l.text);
        // Compares the complete list of lines: index 2 must log nothing at all, not merely a
        // different name.
        EXPECT_EQ(got, lineas);
    }
}

}  // namespace languagetest
