// The localisation service: its data files and their errors, the locale it chooses by
// itself, selecting by index, missing texts, and text widgets bound to a key following
// the selected locale wherever they are.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/locale/localization.hpp"
#include "engine/locale/string_table.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/files.hpp"

namespace localetest {

using engine::GameObject;
using engine::Localization;
using engine::LocaleList;
using engine::StringTable;
using engine::World;

// These three texts agree with each other: two codes in the list, and both tables holding the same
// two keys. A test that wants one fault swaps a single text and leaves the other two good.
const char* kLocales = R"({"locales": [{"code": "en", "name": "English"}, {"code": "es", "name": "Español"}]})";
const char* kEnglish = R"({"strings": {"menu.play": "Play", "menu.quit": "Quit"}})";
const char* kSpanish = R"({"strings": {"menu.play": "Jugar", "menu.quit": "Salir"}})";

// A content folder of its own holding the strings folder given.
class Content {
public:
    // An empty table text means that no file is written for it, which is how a test gets a listed
    // locale whose table is absent. The folder already exists here, because dir has its
    // initialiser below and members are built before the constructor's body runs.
    Content(const std::string& locales, const std::string& en, const std::string& es) {
        testsupport::writeFile(dir / "strings/locales.json", locales);
        if (!en.empty()) testsupport::writeFile(dir / "strings/en.json", en);
        if (!es.empty()) testsupport::writeFile(dir / "strings/es.json", es);
    }
    // The tests declare a Content before the World that reads from it, so this folder is destroyed
    // after the world.
    testsupport::TempDir dir{"gatefall-locale"};
};

// Tables made in code, in the world's assets: English, Spanish and, when asked, French.
void putTables(World& w, bool withFrench = false) {
    std::vector<engine::Locale> locales{{"en", "English"}, {"es", "Español"}};
    // French goes last, so English stays index 0 and Spanish index 1 with or without it.
    if (withFrench) locales.push_back({"fr", "Français"});
    w.assets().put<LocaleList>(LocaleList::kName, std::make_shared<const LocaleList>(locales));
    w.assets().put<StringTable>("en", std::make_shared<const StringTable>(
                                          "en", std::vector<std::pair<std::string, std::string>>{
                                                    {"menu.play", "Play"}, {"menu.quit", "Quit"}}));
    w.assets().put<StringTable>("es", std::make_shared<const StringTable>(
                                          "es", std::vector<std::pair<std::string, std::string>>{
                                                    {"menu.play", "Jugar"}, {"menu.quit", "Salir"}}));
    // The French table holds one key where the others hold two. Tests of a missing text rely on
    // that gap, so adding menu.quit here would break them.
    if (withFrench)
        w.assets().put<StringTable>("fr", std::make_shared<const StringTable>(
                                              "fr", std::vector<std::pair<std::string, std::string>>{{"menu.play", "Jouer"}}));
}

// ---- data files ----

TEST(LocaleFiles, ReadTheListInItsOrderAndEachTable) {
    Content c(kLocales, kEnglish, kSpanish);
    World w;
    w.setContentDir(c.dir.path());
    Localization& l = w.system<Localization>();
    l.load();
    ASSERT_EQ(l.availableLocales().size(), 2u);
    EXPECT_EQ(l.availableLocales()[0].code, "en");
    EXPECT_EQ(l.availableLocales()[1].name, "Español");
    EXPECT_EQ(*l.table(1)->find("menu.quit"), "Salir");
    EXPECT_EQ(l.table(1)->code(), "es");
    // Two locales have indices 0 and 1; one past the last gives null instead of failing.
    EXPECT_EQ(l.table(2), nullptr);
}

// A case changes one of the three texts and keeps the others good, so the expected message comes
// from that change. Positions in the messages count from zero: when a list gives en twice, the
// second entry is locale 1 and the message points back to locale 0.
TEST(LocaleFiles, EveryMistakeIsALoadErrorNamingTheFileAndTheKey) {
    struct Case {
        const char* what;
        std::string locales, en, es;
        std::vector<std::string> fragments;  // each must be in the message
    };
    const std::string en = kEnglish, es = kSpanish, list = kLocales;
    const std::vector<Case> cases = {
        {"list not an object", "[]", en, es, {"strings/locales.json", "must be a JSON object"}},
        {"list missing", "{}", en, es, {"strings/locales.json", "\"locales\" is missing"}},
        {"empty list", R"({"locales": []})", en, es, {"strings/locales.json", "empty"}},
        {"unknown key in the list", R"({"locales": [], "default": "en"})", en, es, {"strings/locales.json", "\"default\""}},
        {"code leaving the folder", R"({"locales": [{"code": "../en", "name": "English"}]})", en, es,
         {"strings/locales.json", "locale 0", "\"../en\""}},
        {"code twice", R"({"locales": [{"code": "en", "name": "A"}, {"code": "en", "name": "B"}]})", en, es,
         {"strings/locales.json", "locale 1", "\"en\"", "also locale 0"}},
        {"name missing", R"({"locales": [{"code": "en"}]})", en, es, {"strings/locales.json", "locale 0", "\"name\""}},
        {"table file missing", R"({"locales": [{"code": "en", "name": "E"}, {"code": "fr", "name": "F"}]})", en, es,
         {"strings/fr.json", "cannot read"}},
        {"table not JSON", list, en, R"({"strings": {"menu.play": "Jugar",}})", {"strings/es.json:1:"}},
        {"strings missing", list, R"({"texts": {}})", es, {"strings/en.json", "\"texts\""}},
        {"text not a string", list, en, R"({"strings": {"menu.play": 3}})",
         {"strings/es.json", "key \"menu.play\"", "must be a string"}},
        {"key with a space", list, R"({"strings": {"menu play": "Play"}})", es, {"strings/en.json", "key \"menu play\""}},
        {"key twice", list, R"({"strings": {"menu.play": "Play", "menu.play": "Go"}})", es,
         {"strings/en.json", "duplicate key \"menu.play\""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new folder and a new world for each case keep a table or an error of one case out of
        // the next.
        Content c(k.locales, k.en, k.es);
        World w;
        w.setContentDir(c.dir.path());
        try {
            // load must leave by throwing, so reaching the line after it is the failure.
            // ADD_FAILURE records it without ending the test, and the remaining cases still run.
            w.system<Localization>().load();
            ADD_FAILURE() << "loaded";
        } catch (const engine::LoadError& e) {
            for (const std::string& f : k.fragments) EXPECT_NE(std::string(e.what()).find(f), std::string::npos) << e.what();
        }
    }
}

// The same bad file has two outcomes: asking for a text or a selection carries on with a log line,
// while an explicit load throws, even after the quiet failure.
TEST(LocaleFiles, UnreadableTablesLeaveTheGameRunningWithKeysShownAndOneLogLine) {
    Content c(kLocales, kEnglish, "");  // no Spanish table
    World w;
    w.setContentDir(c.dir.path());
    // The capture starts before the first question to the service, since the log line counted
    // below comes from those questions.
    engine::LogCapture log;
    Localization& l = w.system<Localization>();
    EXPECT_EQ(l.text("menu.play"), "menu.play");
    EXPECT_EQ(l.selectedIndex(), -1);
    // Index 0 is English, whose own file is good, yet it can't be selected: one bad table leaves
    // the whole set out and the list empty.
    EXPECT_FALSE(l.selectLocale(0));
    EXPECT_TRUE(l.availableLocales().empty());
    EXPECT_EQ(log.count("strings/es.json"), 1u) << "logged once, however often asked";
    EXPECT_THROW(l.load(), engine::LoadError);
}

// ---- the selected locale ----

TEST(SelectedLocale, AFreshWorldChoosesTheFirstLocaleByItselfAndSaysNothing) {
    World w;
    putTables(w);
    Localization& l = w.system<Localization>();
    // Nothing has called load or selectLocale, so index 0 is the service's own choice.
    EXPECT_EQ(l.selectedIndex(), 0);
    EXPECT_EQ(l.selectedLocale()->code, "en");
    EXPECT_EQ(l.text("menu.play"), "Play");
    // Choosing by itself adds no event, unlike a later change through selectLocale.
    EXPECT_TRUE(w.events().events().empty());
}

TEST(SelectedLocale, AnIndexOutsideTheListSelectsNothing) {
    World w;
    putTables(w);
    Localization& l = w.system<Localization>();
    // Starting from 1 and not from the default 0 tells keeping the selection apart from falling
    // back to the first locale.
    ASSERT_TRUE(l.selectLocale(1));
    // The revision catches a change that the index would hide, such as a switch away and back.
    const auto revision = l.revision();
    // The values lie just below the range, just past it (the size of a two-entry list) and far
    // past it.
    for (int outside : {-1, 2, 1000}) {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(l.selectLocale(outside));
        EXPECT_EQ(l.selectedIndex(), 1);
        EXPECT_EQ(l.revision(), revision);
    }
}

TEST(SelectedLocale, OnlyAChangeIsNarratedAndTheSelectionOutlivesSceneLoads) {
    World w;
    putTables(w);
    w.setSceneBuilder([](World&, engine::Scene&) {});
    Localization& l = w.system<Localization>();
    // The service starts at index 0, so these three calls make two changes: 0 to 1, no move, then
    // 1 to 0. That is why two lines are expected below, and the scene load must add none.
    l.selectLocale(1);
    l.selectLocale(1);
    l.selectLocale(0);
    w.loadScene("next");
    EXPECT_EQ(l.selectedIndex(), 0);
    std::vector<std::string> lines;
    for (auto& e : w.events().events()) lines.push_back(e.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"language set to Español", "language set to English"}));
}

TEST(SelectedLocale, AKeyTheSelectedTableLacksShowsAsItselfLoggedOnce) {
    World w;
    putTables(w, true);
    Localization& l = w.system<Localization>();
    l.selectLocale(2);
    engine::LogCapture log;
    EXPECT_EQ(l.text("menu.quit"), "menu.quit");
    EXPECT_EQ(l.text("menu.quit"), "menu.quit");
    EXPECT_EQ(l.text("menu.play"), "Jouer");
    EXPECT_EQ(log.count("\"menu.quit\" is missing from strings/fr.json"), 1u);
    // The answer names the files of the tables lacking the key: English and Spanish hold menu.quit
    // and French does not. An empty list means that no table lacks it.
    EXPECT_EQ(l.tablesWithout("menu.quit"), std::vector<std::string>{"strings/fr.json"});
    EXPECT_TRUE(l.tablesWithout("menu.play").empty());
}

// ---- texts bound to a key ----

class BoundText : public ::testing::Test {
protected:
    // The tables must be in the assets before a scene loads, because loading checks a bound key
    // against them.
    BoundText() { putTables(world); }
    // Wraps the given objects in a scene file's outer object and loads the result as the scene
    // "menu". The builder captures its own copy of the text, since the world stores the builder
    // and runs it from loadScene.
    void load(const std::string& objects) {
        const std::string text = R"({"objects": [)" + objects + "]}";
        world.setSceneBuilder([text](World& w, engine::Scene& s) {
            engine::loadSceneJson(w, s, engine::json::parse(text), "scenes/menu.json");
        });
        world.loadScene("menu");
    }
    // The path must name an object that has a Text: neither lookup is checked for null.
    engine::Text& text(const std::string& path) { return *world.find(path)->getComponent<engine::Text>(); }
    Localization& locale() { return world.system<Localization>(); }
    World world;
};

TEST_F(BoundText, ShownHiddenAndCopiedTextsFollowTheLocale) {
    load(R"({"name": "Menu", "components": [{"type": "Canvas"}], "children": [
              {"name": "Play", "components": [{"type": "Text", "fields": {"text": "old", "key": "menu.play"}}]},
              {"name": "Panel", "active": false, "children": [
                {"name": "Quit", "components": [{"type": "TextLabel3D", "fields": {"key": "menu.quit"}}]}]}]})");
    // Copied while English is selected, so the copy can turn Spanish later only if it took over
    // the key and not just the words.
    GameObject& copy = world.instantiate(*world.find("Menu/Play"));
    EXPECT_EQ(text("Menu/Play").text(), "Play") << "the key wins over the text the file gave";
    EXPECT_EQ(world.find("Menu/Panel/Quit")->getComponent<engine::TextLabel3D>()->text(), "Quit");

    locale().selectLocale(1);
    EXPECT_EQ(text("Menu/Play").text(), "Jugar");
    EXPECT_EQ(copy.getComponent<engine::Text>()->text(), "Jugar");
    EXPECT_EQ(world.find("Menu/Panel/Quit")->getComponent<engine::TextLabel3D>()->text(), "Salir");
    // Panel is inactive, so Quit is hidden in this dump and carries the new text all the same. A
    // label refreshed only while shown would still read "Quit".
    EXPECT_EQ(engine::dumpUi(world),
              "Menu [shown] canvas\n"
              "  Play [shown] text(\"Jugar\")\n"
              "  Panel [hidden]\n"
              "    Quit [hidden] label3d(\"Salir\")\n");
}

