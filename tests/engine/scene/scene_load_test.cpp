// Scene loads: when a load asked for happens, which of several wins, what survives, and
// what a load that cannot be done leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/scene/reflection.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"

namespace sceneloadtest {

using engine::GameObject;
using engine::World;
using Lines = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;

Lines* g_journal = nullptr;

void note(const GameObject& o, const char* what) {
    if (g_journal) g_journal->push_back(o.name() + ":" + what);
}

// A scene object whose creation, frames and destruction can do what a test asks.
class Mark : public engine::Component {
public:
    std::function<void(Mark&)> whenCreated, eachFrame, whenDestroyed;
    int frames = 0;
    void onCreate() override {
        note(gameObject(), "create");
        if (whenCreated) whenCreated(*this);
    }
    void onUpdate() override {
        ++frames;
        if (eachFrame) eachFrame(*this);
    }
    void onDestroy() override {
        note(gameObject(), "destroy");
        if (whenDestroyed) whenDestroyed(*this);
    }
};

// Kept across loads: a routine, a delayed call and references into the scene.
class Keeper : public engine::Component {
public:
    Lines heard;
    int frames = 0;
    engine::Ref<GameObject> sceneObject;
    engine::Ref<Mark> sceneMark;
    void onUpdate() override { ++frames; }
    engine::Routine Later(float seconds, std::string what) {
        co_await engine::waitSeconds(seconds);
        heard.push_back(std::move(what));
    }
    void Ping() { heard.push_back("ping"); }
};

}  // namespace sceneloadtest

GF_REGISTER_COMPONENT(sceneloadtest::Mark, "SceneLoadTestMark") {}
GF_REGISTER_COMPONENT(sceneloadtest::Keeper, "SceneLoadTestKeeper") { t.op("Ping", &sceneloadtest::Keeper::Ping); }

namespace sceneloadtest {

// Scenes "menu", "level" and "shop" in that order, each with one object "obj-NAME"
// carrying a Mark that `setup[NAME]` may prime; "broken" makes one object, then fails
// as a bad data file would.
class SceneLoads : public ::testing::Test {
protected:
    SceneLoads() {
        g_journal = &journal;
        w.setSceneList({"menu", "level", "shop"});
        w.setSceneBuilder([this](World& world, engine::Scene& scene) {
            built.push_back(scene.name());
            if (scene.name() == "broken") {
                world.createObject("half-built").addComponent<Mark>();
                throw engine::LoadError("scenes/broken.json: unknown key \"objetcs\"");
            }
            Mark& m = world.createObject("obj-" + scene.name()).addComponent<Mark>();
            if (auto it = setup.find(scene.name()); it != setup.end()) it->second(m);
        });
        w.onSceneLoaded([this](engine::Scene& scene) { heard.push_back(scene.name()); });
    }
    ~SceneLoads() override { g_journal = nullptr; }

    Mark& mark(const std::string& scene) {
        GameObject* o = w.find("obj-" + scene);
        EXPECT_NE(o, nullptr) << "obj-" << scene;
        return *o->getComponent<Mark>();
    }
    bool journalHas(const std::string& line) const {
        return std::find(journal.begin(), journal.end(), line) != journal.end();
    }

