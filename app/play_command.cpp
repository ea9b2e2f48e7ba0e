#include "app/play_command.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/folder_file_exchange.hpp"
#include "app/frontend.hpp"
#include "app/save_command.hpp"
#include "app/save_lock.hpp"
#include "app/settings.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "app/data_dir.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/bot/world_input.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace gatefall::cli {

MapChoice mapChoice(int map, const std::vector<std::string>& sceneList) {
    const auto menu = std::find(sceneList.begin(), sceneList.end(), "menu");
    const int first = menu != sceneList.end() ? static_cast<int>(menu - sceneList.begin()) + 1 : 1;
    return {map, (map - 1) % 4 + 1, first + (map - 1) / 4};
}


namespace {

constexpr float kHeadlessFrame = 1.0f / kHeadlessFramesPerSecond;
// A script's last event may come at the very end of the longest run, and play goes on a
// little after it; either way the frame count stays far inside a long.
static_assert(engine::InputScript::kLongestTime <= kLongestPlaySeconds);
constexpr double kDefaultSeconds = 10.0;
// With a script and no length given, play on a little after its last event.
constexpr double kAfterScript = 2.0;

// A screenshot's file: its play time as written shortest, "screenshot-5.png", "screenshot-12.5.png".
std::string screenshotName(double t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", t);
    return std::string("screenshot-") + buf + ".png";
}

std::string stamp(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "[%7.2f] ", t);
    return buf;
}

// Starts a map as the map selection screen would: the first scene has set the game up
// (its saved game read, its selection made), then the choice is made and its scene loaded.
// False, with the reason on `err`, when the saved game has not unlocked the map.
bool startMap(engine::World& world, int map, std::ostream& err) {
    world.step(kHeadlessFrame);
    gatefall::GuardarYCargar* datos = gatefall::GuardarYCargar::Instance.get();
    gatefall::NivelDeMapaSelect* seleccion = gatefall::NivelDeMapaSelect::Instance.get();
    if (!datos || !seleccion)
        throw engine::LoadError("scene '" + world.activeScene().name() +
                                "' has no saved game and map selection to start a map from (GuardarYCargar, "
                                "NivelDeMapaSelect)");
    if (datos->mapas < map) {
        err << "gatefall: --map " << map << ": the saved game has not unlocked it (maps unlocked: 1 to "
            << datos->mapas << ")\n";
        return false;
    }
    const MapChoice c = mapChoice(map, world.sceneList());
    seleccion->MapaSeleccionado(c.map);
    seleccion->NivelSeleccionado(c.level);
    seleccion->ScenaSeleccionada(c.scene);
    world.loadScene(c.scene);
    return true;
}

// What the window shows for this run: the player's settings, with what the command line
// asked for on top.
Settings forThisRun(Settings s, const PlayOptions& o) {
    if (o.windowSizeGiven) {
        s.width = o.windowWidth;
        s.height = o.windowHeight;
    }
    if (o.fullscreen) s.fullScreen = true;
    return s;
}

// The player's settings follow what the player changes in the window (only that: a size
// the command line asked for is not kept unless the player then resizes), and are written
// once they have stayed put a moment, so dragging a window's edge is not a write a frame.
class SettingsKeeper {
public:
    SettingsKeeper(engine::KeyValueStore& store, engine::World& world, GameView& view, const PlayOptions& o)
        : store_(store), world_(world), view_(view), stored_(Settings::load(store)) {
        view_.useSettings(forThisRun(stored_, o));
        seen_ = view_.settings();
        world_.system<engine::AudioMixer>().setMasterVolume(seen_.volume);
    }

