// Fingers that carry widgets and a stick that floats: the touch router on the content's
// own screens, without a window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/assets.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/scene_file.hpp"
#include "game/interface/ajustes_controles.hpp"
#include "game/saved/guardar_y_cargar.hpp"
#include "tests/support/scenes.hpp"
#include "platform/view/screen_layout.hpp"
#include "platform/view/touch_router.hpp"

namespace touchroutertest {

class Pantallas : public ::testing::Test {
protected:
    Pantallas() { world.setStore(std::make_unique<engine::MemoryStore>()); }
    engine::GameObject& show(const char* templateName) {
        return world.instantiate(world.assets().templateObject(templateName));
    }
    platform::UiRect rect(const std::string& path) {
        layout.build(world, width, height);
        const platform::UiNode* n = layout.nodeOf(world.find(path));
        EXPECT_NE(nullptr, n) << path;
        return n ? n->rect : platform::UiRect{};
    }
    engine::World world;
    platform::ScreenLayout layout;
    platform::TouchRouter touches;
    int width = 1920, height = 1080;
};

TEST_F(Pantallas, AFingerCarriesADraggableControlAcrossAWideScreenAndNotOffIt) {
    show("ajustes_controles");
    width = 2400;  // a phone wider than the design
    const platform::UiRect start = rect("Controles/BtnAtaque");
    ASSERT_FLOAT_EQ(2400 - 220, start.x) << "at the right edge, as on the game screen";
    const float fx = start.centerX(), fy = start.centerY();

    touches.down(layout, 1, fx, fy);
    auto* ajustes = world.find("Controles")->getComponent<gatefall::AjustesControles>();
    EXPECT_EQ("BtnAtaque", ajustes->Elegido()) << "the grab chooses it";
    // Over to the left half: it follows the finger there, held from the left edge now.
    touches.move(layout, 1, 400, fy - 300);
    EXPECT_FLOAT_EQ(400 - start.w / 2, rect("Controles/BtnAtaque").x);
    EXPECT_FLOAT_EQ(fy - 300 - start.h / 2, rect("Controles/BtnAtaque").y);
    // Past the bottom-left corner: it stops at the edges, whole.
    touches.move(layout, 1, -500, 5000);
    EXPECT_FLOAT_EQ(0, rect("Controles/BtnAtaque").x);
    EXPECT_FLOAT_EQ(1080 - start.h, rect("Controles/BtnAtaque").y);
    touches.up(layout, 1, -500, 5000);
    EXPECT_EQ(0u, touches.fingerCount());
    const gatefall::ColocacionControl* kept = ajustes->Diseno().Control("BtnAtaque");
    ASSERT_NE(nullptr, kept) << "the drop keeps where it was put";
    EXPECT_EQ(90, kept->x) << "its middle, half its 180 from the corner";
    EXPECT_EQ(1080 - 90, kept->y);
    EXPECT_EQ(nullptr, world.find("Controles")->getComponent<gatefall::AjustesControles>()->Diseno().Control("Joystick"));
}

TEST_F(Pantallas, AControlInTheMiddleOfAWideScreenStopsAtTheBandNoEdgeReaches) {
    show("ajustes_controles");
    width = 2400;
    const platform::UiRect start = rect("Controles/BtnAtaque");
    touches.down(layout, 1, start.centerX(), start.centerY());
    touches.move(layout, 1, 1260, start.centerY());  // just right of the middle
    const platform::UiRect r = rect("Controles/BtnAtaque");
    // Held from the right edge, its middle can come no nearer the middle than the design's.
    EXPECT_NEAR(2400 - 960 - start.w / 2, r.x, 0.01f);
    touches.cancelAll();
    EXPECT_EQ(0u, touches.fingerCount());
}

// An advert's banner is a screen of its own, a strip at the bottom of the design screen:
// it must not swell to the whole window and take every touch from the screens under it.
TEST_F(Pantallas, ABannerStripKeepsToTheBottomAndLeavesTheRestOfTheScreenToTouch) {
    show("ajustes_controles");
    engine::GameObject& strip = world.createObject("AnuncioBanner");
    strip.addComponent<engine::Canvas>().setSortOrder(90);
    strip.addComponent<engine::LayoutRect>().setAnchoredPosition(480, 150 - 1080);
    strip.getComponent<engine::LayoutRect>()->setSize(960, 150);
    strip.addComponent<engine::Image>().setSprite("ui/anuncio_banner");
    width = 1280, height = 720;
    const platform::UiRect banner = rect("AnuncioBanner");
    EXPECT_FLOAT_EQ(720 - 100, banner.y);
    EXPECT_FLOAT_EQ(640, banner.w);
    EXPECT_NEAR(1280.0f / 1920, layout.scale(), 1e-6f) << "the texts keep the screens' scale";
    const platform::UiRect attack = rect("Controles/BtnAtaque");
    EXPECT_NE(nullptr, layout.hit(attack.centerX(), attack.centerY()).draggable);
}

// The level's own item list over the game: while it is open no control behind it answers,
// not the buttons it covers, not those beside it, not a thumb looking for the stick.
TEST_F(Pantallas, AnOpenPanelTakesEveryTouchOffItsOwnButtons) {
    show("game_screen");
    world.find("Canvas/Joystick")->getComponent<engine::Joystick>()->setFloating(true);
    engine::GameObject* inventario = world.find("Canvas/Inventario");
    ASSERT_NE(nullptr, inventario);
    inventario->setActive(true);
    struct Tap {
        const char* path;
        const char* pressed;  // the button a tap at its middle presses, or null
    };
    const Tap taps[] = {
        {"Canvas/Inventario/BtnCerrar", "Canvas/Inventario/BtnCerrar"},
        {"Canvas/BtnAtaque", nullptr},
        {"Canvas/BtnPausa", nullptr},
        {"Canvas/Joystick", nullptr},
        {"Canvas/Inventario/Grid", nullptr},
    };
    for (const Tap& t : taps) {
        SCOPED_TRACE(t.path);
        const platform::UiRect r = rect(t.path);
        const platform::ScreenLayout::Hit h = layout.hit(r.centerX(), r.centerY());
        EXPECT_NE(nullptr, h.node) << "the touch is taken";
        EXPECT_EQ(nullptr, h.joystick);
        if (t.pressed) EXPECT_EQ(world.find(t.pressed)->getComponent<engine::Button>(), h.button);
        else EXPECT_EQ(nullptr, h.button);
    }
    EXPECT_FALSE(layout.pressButtonFor("BtnAtackBasic")) << "nor does a key press a covered button";
    touches.down(layout, 1, 200, 500);
    EXPECT_FLOAT_EQ(rect("Canvas/Joystick").x, 60 * layout.scale()) << "the stick does not come to the thumb";
    touches.cancelAll();
    inventario->setActive(false);
    const platform::UiRect attack = rect("Canvas/BtnAtaque");
    EXPECT_NE(nullptr, layout.hit(attack.centerX(), attack.centerY()).button) << "closed, the game screen answers again";
}

class Flotante : public Pantallas {
protected:
    Flotante() {
        show("game_screen");
        stick = world.find("Canvas/Joystick")->getComponent<engine::Joystick>();
        stick->setFloating(true);
        home = rect("Canvas/Joystick");
    }
    engine::Joystick* stick = nullptr;
    platform::UiRect home;
};

TEST_F(Flotante, AThumbAnywhereInTheLeftPartBringsTheStickAndSteersFromThere) {
    touches.down(layout, 1, 700, 500);
    const platform::UiRect there = rect("Canvas/Joystick");
    EXPECT_FLOAT_EQ(700, there.centerX());
    EXPECT_FLOAT_EQ(500, there.centerY());
    EXPECT_EQ(0, stick->horizontal()) << "where it landed is the stick's rest";
    touches.move(layout, 1, 700 + home.w / 4, 500 - home.h / 4);
    EXPECT_NEAR(0.5f, stick->horizontal(), 1e-4f);
    EXPECT_NEAR(0.5f, stick->vertical(), 1e-4f);
    touches.up(layout, 1, 700, 500);
    EXPECT_EQ(0, stick->horizontal());
    EXPECT_FLOAT_EQ(home.x, rect("Canvas/Joystick").x) << "the stick goes back to its place";
    EXPECT_FLOAT_EQ(home.y, rect("Canvas/Joystick").y);
    EXPECT_FALSE(world.find("Canvas/Joystick")->getComponent<engine::LayoutRect>()->placed())
        << "a thumb's passing is not the player's layout";
}

TEST_F(Flotante, OnlyATouchOnNothingInsideTheZoneFloatsTheStick) {
    struct Case {
        const char* where;
        float x, y;
    };
    const platform::UiRect bar = rect("Canvas/BarraDeVida"), potion = rect("Canvas/BtnPocion");
    for (const Case& c : {Case{"the right half", 1300, 500}, Case{"the health bar", bar.centerX(), bar.centerY()},
                          Case{"a button", potion.centerX(), potion.centerY()}}) {
        SCOPED_TRACE(c.where);
        touches.down(layout, 1, c.x, c.y);
        EXPECT_FLOAT_EQ(home.x, rect("Canvas/Joystick").x);
        EXPECT_EQ(0, stick->horizontal());
        touches.cancelAll();
    }
    // A fixed stick answers only a thumb on it.
    stick->setFloating(false);
    touches.down(layout, 1, 700, 500);
    EXPECT_FLOAT_EQ(home.x, rect("Canvas/Joystick").x);
    touches.up(layout, 1, 700, 500);
    // A floating one still steers from its place when the thumb lands on it.
    stick->setFloating(true);
    touches.down(layout, 2, home.centerX() + home.w / 4, home.centerY());
    EXPECT_NEAR(0.5f, stick->horizontal(), 1e-4f);
    EXPECT_FLOAT_EQ(home.x, rect("Canvas/Joystick").x);
    touches.cancelAll();
}

TEST_F(Flotante, AtTheScreensEdgeTheStickComesWholeAndAZoneOfItsOwnIsKept) {
    touches.down(layout, 1, 5, 1075);
    const platform::UiRect r = rect("Canvas/Joystick");
    EXPECT_FLOAT_EQ(0, r.x);
    EXPECT_FLOAT_EQ(1080 - r.h, r.y);
    EXPECT_NEAR(-0.7071f, stick->horizontal(), 1e-3f) << "the thumb is at the stick's rim, down and to the left";
    EXPECT_NEAR(-0.7071f, stick->vertical(), 1e-3f);
    touches.cancelAll();
    EXPECT_FLOAT_EQ(home.x, rect("Canvas/Joystick").x) << "a cancelled finger sends it home too";

    stick->setFloatZone({0, 0.5f, 0.25f, 1});  // the bottom-left quarter only
    touches.down(layout, 1, 700, 500);
    EXPECT_FLOAT_EQ(home.x, rect("Canvas/Joystick").x);
    touches.cancelAll();
    touches.down(layout, 1, 420, 600);
    EXPECT_FLOAT_EQ(420, rect("Canvas/Joystick").centerX());
    touches.cancelAll();
}

// The map selection's list on the shipped menu: 33 maps in a window that shows about six
// rows. A saved game far into the campaign starts it scrolled down; a finger, the wheel
// and the keys bring the early maps back, and only what is in the window takes a touch.
class ListaDeMapas : public Pantallas {
protected:
    ListaDeMapas() {
        world.setContentDir(testsupport::gameContentDir());
        engine::loadSceneList(world);
    }
    void abrir(int mapas) {
        world.loadScene("menu");
        world.step(kFrame);
        gatefall::GuardarYCargar::Instance->mapas = mapas;
        // Past the title, as its Play would.
        ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, "Portada/BtnJugar"));
        lista = world.find("Canvas/Lista")->getComponent<engine::ScrollView>();
        ASSERT_NE(nullptr, lista);
        for (int i = 0; i < 20; ++i) world.step(kFrame);  // the list moves to the progress after 0.25 s
        layout.build(world, width, height);
    }
    // What a tap at the middle of map n's button lands on.
    engine::Button* bajoElDedo(int n) {
        layout.build(world, width, height);
        const platform::UiRect r = rect("Canvas/Lista/Mapas/Mapa" + std::to_string(n));
        return layout.hit(r.centerX(), r.centerY()).button;
    }
    engine::Button* boton(int n) {
        return world.find("Canvas/Lista/Mapas/Mapa" + std::to_string(n))->getComponent<engine::Button>();
    }
    void pasar(double s) {
        for (double t = 0; t < s; t += kFrame) world.step(kFrame);
    }
    static constexpr float kFrame = 1.0f / 60;
    engine::ScrollView* lista = nullptr;
};