    Lines journal, built, heard;
    std::map<std::string, std::function<void(Mark&)>> setup;
    World w;  // last: torn down first, while everything it may call still exists
};

TEST_F(SceneLoads, OfTwoLoadsAskedInOneFrameTheLastWinsAndTheOtherIsNeverBuilt) {
    w.loadScene("menu");
    mark("menu").eachFrame = [](Mark& m) {
        if (m.frames != 2) return;
        m.world().loadScene(1);  // "level"
        m.world().loadScene("shop");
        EXPECT_NE(m.world().find("obj-menu"), nullptr) << "nothing happens before the frame ends";
    };
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(w.activeScene().name(), "shop");
    EXPECT_EQ(built, (Lines{"menu", "shop"}));
    EXPECT_EQ(heard, (Lines{"menu", "shop"}));
}

TEST_F(SceneLoads, ALoadAskedFromASceneLoadedCallbackFollowsRightAfterIt) {
    w.onSceneLoaded([](engine::Scene& scene) {
        if (scene.name() == "level") scene.world().loadScene("shop");
    });
    // Outside a frame: the call returns on the scene the callback asked for.
    w.loadScene("level");
    EXPECT_EQ(w.activeScene().name(), "shop");
    EXPECT_EQ(heard, (Lines{"level", "shop"}));
    EXPECT_EQ(journal, (Lines{"obj-level:create", "obj-level:destroy", "obj-shop:create"}));

    // Inside a frame: both loads happen at its end; the next frame runs the last scene.
    engine::Ref<GameObject> firstShop = w.find("obj-shop");
    mark("shop").eachFrame = [](Mark& m) { m.world().loadScene(1); };
    w.step(kFrame);
    EXPECT_EQ(w.activeScene().name(), "shop");
    EXPECT_EQ(heard, (Lines{"level", "shop", "level", "shop"}));
    EXPECT_FALSE(firstShop) << "a fresh copy of the scene";
    EXPECT_EQ(w.activeScene().index(), 2);
}

TEST_F(SceneLoads, ALoadAskedWhileASceneComesAliveWaitsForThatLoadToFinish) {
    setup["level"] = [](Mark& m) { m.whenCreated = [](Mark& self) { self.world().loadScene("shop"); }; };
    w.loadScene("level");
    EXPECT_EQ(w.activeScene().name(), "shop");
    EXPECT_EQ(journal, (Lines{"obj-level:create", "obj-level:destroy", "obj-shop:create"}));
    EXPECT_EQ(heard, (Lines{"level", "shop"}));

    // The same from a hook of a plain object made outside a frame: once the hook returns.
    GameObject& door = w.createObject("door");
    door.setActive(false);
    door.addComponent<Mark>().whenCreated = [](Mark& self) { self.world().loadScene("menu"); };
    door.setActive(true);
    EXPECT_EQ(w.activeScene().name(), "menu");
    w.step(kFrame);
    EXPECT_EQ(mark("menu").frames, 1);
}

TEST_F(SceneLoads, LoadsThatKeepAskingForMoreStopWithAClearError) {
    w.onSceneLoaded([](engine::Scene& scene) { scene.world().loadScene(scene.name() == "level" ? "shop" : "level"); });
    try {
        w.loadScene("level");
        FAIL() << "an endless chain of loads returned";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("keep asking for further loads"), std::string::npos) << e.what();
    }
    EXPECT_EQ(built.size(), static_cast<std::size_t>(World::kMaxChainedLoads));
    // The world goes on with the last scene that loaded.
    const std::string last = w.activeScene().name();
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(mark(last).frames, 2);
}

TEST_F(SceneLoads, AnIndexOutsideTheSceneListIsRefusedAtOnceAndChangesNothing) {
    w.loadScene(0);
    for (int index : {-1, 3, 100}) {
        try {
            w.loadScene(index);
            ADD_FAILURE() << "index " << index << " loaded";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()),
                      "no scene with index " + std::to_string(index) + " (the scene list has 3 scenes)");
        }
    }
    EXPECT_EQ(w.activeScene().name(), "menu");
    EXPECT_EQ(heard, (Lines{"menu"}));
    w.step(kFrame);
    EXPECT_EQ(built, (Lines{"menu"})) << "nothing was left waiting";

    for (auto [index, known] : {std::pair{-1, false}, {0, true}, {2, true}, {3, false}})
        EXPECT_EQ(w.hasScene(index), known) << index;

    // A scene listed twice keeps the index it was loaded by; by name it is the first one.
    w.setSceneList({"menu", "level", "level"});
    w.loadScene(2);
    EXPECT_EQ(w.activeScene().index(), 2);
    w.loadScene("level");
    EXPECT_EQ(w.activeScene().index(), 1);
    w.loadScene("elsewhere");
    EXPECT_EQ(w.activeScene().index(), -1);
}

