#include "app/play_command.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/content_check.hpp"
#include "app/folder_file_exchange.hpp"
#include "app/frontend.hpp"
#include "app/save_command.hpp"
#include "app/save_lock.hpp"
#include "app/settings.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/input_recorder.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_file.hpp"
#include "app/data_dir.hpp"
#include "engine/ui/ui.hpp"
#include "engine/scene/world.hpp"
#include "game/bot/world_input.hpp"
#include "game/interface/preferencias_jugador.hpp"
#include "game/map/nivel_de_mapa_select.hpp"
#include "game/saved/guardar_y_cargar.hpp"

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser page has no thread to commit on, and a commit inside a frame would cost that
// frame: the page commits the saves between frames, as it copies the save (web/pre.js).
constexpr engine::SqliteStore::Writer kStoreWriter = engine::SqliteStore::Writer::Deferred;
#else
constexpr engine::SqliteStore::Writer kStoreWriter = engine::SqliteStore::kDefaultWriter;
#endif
}  // namespace

namespace gatefall::cli {

MapChoice mapChoice(int map, const std::vector<std::string>& sceneList) {
    const auto menu = std::find(sceneList.begin(), sceneList.end(), "menu");
    const int first = menu != sceneList.end() ? static_cast<int>(menu - sceneList.begin()) + 1 : 1;
    return {map, (map - 1) % 4 + 1, first + (map - 1) / 4};
}


std::string screenshotName(double t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", t);
    return std::string("screenshot-") + buf + ".png";
}

std::optional<std::string> screenshotFolderProblem(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot make the folder: " + ec.message();
    if (!std::filesystem::is_directory(dir, ec)) return std::string("it is not a folder");
    // Only a file made there tells: permissions, a read-only disk and a full one all say no.
    std::string probe = (dir / ".gatefall-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return std::string("cannot write in it: ") + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

namespace {

constexpr float kHeadlessFrame = 1.0f / kHeadlessFramesPerSecond;
// A script's last event may come at the very end of the longest run, and play goes on a
// little after it; either way the frame count stays far inside a long.
static_assert(engine::InputScript::kLongestTime <= kLongestPlaySeconds);
constexpr double kDefaultSeconds = 10.0;
// With a script and no length given, play on a little after its last event.
constexpr double kAfterScript = 2.0;

// Sounds are heard from the camera the game is seen through (never the minimap's).
void hearFromCamera(engine::World& world) {
    for (engine::Camera* camera : world.findObjectsOfType<engine::Camera>()) {
        if (!camera->isActiveAndEnabled() || camera->gameObject().getComponent<engine::MapCamera>()) continue;
        const engine::Transform& t = camera->transform();
        world.system<engine::AudioMixer>().setListener(t.position(), t.rotation() * engine::Vec3{1, 0, 0});
        return;
    }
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
        Settings applied = stored_;
        applied.volume = seen_.volume;
        applied.applyTo(world_);
        elegidas_ = gatefall::PreferenciasJugador::Actuales.in(world_);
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
                gatefall::PreferenciasJugador::Actuales.in(world_).general = stored_.volume;
                elegidas_.general = stored_.volume;
                gatefall::AplicarVolumenes(world_);
            }
            if (now.showFps != seen_.showFps) stored_.showFps = now.showFps;
            seen_ = now;
            changedAt_ = t;
            dirty_ = true;
        }
        // What the settings screen changed, kept beside the window's own.
        const gatefall::PreferenciasJugador& p = gatefall::PreferenciasJugador::Actuales.in(world_);
        if (!(p == elegidas_)) {
            elegidas_ = p;
            stored_.musicVolume = p.musica;
            stored_.effectsVolume = p.efectos;
            stored_.vibration = p.vibracion;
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
    gatefall::PreferenciasJugador elegidas_;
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

// Where a recording goes: a file of its own beside FILE, made before play (so a path that
// cannot be written is refused at once) and renamed over FILE at the end, so FILE is the
// old file or the whole recording, never a part. A symbolic link or anything but a
// regular file at FILE is refused rather than followed; one planted there during the run
// is replaced by the rename, never written through.
class RecordingFile {
public:
    RecordingFile() = default;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;
    ~RecordingFile() {
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(tmp_.c_str());
        }
    }

    // Empty when it could be made, else why not.
    std::string open(const std::filesystem::path& file) {
        file_ = file;
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode)) return "'" + file.string() + "' is a symbolic link; a recording replaces only a regular file";
            if (!S_ISREG(st.st_mode)) return "'" + file.string() + "' is not a regular file";
        } else if (errno != ENOENT) {
            return "cannot write '" + file.string() + "': " + std::strerror(errno);
        }
        std::string base = file.filename().string();
        base.insert(0, 1, '.');
        base += ".recording";
        for (int n = 0; n < 100 && fd_ < 0; ++n) {
            tmp_ = file.parent_path() / (base + std::to_string(n));
            fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) return "cannot write '" + file.string() + "': " + std::strerror(errno);
        return {};
    }