    // After the window's events, once a frame.
    void follow() {
        const Settings now = view_.settings();
        const double t = world_.time().unscaledTime;
        if (now != seen_) {
            if (now.width != seen_.width || now.height != seen_.height) {
                stored_.width = std::clamp(now.width, Settings::kMinWidth, Settings::kMaxSize);
                stored_.height = std::clamp(now.height, Settings::kMinHeight, Settings::kMaxSize);
            }
            if (now.fullScreen != seen_.fullScreen) stored_.fullScreen = now.fullScreen;
            if (now.volume != seen_.volume) {
                stored_.volume = std::clamp(now.volume, 0.0f, 1.0f);
                world_.system<engine::AudioMixer>().setMasterVolume(stored_.volume);
            }
            if (now.showFps != seen_.showFps) stored_.showFps = now.showFps;
            seen_ = now;
            changedAt_ = t;
            dirty_ = true;
        }
        if (dirty_ && t - changedAt_ >= kSettle) save();
    }

    // Whatever is left unwritten when the run ends.
    void finish() {
        if (dirty_) save();
    }

private:
    static constexpr double kSettle = 0.5;  // seconds of play time

    void save() {
        stored_.save(store_);
        dirty_ = false;
    }

    engine::KeyValueStore& store_;
    engine::World& world_;
    GameView& view_;
    Settings stored_;
    Settings seen_;
    double changedAt_ = 0;
    bool dirty_ = false;
};

std::string seconds2(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", s);
    return buf;
}

void reportBot(const gatefall::Autopilot& bot, const engine::World& world, std::ostream& out, BotRun* run) {
    for (const auto& c : bot.clears())
        out << "bot: " << (c.map ? "map " + std::to_string(c.map) : std::string("the level")) << " cleared in "
            << seconds2(c.seconds) << " s\n";
    if (bot.finished()) out << "bot: stopped: " << bot.outcome() << "\n";
    else if (bot.clears().empty() || !run) out << "bot: still playing when the run ended: " << bot.doing() << "\n";
    if (!run) return;
    run->cleared = !bot.clears().empty();
    run->clearSeconds = run->cleared ? bot.clears().front().seconds : 0;
    run->gameTime = world.time().time - bot.levelStart();
    run->runTime = world.time().time;
    run->stopped = bot.finished();
    run->lost = bot.lost();
    run->outcome = bot.outcome();
    run->doing = bot.doing();
    run->tally = bot.tally();
    run->fights = bot.fights();
    run->clears = bot.clears();
}

}  // namespace