// The chest shop fills the menu's screen; the buttons that come after it in the menu's
// tree (the gift, the language, the controls) are under it, drawn and touched, and only
// the coin counter it keeps stays over it.
TEST_F(ListaDeMapas, TheShopLiesOverTheMenusButtonsThatComeAfterItInTheTree) {
    abrir(1);
    world.find("Canvas/Cofres")->setActive(true);
    layout.build(world, width, height);
    const auto index = [&](const char* path) {
        const platform::UiNode* n = layout.nodeOf(world.find(path));
        return n ? n - layout.nodes().data() : -1;
    };
    for (const char* path : {"Canvas/BtnRegalo", "Canvas/BtnIdioma", "Canvas/BtnControles", "Canvas/Lista/Mapas/Mapa1"}) {
        SCOPED_TRACE(path);
        EXPECT_LT(index(path), index("Canvas/Cofres")) << "drawn before the shop";
        const platform::UiRect r = rect(path);
        EXPECT_EQ(nullptr, layout.hit(r.centerX(), r.centerY()).button);
    }
    EXPECT_GT(index("Canvas/Monedas"), index("Canvas/Cofres")) << "the coin counter stays in view over it";
    const platform::UiRect coins = rect("Canvas/Monedas");
    EXPECT_EQ(world.find("Canvas/Monedas"), layout.hit(coins.centerX(), coins.centerY()).node->object);
    const platform::UiRect close = rect("Canvas/Cofres/BtnCerrar");
    EXPECT_EQ(world.find("Canvas/Cofres/BtnCerrar")->getComponent<engine::Button>(),
              layout.hit(close.centerX(), close.centerY()).button);
}

