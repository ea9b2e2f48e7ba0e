// The player's layout of the game screen's controls: its stored text read strictly, the
// settings screen of the menu that changes it, and a level's game screen that takes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/ui/ui.hpp"
#include "game/interface/ajustes_controles.hpp"
#include "game/interface/diseno_controles.hpp"
#include "game/saved/record_text.hpp"

namespace controlslayouttest {

namespace fs = std::filesystem;
using gatefall::ColocacionControl;
using gatefall::DisenoControles;

// Every step in these tests lasts one sixtieth of a second, so stepFor(0.2) takes twelve steps.
constexpr float kFrame = 1.0f / 60;

// ---- the stored text ----

TEST(ControlsLayoutText, IsReadStrictlyOrRefusedSayingWhy) {
    // One stored text and what must come of it. The refusal is looked for inside the error
    // message, so a row needs just the part that tells its reason from the others.
    struct Case {
        const char* text;
        const char* refusal;  // a part of the reason, or nullptr when it is read
    };
    // The accepted rows sit on the ends of the ranges: x at 0 and 1920, y at 1080, tamano at 60
    // and 150, opacidad at 30 and 100. The refused ones step past an end, such as x at -1 or y at
    // 1081, or break the form, such as 100.5 where a whole percentage is needed. The last row
    // names BtnDash twice; it is refused as not JSON, so neither placement wins over the other.
    const Case cases[] = {
        {R"({"version":1,"joystick":"fijo","controles":{}})", nullptr},
        {R"({"version":1,"joystick":"flotante","controles":{"BtnDash":{"x":0,"y":1080,"tamano":60,"opacidad":30}}})",
         nullptr},
        {R"({"version":1,"joystick":"fijo","controles":{"Joystick":{"x":1920,"y":0.5,"tamano":150,"opacidad":100}}})",
         nullptr},
        {"", "not JSON"},
        {"{\"version\":1,", "not JSON"},
        {"[1,2]", "expected a JSON object, found array"},
        {R"({"lenguaje":1,"monedas":100})", "unknown key \"lenguaje\""},
        {R"({"joystick":"fijo","controles":{}})", "no \"version\""},
        {R"({"version":2,"joystick":"fijo","controles":{}})", "the only layout version this game reads"},
        {R"({"version":"1","joystick":"fijo","controles":{}})", "\"version\" is not 1"},
        {R"({"version":1,"joystick":"libre","controles":{}})", "\"joystick\" must be \"fijo\" or \"flotante\""},
        {R"({"version":1,"controles":{}})", "\"joystick\" must be"},
        {R"({"version":1,"joystick":"fijo"})", "\"controles\" must be an object"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnSaltar":{"x":1,"y":1,"tamano":100,"opacidad":100}}})",
         "control \"BtnSaltar\": no such control"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":[1,2,100,100]}})", "expected an object"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1,"tamano":100}}})",
         "\"opacidad\" must be a whole percentage from 30 to 100"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":-1,"y":1,"tamano":100,"opacidad":100}}})",
         "\"x\" must be a number from 0 to 1920"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1081,"tamano":100,"opacidad":100}}})",
         "\"y\" must be a number from 0 to 1080"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1,"tamano":160,"opacidad":100}}})",
         "\"tamano\" must be a whole percentage from 60 to 150"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1,"tamano":100.5,"opacidad":100}}})",
         "\"tamano\" must be a whole percentage"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1,"tamano":100,"opacidad":0}}})",
         "\"opacidad\" must be a whole percentage from 30 to 100"},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1,"tamano":100,"opacidad":100,"z":1}}})",
         "unknown key \"z\""},
        {R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1,"tamano":100,"opacidad":100},)"
         R"("BtnDash":{"x":2,"y":2,"tamano":100,"opacidad":100}}})",
         "not JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const gatefall::LecturaControles r = DisenoControles::Leer(c.text);
        // A row without a refusal is done once the text is read; the checks below concern refused
        // texts.
        if (!c.refusal) {
            EXPECT_TRUE(r.ok()) << r.error;
            continue;
        }
        EXPECT_FALSE(r.ok());
        EXPECT_NE(std::string::npos, r.error.find(c.refusal)) << r.error;
        // A caller that goes on after a refusal must find the default layout and no half-read one.
        EXPECT_TRUE(r.diseno.PorDefecto()) << "a refused text gives nothing";
    }
}

