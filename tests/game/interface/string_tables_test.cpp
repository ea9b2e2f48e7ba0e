// The game's string tables against its content: the locales in the order the code relies
// on, every key in both tables with a text, every key a scene or template binds in both,
// and the shipped screens showing each language's texts with no key left showing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/data_dir.hpp"
#include "engine/core/json.hpp"
#include "engine/locale/localization.hpp"
#include "engine/scene/assets.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/ui/ui.hpp"

namespace stringstest {

namespace fs = std::filesystem;
namespace json = engine::json;
using engine::Localization;
using engine::World;

const fs::path& content() {
    static const fs::path dir = gatefall::cli::defaultContentDir();
    return dir;
}

TEST(StringTables, TheLocalesAreEnglishThenSpanish) {
    World w;
    const auto& locales = w.system<Localization>().availableLocales();
    ASSERT_EQ(locales.size(), 2u);
    EXPECT_EQ(locales[0].code, "en");
    EXPECT_EQ(locales[0].name, "English");
    EXPECT_EQ(locales[1].code, "es");
    EXPECT_EQ(locales[1].name, "Español");
}

TEST(StringTables, EveryKeyIsInEveryTableWithAText) {
    World w;
    Localization& l = w.system<Localization>();
    ASSERT_NO_THROW(l.load());
    const int n = static_cast<int>(l.availableLocales().size());
    for (int i = 0; i < n; ++i)
        for (const auto& [key, text] : l.table(i)->entries()) {
            EXPECT_FALSE(text.empty()) << "\"" << key << "\" is empty in " << engine::tableFile(l.table(i)->code());
            for (const std::string& file : l.tablesWithout(key)) ADD_FAILURE() << "\"" << key << "\" is missing from " << file;
        }
}

// Every key a content file binds: string-key fields of components and overrides (found
// through the reflected field types, so a new keyed field is covered without a change
// here), and the argument of bindings that bind a key to a text.
struct Bound {
    std::string where;
    std::string key;
};

void collectKeys(const json::Value& v, std::string where, std::vector<Bound>& out) {
    if (v.isArray()) {
        for (const json::Value& e : v.asArray()) collectKeys(e, where, out);
        return;
    }
    if (!v.isObject()) return;
    if (const json::Value* name = v.find("name"); name && name->isString())
        where += (where.back() == ':' ? " " : "/") + name->asString();
    const json::Value* type = v.find("type");
    const json::Value* fields = v.find("fields");
    if (type && type->isString() && fields && fields->isObject())
        if (const engine::TypeInfo* info = engine::TypeRegistry::instance().find(type->asString()))
            for (const auto& [name, value] : fields->asObject()) {
                const engine::FieldInfo* f = info->field(name);
                if (!f || f->typeName.find("string key") == std::string::npos) continue;
                std::vector<const json::Value*> keys;
                if (value.isString()) keys.push_back(&value);
                for (const json::Value& e : value.isArray() ? value.asArray() : json::Value::Array{}) keys.push_back(&e);
                for (const json::Value* k : keys)
                    if (k->isString() && !k->asString().empty())
                        out.push_back({where + " " + type->asString() + "." + name, k->asString()});
            }
    const json::Value* op = v.find("operation");
    const json::Value* arg = v.find("arg");
    if (op && op->isString() && op->asString() == "setKey" && arg && arg->isString())
        out.push_back({where + " binding setKey", arg->asString()});
    for (const auto& [name, child] : v.asObject()) collectKeys(child, where, out);
}

TEST(StringTables, EveryKeyAShippedSceneOrTemplateBindsIsInEveryTable) {
    std::vector<Bound> bound;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& e : fs::directory_iterator(content() / folder))
            if (e.path().extension() == ".json") {
                const std::string rel = std::string(folder) + "/" + e.path().filename().string();
                collectKeys(engine::readJsonFile(e.path(), rel), rel + ":", bound);
            }
    World w;
    Localization& l = w.system<Localization>();
    ASSERT_NO_THROW(l.load());
    std::set<std::string> seen;
    for (const Bound& b : bound) {
        seen.insert(b.key);
        for (const std::string& file : l.tablesWithout(b.key))
            ADD_FAILURE() << b.where << " binds \"" << b.key << "\", which is missing from " << file;
    }
    // The walk itself works: it finds the game screen's texts and a place's dialog.
    for (const char* k : {"gameover.title", "pause.resume", "sign.gates", "mission.complete", "language.spanish"}) EXPECT_TRUE(seen.count(k)) << k;
}

// Every text widget under `root` that is bound to a key shows that key's text in the
// selected locale, never the key itself.
void expectTextsIn(engine::GameObject& root, Localization& l, std::set<std::string>& shown) {
    const engine::StringTable& table = *l.table(l.selectedIndex());
    for (engine::Text* t : root.getComponentsInChildren<engine::Text>(true)) {
        if (t->key().empty()) continue;
        SCOPED_TRACE(t->gameObject().path());
        ASSERT_NE(table.find(t->key()), nullptr);
        EXPECT_EQ(t->text(), *table.find(t->key()));
        EXPECT_NE(t->text(), t->key());
        shown.insert(t->text());
    }
}

TEST(StringTables, TheArenaScreenAndThePromptScreenShowEachLanguagesTexts) {
    World w;
    engine::loadSceneList(w);
    w.loadScene("arena");
    w.step(1 / 60.f);
    engine::GameObject& prompts = w.instantiate(w.assets().templateObject("dialog_screen"));
    Localization& l = w.system<Localization>();
    std::vector<std::set<std::string>> shown(2);
    for (int i : {0, 1}) {
        SCOPED_TRACE(l.availableLocales()[static_cast<std::size_t>(i)].code);
        ASSERT_TRUE(l.selectLocale(i));
        expectTextsIn(*w.find("Canvas"), l, shown[static_cast<std::size_t>(i)]);
        expectTextsIn(prompts, l, shown[static_cast<std::size_t>(i)]);
    }
    EXPECT_GE(shown[0].size(), 14u);
    EXPECT_TRUE(shown[1].count("Fin del juego"));
    EXPECT_TRUE(shown[1].count("Reiniciar"));
    EXPECT_NE(engine::dumpUi(w).find("text(\"Fin del juego\")"), std::string::npos);
}

}  // namespace stringstest