// The title lies over the whole menu as it starts: a finger on a map lands on no map, its
// own buttons take their touches, and once Play is pressed the maps take theirs.
TEST_F(ListaDeMapas, TheTitleTakesEveryTouchOverTheMenuUntilPlayIsPressed) {
    world.loadScene("menu");
    for (int i = 0; i < 20; ++i) world.step(kFrame);
    layout.build(world, width, height);
    EXPECT_NE(boton(1), bajoElDedo(1));
    for (const char* path : {"Canvas/BtnIdioma", "Canvas/BtnControles"}) {
        const platform::UiRect r = rect(path);
        EXPECT_NE(world.find(path)->getComponent<engine::Button>(), layout.hit(r.centerX(), r.centerY()).button) << path;
    }
    const platform::UiRect play = rect("Portada/BtnJugar");
    engine::Button* jugar = world.find("Portada/BtnJugar")->getComponent<engine::Button>();
    ASSERT_EQ(jugar, layout.hit(play.centerX(), play.centerY()).button);
    jugar->click();
    world.step(kFrame);
    EXPECT_EQ(boton(1), bajoElDedo(1));
}

TEST_F(ListaDeMapas, FarIntoTheCampaignTheEarlyMapsAreOutOfTheWindowAndTakeNoTouch) {
    abrir(21);
    EXPECT_FLOAT_EQ(100, lista->scroll()) << "the progress's own place in the list";
    EXPECT_EQ(nullptr, bajoElDedo(1)) << "the first row lies above the window";
    EXPECT_EQ(boton(21), bajoElDedo(21));
}