TEST_F(BoundText, ATextSetByCodeLetsTheKeyGoAndSetKeyBindsAgain) {
    load(R"({"name": "Play", "components": [{"type": "Text", "fields": {"key": "menu.play"}}]},
            {"name": "Btn", "components": [{"type": "Button", "fields": {"onClick": [
              {"target": "Play", "component": "Text", "operation": "setKey", "arg": "menu.quit"}]}}]})");
    engine::Text& t = text("Play");
    // A text set by code unbinds the widget: its key becomes empty and the locale change below
    // passes it by. Were it still bound, "3" would give way to "Jugar".
    t.setText("3");
    locale().selectLocale(1);
    EXPECT_EQ(t.text(), "3");
    EXPECT_EQ(t.key(), "");

    // The click runs setKey through the button's onClick entry, so binding from data is covered
    // too. Spanish is already selected, and the text changes at once without another locale
    // change.
    ASSERT_EQ(engine::clickPath(world, "Btn"), engine::ClickResult::Clicked);
    EXPECT_EQ(t.text(), "Salir");
    t.setKey("");
    locale().selectLocale(0);
    EXPECT_EQ(t.text(), "Salir") << "an emptied key keeps the text last shown";
}

TEST_F(BoundText, ASceneBindingAKeyATableLacksIsRefusedNamingTheSceneTheObjectAndTheTable) {
    putTables(world, true);  // French lacks menu.quit
    try {
        load(R"({"name": "Menu", "children": [{"name": "Quit", "components": [{"type": "Text", "fields": {"key": "menu.quit"}}]}]})");
        FAIL() << "loaded";
    } catch (const engine::LoadError& e) {
        const std::string m = e.what();
        for (const char* f : {"scenes/menu.json", "object 'Menu/Quit'", "field 'key'", "\"menu.quit\"", "strings/fr.json"})
            EXPECT_NE(m.find(f), std::string::npos) << m;
    }
    // This key contains a space and is in no table, so the load must be refused; the test accepts
    // any LoadError here.
    EXPECT_THROW(load(R"({"name": "Bad", "components": [{"type": "Text", "fields": {"key": "menu quit"}}]})"),
                 engine::LoadError);
}

TEST(BoundTextFiles, ASceneWithAKeyFailsToLoadWhenTheTablesCannotBeRead) {
    Content c(kLocales, kEnglish, R"({"strings": {"menu.play": false}})");
    // A world of its own instead of the BoundText fixture, whose constructor puts tables into the
    // assets; here they have to come from the files.
    World w;
    w.setContentDir(c.dir.path());
    w.setSceneBuilder([](World& world, engine::Scene& s) {
        engine::loadSceneJson(world, s, engine::json::parse(R"({"objects": [
          {"name": "Play", "components": [{"type": "Text", "fields": {"key": "menu.play"}}]}]})"),
                              "scenes/menu.json");
    });
    try {
        w.loadScene("menu");
        FAIL() << "loaded";
    } catch (const engine::LoadError& e) {
        // The table's error has to reach the caller through the scene's, so one message carries
        // the scene and object as well as the file and key at fault.
        const std::string m = e.what();
        for (const char* f : {"scenes/menu.json", "object 'Play'", "strings/es.json", "key \"menu.play\""})
            EXPECT_NE(m.find(f), std::string::npos) << m;
    }
}

}  // namespace localetest
