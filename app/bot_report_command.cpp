#include "app/bot_report_command.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/data_dir.hpp"
#include "app/play_command.hpp"
#include "app/save_command.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/saved/record_text.hpp"

namespace gatefall::cli {

namespace {

namespace fs = std::filesystem;

std::string fixed(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string pad(const std::string& s, std::size_t width, bool right = true) {
    if (s.size() >= width) return s;
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// A data folder for one run, gone with everything in it when the run is over.
class RunFolder {
public:
    RunFolder() {
        std::string pattern = (fs::temp_directory_path() / "gatefall-bot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw engine::StoreError("cannot make a temporary data folder under " + fs::temp_directory_path().string());
        path_ = pattern;
    }
    ~RunFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Row {
    int seed = 0;
    BotRun run;
};

void printTable(int map, const MapChoice& c, const std::vector<Row>& rows, double limit, std::ostream& out) {
    out << "map " << map << " (scene " << c.scene << ", level " << c.level << "): " << rows.size()
        << (rows.size() == 1 ? " seed" : " seeds") << ", at most " << fixed(limit, 0) << " s of game time each\n";
    out << "seed  result    game time  deaths  lives  potions  coins   taken    dealt  slowest block\n";
    int cleared = 0;
    std::vector<std::string> notes;
    for (const Row& r : rows) {
        const BotRun& b = r.run;
        std::string result = b.cleared ? "cleared" : b.lost ? "lost" : b.stopped ? "stopped" : "STUCK";
        if (b.cleared) ++cleared;
        const double time = b.cleared ? b.clearSeconds : b.gameTime;
        const FightRecord* slowest = nullptr;
        for (const FightRecord& f : b.fights)
            if (f.end >= 0 && (!slowest || f.seconds() > slowest->seconds())) slowest = &f;
        std::string block = slowest ? fixed(slowest->seconds(), 1) + " s (" +
                                          Autopilot::Place(slowest->name, slowest->where) +
                                          (slowest->boss ? ", boss" : "") + ")"
                                    : "-";
        out << pad(std::to_string(r.seed), 4) << "  " << pad(result, 8, false) << pad(fixed(time, 2) + " s", 11)
            << pad(std::to_string(b.tally.deaths), 8) << pad(std::to_string(b.tally.revivals), 7)
            << pad(std::to_string(b.tally.potions), 9) << pad(fixed(b.tally.coins, 0), 7)
            << pad(fixed(b.tally.taken, 1), 8) << pad(fixed(b.tally.dealt, 1), 9) << "  " << block << "\n";
        if (!b.cleared) {
            const std::string at = "map " + std::to_string(map) + ", seed " + std::to_string(r.seed) + ", at " +
                                   fixed(b.gameTime, 1) + " s of game time";
            if (b.stopped) notes.push_back((b.lost ? "lost: " : "stopped: ") + at + ": " + b.outcome);
            else notes.push_back("stuck: " + at + ", " + b.doing);
        }
    }
    out << "cleared " << cleared << " of " << rows.size() << "\n";
    for (const std::string& n : notes) out << n << "\n";
}

}  // namespace

int runBotReport(const BotReportOptions& o, std::ostream& out, std::ostream& err) {
    // Everything that can be refused is refused before the first run.
    std::vector<std::string> sceneList;
    {
        engine::World scenes;
        scenes.setContentDir(defaultContentDir());
        engine::loadSceneList(scenes);
        sceneList = scenes.sceneList();
        for (int m = o.firstMap; m <= o.lastMap; ++m) {
            const MapChoice c = mapChoice(m, scenes.sceneList());
            if (!scenes.hasScene(c.scene)) {
                err << "gatefall: bot-report: there is no map " << m << ": it would be level " << c.level
                    << " of scene " << c.scene << ", and the scene list has " << scenes.sceneList().size()
                    << " scenes\n";
                return 2;
            }
        }
    }
    std::optional<std::string> text;
    int unlocked = 1;  // a new game has map 1 open
    if (o.save) {
        engine::MemoryStore check;
        std::ostringstream quiet, why;
        if (runSaveCommand({"import", *o.save}, check, quiet, why) != 0) {
            err << "gatefall: bot-report: --save: " << why.str();
            return 2;
        }
        text = check.get(kClaveDatos);
        LecturaDatos leido = LeerDatos(*text);
        if (leido.ok()) unlocked = leido.datos.mapas;
    }
    // A map beyond the saved game's progress is opened for its runs, and only the
    // progress changes: the gear, potions and lives are those of the saved game (or of a
    // new game), which is what the designer wants to weigh a map against.
    if (!text) {
        RunFolder folder;
        PlayOptions p;
        p.headless = true;
        p.seed = 1;
        p.dataDir = folder.path().string();
        p.frames = 1;
        std::ostream discard(nullptr);
        std::ostringstream problems;
        if (runPlay(p, discard, problems) != 0) {
            err << problems.str() << "gatefall: bot-report: a new game could not be started\n";
            return 1;
        }
        engine::SqliteStore store(folder.path() / "save.db");
        text = store.get(kClaveDatos);
        if (!text) {
            err << "gatefall: bot-report: a new game stored no saved game\n";
            return 1;
        }
    }
    const std::string base = *text;
    auto opened = [&](int map) -> std::string {
        LecturaDatos leido = LeerDatos(base);
        if (!leido.ok() || leido.datos.mapas >= map) return base;
        leido.datos.mapas = map;
        std::string out;
        TextoDatos(leido.datos, out);
        return out;
    };
    if (o.lastMap > unlocked)
        out << "maps " << std::max(o.firstMap, unlocked + 1) << " to " << o.lastMap << " are locked in "
            << (o.save ? "'" + *o.save + "'" : std::string("a new game"))
            << "; each is opened for its runs, with the same gear\n\n";

    bool allCleared = true;
    for (int m = o.firstMap; m <= o.lastMap; ++m) {
        std::vector<Row> rows;
        for (int seed = 1; seed <= o.seeds; ++seed) {
            RunFolder folder;
            {
                engine::SqliteStore store(folder.path() / "save.db");
                store.set(kClaveDatos, opened(m));
                store.flush();
            }
            PlayOptions p;
            p.headless = true;
            p.seed = static_cast<std::uint64_t>(seed);
            p.dataDir = folder.path().string();
            p.seconds = o.limitSeconds;
            p.bot = true;
            p.map = m;
            Row row;
            row.seed = seed;
            p.botRun = &row.run;
            std::ostream discard(nullptr);
            std::ostringstream problems;
            const int status = runPlay(p, discard, problems);
            if (status != 0) {
                err << problems.str();
                err << "gatefall: bot-report: the run of map " << m << " with seed " << seed << " failed\n";
                return status;
            }
            if (!row.run.cleared) allCleared = false;
            rows.push_back(std::move(row));
        }
        if (m > o.firstMap) out << "\n";
        printTable(m, mapChoice(m, sceneList), rows, o.limitSeconds, out);
    }
    return allCleared ? 0 : 1;
}

}  // namespace gatefall::cli