TEST_F(ListaDeMapas, AFingerDragsTheListWithoutPressingTheMapItLandedOnAndItRunsOnToTheTop) {
    abrir(21);
    const platform::UiRect r = rect("Canvas/Lista/Mapas/Mapa13");
    touches.down(layout, 1, r.centerX(), r.centerY());
    for (int i = 1; i <= 6; ++i) {
        world.step(kFrame);
        touches.move(layout, 1, r.centerX(), r.centerY() + 10.0f * i);
    }
    touches.up(layout, 1, r.centerX(), r.centerY() + 60);
    EXPECT_FALSE(world.find("Canvas/Start/Ventana")->activeSelf()) << "a slide is no tap";
    const float lifted = lista->scroll();
    EXPECT_LT(lifted, 100.0f);
    EXPECT_GT(lista->flingSpeed() * -1, 0.0f) << "it runs on toward the top";
    pasar(2);
    EXPECT_LT(lista->scroll(), lifted);
    EXPECT_FLOAT_EQ(0, lista->scroll()) << "and stops at the top, not past it";
    EXPECT_EQ(0, lista->flingSpeed());
    EXPECT_EQ(boton(1), bajoElDedo(1));

    // A tap that stays put presses the map.
    const platform::UiRect uno = rect("Canvas/Lista/Mapas/Mapa1");
    touches.down(layout, 2, uno.centerX(), uno.centerY());
    touches.move(layout, 2, uno.centerX(), uno.centerY() + 3);
    touches.up(layout, 2, uno.centerX(), uno.centerY() + 3);
    EXPECT_TRUE(world.find("Canvas/Start/Ventana")->activeSelf());
}

TEST_F(ListaDeMapas, TheWheelAndTheKeysScrollAndStopAtBothEnds) {
    abrir(1);
    EXPECT_FLOAT_EQ(0, lista->scroll());
    const platform::UiRect ventana = rect("Canvas/Lista");
    touches.wheel(layout, ventana.centerX(), ventana.centerY(), -1);
    EXPECT_FLOAT_EQ(100, lista->scroll()) << "a notch down, a row";
    touches.wheel(layout, 10, 10, -1);
    EXPECT_FLOAT_EQ(100, lista->scroll()) << "the wheel away from the list";
    touches.wheel(layout, ventana.centerX(), ventana.centerY(), -50);
    EXPECT_FLOAT_EQ(lista->maxScroll(), lista->scroll());
    EXPECT_EQ(boton(33), bajoElDedo(33)) << "the last map in reach at the bottom";
    world.input().setAxis("Vertical", 1);
    pasar(3);
    EXPECT_FLOAT_EQ(0, lista->scroll()) << "up held: to the top and no further";
    world.input().setAxis("Vertical", 0);
}

}  // namespace touchroutertest