    // Empty when the text is in place, else why not (the recording is then kept beside).
    std::string commit(std::string_view text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return fail(n < 0 ? errno : EIO);
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd_) != 0) return fail(errno);
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0 || ::rename(tmp_.c_str(), file_.c_str()) != 0) {
            const std::string why = std::strerror(errno);
            return "cannot write '" + file_.string() + "': " + why + "; the recording is kept in '" + tmp_.string() + "'";
        }
        return {};
    }

private:
    std::string fail(int code) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(tmp_.c_str());
        return "cannot write '" + file_.string() + "': " + std::strerror(code);
    }

    std::filesystem::path file_, tmp_;
    int fd_ = -1;
};

// The options that decide what a recording plays, as its first line tells them, so a run
// of the bot or of a script can be recorded again:
// `gatefall play --headless --bot --map 1 --seed 7 --seconds 40`.
std::string recordedBy(const PlayOptions& o) {
    std::string s = "gatefall play";
    if (o.headless) s += " --headless";
    if (o.bot) s += " --bot";
    if (o.inputFile) s += " --input " + *o.inputFile;
    if (o.scene) s += " --scene " + *o.scene;
    if (o.map) s += " --map " + std::to_string(*o.map);
    if (o.seed) s += " --seed " + std::to_string(*o.seed);
    if (o.frames) s += " --frames " + std::to_string(*o.frames);
    if (o.seconds) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", *o.seconds);
        s += std::string(" --seconds ") + buf;
    }
    return s;
}

}  // namespace

// The play's parts, in the order they are made; they go in the reverse order, so the
// narration stops reaching the bot before the bot goes, and the store (which the world
// owns) writes its last save before the folder's lock is let go.
struct PlaySession::Impl {
    Impl(const PlayOptions& options, std::ostream& o, std::ostream& e, Frontend* f)
        : opts(options), out(o), err(e), frontend(f) {}

    PlayOptions opts;
    std::ostream& out;
    std::ostream& err;
    Frontend* frontend;
    std::vector<std::string> shown{std::string(engine::kNarration)};
    std::optional<engine::InputScript> script;
    std::optional<RecordingFile> recording;
    std::unique_ptr<engine::InputRecorder> recorder;
    std::unique_ptr<GameView> view;
    std::optional<SaveLock> lock;
    engine::KeyValueStore* store = nullptr;
    std::optional<engine::World> world;
    std::unique_ptr<gatefall::Autopilot> bot;
    struct Unhear {
        explicit Unhear(engine::World& w) : world(w) {}
        ~Unhear() { world.events().setSink(nullptr); }
        engine::World& world;
    };
    std::optional<Unhear> unhear;
    std::optional<SettingsKeeper> settings;
    std::optional<gatefall::WorldInput> hands;
    engine::InputScript::Handlers handlers;
    long frames = 0;
    std::optional<double> until;
    std::size_t shot = 0;

    int start();
    bool botDone();
    int saveRecording();
    Frame frame(int steps);
};

