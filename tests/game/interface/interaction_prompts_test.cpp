// Interaction places, the prompt screen, the mission panel and the restart, on the game's
// own prompt screen and sign templates: the button clickable only while the warrior
// stands in a place, dialogs in the selected language, a barrier opening by the place's
// published flag, the mission panel by its objective, and the scene starting afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/locale/localization.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/mission_completa.hpp"
#include "game/interface/reset_ecena.hpp"
#include "game/interface/show_interfaz.hpp"
#include "game/map/show_interactable_btn.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace promptstest {

using engine::GameObject;
using engine::Localization;
using engine::Vec3;
using engine::World;
using gatefall::ShowInteractableBtn;
using gatefall::ShowInterfaz;

constexpr float kFrame = 0.02f;  // one physics step a frame
// Positions in the locale list, used both to select a language and to fetch its table: English
// stands first and Spanish second.
constexpr int kIngles = 0;
constexpr int kEspanol = 1;

// The prompt screen with its interaction button bound to the sign; the sign, far from the
// warrior, with the screen's button and a bell; a barrier watching the sign; the exit, a
// place with its texts given in the file; the warrior and an enemy, away from both places.
const char* kScene = R"({"objects": [
  {"name": "GuardarYCargar", "components": [{"type": "GuardarYCargar"}]},
  {"name": "Sonido",
   "components": [{"type": "ControladorSonido",
                   "fields": {"audioSourceEfectos": "Sonido/Efectos", "audioSourceAmbiente": "Sonido/Musica"}}],
   "children": [{"name": "Efectos", "components": [{"type": "AudioSource"}]},
                {"name": "Musica", "components": [{"type": "AudioSource"}]}]},
  {"template": "dialog_screen", "name": "Interfaz",
   "override": [{"object": "BtnInteractuar", "type": "Button", "fields": {"onClick": [
     {"target": "Letrero", "component": "ShowInteractableBtn", "operation": "MostrarCuadroDialogo"}]}}]},
  {"template": "letrero", "name": "Letrero", "position": [0, 0, 10],
   "override": [{"type": "ShowInteractableBtn", "fields": {"btn": "Interfaz/BtnInteractuar", "audioFondo": "campana"}}]},
  {"name": "Puerta", "components": [{"type": "BarreraNivel", "fields": {"showInteractableBtn": "Letrero"}}]},
  {"name": "Salida", "position": [20, 0, 0],
   "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 3, 4]}},
                  {"type": "ShowInteractableBtn", "fields": {"text": "Salida del templo", "textIngles": "Temple exit"}}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -10],
   "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider"}],
   "children": [{"name": "Escudo", "tag": "Player", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}}]}]},
  {"name": "Jaguar", "tag": "Enemy", "position": [-10, 0, 0],
   "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider"}]}]})";

class Prompts : public ::testing::Test {
protected:
    // The clip is registered under the name the sign asks for before the scene is loaded. The
    // builder makes the scene from the text above whatever name is loaded, so a restart by name
    // builds the same objects again.
    Prompts() {
        world.assets().put<engine::AudioClip>("campana", std::make_shared<const engine::AudioClip>("campana", 0.5f));
        world.setSceneBuilder([](World& w, engine::Scene& s) {
            engine::loadSceneJson(w, s, engine::json::parse(kScene), "scenes/" + s.name() + ".json");
        });
        load();
    }
    // Loads the scene, runs one frame and then looks up the components, whose pointers hold just
    // for this scene. It is a function of its own because ASSERT returns from where it stands,
    // which a constructor does not allow.
    void load() {
        world.loadScene("templo");
        world.step(kFrame);
        sign = world.find("Letrero")->getComponent<ShowInteractableBtn>();
        exit = world.find("Salida")->getComponent<ShowInteractableBtn>();
        screen = ShowInterfaz::Instance.get();
        ASSERT_NE(screen, nullptr);
    }
    // The step after the move lets physics see the new overlaps, so the place has been told of
    // what entered or left by the time this returns.
    void moveTo(const std::string& path, Vec3 where) {
        world.find(path)->transform().setPosition(where);
        world.step(kFrame);
    }
    // Counts scaled game time, with a small margin so that rounding does not add a step: 0.5
    // seconds are 25 steps of 0.02.
    void stepFor(double seconds) {
        const double end = world.time().time + seconds;
        while (world.time().time + 1e-6 < end) world.step(kFrame);
    }
    engine::Button& interact() { return *world.find("Interfaz/BtnInteractuar")->getComponent<engine::Button>(); }
    std::string dialog() { return screen->txtDescripcion->text(); }
    bool shown(const std::string& path) { return world.find(path)->activeInHierarchy(); }
    // Counts the rings from the sound events, where each matching line adds one. Nothing is ever
    // cleared, so the number runs from the start of the test's world.
    std::size_t bells() {
        std::size_t n = 0;
        for (auto& e : world.events().events(engine::kSoundEvents)) n += e.text.find("plays campana once") != std::string::npos;
        return n;
    }