TEST(ControlsLayoutText, WhatTheRefusalQuotesOfALongTextIsCut) {
    // 5 << 20 is 5242880 bytes, the very count that the shortened message must state further down.
    const std::string longName(5 << 20, 'k');
    // The long name stands in the three places where a name from the text can end up in the
    // message: a key at the top, a control's name, and a key inside a control.
    const std::string texts[] = {
        R"({"version":1,")" + longName + R"(":1})",
        R"({"version":1,"joystick":"fijo","controles":{")" + longName + R"(":{}}})",
        R"({"version":1,"joystick":"fijo","controles":{"BtnDash":{"x":1,"y":1,"tamano":100,"opacidad":100,")" +
            longName + R"(":1}}})",
    };
    for (const std::string& text : texts) {
        const gatefall::LecturaControles r = DisenoControles::Leer(text);
        ASSERT_FALSE(r.ok());
        // The bound covers the whole message, reason included, so a damaged entry of several
        // megabytes cannot flood the log. The failure output is cut as well, or a failing run
        // would print the long name.
        EXPECT_LT(r.error.size(), 200u) << r.error.substr(0, 300);
        // Forty characters of the name are kept, then the dots and its full size in bytes.
        EXPECT_NE(std::string::npos, r.error.find("\"" + std::string(40, 'k') + "... (5242880 bytes)\"")) << r.error.substr(0, 300);
    }
}

TEST(ControlsLayoutText, WhatIsWrittenReadsBackTheSame) {
    DisenoControles d;
    d.joystickFlotante = true;
    // The values stand in the order x, y, tamano, opacidad, as the expected text below shows:
    // 1660, 870, 120 and 70 for BtnAtaque.
    d.controles["BtnAtaque"] = {1660, 870, 120, 70};
    d.controles["Joystick"] = {520, 760, 100, 100};
    const std::string text = d.Texto();
    // The exact text is compared, so the order of the keys and whole numbers written without a
    // decimal point are part of what is stored. A change to either shows up here, even if the text
    // could still be read back.
    EXPECT_EQ(R"({"version":1,"joystick":"flotante","controles":{"BtnAtaque":{"x":1660,"y":870,"tamano":120,)"
              R"("opacidad":70},"Joystick":{"x":520,"y":760,"tamano":100,"opacidad":100}}})",
              text);
    const gatefall::LecturaControles r = DisenoControles::Leer(text);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(d, r.diseno);
}

TEST(ControlsLayoutText, ADamagedTextGivesTheDefaultWithAWarningAndStaysInTheStore) {
    engine::MemoryStore store;
    // An empty store is no damage: it gives the default layout too, and the cases that follow
    // start from there.
    EXPECT_TRUE(DisenoControles::Cargar(store).PorDefecto()) << "nothing stored";
    // Three kinds of damage: a text cut off in the middle, a whole JSON object with a version
    // other than 1, and bytes that are not text at all.
    for (const char* damaged : {"{\"version\":1,\"joys", "{\"version\":7}", "\xFF\xFE"}) {
        SCOPED_TRACE(damaged);
        store.set(gatefall::kClaveControles, damaged);
        // A second entry next to the damaged one shows that loading leaves the rest of the store
        // alone.
        store.set(gatefall::kClaveDatos, "{}");
        // The capture begins anew for each text, so the count of one warning belongs to this load
        // and not to an earlier round.
        engine::LogCapture log;
        EXPECT_TRUE(DisenoControles::Cargar(store).PorDefecto());
        EXPECT_EQ(1u, log.count(engine::LogLevel::Warning));
        EXPECT_TRUE(log.contains("\"controles\" cannot be read")) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_EQ(damaged, store.get(gatefall::kClaveControles).value_or("(gone)"));
        EXPECT_EQ("{}", store.get(gatefall::kClaveDatos).value_or("(gone)")) << "nothing else is touched";
    }
}