TEST_F(SceneLoads, ASceneThatCannotBeBuiltLeavesTheCurrentOneAsItWas) {
    w.loadScene("menu");
    w.step(kFrame);
    engine::Ref<GameObject> menuObject = w.find("obj-menu");

    // Outside a frame the call throws.
    EXPECT_THROW(w.loadScene("broken"), engine::LoadError);
    EXPECT_EQ(w.activeScene().name(), "menu");
    EXPECT_TRUE(menuObject);
    EXPECT_EQ(w.find("half-built"), nullptr) << "the half-built scene is gone";

    // Inside a frame the step throws; the following frames run the old scene on.
    mark("menu").eachFrame = [](Mark& m) {
        if (m.frames == 3) m.world().loadScene("broken");
    };
    w.step(kFrame);
    EXPECT_THROW(w.step(kFrame), engine::LoadError);
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(w.activeScene().name(), "menu");
    EXPECT_EQ(mark("menu").frames, 5);
    EXPECT_EQ(built, (Lines{"menu", "broken", "broken"})) << "a failed load is not retried";
    EXPECT_EQ(heard, (Lines{"menu"}));
    EXPECT_FALSE(journalHas("obj-menu:destroy"));
    EXPECT_FALSE(journalHas("half-built:create")) << "nothing of a broken scene ever acts";
}

TEST_F(SceneLoads, SurvivorsKeepTheirRoutinesAndDelayedCallsAndTheirReferencesIntoTheOldSceneReadEmpty) {
    w.loadScene("menu");
    GameObject& keeperObject = w.createObject("keeper");
    w.dontDestroyOnLoad(keeperObject);
    Keeper& keeper = keeperObject.addComponent<Keeper>();
    keeper.sceneObject = w.find("obj-menu");
    keeper.sceneMark = &mark("menu");
    keeper.startRoutine(keeper.Later(0.25f, "routine"));
    keeper.invoke("Ping", 0.3f);
    // A routine of a scene object ends with its scene.
    Keeper& inScene = w.find("obj-menu")->addComponent<Keeper>();
    inScene.startRoutine(inScene.Later(0.25f, "scene routine"));

    w.step(kFrame);
    mark("menu").eachFrame = [](Mark& m) { m.world().loadScene("level"); };
    w.step(kFrame);
    ASSERT_EQ(w.activeScene().name(), "level");
    EXPECT_FALSE(keeper.sceneObject);
    EXPECT_FALSE(keeper.sceneMark);
    EXPECT_EQ(keeperObject.scene(), &w.survivors());

    w.loadScene("shop");  // and once more, outside a frame
    for (int i = 0; i < 20; ++i) w.step(kFrame);
    EXPECT_EQ(keeper.heard, (Lines{"routine", "ping"}));
    EXPECT_EQ(keeper.frames, 22);
    EXPECT_EQ(w.scheduler().pending(), 0u);
}

TEST_F(SceneLoads, ObjectsMadeWhileASceneGoesAwayGoWithItAndNeverAct) {
    setup["menu"] = [](Mark& m) {
        m.whenDestroyed = [](Mark& self) { self.world().createObject("straggler").addComponent<Mark>(); };
    };
    w.loadScene("menu");
    w.step(kFrame);
    w.loadScene("level");
    w.step(kFrame);
    w.step(kFrame);
    EXPECT_EQ(w.find("straggler"), nullptr);
    EXPECT_FALSE(journalHas("straggler:create"));
    EXPECT_EQ(w.activeScene().roots().size(), 1u);
}

TEST_F(SceneLoads, ACallbackRemovedByAnEarlierOneOfTheSameLoadIsNotCalled) {
    int later = 0;
    int laterId = 0;
    w.onSceneLoaded([&](engine::Scene&) { w.removeSceneLoaded(laterId); });
    laterId = w.onSceneLoaded([&](engine::Scene&) { ++later; });
    w.loadScene("menu");
    EXPECT_EQ(later, 0);
}

}  // namespace sceneloadtest