    World world;
    // These point into the loaded scene and are dead once another scene replaces it.
    ShowInteractableBtn* sign = nullptr;
    ShowInteractableBtn* exit = nullptr;
    ShowInterfaz* screen = nullptr;
};

// ---- places ----

TEST_F(Prompts, TheWarriorInsideMakesTheButtonClickableAndRingsAndOutAgainItIsNot) {
    EXPECT_FALSE(interact().interactable());
    EXPECT_EQ(engine::clickPath(world, "Interfaz/BtnInteractuar"), engine::ClickResult::NotInteractable);

    // The sign stands at z 10 and the warrior starts at z -10. His body and the shield below him
    // both carry the Player tag and a collider, so one move makes two entries.
    moveTo("Player", {0, 0, 10});
    EXPECT_TRUE(sign->interactuando);
    EXPECT_TRUE(interact().interactable());
    EXPECT_EQ(bells(), 2u) << "each of the warrior's two colliders that enters rings";
    EXPECT_TRUE(world.events().contains("Letrero can be used"));

    moveTo("Player", {0, 0, -10});
    EXPECT_FALSE(sign->interactuando);
    EXPECT_FALSE(interact().interactable());
    EXPECT_TRUE(world.events().contains("Letrero out of reach"));
}

TEST_F(Prompts, AnEnemyInsideAPlaceForTheWarriorChangesNothing) {
    // The enemy has a body and a collider just as the warrior does; the tag is what sets them
    // apart for the place.
    moveTo("Jaguar", {0, 0, 10});
    stepFor(0.5);
    EXPECT_FALSE(sign->interactuando);
    EXPECT_FALSE(interact().interactable());
    EXPECT_EQ(bells(), 0u);
}

TEST_F(Prompts, TheFirstOfTwoCollidersToLeaveClearsTheFlagWhileTheOtherIsStillIn) {
    moveTo("Player", {0, 0, 10});
    ASSERT_TRUE(sign->interactuando);
    // The place keeps a flag and no count of the colliders inside. Two entries set it, and the
    // first exit clears it, along with the button.
    world.find("Player/Escudo")->setActive(false);  // the shield's collider leaves, the body stays
    world.step(kFrame);
    EXPECT_FALSE(sign->interactuando);
    EXPECT_FALSE(interact().interactable());
}

TEST_F(Prompts, APlaceWithoutAButtonOrSoundStillTracksTheWarrior) {
    // The exit names no button and no sound in the scene's text, so what changes is its own flag.
    moveTo("Player", {20, 0, 0});
    EXPECT_TRUE(exit->interactuando);
    EXPECT_FALSE(interact().interactable()) << "the sign's button is not the exit's";
    EXPECT_EQ(bells(), 0u);
}

TEST_F(Prompts, ABarrierOpensByThePlacesPublishedFlagOnlyOnceTheWarriorStandsThere) {
    // The warrior is away while the barrier gets 2.5 seconds, more than twice the time it gets
    // below. Its staying shut is therefore owed to the flag and not to a lack of time.
    stepFor(2.5);
    EXPECT_FALSE(world.events().contains("Puerta opens"));
    moveTo("Player", {0, 0, 10});
    // The barrier has to notice the flag within 1.1 seconds of game time.
    stepFor(1.1);
    EXPECT_TRUE(world.events().contains("Puerta opens"));
}

// ---- dialogs ----

TEST_F(Prompts, TheDialogIsShownInTheSelectedLanguageFromTheTablesOrTheFile) {
    moveTo("Player", {0, 0, 10});
    ASSERT_EQ(engine::clickPath(world, "Interfaz/BtnInteractuar"), engine::ClickResult::Clicked);
    EXPECT_TRUE(shown("Interfaz/CuadroDialogo"));
    // The expected words are taken from the game's table by key, so rewording the sign does not
    // break this test.
    const std::string ingles = *world.system<Localization>().table(kIngles)->find("sign.gates");
    EXPECT_EQ(dialog(), ingles);

    world.system<Localization>().selectLocale(kEspanol);
    EXPECT_EQ(dialog(), ingles) << "a shown dialog keeps the text it was given";
    // Asking for the dialog again is what brings the new language in. The call is made directly,
    // which does the same as the button bound to this sign.
    sign->MostrarCuadroDialogo();
    EXPECT_EQ(dialog(), *world.system<Localization>().table(kEspanol)->find("sign.gates"));

    // The exit's words come from its own fields in the scene's text: text for Spanish and
    // textIngles for English.
    exit->MostrarCuadroDialogo();
    EXPECT_EQ(dialog(), "Salida del templo");
    world.system<Localization>().selectLocale(kIngles);
    exit->MostrarCuadroDialogo();
    EXPECT_EQ(dialog(), "Temple exit");
    EXPECT_TRUE(world.events().contains("Salida dialog: Temple exit"));

    ASSERT_EQ(engine::clickPath(world, "Interfaz/CuadroDialogo/BtnCerrar"), engine::ClickResult::Clicked);
    EXPECT_FALSE(shown("Interfaz/CuadroDialogo"));
}

