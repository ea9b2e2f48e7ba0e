// The menu's screens, every one of them (map selection, items, equipment, promotion, chest
// shop, adverts, the language choice), dumped as a player's chosen language shows them:
// each text a screen shows is that language's text, and none is the other language's.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/json.hpp"
#include "tests/support/run.hpp"

namespace menulanguagetest {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(GATEFALL_TEST_DIR) / ".." / "content";

std::set<std::string> tableTexts(const std::string& code) {
    const engine::json::Value doc = engine::json::parse(testsupport::readFile(kContent / "strings" / (code + ".json")));
    std::set<std::string> texts;
    for (const auto& [key, value] : doc.find("strings")->asObject()) texts.insert(value.asString());
    return texts;
}

// Every `text("...")` of a widget dump.
std::set<std::string> dumpedTexts(const std::string& dump) {
    std::set<std::string> texts;
    for (auto at = dump.find("text(\""); at != std::string::npos; at = dump.find("text(\"", at + 1)) {
        const auto end = dump.find("\")", at + 6);
        texts.insert(dump.substr(at + 6, end - at - 6));
    }
    return texts;
}

TEST(MenuLanguage, EveryScreenOfTheMenuSpeaksTheChosenLanguageOnly) {
    testsupport::TempDir dir;
    const std::set<std::string> en = tableTexts("en"), es = tableTexts("es");
    struct Case {
        const char* language;
        const char* button;  // on the language screen
        const std::set<std::string>& own;
        const std::set<std::string>& other;
        const char* sample;
    };
    for (const Case& c : {Case{"Spanish", "BtnEspanol", es, en, "Tienda de cofres"},
                          Case{"English", "BtnIngles", en, es, "Chest shop"}}) {
        SCOPED_TRACE(c.language);
        const fs::path data = dir / c.language;
        testsupport::writeFile(dir / "choose.txt", std::string("0.5 click Canvas/BtnIdioma\n1 click Idiomas/") +
                                                       c.button + "\n1.5 click Idiomas/BtnCerrar\n");
        const std::string common = "play --headless --scene menu --data-dir " + testsupport::quote(data.string());
        const testsupport::RunOptions options{{}, {{"GATEFALL_CONTENT_DIR", kContent.string()}}};
        const auto chosen =
            testsupport::runGatefall(common + " --input " + testsupport::quote((dir / "choose.txt").string()), dir.path(), options);
        ASSERT_EQ(0, chosen.status) << chosen.err;

        // A later start of the menu, on its own, brings the choice back.
        const auto shown = testsupport::runGatefall(common + " --frames 30 --dump-ui", dir.path(), options);
        ASSERT_EQ(0, shown.status) << shown.err;
        const std::set<std::string> texts = dumpedTexts(shown.out);
        EXPECT_TRUE(texts.count(c.sample)) << shown.out;
        for (const std::string& t : texts) {
            // Names and numbers read the same in both languages ("Gatefall", "X", "100").
            if (c.own.count(t) || !c.other.count(t)) continue;
            ADD_FAILURE() << "\"" << t << "\" is the other language's text";
        }
    }
}

}  // namespace menulanguagetest
