/*
 * Writes scene and template JSON into a temporary folder, loads it through a World and inspects
 * the resulting objects or the error text. A test component registered as TestPart offers one
 * field of each kind the loader must fill: numbers, text, a vector, and references to objects,
 * components and templates. The fixture ties these together by pointing the world at the folder
 * before a test writes its files. Failure tests reuse one scene name, so their messages refer to
 * bad.json.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/assets.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "tests/support/files.hpp"

namespace scenefiletest {

// Stands in for a game component. The loader reaches its fields through the registration below,
// while the two flags record what was already filled in when onCreate ran.
class Part : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    // Written in JSON as the path of an object, but resolved to the Part on that object. The load
    // fails if the object has none.
    engine::Ref<Part> partner;
    std::vector<engine::Ref<Part>> crew;
    // Same type as target, but the test fills it with {"template": "bolt"}, so it points at a
    // template and not at an object in the scene.
    engine::Ref<engine::GameObject> blueprint;
    float power = 1;
    int count = 0;
    std::string word;
    engine::Vec3 offset;
    // These two flags are not registered as fields, so a scene file cannot set them; only onCreate
    // does.
    bool created = false;
    bool sawFieldsAtCreate = false;
    void onCreate() override {
        created = true;
        // True if either field differs from its default, which requires the loader to fill fields
        // before calling onCreate.
        sawFieldsAtCreate = count != 0 || partner;
    }
};

}  // namespace scenefiletest

// The quoted name is what "type" must say in JSON, and the field names below are the keys accepted
// under "fields". A member left out here is refused as an unknown field.
GF_REGISTER_COMPONENT(scenefiletest::Part, "TestPart") {
    using P = scenefiletest::Part;
    t.field("target", &P::target).field("partner", &P::partner).field("crew", &P::crew);
    t.field("blueprint", &P::blueprint).field("power", &P::power).field("count", &P::count);
    t.field("word", &P::word).field("offset", &P::offset);
}

namespace scenefiletest {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so no files or loaded objects carry over between
// tests.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        // Scenes and templates are looked up below this folder, so it is set before a test loads
        // by bare name.
        world.setContentDir(dir);
    }
    void write(const std::string& rel, const std::string& text) { testsupport::writeFile(dir / rel, text); }
    // Overwrites scenes/bad.json on each call, so a test can try many texts in a loop. Returns
    // "loaded" on success, which matches no expected message, so a wrongly accepted scene fails
    // the check.
    std::string loadError(const std::string& sceneText) {
        write("scenes/bad.json", sceneText);
        try {
            world.loadScene("bad");
        } catch (const engine::LoadError& e) {
            return e.what();
        }
        return "loaded";
    }
    // Declaration order matters: dir is initialised from content_, so it must come after it. The
    // world comes last and is therefore destroyed first, before the folder object it was pointed
    // at.
    const testsupport::TempDir content_{"gatefall-scenes"};
    const fs::path dir = content_.path();
    engine::World world;
};

TEST_F(DataFiles, SceneFillsFieldsAndResolvesReferencesBeforeCreation) {
    // The target path starts with the template's own root name, Bolt, although the scene below
    // names its copy Bolt2.
    write("templates/bolt.json", R"({"name": "Bolt", "tag": "atackEnemy",
        "components": [{"type": "TestPart", "fields": {"power": 3, "target": "Bolt/Tip"}}],
        "children": [{"name": "Tip", "position": [0, 0, 1]}]})");
    // A refers to B, which comes later in the file, and to its own child, so references can be
    // resolved only once the objects exist.
    write("scenes/main.json", R"({"objects": [
        {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": 4,
         "components": [{"type": "TestPart", "fields": {
            "count": 5, "word": "hi", "offset": [1, 0, 0], "partner": "B",
            "crew": ["B", "A/Child"], "target": "A/Child", "blueprint": {"template": "bolt"}}}],
         "children": [{"name": "Child", "active": false, "components": [{"type": "TestPart"}]}]},
        {"name": "B", "components": [{"type": "TestPart", "enabled": false}]},
        {"template": "bolt", "name": "Bolt2", "position": [0, 5, 0],
         "override": [{"type": "TestPart", "fields": {"power": 9}}]}
    ]})");
    world.loadScene("main");
    engine::GameObject* a = world.find("A");
    // Stops the test here if the lookup failed, since the next line dereferences the pointer.
    ASSERT_NE(a, nullptr);
    auto* p = a->getComponent<Part>();
    EXPECT_TRUE(p->created);
    EXPECT_TRUE(p->sawFieldsAtCreate);
    EXPECT_EQ(p->count, 5);
    EXPECT_EQ(p->word, "hi");
    EXPECT_EQ(a->layer(), 4);
    // A turn of 90 degrees about y swings forward from +z to +x. The tolerance absorbs rounding in
    // the rotation.
    EXPECT_NEAR(a->transform().forward().x, 1, 1e-5);
    EXPECT_EQ(p->partner.get(), world.find("B")->getComponent<Part>());
    EXPECT_EQ(p->target.get(), world.find("A/Child"));
    ASSERT_EQ(p->crew.size(), 2u);
    // The path A/Child gives the Part on that child, even though the child is inactive.
    EXPECT_EQ(p->crew[1].get(), world.find("A/Child")->getComponent<Part>());
    ASSERT_TRUE(p->blueprint);
    EXPECT_TRUE(p->blueprint->isTemplate());
    EXPECT_FALSE(world.find("A/Child")->getComponent<Part>()->created);  // inactive: not created yet
    EXPECT_FALSE(world.find("B")->getComponent<Part>()->enabled());

    engine::GameObject* bolt = world.find("Bolt2");
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->tag(), "atackEnemy");
    // The override replaces only power, 3 becoming 9; the tag and the target still come from the
    // template.
    EXPECT_FLOAT_EQ(bolt->getComponent<Part>()->power, 9);
    // The reference leads to this copy's own Tip, not to the template's.
    EXPECT_EQ(bolt->getComponent<Part>()->target.get(), bolt->find("Tip"));
    // Tip sits at height 0 relative to its parent, so 5 shows that position() includes the
    // parent's placement.
    EXPECT_FLOAT_EQ(bolt->find("Tip")->transform().position().y, 5);
}

TEST_F(DataFiles, BadFilesAreRefusedNamingFileObjectAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Nested objects are named by path, as in 'A/B'. A count of 1.5 is refused, not rounded, and a
    // trailing comma is reported with its line because the JSON itself does not parse.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "bad.json: object 'A': component 'Nope': unknown component type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestPart", "fields": {"speed": 1}}]}]})",
         "bad.json: object 'A': component 'TestPart': field 'speed': TestPart has no such field"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "TestPart", "fields": {"count": "many"}}]}]}]})",
         "bad.json: object 'A/B': component 'TestPart': field 'count': expected an int, found string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestPart", "fields": {"count": 1.5}}]}]})",
         "field 'count': expected an int"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestPart", "fields": {"partner": "Ghost"}}]}]})",
         "bad.json: object 'A': component 'TestPart': field 'partner': no object at path 'Ghost'"},
        {R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "TestPart", "fields": {"partner": "A"}}]}]})",
         "field 'partner': object 'A' has no TestPart"},
        {R"({"objects": [{"name": "A", "components": [{"type": "TestPart", "fields": {"offset": [1, 2]}}]}]})",
         "field 'offset': expected [x, y, z]"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "bad.json: object 'A': unknown key \"colour\""},
        {R"({"objects": [{"template": "missing"}]})", "template 'missing'"},
        {R"({"objects": [{"name": "A",}]})", "bad.json:1:"},
        {R"([1, 2])", "bad.json: a scene file must be a JSON object"},
    };
    for (const Case& c : cases) {
        std::string err = loadError(c.text);
        // Matches anywhere in the message, as some entries give only its later part.
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err << "\nwanted: " << c.message;
    }
}

// A scene that asks for a template's component is right; the template that lacks it is
// the file to mend, so the message starts with that file and says where in it.
TEST_F(DataFiles, ATemplateWithoutTheComponentAskedForIsNamedAsTheFileAtFault) {
    struct Case {
        const char* name;
        const char* templateText;
        const char* field;
        // Fragments that must all appear, in no fixed order.
        std::vector<std::string> wanted;
    };
    // In the second case the component sits only on the child Tip, which does not count for the
    // root. Its crew list begins with "A", which does have a TestPart, so the failure comes from
    // the template entry.
    const Case cases[] = {
        {"no components at all", R"({"name": "Arrow", "tag": "armaPlayer"})", R"("partner": {"template": "arrow"})",
         {"templates/arrow.json: object 'Arrow' has no TestPart", "no \"components\"",
          "bad.json: object 'A': component 'TestPart': field 'partner'"}},
        {"only a child has it",
         R"({"name": "Arrow", "components": [], "children": [{"name": "Tip", "components": [{"type": "TestPart"}]}]})",
         R"("crew": ["A", {"template": "arrow"}])",
         {"templates/arrow.json: object 'Arrow' has no TestPart", "bad.json: object 'A': component 'TestPart': field 'crew'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("templates/arrow.json", c.templateText);
        // The field text is spliced in as the only entry of "fields", so the two cases share one
        // scene around it.
        std::string err =
            loadError(std::string(R"({"objects": [{"name": "A", "components": [{"type": "TestPart", "fields": {)") +
                      c.field + "}}]}]}");
        // The template's path must come first; the scene's object and field follow later in the
        // same message.
        EXPECT_EQ(err.rfind("templates/arrow.json: ", 0), 0u) << "got: " << err;
        for (const std::string& w : c.wanted) EXPECT_NE(err.find(w), std::string::npos) << "got: " << err << "\nwanted: " << w;
    }
}

TEST_F(DataFiles, TemplatesThatContainThemselvesAreRefused) {
    // The template lists itself as a child, so expanding it would never end. The load has to
    // notice the cycle and report it.
    write("templates/loop.json", R"({"name": "Loop", "children": [{"template": "loop"}]})");
    EXPECT_NE(loadError(R"({"objects": [{"template": "loop"}]})").find("contains itself"), std::string::npos);
}

}  // namespace scenefiletest
