#include "app/play_command.hpp"

#include <cmath>
#include <cstdio>

#include "app/save_command.hpp"
#include "engine/input_script.hpp"
#include "engine/kv_store.hpp"
#include "engine/random.hpp"
#include "engine/scene_file.hpp"
#include "engine/world.hpp"

namespace gatefall::cli {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr double kDefaultSeconds = 10.0;
// With a script and no length given, play on a little after its last event.
constexpr double kAfterScript = 2.0;

std::string stamp(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%7.2f] ", t);
    return buf;
}

}  // namespace

int runPlay(const PlayOptions& o, std::ostream& out, std::ostream& err) {
    if (!o.headless) out << "gatefall: there is no window yet; playing headless.\n";

    // Everything that can be refused is checked before the game starts.
    std::optional<engine::InputScript> script;
    if (o.inputFile) {
        try {
            script = engine::InputScript::load(*o.inputFile);
        } catch (const engine::InputScriptError& e) {
            err << "gatefall: " << e.what() << "\n";
            return 2;
        }
    }

    std::filesystem::path dataDir = o.dataDir ? std::filesystem::path(*o.dataDir) : engine::defaultDataDir();
    auto store = std::make_unique<engine::SqliteStore>(dataDir / "save.db");
    engine::KeyValueStore& storeRef = *store;

    engine::World world;
    world.setStore(std::move(store));
    if (o.seed) engine::random().seed(*o.seed);
    world.events().setKeep(false);
    world.events().setSink([&out](const engine::GameEvent& e) { out << stamp(e.time) << e.text << "\n"; });

    try {
        engine::loadSceneList(world);
        std::string first = world.sceneList().front();
        if (o.scene) {
            auto& list = world.sceneList();
            if (std::find(list.begin(), list.end(), *o.scene) == list.end()) {
                err << "gatefall: no scene named '" << *o.scene << "'; scenes:";
                for (auto& s : list) err << " " << s;
                err << "\n";
                return 2;
            }
            first = *o.scene;
        }
        world.loadScene(first);
    } catch (const engine::LoadError& e) {
        err << "gatefall: content: " << e.what() << "\n";
        return 1;
    }

    long frames;
    if (o.frames) frames = *o.frames;
    else {
        double seconds = o.seconds ? *o.seconds : (script ? script->endTime() + kAfterScript : kDefaultSeconds);
        frames = static_cast<long>(std::ceil(seconds / kHeadlessFrame - 1e-9));
    }

    engine::InputScript::Handlers handlers;
    for (long i = 0; i < frames; ++i) {
        if (script) script->applyDue(world, world.time().unscaledTime, handlers);
        world.step(kHeadlessFrame);
    }

    out << "Played " << frames << " frames (" << world.time().unscaledTime << " s) in scene '"
        << world.activeScene().name() << "'.\n";
    if (o.showSave) runSaveCommand({"show"}, storeRef, out, err);
    return 0;
}

}  // namespace gatefall::cli