int PlaySession::Impl::start() {
    const PlayOptions& o = opts;
    // Everything that can be refused is checked before the game starts.
    try {
        if (o.narrate) shown = engine::EventCategories::parseList(*o.narrate);
    } catch (const std::invalid_argument& e) {
        err << "gatefall: --narrate: " << e.what() << "\n";
        return 2;
    }
    if (o.inputFile) {
        try {
            script = engine::InputScript::load(*o.inputFile);
        } catch (const engine::InputScriptError& e) {
            err << "gatefall: " << e.what() << "\n";
            return 2;
        }
    }

    if (!o.screenshots.empty()) {
        if (std::optional<std::string> why = screenshotFolderProblem(o.screenshotDir)) {
            err << "gatefall: --screenshot-dir " << engine::quoted(o.screenshotDir) << ": " << *why << "\n";
            return 2;
        }
    }

    if (o.recordFile) {
        recording.emplace();
        if (std::string problem = recording->open(*o.recordFile); !problem.empty()) {
            err << "gatefall: --record: " << problem << "\n";
            return 2;
        }
    }

    // The window opens before the save is touched: with no display nothing else happens.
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

    world.emplace();
    engine::World& w = *world;
    w.setContentDir(defaultContentDir());
    // The scene asked for is checked against the scene list before the save is touched.
    std::string first;
    try {
        engine::loadSceneList(w);
        first = w.sceneList().front();
        if (o.scene) {
            auto& list = w.sceneList();
            if (std::find(list.begin(), list.end(), *o.scene) == list.end()) {
                err << "gatefall: no scene named " << engine::quoted(*o.scene) << "; scenes:";
                for (auto& sc : list) err << " " << sc;
                err << "\n";
                return 2;
            }
            first = *o.scene;
        }
        if (o.map && !w.hasScene(mapChoice(*o.map, w.sceneList()).scene)) {
            const MapChoice c = mapChoice(*o.map, w.sceneList());
            err << "gatefall: --map " << *o.map << ": there is no such map: it would be level " << c.level
                << " of scene " << c.scene << ", and the scene list has " << w.sceneList().size() << " scenes\n";
            return 2;
        }
    } catch (const engine::LoadError& e) {
        err << "gatefall: content: " << e.what() << "\n";
        return 1;
    }

    std::filesystem::path dataDir = o.dataDir ? std::filesystem::path(*o.dataDir) : defaultDataDir();
    // Held until the run ends, after the store (which the world owns) has written its last save.
    lock.emplace(dataDir);
    auto owned = std::make_unique<engine::SqliteStore>(dataDir / "save.db", engine::SqliteStore::OnDamage::Mend,
                                                       kStoreWriter);
    reportRepair(*owned, err);
    store = owned.get();
    w.setStore(std::move(owned));
    w.setFiles(std::make_unique<FolderFileExchange>(w, dataDir));
    if (o.seed) engine::random().seed(*o.seed);
    w.events().setKeep(false);
    // Whatever way the run ends, the narration stops reaching the bot before the bot goes.
    unhear.emplace(w);
    w.events().setSink([this](const engine::GameEvent& e) {
        if (std::find(shown.begin(), shown.end(), e.category) != shown.end()) out << stamp(e.time) << e.text << "\n";
        if (bot) bot->hear(e);
    });

    // In a window the game is heard, and the player's settings apply; headless, the mixer
    // keeps its silent device and the settings are left alone.
    if (view) {
        try {
            if (auto sound = frontend->openSound(w.contentDir()))
                w.system<engine::AudioMixer>().setDevice(std::move(sound));
        } catch (const FrontendError& e) {
            err << "gatefall: " << e.what() << "; playing without sound\n";
        }
        if (auto files = frontend->openFiles()) w.setFiles(std::move(files));
        settings.emplace(*store, w, *view, o);
    }

    // Every scene this play loads has its joins checked first: a misspelled name would
    // otherwise load without a word and only show as an attack that does no damage.
    // Heard, a scene's sounds are made while it loads, not on the frame one first plays.
    w.setSceneBuilder([check = std::make_shared<ContentCheck>(w.contentDir()), heard = view != nullptr](engine::World& world, engine::Scene& s) {
        const std::vector<ContentProblem> problems = check->checkScene(s.name());
        if (!problems.empty()) {
            std::string text = "scene '" + s.name() + "': " + std::to_string(problems.size()) +
                               (problems.size() == 1 ? " broken join" : " broken joins") + " between content files:";
            for (const ContentProblem& p : problems) text += "\n  " + p.text();
            throw engine::LoadError(text);
        }
        engine::loadSceneFile(world, s, world.contentDir() / "scenes" / (s.name() + ".json"));
        if (heard) {
            // The templates it copies from (its blocks, its enemies) bring most of its sounds.
            world.system<engine::AudioMixer>().prepareClips(s);
            world.system<engine::AudioMixer>().prepareClips(world.templates());
        }
    });
    try {
        w.loadScene(first);
        if (o.map && !startMap(w, *o.map, err)) return 2;
    } catch (const engine::LoadError& e) {
        err << "gatefall: content: " << e.what() << "\n";
        return 1;
    }

    // Script lines that need the scene: buttons must exist, and a joystick for joystick
    // lines. Only the lines due before the first frame are sure to meet the first scene; a
    // later one may be meant for a scene the play goes on to (a map started from the
    // menu), so it is checked when it runs, against the scene live then, and narrated as
    // ignored if its button or joystick is not there.
    if (script) {
        for (const engine::InputEvent& ev : script->events()) {
            if (ev.time > 0) break;
            std::string problem;
            if (ev.kind == engine::InputEvent::Kind::Click && !engine::isButtonPath(w, ev.name))
                problem = "no button at " + engine::quoted(ev.name) + " in scene '" + w.activeScene().name() + "'";
            if (ev.kind == engine::InputEvent::Kind::Joystick && !w.findObjectOfType<engine::Joystick>())
                problem = "scene '" + w.activeScene().name() + "' has no on-screen joystick";
            if (!problem.empty()) {
                err << "gatefall: " << script->fileName() << ":" << ev.line << ": " << problem << "\n";
                return 2;
            }
        }
    }

    if (recording) recorder = std::make_unique<engine::InputRecorder>(w);
    if (o.bot) {
        hands.emplace(w);
        bot = std::make_unique<gatefall::Autopilot>(w, *hands);
    }

    handlers.click = [&w](const engine::InputEvent& ev) {
        engine::ClickResult r = engine::clickPath(w, ev.name);
        if (r != engine::ClickResult::Clicked) w.event("click " + engine::excerpt(ev.name) + " ignored: " + engine::describe(r));
    };
    handlers.joystick = [&w](const engine::InputEvent& ev) {
        if (auto* j = w.findObjectOfType<engine::Joystick>()) j->setInput(ev.x, ev.y);
        else w.event("joystick ignored: scene '" + w.activeScene().name() + "' has no on-screen joystick");
    };
    handlers.drag = [&w](const engine::InputEvent& ev) {
        engine::DragResult r = engine::dragPath(w, ev.name, ev.x, ev.y);
        if (r != engine::DragResult::Dragged) w.event("drag " + engine::excerpt(ev.name) + " ignored: " + engine::describe(r));
    };

    if (view) {
        // The same frames as headless (each a fixed step, 1/60 s or the game's own target
        // rate), drawn and held to that rate while someone watches; so a script or a seed
        // plays out alike in both. Unbounded, it runs until the window closes, except
        // offscreen, where nobody could close it.
        until = o.seconds;
        if (!o.frames && !o.seconds) {
            if (script) until = script->endTime() + kAfterScript;
            if (bot) until = kBotLimitSeconds;
            if (!o.screenshots.empty()) until = std::max(until.value_or(0.0), o.screenshots.back());
            if (!until && !view->watched()) until = kDefaultSeconds;
        }
    }
    return -1;
}

