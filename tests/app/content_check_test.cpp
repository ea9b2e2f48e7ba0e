// The joins between content files: the shipped content holds every one, and a name
// misspelled in one file is named, with its file, object, component and field and the
// name it should have been, by `gatefall check` and by a play of a scene that reaches it.
#include "app/content_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data_dir.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run.hpp"

namespace contentchecktest {

namespace fs = std::filesystem;
using gatefall::cli::ContentCheck;
using gatefall::cli::ContentProblem;
using testsupport::quote;
using testsupport::readFile;
using testsupport::runGatefall;
using testsupport::TempDir;
using testsupport::writeFile;

// The folder is looked up on the first call and kept in a function-local static, so later calls
// return the same path and the reference stays valid for the whole run.
const fs::path& shipped() {
    static const fs::path dir = gatefall::cli::defaultContentDir();
    return dir;
}

// Joins the problems one per line, in the order the check gave them. No problems gives the empty
// string, which is why tests compare the result with "" to say that nothing is wrong, and a
// failure then prints the problems themselves.
std::string texts(const std::vector<ContentProblem>& problems) {
    std::string all;
    for (const ContentProblem& p : problems) all += p.text() + "\n";
    return all;
}

// A copy of the shipped content to spoil one file of.
class SpoiltContent : public ::testing::Test {
protected:
    // Runs before each TEST_F, so no test sees another's edits. The copy must be recursive:
    // without that option the templates, scenes, animations and sounds folders would not come
    // along.
    void SetUp() override { fs::copy(shipped(), dir_ / "content", fs::copy_options::recursive); }
    fs::path content() const { return dir_ / "content"; }
    // Replaces the first `from` in the file with `to`; the test fails if there is none.
    void spoil(const std::string& file, const std::string& from, const std::string& to) {
        // Only the first match is changed, so `from` has to be long enough to hit the intended
        // place first; a later copy of the same text keeps its right spelling.
        const fs::path p = content() / file;
        std::string text = readFile(p);
        const std::size_t at = text.find(from);
        // A fatal assertion leaves only this helper, not the test that called it. The caller goes
        // on with unspoilt content, and its own expectation then fails as well.
        ASSERT_NE(at, std::string::npos) << file << " has no " << from;
        text.replace(at, from.size(), to);
        writeFile(p, text);
    }
    TempDir dir_{"gatefall-content"};
};

TEST(ContentCheck, TheShippedContentHoldsEveryJoin) {
    ContentCheck check(shipped());
    const std::vector<ContentProblem> problems = check.checkAll();
    EXPECT_TRUE(problems.empty()) << texts(problems);
    // An empty list of problems would also come from a check that looked at nothing, so these
    // floors prove that scenes and templates were really visited. They are lower bounds, so adding
    // content does not break the test, while removing scenes or templates may. The counts are read
    // after checkAll has run.
    EXPECT_GE(check.scenesChecked(), 14);
    EXPECT_GE(check.templatesChecked(), 100);
}

TEST(ContentCheck, TheCommandSaysTheShippedContentIsWhole) {
    TempDir scratch;
    const auto r = runGatefall("check", scratch.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("every join holds"), std::string::npos) << r.out;
}

TEST(ContentCheck, TheNearestNameIsTheOneFewestEditsAway) {
    using gatefall::cli::nearestName;
    // One deletion turns GolpeJaguarr into GolpeJaguar, and in the next case one insertion turns
    // coyote_mordda into coyote_mordida. With no candidates at all the answer is the empty string.
    EXPECT_EQ(nearestName("GolpeJaguarr", {"ZarpazoCoyote", "GolpeJaguar", "GolpeOcelotl"}), "GolpeJaguar");
    EXPECT_EQ(nearestName("coyote_mordda", {"coyote_aullido", "coyote_mordida"}), "coyote_mordida");
    EXPECT_EQ(nearestName("x", {}), "");
    // A tie goes to the first in alphabetical order, whatever order the names came in.
    EXPECT_EQ(nearestName("ab", {"ac", "aa"}), "aa");
}

// A renaming in one template, refused by the check and by a play of a scene that uses it.
struct Renaming {
    const char* what;
    // Searched for as exact text in the jaguar's template, so it depends on how that JSON file is
    // spaced.
    const char* from;
    const char* to;
    const char* said;  // what the check says of it
    // Kept apart from `said` because it is looked for twice: in the output of check and in the
    // error output of play, where of the rest only the template's path is required.
    const char* nearest;
};

// In the first row the object's own name is the join, so the reported path already ends in the
// misspelled GolpeJaguarr. In the second the object keeps its name and a field's value is wrong,
// so the message goes on to name the component and the field.
const Renaming kRenamings[] = {
    {"attack object", "\"name\": \"GolpeJaguar\"", "\"name\": \"GolpeJaguarr\"",
     "templates/guerrero_jaguar.json: object 'GuerreroJaguar/Ataques/GolpeJaguarr': 'GolpeJaguarr' is no attack "
     "record of scenes/arena-horde.json",
     "did you mean GolpeJaguar?"},
    {"mesh", "\"mesh\": \"meshes/guerrero_jaguar\"", "\"mesh\": \"meshes/guerrero_jagaur\"",
     "templates/guerrero_jaguar.json: object 'GuerreroJaguar/Modelo': component 'SkinnedMeshRenderer': field 'mesh': "
     "'meshes/guerrero_jagaur' is no mesh of looks.json",
     "did you mean meshes/guerrero_jaguar?"},
};

TEST(ContentCheck, ARenamingInATemplateIsRefusedByCheckAndByPlayNamingTheTemplate) {
    for (const Renaming& r : kRenamings) {
        SCOPED_TRACE(r.what);
        TempDir dir{"gatefall-content"};
        const fs::path content = dir / "content";
        // A fresh copy for each renaming, so the second run is not refused because of the first
        // one's error.
        fs::copy(shipped(), content, fs::copy_options::recursive);
        const fs::path file = content / "templates/guerrero_jaguar.json";
        std::string text = readFile(file);
        const std::size_t at = text.find(r.from);
        ASSERT_NE(at, std::string::npos) << "the jaguar has no " << r.from;
        // `from` is a plain char pointer, so it is made a string to get its length. replace
        // returns the edited text itself, which is written back over the template.
        writeFile(file, text.replace(at, std::string(r.from).size(), r.to));

        TempDir scratch;
        const auto checked = runGatefall("check --content " + quote(content.string()), scratch.path());
        // Status 1 means problems were found in the content; arguments that cannot be used give 2,
        // as a later test holds.
        EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
        EXPECT_NE(checked.out.find(r.said), std::string::npos) << checked.out;
        EXPECT_NE(checked.out.find(r.nearest), std::string::npos) << checked.out;

        testsupport::RunOptions env;
        // play is pointed at the spoilt copy through the environment, where check took it as an
        // option.
        env.env = {{"GATEFALL_CONTENT_DIR", content.string()}};
        const auto played = runGatefall(
            "play --headless --scene arena-horde --seconds 1 --data-dir " + quote((scratch / "data").string()),
            scratch.path(), env);
        // check lists its problems on standard output, while play reports the refusal on standard
        // error.
        EXPECT_EQ(played.status, 1) << played.out << played.err;
        EXPECT_NE(played.err.find("templates/guerrero_jaguar.json"), std::string::npos) << played.err;
        EXPECT_NE(played.err.find(r.nearest), std::string::npos) << played.err;
        // The status alone would not tell a refusal before the scene from a failure after it had
        // run.
        EXPECT_EQ(played.out.find("Played"), std::string::npos) << "the scene was played: " << played.out;

        // A scene that does not reach the jaguar still plays.
        const auto menu =
            runGatefall("play --headless --scene menu --seconds 1 --data-dir " + quote((scratch / "data").string()),
                        scratch.path(), env);
        EXPECT_EQ(menu.status, 0) << menu.err;
    }
}

// One misspelling per kind of join: where it is written, and what the check says of it.
struct Spoil {
    const char* join;
    // The file that is edited, which need not be the one reported: a wrong event in
    // animations/hechicero_obsidiana.json is reported at the template whose Animator uses that
    // set.
    const char* file;
    // Most rows include the JSON quotes, so a longer name that merely contains this one does not
    // match.
    const char* from;
    const char* to;
    const char* said;  // a part of the problem's line
};

// Not each row is a misspelling of the name reported. The icon row changes the number 2 to 3, and
// the check then finds that the unchanged sprite no longer fits it. The effect row renames the
// definition, so the right name is reported missing and the misspelled one is offered as the
// nearest.
const Spoil kSpoils[] = {
    {"sound clip", "templates/corredor_coyote.json", "\"coyote_mordida\"", "\"coyote_mordda\"",
     "templates/corredor_coyote.json: object 'CorredorCoyote': component 'EjecutarSonidos': field 'atack': "
     "'coyote_mordda' names no sound clip in sounds/; did you mean coyote_mordida?"},
    {"animation event's operation", "animations/hechicero_obsidiana.json", "\"AtackEfecto\"", "\"AtakEfecto\"",
     "templates/hechicero_obsidiana.json: object 'HechiceroObsidiana': component 'Animator': field 'controller': "
     "'AtakEfecto' (an event of state"},
    {"animation event's object", "animations/guerrero_jaguar.json", "\"Ataques/GolpeJaguar\"", "\"Ataque/GolpeJaguar\"",
     "'Ataque/GolpeJaguar' (an event of state 'Atacar' in animations/guerrero_jaguar.json) is no object below this "
     "one; did you mean Ataques/GolpeJaguar?"},
    {"animator parameter", "templates/guardian_piedra.json", "\"variableWalk\": \"Caminar\"",
     "\"variableWalk\": \"Caminr\"",
     "component 'LogicaEnemigo': field 'variableWalk': 'Caminr' is no parameter of animations/guardian_piedra.json; "
     "did you mean Caminar?"},
    {"string key", "templates/botin_brazales.json", "\"loot.pick_up\"", "\"loot.pick_upp\"",
     "'loot.pick_upp' is missing from strings/es.json; did you mean loot.pick_up?"},
    {"pool kind asked for", "templates/hechicero_obsidiana.json", "\"tipoObj\": 13", "\"tipoObj\": 14",
     "component 'SpawmProyectiles': field 'tipoObj': '14' is no kind of the effect pool's table in README.md"},
    {"pool kind held", "scenes/arena-horde.json", "\"template\": \"dardo_obsidiana\"", "\"template\": \"polvo\"",
     "field 'obj': 'polvo' is at kind 13, which the table of pool kinds gives to dardo_obsidiana"},
    {"item icon", "templates/item_casco_jaguar.json", "\"icon\": 2,", "\"icon\": 3,",
     "component 'Image': field 'sprite': 'items/casco_jaguar' is not the picture of the slot's icon 3; did you mean "
     "items/casco_aguila?"},
    {"attack record's path", "scenes/arena-horde.json", "\"ControladorGame/AtaquesEnemigos/ZarpazoCoyote\"",
     "\"ControladorGame/AtaquesEnemigo/ZarpazoCoyote\"",
     "field 'ataques': 'ControladorGame/AtaquesEnemigo/ZarpazoCoyote' names no object; did you mean "
     "ControladorGame/AtaquesEnemigos/ZarpazoCoyote?"},
    {"template", "scenes/arena-horde.json", "\"template\": \"dardo_obsidiana\"", "\"template\": \"dardo_obsidian\"",
     "'dardo_obsidian' names no template in templates/; did you mean dardo_obsidiana?"},
    {"animation set", "templates/perro.json", "\"controller\": \"perro\"", "\"controller\": \"pero\"",
     "field 'controller': 'pero' names no animation set in animations/; did you mean perro?"},
    {"mesh", "templates/guardian_piedra.json", "\"meshes/guardian_piedra\"", "\"meshes/guardian_pidra\"",
     "component 'SkinnedMeshRenderer': field 'mesh': 'meshes/guardian_pidra' is no mesh of looks.json; did you mean "
     "meshes/guardian_piedra?"},
    {"mesh of a model table", "templates/warrior.json", "\"meshes/casco_jaguar\"", "\"meshes/casco_jaguarr\"",
     "component 'SkinPlayer': field 'cascosMesh': 'meshes/casco_jaguarr' is no mesh of looks.json; did you mean "
     "meshes/casco_jaguar?"},
    {"material", "templates/corredor_coyote.json", "\"materials/corredor_coyote\"", "\"materials/corredor_coyot\"",
     "field 'material': 'materials/corredor_coyot' is no material of looks.json; did you mean "
     "materials/corredor_coyote?"},
    {"blink material", "templates/perro.json", "\"materials/parpadeo\"", "\"materials/parpadeoo\"",
     "component 'DetectarAtaques': field 'blink': 'materials/parpadeoo' is no material of looks.json; did you mean "
     "materials/parpadeo?"},
    {"sprite", "templates/game_screen.json", "\"ui/btn_dash\"", "\"ui/btn_dahs\"",
     "component 'Image': field 'sprite': 'ui/btn_dahs' is no sprite of looks.json; did you mean ui/btn_dash?"},
    {"a look itself", "looks.json", "\"shape\": \"box\"", "\"shape\": \"boxx\"",
     "looks.json: mesh 'meshes/botas_base': part 0: field 'shape': 'boxx' is no shape"},
    {"sound recipe", "sounds/golpe_1.json", "\"wave\": \"noise\"", "\"wave\": \"nois\"",
     "recipe.layers[0].wave must be one of sine, square, saw, triangle, noise, found \"nois\""},
    {"effect the blows ask for", "effects.json", "\"habilidad_AreaSol\"", "\"habilidad_AreaSoll\"",
     "effects.json: field 'effects': 'habilidad_AreaSol' is missing: the game's blows and skills ask for it; did you "
     "mean habilidad_AreaSoll?"},
    {"an effect itself", "effects.json", "\"spread\": \"ring\"", "\"spread\": \"rings\"",
     "effects.json: effect 'golpe_polvo', field 'spread': must be one of sphere, cone, ring"},
};

TEST_F(SpoiltContent, EachKindOfJoinIsNamedWithTheNameItShouldHaveBeen) {
    for (const Spoil& s : kSpoils) {
        SCOPED_TRACE(s.join);
        // Must be read before the spoiling, since all rows share one copy of the content and this
        // text is what puts the file back.
        const std::string before = readFile(content() / s.file);
        spoil(s.file, s.from, s.to);
        // Made anew after each edit, so nothing an earlier checker may have read can affect this
        // row.
        ContentCheck check(content());
        const std::string said = texts(check.checkAll());
        // Not fatal on purpose: a fatal failure would leave the test before the file is restored
        // and the remaining rows are tried.
        EXPECT_NE(said.find(s.said), std::string::npos) << said;
        writeFile(content() / s.file, before);
    }
    // Proves that the rows were independent: had one left its misspelling behind, it would show up
    // here.
    ContentCheck mended(content());
    EXPECT_EQ(texts(mended.checkAll()), "");
}

TEST_F(SpoiltContent, APlayChecksOnlyTheSceneItLoads) {
    spoil("templates/corredor_coyote.json", "\"coyote_mordida\"", "\"coyote_mordda\"");
    ContentCheck check(content());
    EXPECT_NE(texts(check.checkScene("arena-horde")).find("coyote_mordda"), std::string::npos);
    // The same checker has just reported the misspelling for the arena, so this also shows that
    // one scene's problems are not carried into the next answer.
    EXPECT_EQ(texts(check.checkScene("menu")), "");
}

// A site packs the content without its documents, the pool's table among them: a level
// must still load there, while the designer's check still asks for the table.
TEST_F(SpoiltContent, APlayedSceneNeedsNoREADMEButTheWholeCheckDoes) {
    std::filesystem::remove(content() / "README.md");
    ContentCheck check(content());
    EXPECT_EQ(texts(check.checkScene("selva")), "");
    EXPECT_NE(texts(check.checkAll()).find("README.md: cannot be read"), std::string::npos);
}

TEST(ContentCheck, BadArgumentsAreRefusedWithStatusTwo) {
    TempDir scratch;
    // In order: an option without its value, an empty value, a misspelled option, and a folder
    // that does not exist.
    for (const char* args : {"check --content", "check --content ''", "check --contents x",
                             "check --content /nonexistent-gatefall-content"}) {
        SCOPED_TRACE(args);
        const auto r = runGatefall(args, scratch.path());
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        EXPECT_NE(r.err.find("gatefall:"), std::string::npos) << r.err;
    }
}

TEST(ContentCheck, AContentFolderItCannotReadIsAProblemNotACrash) {
    TempDir dir;
    // The list names one scene, whose file breaks off inside its first array. The parse error must
    // come back as a problem giving file and line; an exception out of checkAll would fail the
    // test. Other problems may be listed too, as the folder holds nothing else.
    writeFile(dir / "scenes.json", "{\"scenes\": [\"nada\"]}");
    writeFile(dir / "scenes/nada.json", "{\"objects\": [");
    ContentCheck check(dir.path());
    const std::string said = texts(check.checkAll());
    EXPECT_NE(said.find("scenes/nada.json:1:"), std::string::npos) << said;
}

}  // namespace contentchecktest