TEST(PromptsThirdLocale, TheDialogPanelShowsWithItsPreviousText) {
    // A third locale exists only in tables made here.
    World w;
    // The list's order gives the index, so French is 2, beyond the two languages the places have
    // words for.
    std::vector<engine::Locale> locales{{"en", "English"}, {"es", "Español"}, {"fr", "Français"}};
    w.assets().put<engine::LocaleList>(engine::LocaleList::kName, std::make_shared<const engine::LocaleList>(locales));
    // The tables are empty but present, one for each locale under its code, so that every locale
    // in the list can be selected.
    for (auto& l : locales)
        w.assets().put<engine::StringTable>(
            l.code, std::make_shared<const engine::StringTable>(l.code, std::vector<std::pair<std::string, std::string>>{}));
    auto& interfaz = w.createObject("Interfaz").addComponent<ShowInterfaz>();
    GameObject& panel = w.createObject("Cuadro");
    // Hidden to begin with, so that its being shown at the end can be put down to the place.
    panel.setActive(false);
    interfaz.cuadroDialogo = &panel;
    interfaz.txtDescripcion = &w.createObject("Texto", &panel).addComponent<engine::Text>();
    // Leaves a known text in the dialog. With a third language selected no words are chosen, and
    // this text must still stand there after the panel opens.
    interfaz.ModificarText("antes");
    GameObject& lugar = w.createObject("Lugar");
    auto& place = lugar.addComponent<ShowInteractableBtn>();
    w.system<Localization>().selectLocale(2);
    place.MostrarCuadroDialogo();
    EXPECT_TRUE(panel.activeInHierarchy());
    EXPECT_EQ(interfaz.txtDescripcion->text(), "antes");
}

TEST_F(Prompts, TheNextMapPanelShowsAndStayingHidesIt) {
    exit->MostrarNextMapa();
    EXPECT_TRUE(shown("Interfaz/CuadroNextMapa"));
    // Pressing the panel's own button also tests that it is bound to hiding the panel in the
    // game's template.
    ASSERT_EQ(engine::clickPath(world, "Interfaz/CuadroNextMapa/BtnQuedarse"), engine::ClickResult::Clicked);
    EXPECT_FALSE(shown("Interfaz/CuadroNextMapa"));
}

// A place the maze makes names no button: it lights the screen's own, and only the
// registered screen answers a place, so a second one neither lights nor narrates.
TEST_F(Prompts, APlaceWithoutAButtonLightsTheScreensOwnAndOnlyTheRegisteredScreenAnswers) {
    // Gives the registered screen a button of its own to fall back on, for places that name none.
    screen->btnInteractuar = &interact();
    auto& otra = world.createObject("Otra").addComponent<ShowInterfaz>();
    auto& otroBoton = world.createObject("OtroBoton").addComponent<engine::Button>();
    // Starts off not clickable, so lighting it by mistake would show.
    otroBoton.setInteractable(false);
    otra.btnInteractuar = &otroBoton;
    // The second screen is given a panel that exists and is hidden. If it answered the place as
    // well, that panel would appear and give it away.
    otra.cuadroDialogo = world.find("Interfaz/CuadroNextMapa");

    moveTo("Player", {20, 0, 0});
    EXPECT_TRUE(exit->interactuando);
    EXPECT_TRUE(interact().interactable());
    EXPECT_FALSE(otroBoton.interactable());

    exit->MostrarCuadroDialogo();
    std::size_t dialogos = 0;
    // Adds one for each line the exit's dialog narrates; two screens answering would make it two.
    for (auto& e : world.events().events()) dialogos += e.text.find("Salida dialog: ") != std::string::npos;
    EXPECT_EQ(1u, dialogos) << "one screen answers";
    EXPECT_FALSE(shown("Interfaz/CuadroNextMapa")) << "the second screen shows nothing";

    // Leaving must turn off the same button that entering lit, again without the place naming it.
    moveTo("Player", {0, 0, -10});
    EXPECT_FALSE(interact().interactable());
}

// ---- the prompt screen ----