int runPlay(const PlayOptions& o, std::ostream& out, std::ostream& err, Frontend* frontend) {
    // Everything that can be refused is checked before the game starts.
    std::vector<std::string> shown{std::string(engine::kNarration)};
    try {
        if (o.narrate) shown = engine::EventCategories::parseList(*o.narrate);
    } catch (const std::invalid_argument& e) {
        err << "gatefall: --narrate: " << e.what() << "\n";
        return 2;
    }
    std::optional<engine::InputScript> script;
    if (o.inputFile) {
        try {
            script = engine::InputScript::load(*o.inputFile);
        } catch (const engine::InputScriptError& e) {
            err << "gatefall: " << e.what() << "\n";
            return 2;
        }
    }

    // The window opens before the save is touched: with no display nothing else happens.
    std::unique_ptr<GameView> view;
    if (!o.headless) {
        if (!frontend) {
            err << "gatefall: this build cannot open a window; play with --headless\n";
            return 1;
        }
        try {
            view = frontend->open({o.windowWidth, o.windowHeight, o.fullscreen});
        } catch (const FrontendError& e) {
            err << "gatefall: " << e.what() << (e.noDisplay() ? "; play with --headless to run without a window" : "")
                << "\n";
            return 1;
        }
    }

    std::filesystem::path dataDir = o.dataDir ? std::filesystem::path(*o.dataDir) : defaultDataDir();
    // Held until the run ends, after the store (which the world owns) has written its last save.
    SaveLock lock(dataDir);
    auto store = std::make_unique<engine::SqliteStore>(dataDir / "save.db");
    reportRepair(*store, err);
    engine::KeyValueStore& storeRef = *store;

    engine::World world;
    world.setContentDir(defaultContentDir());
    world.setStore(std::move(store));
    world.setFiles(std::make_unique<FolderFileExchange>(world, dataDir));
    if (o.seed) engine::random().seed(*o.seed);
    world.events().setKeep(false);
    std::unique_ptr<gatefall::Autopilot> bot;
    // Whatever way the run ends, the narration stops reaching the bot before the bot goes.
    struct Unhear {
        engine::World& world;
        ~Unhear() { world.events().setSink(nullptr); }
    } unhear{world};
    world.events().setSink([&out, shown, &bot](const engine::GameEvent& e) {
        if (std::find(shown.begin(), shown.end(), e.category) != shown.end()) out << stamp(e.time) << e.text << "\n";
        if (bot) bot->hear(e);
    });

    // In a window the game is heard, and the player's settings apply; headless, the mixer
    // keeps its silent device and the settings are left alone.
    std::optional<SettingsKeeper> settings;
    if (view) {
        try {
            if (auto sound = frontend->openSound(world.contentDir()))
                world.system<engine::AudioMixer>().setDevice(std::move(sound));
        } catch (const FrontendError& e) {
            err << "gatefall: " << e.what() << "; playing without sound\n";
        }
        settings.emplace(storeRef, world, *view, o);
    }

    try {
        engine::loadSceneList(world);
        std::string first = world.sceneList().front();
        if (o.scene) {
            auto& list = world.sceneList();
            if (std::find(list.begin(), list.end(), *o.scene) == list.end()) {
                err << "gatefall: no scene named " << engine::quoted(*o.scene) << "; scenes:";
                for (auto& s : list) err << " " << s;
                err << "\n";
                return 2;
            }
            first = *o.scene;
        }
        if (o.map && !world.hasScene(mapChoice(*o.map, world.sceneList()).scene)) {
            const MapChoice c = mapChoice(*o.map, world.sceneList());
            err << "gatefall: --map " << *o.map << ": there is no such map: it would be level " << c.level
                << " of scene " << c.scene << ", and the scene list has " << world.sceneList().size() << " scenes\n";
            return 2;
        }
        world.loadScene(first);
        if (o.map && !startMap(world, *o.map, err)) return 2;
    } catch (const engine::LoadError& e) {
        err << "gatefall: content: " << e.what() << "\n";
        return 1;
    }

    // Script lines that need the scene: buttons must exist, and a joystick for joystick lines.
    if (script) {
        for (const engine::InputEvent& ev : script->events()) {
            std::string problem;
            if (ev.kind == engine::InputEvent::Kind::Click && !engine::isButtonPath(world, ev.name))
                problem = "no button at " + engine::quoted(ev.name) + " in scene '" + world.activeScene().name() + "'";
            if (ev.kind == engine::InputEvent::Kind::Joystick && !world.findObjectOfType<engine::Joystick>())
                problem = "scene '" + world.activeScene().name() + "' has no on-screen joystick";
            if (!problem.empty()) {
                err << "gatefall: " << script->fileName() << ":" << ev.line << ": " << problem << "\n";
                return 2;
            }
        }
    }

    std::optional<gatefall::WorldInput> hands;
    if (o.bot) {
        hands.emplace(world);
        bot = std::make_unique<gatefall::Autopilot>(world, *hands);
    }

    engine::InputScript::Handlers handlers;
    handlers.click = [&world](const engine::InputEvent& ev) {
        engine::ClickResult r = engine::clickPath(world, ev.name);
        if (r != engine::ClickResult::Clicked) world.event("click " + ev.name + " ignored: " + engine::describe(r));
    };
    handlers.joystick = [&world](const engine::InputEvent& ev) {
        if (auto* j = world.findObjectOfType<engine::Joystick>()) j->setInput(ev.x, ev.y);
    };
    handlers.drag = [&world](const engine::InputEvent& ev) {
        engine::DragResult r = engine::dragPath(world, ev.name, ev.x, ev.y);
        if (r != engine::DragResult::Dragged) world.event("drag " + ev.name + " ignored: " + engine::describe(r));
    };
    // The bot's turn before a frame: true once it has nothing left to do, or has cleared
    // the map a bot report asked for.
    auto botDone = [&]() {
        if (!bot) return false;
        bot->frame();
        if (bot->finished()) return true;
        if (!o.botRun || bot->clears().empty()) return false;
        return o.botUntilMap == 0 || bot->clears().back().map >= o.botUntilMap;
    };
    long frames = 0;
    if (!view) {
        long total;
        if (o.frames) total = *o.frames;
        else {
            double seconds = o.seconds ? *o.seconds : script ? script->endTime() + kAfterScript
                                                    : bot    ? kBotLimitSeconds
                                                             : kDefaultSeconds;
            total = static_cast<long>(std::ceil(seconds / kHeadlessFrame - 1e-9));
        }
        for (; frames < total; ++frames) {
            if (script) script->applyDue(world, world.time().unscaledTime, handlers);
            if (botDone()) break;
            world.step(kHeadlessFrame);
        }
    } else {
        // The same frames as headless (each a fixed step, 1/60 s or the game's own target
        // rate), drawn and held to that rate while someone watches; so a script or a seed
        // plays out alike in both. Unbounded, it runs until the window closes, except
        // offscreen, where nobody could close it.
        std::optional<double> until = o.seconds;
        if (!o.frames && !o.seconds) {
            if (script) until = script->endTime() + kAfterScript;
            if (bot) until = kBotLimitSeconds;
            if (!o.screenshots.empty()) until = std::max(until.value_or(0.0), o.screenshots.back());
            if (!until && !view->watched()) until = kDefaultSeconds;
        }
        std::size_t shot = 0;
        while (true) {
            if (o.frames && frames >= *o.frames) break;
            if (until && world.time().unscaledTime + 1e-9 >= *until) break;
            if (!view->pumpEvents(world)) break;
            settings->follow();
            if (script) script->applyDue(world, world.time().unscaledTime, handlers);
            if (botDone()) break;
            const int rate = world.time().targetFrameRate;
            const float frame = rate > 0 ? 1.0f / static_cast<float>(rate) : kHeadlessFrame;
            world.step(frame);
            ++frames;
            bool saved = false;
            while (shot < o.screenshots.size() && world.time().unscaledTime + 1e-6 >= o.screenshots[shot]) {
                const std::filesystem::path file = std::filesystem::path(o.screenshotDir) / screenshotName(o.screenshots[shot]);
                try {
                    if (!saved) view->presentAndSave(world, file);
                    else std::filesystem::copy_file(std::filesystem::path(o.screenshotDir) /
                                                        screenshotName(o.screenshots[shot - 1]),
                                                    file, std::filesystem::copy_options::overwrite_existing);
                } catch (const std::exception& e) {
                    err << "gatefall: screenshot: " << e.what() << "\n";
                    return 1;
                }
                out << "Screenshot at " << o.screenshots[shot] << " s: " << file.string() << "\n";
                saved = true;
                ++shot;
            }
            if (!saved) view->present(world);
            view->pace(frame);
        }
        for (; shot < o.screenshots.size(); ++shot)
            err << "gatefall: no screenshot at " << o.screenshots[shot] << " s: the run ended first\n";
        settings->finish();
    }

    world.events().setSink(nullptr);  // sounds stopped by tearing the world down are not part of the run
    out << "Played " << frames << " frames (" << world.time().unscaledTime << " s) in scene '"
        << world.activeScene().name() << "'.\n";
    if (bot) reportBot(*bot, world, out, o.botRun);
    storeRef.flush();  // every save of the run is on disk (or the run fails) before we report
    if (o.dumpUi) out << engine::dumpUi(world);
    if (o.showSave) runSaveCommand({"show"}, storeRef, out, err);
    return 0;
}

}  // namespace gatefall::cli