// The bot's turn before a frame: true once it has nothing left to do, or has cleared
// the map a bot report asked for.
bool PlaySession::Impl::botDone() {
    if (!bot) return false;
    bot->frame();
    if (bot->finished()) return true;
    if (!opts.botRun || bot->clears().empty()) return false;
    return opts.botUntilMap == 0 || bot->clears().back().map >= opts.botUntilMap;
}

PlaySession::Frame PlaySession::Impl::frame(int steps) {
    const PlayOptions& o = opts;
    engine::World& w = *world;
    auto ended = [&] {
        return (o.frames && frames >= *o.frames) || (until && w.time().unscaledTime + 1e-9 >= *until);
    };
    if (ended()) return Frame::Over;
    if (!view->pumpEvents(w)) return Frame::Over;
    settings->follow();
    bool drawn = false;
    float frame = kHeadlessFrame;
    for (int step = 0; step < std::max(1, steps); ++step) {
        bool saved = false;  // this step's picture is on file (further shots due now copy it)
        // Ending between the steps of one drawing: this one is still shown, the next call ends.
        if (step > 0 && ended()) break;
        if (script) script->applyDue(w, w.time().unscaledTime, handlers);
        if (botDone()) return Frame::Over;
        const int rate = w.time().targetFrameRate;
        frame = rate > 0 ? 1.0f / static_cast<float>(rate) : kHeadlessFrame;
        w.step(frame);
        hearFromCamera(w);
        ++frames;
        while (shot < o.screenshots.size() && w.time().unscaledTime + 1e-6 >= o.screenshots[shot]) {
            const std::filesystem::path file = std::filesystem::path(o.screenshotDir) / screenshotName(o.screenshots[shot]);
            try {
                if (!saved) view->presentAndSave(w, file);
                else std::filesystem::copy_file(std::filesystem::path(o.screenshotDir) /
                                                    screenshotName(o.screenshots[shot - 1]),
                                                file, std::filesystem::copy_options::overwrite_existing);
            } catch (const std::exception& e) {
                err << "gatefall: screenshot: " << e.what() << "\n";
                return Frame::Failed;
            }
            out << "Screenshot at " << o.screenshots[shot] << " s: " << file.string() << "\n";
            saved = drawn = true;
            ++shot;
        }
    }
    if (!drawn) view->present(w);
    view->pace(frame);
    return Frame::Going;
}

