// The frame around the game: the title over the menu as it starts, the settings screen's
// steps and switch (held to tenths and to 0..1, told to the world's sound and narrated),
// and the pause panel's ways out of a level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/preferencias_jugador.hpp"
#include "tests/support/scenes.hpp"

namespace framescreenstest {

using engine::ClickResult;
using gatefall::PreferenciasJugador;

constexpr float kFrame = 1.0f / 60;

class Marco : public ::testing::Test {
protected:
    // Each test gets its own world and an empty store, so the preferences start from their
    // defaults and no test sees another's changes. The content directory has to be known before
    // the scene list is loaded.
    Marco() {
        world.setStore(std::make_unique<engine::MemoryStore>());
        testsupport::readScenesFrom(world, testsupport::gameContentDir());
        engine::loadSceneList(world);
    }
    void pasar(int frames) {
        for (int i = 0; i < frames; ++i) world.step(kFrame);
    }
    void clic(const std::string& path) { ASSERT_EQ(ClickResult::Clicked, engine::clickPath(world, path)) << path; }
    // A path that finds nothing counts as closed, so a panel can be asked about after its scene
    // has gone.
    bool abierto(const std::string& path) {
        engine::GameObject* o = world.find(path);
        return o && o->activeInHierarchy();
    }
    std::string texto(const std::string& path) { return world.find(path)->getComponent<engine::Text>()->text(); }
    // This is the world's own object and not a copy: a test can read what the buttons did and also
    // write a value behind the screen's back.
    PreferenciasJugador& preferencias() { return PreferenciasJugador::Actuales.in(world); }