TEST_F(Prompts, TheScreenSetsItsTextsShowsAndHidesPanelsAndSkipsWhatItLacks) {
    screen->ModificarText("a");
    screen->ModificarTextMision("b");
    screen->ModificarTextBtnMision("c");
    EXPECT_EQ(screen->txtDescripcion->text(), "a");
    EXPECT_EQ(screen->txtMision->text(), "b");
    EXPECT_EQ(screen->txtbtn->text(), "c");
    // Changing the language must not put a table's words over a text that was set by hand.
    world.system<Localization>().selectLocale(kEspanol);
    EXPECT_EQ(screen->txtMision->text(), "b") << "a text set by a binding stays in every language";

    // Both calls must take a null panel and do nothing, as when a binding has no panel to give.
    screen->MostrarInterfaz(nullptr);
    screen->OcultarInterfaz(nullptr);
    screen->MostrarInterfaz(world.find("Interfaz/CuadroMission"));
    EXPECT_TRUE(shown("Interfaz/CuadroMission"));
    screen->OcultarInterfaz(world.find("Interfaz/CuadroMission"));
    EXPECT_FALSE(shown("Interfaz/CuadroMission"));

    // Setting a text on a screen without widgets must pass quietly. Making this screen also puts a
    // second one in the world, which the next check relies on.
    world.createObject("Vacia").addComponent<ShowInterfaz>().ModificarText("x");  // no widgets at all
    EXPECT_EQ(ShowInterfaz::Instance.get(), screen) << "a second screen stays unregistered";
}

TEST_F(Prompts, TheFirstScreenIsTheInstanceUntilItsSceneGoes) {
    // From here on scenes are built empty, so loading one takes the registered screen away and
    // puts none in its place.
    world.setSceneBuilder([](World&, engine::Scene&) {});
    world.loadScene("vacia");
    EXPECT_FALSE(ShowInterfaz::Instance);
    // With the place free again, the next screen made registers itself; a stale instance would
    // have kept it out.
    auto& otra = world.createObject("Otra").addComponent<ShowInterfaz>();
    EXPECT_EQ(ShowInterfaz::Instance.get(), &otra);
}

// ---- missions ----

TEST_F(Prompts, TheMissionPanelShowsOnlyOnceTheObjectiveIsDone) {
    auto* mision = world.find("Interfaz")->getComponent<gatefall::MissionCompleta>();
    ASSERT_NE(mision, nullptr);
    // The panel is opened by hand first, because only a panel that is showing can prove that the
    // button hides it.
    screen->MostrarInterfaz(world.find("Interfaz/CuadroMission"));  // shown by something else
    ASSERT_EQ(engine::clickPath(world, "Interfaz/Mision/BtnMision"), engine::ClickResult::Clicked);
    EXPECT_FALSE(shown("Interfaz/CuadroMission")) << "before the objective the button hides it";

    // Marks the objective as done. The same button that hid the panel a moment ago must now show
    // it.
    mision->objetivoRealizado();
    ASSERT_EQ(engine::clickPath(world, "Interfaz/Mision/BtnMision"), engine::ClickResult::Clicked);
    EXPECT_TRUE(shown("Interfaz/CuadroMission"));

    // With no panel set, the call has nothing to act on and must simply return.
    world.createObject("SinPanel").addComponent<gatefall::MissionCompleta>().CompletarMission();  // nothing to show
}

// ---- restart ----

TEST_F(Prompts, RestartLogsItselfAndStartsTheSceneAfreshFromTheSavedGame) {
    // Standing in the sign sets its flag before the restart, so the cleared flag at the end shows
    // a fresh sign and not one that was never used.
    moveTo("Player", {0, 0, 10});
    gatefall::GuardarYCargar::Instance->addMonedas(5);
    // Kept for its address alone; the object goes with the old scene and must not be read
    // afterwards.
    GameObject* antes = world.find("Letrero");
    auto& reset = world.createObject("Reset").addComponent<gatefall::ResetEcena>();
    engine::LogCapture log;
    // The checks follow without a step, so the new scene must already be there when the call
    // returns. The component belonged to the old scene, so its reference is not used again.
    reset.Resetear();
    EXPECT_TRUE(log.contains("ResetEscena"));
    EXPECT_EQ(world.activeScene().name(), "templo");
    EXPECT_EQ(world.find("Reset"), nullptr) << "the old scene is gone";
    GameObject* despues = world.find("Letrero");
    ASSERT_NE(despues, nullptr);
    EXPECT_NE(despues, antes);
    EXPECT_FALSE(despues->getComponent<ShowInteractableBtn>()->interactuando);
    // The game starts with 100 coins, and the 5 added make 105. The new scene has its own
    // GuardarYCargar, so the sum can reach it just by being saved and read again.
    EXPECT_EQ(gatefall::GuardarYCargar::Instance->monedas, 105) << "progress was saved before the restart";
    EXPECT_TRUE(world.events().contains("scene templo restarts"));
}

}  // namespace promptstest