// The recording, with a first line telling how it was made, and, when the play went on
// well past its last event, a line that changes nothing so that its replay (which plays
// on two seconds after the last event) lasts as long.
int PlaySession::Impl::saveRecording() {
    engine::World& w = *world;
    std::string text = "# recorded by: " + recordedBy(opts) + "\n";
    text += recorder->text();
    // By frames, as a replay counts its length: a map's start takes a frame before either.
    const double end = static_cast<double>(frames) * kHeadlessFrame - kAfterScript;
    const float held = w.input().axisRaw("Horizontal");
    if (end > recorder->lastTime() && end > 0 && (held == -1 || held == 0 || held == 1))
        text += engine::InputRecorder::timeText(end, kHeadlessFrame) + " axis Horizontal " +
                std::to_string(static_cast<int>(held)) + "   # changes nothing: the play went on 2 s more\n";
    if (recorder->leftOut() > 0)
        err << "gatefall: --record: " << recorder->leftOut()
            << " inputs an input script cannot say were left out (a gamepad stick part-way)\n";
    recorder.reset();
    if (std::string problem = recording->commit(text); !problem.empty()) {
        err << "gatefall: --record: " << problem << "\n";
        return 1;
    }
    return 0;
}

PlaySession::PlaySession(const PlayOptions& options, std::ostream& out, std::ostream& err, Frontend* frontend)
    : impl_(std::make_unique<Impl>(options, out, err, frontend)) {}

PlaySession::~PlaySession() = default;

std::optional<int> PlaySession::start() {
    const int status = impl_->start();
    if (status >= 0) return status;
    return std::nullopt;
}

void PlaySession::runHeadless() {
    Impl& d = *impl_;
    const PlayOptions& o = d.opts;
    engine::World& w = *d.world;
    long total;
    if (o.frames) total = *o.frames;
    else {
        double seconds = o.seconds ? *o.seconds : d.script ? d.script->endTime() + kAfterScript
                                                : d.bot    ? kBotLimitSeconds
                                                           : kDefaultSeconds;
        total = static_cast<long>(std::ceil(seconds / kHeadlessFrame - 1e-9));
    }
    for (; d.frames < total; ++d.frames) {
        if (d.script) d.script->applyDue(w, w.time().unscaledTime, d.handlers);
        if (d.botDone()) break;
        w.step(kHeadlessFrame);
    }
}

PlaySession::Frame PlaySession::frame(int steps) { return impl_->frame(steps); }

int PlaySession::finish() {
    Impl& d = *impl_;
    engine::World& w = *d.world;
    if (d.view) {
        for (; d.shot < d.opts.screenshots.size(); ++d.shot)
            d.err << "gatefall: no screenshot at " << d.opts.screenshots[d.shot] << " s: the run ended first\n";
        d.settings->finish();
    }
    w.events().setSink(nullptr);  // sounds stopped by tearing the world down are not part of the run
    d.out << "Played " << d.frames << " frames (" << w.time().unscaledTime << " s) in scene '"
          << w.activeScene().name() << "'.\n";
    if (d.bot) reportBot(*d.bot, w, d.out, d.opts.botRun);
    d.store->flush();  // every save of the run is on disk (or the run fails) before we report
    if (d.opts.dumpUi) d.out << engine::dumpUi(w);
    if (d.opts.showSave) runSaveCommand({"show"}, *d.store, d.out, d.err);
    if (d.recording) return d.saveRecording();
    return 0;
}

bool PlaySession::windowed() const { return impl_->view != nullptr; }
engine::World& PlaySession::world() { return *impl_->world; }
GameView* PlaySession::view() { return impl_->view.get(); }
long PlaySession::frames() const { return impl_->frames; }

int runPlay(const PlayOptions& o, std::ostream& out, std::ostream& err, Frontend* frontend) {
    PlaySession play(o, out, err, frontend);
    if (std::optional<int> refused = play.start()) return *refused;
    if (!play.windowed()) play.runHeadless();
    else
        while (true) {
            const PlaySession::Frame f = play.frame();
            if (f == PlaySession::Frame::Failed) return 1;
            if (f == PlaySession::Frame::Over) break;
        }
    return play.finish();
}

}  // namespace gatefall::cli