    engine::World world;
};

TEST_F(Marco, TheMenuStartsUnderItsTitleWhosePlayUncoversTheMapsAndWhoseOtherButtonsOpenTheirScreens) {
    world.loadScene("menu");
    pasar(2);
    EXPECT_TRUE(abierto("Portada"));
    EXPECT_EQ("Gatefall", texto("Portada/Marca"));
    EXPECT_FALSE(abierto("Ajustes"));
    EXPECT_FALSE(abierto("Creditos"));

    clic("Portada/BtnCreditos");
    EXPECT_TRUE(abierto("Creditos"));
    EXPECT_NE(std::string::npos, texto("Creditos/Lista").find("SDL2"));
    clic("Creditos/BtnCerrar");
    EXPECT_FALSE(abierto("Creditos"));

    clic("Portada/BtnAjustes");
    EXPECT_TRUE(abierto("Ajustes"));
    clic("Ajustes/Panel/BtnIdioma");
    EXPECT_TRUE(abierto("Idiomas")) << "the language choice opens over the settings";
    // The language choice is still open here; the button is reached by its path, and the settings
    // stay open underneath both screens.
    clic("Ajustes/Panel/BtnControles");
    EXPECT_TRUE(abierto("Controles")) << "and so do the controls' settings";
    clic("Ajustes/Panel/BtnCerrar");
    EXPECT_FALSE(abierto("Ajustes"));

    clic("Portada/BtnJugar");
    EXPECT_FALSE(abierto("Portada"));
    EXPECT_TRUE(abierto("Canvas/Lista/Mapas/Mapa1"));
}

// One row of the table: the buttons pressed in order, then the values, labels and text key
// expected after the last press.
struct Pasos {
    // Also serves as the last part of the test's name, so it must be unique among the rows and
    // hold only letters, digits and underscores.
    const char* nombre;
    std::vector<std::string> botones;
    float musica, efectos;
    bool vibracion;
    const char* txtMusica;
    const char* txtEfectos;
    const char* txtVibracion;
};

// GoogleTest finds this through the type's namespace and prints the row's name in its output;
// without it the row would be shown as raw bytes.
void PrintTo(const Pasos& p, std::ostream* os) { *os << p.nombre; }

// Marco is already a test fixture, so the parameter comes in through the bare interface.
// TestWithParam would bring in the Test base a second time.
class Ajustes : public Marco, public ::testing::WithParamInterface<Pasos> {};

TEST_P(Ajustes, EachPressStepsATenthWithinItsEndsAndTheScreenAndTheSoundFollow) {
    const Pasos& c = GetParam();
    world.loadScene("menu");
    pasar(2);
    clic("Portada/BtnAjustes");
    EXPECT_EQ("100%", texto("Ajustes/Panel/Musica"));
    // The key is compared and not the shown words, so the check holds in whichever language is
    // selected.
    EXPECT_EQ("settings.on", world.find("Ajustes/Panel/BtnVibracion/Txt")->getComponent<engine::Text>()->key());
    for (const std::string& b : c.botones) clic("Ajustes/Panel/" + b);
    EXPECT_FLOAT_EQ(c.musica, preferencias().musica);
    EXPECT_FLOAT_EQ(c.efectos, preferencias().efectos);
    EXPECT_EQ(c.vibracion, preferencias().vibracion);
    EXPECT_EQ(c.txtMusica, texto("Ajustes/Panel/Musica"));
    EXPECT_EQ(c.txtEfectos, texto("Ajustes/Panel/Efectos"));
    EXPECT_EQ(c.txtVibracion, world.find("Ajustes/Panel/BtnVibracion/Txt")->getComponent<engine::Text>()->key());
    // The mixer's master volume follows the effects value: in the row with three music presses
    // down it stays at 1 while music is at 0.7.
    EXPECT_FLOAT_EQ(c.efectos, world.system<engine::AudioMixer>().masterVolume());

    // Shown again as it reopens, from the world's values.
    clic("Ajustes/Panel/BtnCerrar");
    // The value is changed directly while the screen is closed. Reopening must show 40%, which a
    // label left over from the last press would not.
    preferencias().musica = 0.4f;
    clic("Portada/BtnAjustes");
    EXPECT_EQ("40%", texto("Ajustes/Panel/Musica"));
}

const std::vector<std::string> kDiezAbajo(10, "BtnMenosMusica");

// Values start at 1 and move by 0.1. Three presses down give 0.7, and two down and one up go 0.9,
// 0.8, 0.9. The row past the bottom presses twelve times: ten reach 0 and the other two must leave
// it there, not below.
INSTANTIATE_TEST_SUITE_P(
    Botones, Ajustes,
    ::testing::Values(
        Pasos{"nothing", {}, 1, 1, true, "100%", "100%", "settings.on"},
        Pasos{"up_at_the_top", {"BtnMasMusica", "BtnMasEfectos"}, 1, 1, true, "100%", "100%", "settings.on"},
        Pasos{"three_down", {"BtnMenosMusica", "BtnMenosMusica", "BtnMenosMusica"}, 0.7f, 1, true, "70%", "100%",
              "settings.on"},
        Pasos{"effects_down_and_up", {"BtnMenosEfectos", "BtnMenosEfectos", "BtnMasEfectos"}, 1, 0.9f, true, "100%",
              "90%", "settings.on"},
        Pasos{"past_the_bottom",
              {"BtnMenosEfectos", "BtnMenosEfectos", "BtnMenosEfectos", "BtnMenosEfectos", "BtnMenosEfectos",
               "BtnMenosEfectos", "BtnMenosEfectos", "BtnMenosEfectos", "BtnMenosEfectos", "BtnMenosEfectos",
               "BtnMenosEfectos", "BtnMenosEfectos"},
              1, 0, true, "100%", "0%", "settings.on"},
        Pasos{"vibration_off", {"BtnVibracion"}, 1, 1, false, "100%", "100%", "settings.off"},
        Pasos{"vibration_off_and_on", {"BtnVibracion", "BtnVibracion"}, 1, 1, true, "100%", "100%", "settings.on"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Marco, EachChangeIsNarrated) {
    world.loadScene("menu");
    pasar(2);
    clic("Portada/BtnAjustes");
    clic("Ajustes/Panel/BtnMenosMusica");
    clic("Ajustes/Panel/BtnMenosEfectos");
    clic("Ajustes/Panel/BtnVibracion");
    // The starting 100% less one step is 90%. Counting exactly one line also catches a press that
    // is narrated twice.
    EXPECT_EQ(1, testsupport::narratedCount(world, "settings: music volume 90%"));
    EXPECT_EQ(1, testsupport::narratedCount(world, "settings: effects volume 90%"));
    EXPECT_EQ(1, testsupport::narratedCount(world, "settings: vibration off"));
}

TEST_F(Marco, ThePausePanelOpensTheSettingsRestartsTheLevelAndQuitsToTheMenuUnpaused) {
    world.loadScene("arena");
    pasar(2);
    clic("Canvas/BtnPausa");
    EXPECT_TRUE(abierto("Canvas/Pausa"));
    // The level stands still with the time scale at 0, yet the buttons of the panel and of the
    // settings opened from it must go on working.
    EXPECT_FLOAT_EQ(0, world.time().timeScale);
    clic("Canvas/Pausa/BtnAjustes");
    EXPECT_TRUE(abierto("Canvas/Ajustes"));
    clic("Canvas/Ajustes/Panel/BtnMenosMusica");
    EXPECT_EQ("90%", texto("Canvas/Ajustes/Panel/Musica"));
    clic("Canvas/Ajustes/Panel/BtnCerrar");
    EXPECT_TRUE(abierto("Canvas/Pausa")) << "back on the pause panel";

    // Restarting happens from a paused level, so the time scale has to return to 1, or the fresh
    // scene would start frozen. The two frames let the new scene come up before it is looked at.
    clic("Canvas/Pausa/BtnReiniciar");
    pasar(2);
    EXPECT_EQ("arena", world.activeScene().name());
    EXPECT_FALSE(abierto("Canvas/Pausa"));
    EXPECT_FLOAT_EQ(1, world.time().timeScale);

    // Pausing again puts the second way out to the same trial: leaving for the menu must also give
    // time back its speed.
    clic("Canvas/BtnPausa");
    clic("Canvas/Pausa/BtnMenu");
    pasar(2);
    EXPECT_EQ("menu", world.activeScene().name());
    EXPECT_FLOAT_EQ(1, world.time().timeScale);
    EXPECT_TRUE(abierto("Portada"));
    // Music went from 1 to 0.9 in the arena, and the value has since come through a restart and a
    // change of scene because the world holds it.
    EXPECT_FLOAT_EQ(0.9f, preferencias().musica) << "the settings outlive the scene";
}

}  // namespace framescreenstest