// ---- the game's scenes, from the content ----

class Escenas : public ::testing::Test {
protected:
    // The world takes ownership of the store, so the plain pointer is taken before the move and
    // serves as long as the world keeps that store. The content directory is set before the scene
    // list is loaded, since the list has to come from there.
    Escenas() {
        auto owned = std::make_unique<engine::MemoryStore>();
        store = owned.get();
        world.setStore(std::move(owned));
        world.setContentDir(fs::path(GATEFALL_TEST_DIR) / ".." / "content");
        engine::loadSceneList(world);
    }
    // Runs frames by unscaled time, so the wait would also end with the time scale at zero. The
    // small margin keeps rounding in the summed frames from adding one more step at the end.
    void stepFor(double seconds) {
        const double end = world.time().unscaledTime + seconds;
        while (world.time().unscaledTime + 1e-6 < end) world.step(kFrame);
    }
    // The path must name an object that carries a LayoutRect, because the result is dereferenced
    // at once; the expectation puts the path in the output first.
    engine::LayoutRect& rect(const std::string& path) {
        engine::GameObject* o = world.find(path);
        EXPECT_NE(nullptr, o) << path;
        return *o->getComponent<engine::LayoutRect>();
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the path is printed
    // to tell which press went wrong.
    void click(const std::string& path) {
        ASSERT_EQ(engine::ClickResult::Clicked, engine::clickPath(world, path)) << path;
    }
    std::string text(const std::string& path) { return world.find(path)->getComponent<engine::Text>()->text(); }

    engine::World world;
    // Owned by the world; the tests use it to plant entries before a scene starts and to look at
    // what was written.
    engine::MemoryStore* store = nullptr;
};

TEST_F(Escenas, ALevelsGameScreenTakesTheLayoutAsItStarts) {
    DisenoControles d;
    d.joystickFlotante = true;
    d.controles["BtnDash"] = {400, 300, 150, 50};
    // Asked for at the very corner, larger than it came: it stays whole on the screen.
    d.controles["BtnAtaque"] = {1920, 1080, 150, 100};
    // Saved before the scene is loaded, because the game screen takes the layout as it starts.
    d.Guardar(*store);
    world.loadScene("selva");
    world.step(kFrame);

    const engine::LayoutRect& dash = rect("Canvas/BtnDash");
    EXPECT_TRUE(dash.placed());
    // The stored point is the control's centre, while the rectangle gives its upper left corner
    // with y growing upwards. At 225 wide, half is 112.5, so the centre 400, 300 becomes the
    // corner 287.5, -187.5.
    EXPECT_FLOAT_EQ(225, dash.width()) << "150 at 150%";
    EXPECT_FLOAT_EQ(400 - 112.5f, dash.x());
    EXPECT_FLOAT_EQ(-(300 - 112.5f), dash.y());
    EXPECT_FLOAT_EQ(225, rect("Canvas/BtnDash/Texto").width()) << "its cooldown text grows with it";
    // The stored percentage becomes the alpha of both the image and the text inside it: 50 gives
    // 0.5.
    EXPECT_FLOAT_EQ(0.5f, world.find("Canvas/BtnDash")->getComponent<engine::Image>()->color().a);
    EXPECT_FLOAT_EQ(0.5f, world.find("Canvas/BtnDash/Texto")->getComponent<engine::Text>()->color().a);

    const engine::LayoutRect& attack = rect("Canvas/BtnAtaque");
    // Centred on the corner of the screen, three quarters of the button would lie outside. It is
    // pushed back until its far edges touch the screen's: 1920 - 270 is 1650 across and 1080 - 270
    // is 810 down.
    EXPECT_FLOAT_EQ(1920 - 270, attack.x()) << "180 at 150%";
    EXPECT_FLOAT_EQ(-(1080 - 270), attack.y());

    EXPECT_TRUE(world.find("Canvas/Joystick")->getComponent<engine::Joystick>()->floating());
    EXPECT_FALSE(rect("Canvas/BtnCirculo").placed()) << "a control the player left alone stays as it came";
    EXPECT_FLOAT_EQ(1740, rect("Canvas/BtnCirculo").x());
    EXPECT_NE(std::string::npos, engine::dumpUi(world).find("BtnDash [shown] image(\"ui/btn_dash\", fill 1) "
                                                            "button(interactable) at(287.5, -187.5, 225x225)"));
}

TEST_F(Escenas, WithNoLayoutOrADamagedOneTheGameScreenIsAsItCame) {
    // The cast gives both items of the list the same type; a bare nullptr beside a string would
    // not compile here. The empty case runs first, since the store keeps the damaged text once it
    // is set.
    for (const char* stored : {static_cast<const char*>(nullptr), "{\"version\":1,\"joystick\":\"fijo\",\"controles\":"}) {
        SCOPED_TRACE(stored ? stored : "nothing stored");
        if (stored) store->set(gatefall::kClaveControles, stored);
        engine::LogCapture log;
        world.loadScene("selva");
        world.step(kFrame);
        // A missing entry is silent, and a damaged one warns once.
        EXPECT_EQ(stored ? 1u : 0u, log.count("\"controles\" cannot be read"));
        EXPECT_FALSE(rect("Canvas/BtnAtaque").placed());
        EXPECT_FLOAT_EQ(1700, rect("Canvas/BtnAtaque").x());
        EXPECT_FALSE(world.find("Canvas/Joystick")->getComponent<engine::Joystick>()->floating());
    }
}

TEST_F(Escenas, TheSettingsScreenChangesTheLayoutInStepsWithinBoundsAndKeepsItOnLeaving) {
    world.loadScene("menu");
    stepFor(0.2);
    click("Canvas/BtnControles");
    world.step(kFrame);
    ASSERT_TRUE(world.find("Controles")->activeInHierarchy());
    EXPECT_EQ("Joystick", text("Controles/Panel/Nombre"));

    // Grabbing a control chooses it; putting it down keeps where.
    ASSERT_EQ(engine::DragResult::Dragged, engine::dragPath(world, "Controles/BtnAtaque", -300, -100));
    EXPECT_EQ("Attack", text("Controles/Panel/Nombre"));
    // Twelve presses are more than are needed to reach the bound, so the check is on where the
    // value stops and not on the size of a step.
    for (int i = 0; i < 12; ++i) click("Controles/Panel/BtnAgrandar");
    EXPECT_EQ("150%", text("Controles/Panel/Tamano")) << "no larger than the bound";
    for (int i = 0; i < 12; ++i) click("Controles/Panel/BtnMenosOpacidad");
    EXPECT_EQ("30%", text("Controles/Panel/Opacidad")) << "never invisible";
    // The control in the preview has the size it will have in the game: 180 at 150% is 270.
    EXPECT_FLOAT_EQ(270, rect("Controles/BtnAtaque").width());
    click("Controles/Panel/BtnSiguiente");
    EXPECT_EQ("Dash", text("Controles/Panel/Nombre"));
    for (int i = 0; i < 12; ++i) click("Controles/Panel/BtnAchicar");
    // The button is 150 wide as it comes, and 60% of that is 90.
    EXPECT_FLOAT_EQ(90, rect("Controles/BtnDash").width()) << "no smaller than 60%";
    click("Controles/Panel/BtnFlotante");
    EXPECT_FALSE(world.find("Controles/Panel/BtnFlotante")->getComponent<engine::Button>()->interactable())
        << "the chosen mode shows chosen";
    // The changes so far live in the open screen; closing it is what writes them.
    EXPECT_FALSE(store->has(gatefall::kClaveControles)) << "nothing is written while the screen is open";

    click("Controles/Panel/BtnCerrar");
    EXPECT_FALSE(world.find("Controles")->activeSelf());
    // Had nothing been written, the empty text put in its place would be refused, and the next
    // check would fail with the reason.
    const gatefall::LecturaControles kept = DisenoControles::Leer(store->get(gatefall::kClaveControles).value_or(""));
    ASSERT_TRUE(kept.ok()) << kept.error;
    EXPECT_TRUE(kept.diseno.joystickFlotante);
    ASSERT_NE(nullptr, kept.diseno.Control("BtnAtaque"));
    // The drag and both rows of presses meet in this one entry. The default left edge 1700 plus
    // half of 180 puts the centre at 1790, and the drag of -300 takes it to 1490; growing to 150%
    // leaves the centre there. The extra parentheses keep the macro from splitting the braces at
    // their commas.
    EXPECT_EQ((ColocacionControl{1490, 830, 150, 30}), *kept.diseno.Control("BtnAtaque"));
    ASSERT_NE(nullptr, kept.diseno.Control("BtnDash"));
    EXPECT_EQ(60, kept.diseno.Control("BtnDash")->tamano);
    // The joystick's floating mode is kept apart from its placement, so switching the mode adds no
    // entry for the joystick among the controls.
    EXPECT_EQ(nullptr, kept.diseno.Control("Joystick")) << "only what changed is written";

    // The next level's game screen has it.
    world.loadScene("selva");
    world.step(kFrame);
    EXPECT_FLOAT_EQ(270, rect("Canvas/BtnAtaque").width());
    // Half of 270 is 135, so the centre kept at 1490 puts the left edge at 1355.
    EXPECT_FLOAT_EQ(1490 - 135, rect("Canvas/BtnAtaque").x());
    EXPECT_TRUE(world.find("Canvas/Joystick")->getComponent<engine::Joystick>()->floating());

    // Back on the screen, the default layout comes back with one press.
    world.loadScene("menu");
    stepFor(0.2);
    click("Canvas/BtnControles");
    EXPECT_FLOAT_EQ(270, rect("Controles/BtnAtaque").width()) << "the screen opens on the stored layout";
    click("Controles/Panel/BtnRestablecer");
    EXPECT_FLOAT_EQ(180, rect("Controles/BtnAtaque").width());
    EXPECT_FLOAT_EQ(1700, rect("Controles/BtnAtaque").x());
    click("Controles/Panel/BtnCerrar");
    // Resetting leaves a readable entry that holds the default layout. Removing the entry would
    // give the empty text here, which is refused.
    const gatefall::LecturaControles reset = DisenoControles::Leer(store->get(gatefall::kClaveControles).value_or(""));
    ASSERT_TRUE(reset.ok());
    EXPECT_TRUE(reset.diseno.PorDefecto());
}

TEST_F(Escenas, ADamagedStoredLayoutStaysUntilThePlayerChangesSomething) {
    const std::string damaged = "{\"version\":1,\"joystick\":";
    store->set(gatefall::kClaveControles, damaged);
    world.loadScene("menu");
    stepFor(0.2);
    // Capturing starts after the menu has come up, so the single warning is the one given by
    // opening the settings screen.
    engine::LogCapture log;
    click("Canvas/BtnControles");
    EXPECT_EQ(1u, log.count(engine::LogLevel::Warning));
    EXPECT_FLOAT_EQ(60, rect("Controles/Joystick").x()) << "the preview shows the default layout";
    click("Controles/Panel/BtnCerrar");
    // Closing writes only after a change. Otherwise a look at the screen would replace the damaged
    // text with the default layout.
    EXPECT_EQ(damaged, store->get(gatefall::kClaveControles).value_or("(gone)")) << "looking changes nothing";

    // The same visit with one change in it: now closing replaces the damaged text with a whole
    // layout, built on the default one the screen was showing.
    click("Canvas/BtnControles");
    click("Controles/Panel/BtnFlotante");
    click("Controles/Panel/BtnCerrar");
    const gatefall::LecturaControles r = DisenoControles::Leer(store->get(gatefall::kClaveControles).value_or(""));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.diseno.joystickFlotante);
}

}  // namespace controlslayouttest
