/*
 * Turns a range of maps and a number of seeds into autopilot runs and prints how they went.
 * runBotReport checks the maps, the temporary folder and the saved game first, then settles the
 * saved-game text from which the starts are made. playAll gives out run numbers to its workers,
 * and each run fills a Played slot of its own. After the workers are joined, the calling thread
 * reads the slots in run order, stops at the first failure, and prints the tables or the campaign
 * text, with the gathered log lines last.
 */
#include "app/bot_report_command.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#include <atomic>
#include <thread>
// Tested with #ifdef further down. Where it is missing, which is an Emscripten build without
// pthreads, playAll has only its plain loop and the default number of jobs is 1.
#define GATEFALL_REPORT_THREADS 1
#endif

#include "app/data_dir.hpp"
#include "app/play_command.hpp"
#include "app/save_command.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/scene/world.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/saved/record_text.hpp"
#include "game/saved/slot_info.hpp"

namespace gatefall::cli {

namespace {

namespace fs = std::filesystem;

// The buffer holds 47 characters and the terminator; snprintf cuts a longer number off rather than
// writing past the end. fixed(12.345, 1) gives "12.3".
std::string fixed(double v, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// "2 adverts watched, 1 life from them"
std::string Adverts(const RunTally& t) {
    return std::to_string(t.adverts) + (t.adverts == 1 ? " advert" : " adverts") + " watched, " +
           std::to_string(t.advertLives) + (t.advertLives == 1 ? " life" : " lives") + " from them";
}

// Text already as wide as the column comes back whole, so a long value pushes the rest of its row
// along instead of losing digits. pad("42", 4) puts two spaces before the number; with right =
// false they go after it.
std::string pad(const std::string& s, std::size_t width, bool right = true) {
    if (s.size() >= width) return s;
    return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// A data folder for one run, gone with everything in it when the run is over.
class RunFolder {
public:
    RunFolder() {
        std::error_code ec;
        // The error_code form keeps the failure here, so that it leaves as a StoreError, the type
        // runBotReport's probe catches and turns into status 1.
        const fs::path temp = fs::temp_directory_path(ec);
        if (ec) {
            const char* named = std::getenv("TMPDIR");
            throw engine::StoreError("cannot make a temporary data folder: " +
                                     (named ? "TMPDIR names " + engine::quoted(named) + ", " : std::string()) +
                                     "no folder to make it in (" + ec.message() + ")");
        }
        // mkdtemp writes the name it chose over the X characters, so it needs a string it may
        // change, and path_ is taken from that string only after the call has succeeded. The
        // folder is newly made under a name not in use, so runs played at once do not meet in it.
        std::string pattern = (temp / "gatefall-bot-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw engine::StoreError("cannot make a temporary data folder in " + temp.string() + ": " +
                                     std::strerror(errno));
        path_ = pattern;
    }
    // A destructor must not throw, so the error goes into ec and is dropped. The stores opened in
    // such a folder are declared after it, so they are closed before the folder is deleted.
    ~RunFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // One object owns one folder. A copy would delete it while the other object still plays in it.
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// One line of a map's table, copied from the run's slot once the run is known to have come back
// with status 0.
struct Row {
    int seed = 0;
    BotRun run;
};

// One run of the report: how it ended, what the bot did, and what the game logged meanwhile.
struct Played {
    // What runPlay returned. It is also 0 in a slot whose run was never started, so a slot means
    // something only up to the first failure.
    int status = 0;
    std::string problems;
    BotRun run;
    std::string gear;  // of a campaign run: what the warrior wears at the end
    std::vector<std::string> logged;
    // An exception that ended the run, carried from the worker to the calling thread and thrown
    // again there; null when there was none.
    std::exception_ptr failure;
};

// What the game logged while one run played, warnings and worse, in the order logged. The
// sink hears only the thread that plays the run, so runs played at once keep theirs apart.
class RunLog {
public:
    // The sink captures this, so the object has to stay where it was built; playAll keeps it as a
    // local for the length of one run. scope_ is declared after lines_, so it is destroyed first.
    explicit RunLog(std::vector<std::string>& lines)
        : lines_(lines), scope_([this](engine::LogLevel level, std::string_view line) {
              if (level < engine::LogLevel::Warning) return;
              lines_.push_back(std::string("[") + engine::levelName(level) + "] " + std::string(line));
          }) {}

private:
    std::vector<std::string>& lines_;
    engine::LogSinkScope scope_;
};

// Every run says much the same (an advert not filled yet as a map starts), so each line
// is told once, after the tables, in the order the runs would have logged it one by one.
void tellLogged(const std::vector<Played>& played, std::ostream& err) {
    // The linear search keeps each line at the place where it was first seen, which a sorted set
    // would lose. Two runs that logged A, B and B, C are told as A, B, C.
    std::vector<std::string> once;
    for (const Played& p : played)
        for (const std::string& line : p.logged)
            if (std::find(once.begin(), once.end(), line) == once.end()) once.push_back(line);
    if (once.empty()) return;
    err << "gatefall: bot-report: the runs logged (each line once):\n";
    for (const std::string& l : once) err << "  " << l << "\n";
}

// Plays runs 0 .. count-1, up to `jobs` at once, each on a thread of its own with a world of
// its own; each run's result lands in its own place, so they read back in run order as a
// loop one run after another gives them. The report stops at the first run that fails, so
// once one has, no later run is started.
std::vector<Played> playAll(int count, int jobs, const std::function<void(int, Played&)>& play) {
    std::vector<Played> played(static_cast<std::size_t>(count));
    // Plays run i into its slot and says whether it failed, by its status or by an exception. The
    // exception is caught here because one that leaves a thread's function ends the whole program.
    // The vector has its full size from the start and is not resized, so the slot references stay
    // valid while the threads run.
    auto one = [&](int i) {
        Played& p = played[static_cast<std::size_t>(i)];
        try {
            RunLog log(p.logged);
            play(i, p);
        } catch (...) {
            p.failure = std::current_exception();
        }
        return p.status != 0 || p.failure;
    };
#ifdef GATEFALL_REPORT_THREADS
    if (jobs > 1 && count > 1) {
        // next gives out each run number once, in rising order. firstFailed is the lowest failed
        // run so far; count stands for none, as no run has that number.
        std::atomic<int> next{0}, firstFailed{count};
        auto worker = [&] {
            for (int i = next++; i < count; i = next++) {
                // Numbers are given out in rising order, so every run below the lowest failure has
                // already been taken by some worker and is played to its end. That fills each slot
                // before the first failure, which the reading in run order relies on.
                if (i > firstFailed.load()) continue;
                if (one(i)) {
                    int seen = firstFailed.load();
                    // Lowers firstFailed to i unless a lower run is there already; a failed
                    // exchange loads the current value into seen and the test is made again. If
                    // run 5 fails and then run 3, the value goes to 5 and then 3. In the other
                    // order run 5 sees 3 and leaves it.
                    while (i < seen && !firstFailed.compare_exchange_weak(seen, i)) {
                    }
                }
            }
        };
        std::vector<std::thread> threads;
        // No more threads than runs: 8 jobs for 3 runs start 3 threads. The workers use this
        // function's locals by reference, so all of them are joined before it returns.
        for (int t = 0; t < std::min(jobs, count); ++t) threads.emplace_back(worker);
        for (std::thread& t : threads) t.join();
        return played;
    }
#else
    (void)jobs;  // no threads in this build: one run after another
#endif
    // Also the way for a single job or a single run. The break leaves the later slots as they were
    // made, with status 0 and no failure.
    for (int i = 0; i < count; ++i)
        if (one(i)) break;
    return played;
}

void printTable(int map, const MapChoice& c, const std::vector<Row>& rows, double limit, std::ostream& out) {
    out << "map " << map << " (scene " << c.scene << ", level " << c.level << "): " << rows.size()
        << (rows.size() == 1 ? " seed" : " seeds") << ", at most " << fixed(limit, 0) << " s of game time each\n";
    out << "seed  result    game time  deaths  lives  potions  coins   taken    dealt  adverts  ad lives  slowest block\n";
    int cleared = 0, helped = 0;
    // Gathered while the rows are printed and written below the totals, so that the table is not
    // broken up.
    std::vector<std::string> notes;
    for (const Row& r : rows) {
        const BotRun& b = r.run;
        // The order of the tests decides the word: a cleared run is "cleared" whatever else is
        // set, and STUCK is what remains when the run was neither lost nor stopped.
        std::string result = b.cleared ? "cleared" : b.lost ? "lost" : b.stopped ? "stopped" : "STUCK";
        if (b.cleared) ++cleared;
        // A cleared run shows the time at which it cleared the map, any other the game time it
        // played.
        const double time = b.cleared ? b.clearSeconds : b.gameTime;
        const FightRecord* slowest = nullptr;
        // A fight with an end below 0 has no length to compare and is passed over. Of two equally
        // long ones the first stays, and with none at all the column shows a dash.
        for (const FightRecord& f : b.fights)
            if (f.end >= 0 && (!slowest || f.seconds() > slowest->seconds())) slowest = &f;
        std::string block = slowest ? fixed(slowest->seconds(), 1) + " s (" +
                                          Autopilot::Place(slowest->name, slowest->where) +
                                          (slowest->boss ? ", boss" : "") + ")"
                                    : "-";
        out << pad(std::to_string(r.seed), 4) << "  " << pad(result, 8, false) << pad(fixed(time, 2) + " s", 11)
            << pad(std::to_string(b.tally.deaths), 8) << pad(std::to_string(b.tally.revivals), 7)
            << pad(std::to_string(b.tally.potions), 9) << pad(fixed(b.tally.coins, 0), 7)
            << pad(fixed(b.tally.taken, 1), 8) << pad(fixed(b.tally.dealt, 1), 9)
            << pad(std::to_string(b.tally.adverts), 9) << pad(std::to_string(b.tally.advertLives), 10) << "  " << block
            << "\n";
        // A run kept going by adverts' lives is not one a player without them would win.
        if (b.tally.advertLives > 0) {
            // Counted whether or not the map was cleared, so this is not a part of the cleared
            // count.
            ++helped;
            notes.push_back("needed adverts: map " + std::to_string(map) + ", seed " + std::to_string(r.seed) + ": " +
                            Adverts(b.tally));
        }
        if (!b.cleared) {
            const std::string at = "map " + std::to_string(map) + ", seed " + std::to_string(r.seed) + ", at " +
                                   fixed(b.gameTime, 1) + " s of game time";
            if (b.stopped) notes.push_back((b.lost ? "lost: " : "stopped: ") + at + ": " + b.outcome);
            else notes.push_back("stuck: " + at + ", " + b.doing);
        }
    }
    out << "cleared " << cleared << " of " << rows.size();
    if (helped > 0) out << ", " << helped << " of the runs with lives from adverts";
    out << "\n";
    for (const std::string& n : notes) out << n << "\n";
}

// What the warrior wears at the end of a campaign run, and what is left to spend.
std::string gearOf(const std::string& text) {
    LecturaDatos leido = LeerDatos(text);
    if (!leido.ok()) return "(the saved game cannot be read: " + leido.error + ")";
    const DatosGuardados& d = leido.datos;
    // Each worn slot holds an item id, and a negative one is passed over as empty. The name and
    // level come from the first inventory entry with the same id; entries that cannot be read are
    // skipped, and an id without an entry adds nothing to the text.
    const std::pair<int, const char*> worn[] = {{d.idArma, "weapon"},   {d.idCasco, "helmet"},  {d.idPecho, "chest"},
                                                {d.idPants, "trousers"}, {d.idGuantes, "gloves"}, {d.idBotas, "boots"},
                                                {d.idAnillo, "ring"},    {d.idCollar, "necklace"},
                                                {d.idCollarXolot, "dog collar"}};
    std::string gear;
    for (const auto& [id, slot] : worn) {
        if (id < 0) continue;
        for (const std::string& entry : d.listInventario) {
            std::optional<SlotInfo> item = SlotInfo::FromJson(entry);
            if (!item || item->id != id) continue;
            gear += (gear.empty() ? "" : ", ") + item->nombre + " lvl " + std::to_string(item->lvl) + " (" + slot + ")";
            break;
        }
    }
    return (gear.empty() ? std::string("nothing worn") : gear) + "; " + std::to_string(d.listInventario.size()) +
           (d.listInventario.size() == 1 ? " item held, " : " items held, ") + fixed(d.monedas, 0) + " coins, " + std::to_string(d.pocionHP) + " potions, " +
           std::to_string(d.vidas) + " lives";
}

// One seed's whole campaign, with the text gearOf made from the save the run left behind.
struct CampaignRow {
    int seed = 0;
    BotRun run;
    std::string gear;
};

void printCampaign(const BotReportOptions& o, const std::vector<CampaignRow>& rows, std::ostream& out) {
    out << "campaign from map " << o.firstMap << " to " << o.lastMap << ", " << rows.size()
        << (rows.size() == 1 ? " seed" : " seeds") << ", each one run that presses on map after map\n";
    int through = 0, helped = 0;
    for (const CampaignRow& r : rows) {
        const BotRun& b = r.run;
        // One below the first map stands for no map cleared, so last + 1 names the map where the
        // run ended in either case. For maps 3 to 6, a run without clears ended on map 3, and one
        // that cleared 3 and 4 ended on map 5.
        int last = o.firstMap - 1;
        for (const auto& c : b.clears) last = std::max(last, c.map);
        if (last >= o.lastMap) ++through;
        out << "seed " << r.seed << ": ";
        if (last < o.firstMap) out << "cleared no map";
        else out << "cleared maps " << o.firstMap << " to " << last;
        out << " in " << fixed(b.runTime, 1) << " s of game time";
        if (b.tally.advertLives > 0) {
            ++helped;
            out << ", needing " << b.tally.advertLives << (b.tally.advertLives == 1 ? " life" : " lives")
                << " from adverts";
        }
        if (last < o.lastMap)
            out << "; " << (b.stopped ? (b.lost ? "lost" : "stopped") : "STUCK") << " on map " << last + 1 << ": "
                << (b.stopped ? b.outcome : b.doing);
        out << "\n  deaths by map:";
        // Each record holds the deaths since the campaign began, so a map's own are the difference
        // from the record before. Totals of 1, 1 and 4 for maps 1 to 3 print as 1:1 2:0 3:3, and
        // with 6 deaths in the whole run the map not cleared adds 4:2.
        int before = 0;
        for (const auto& c : b.clears) {
            out << " " << c.map << ":" << c.deaths - before;
            before = c.deaths;
        }
        if (last < o.lastMap) out << " " << last + 1 << ":" << b.tally.deaths - before;
        if (b.tally.advertLives > 0) {
            out << "\n  lives from adverts by map:";
            // The same differences, but a map that added none is left out: totals of 0, 2 and 2
            // for maps 1 to 3 print only 2:2.
            int paid = 0;
            for (const auto& c : b.clears) {
                if (c.advertLives > paid) out << " " << c.map << ":" << c.advertLives - paid;
                paid = c.advertLives;
            }
            if (last < o.lastMap && b.tally.advertLives > paid) out << " " << last + 1 << ":" << b.tally.advertLives - paid;
        }
        out << "\n  potions used " << b.tally.potions << ", lives used " << b.tally.revivals << ", coins earned "
            << fixed(b.tally.coins, 0) << ", " << Adverts(b.tally) << "\n  at the end: " << r.gear << "\n";
    }
    out << "went through all " << o.lastMap - o.firstMap + 1 << " maps: " << through << " of " << rows.size();
    if (helped > 0) out << ", " << helped << " of the runs with lives from adverts";
    out << "\n";
}

}  // namespace

int runBotReport(const BotReportOptions& o, std::ostream& out, std::ostream& err) {
    // Everything that can be refused is refused before the first run.
    std::vector<std::string> sceneList;
    {
        engine::World scenes;
        scenes.setContentDir(defaultContentDir());
        engine::loadSceneList(scenes);
        // Copied because the world ends with this block, while the table headings need the list
        // after the runs.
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
    // Every run plays in a temporary folder: one that cannot be made is said by name now.
    try {
        RunFolder probe;
    } catch (const engine::StoreError& e) {
        err << "gatefall: bot-report: " << e.what() << "\n";
        return 1;
    }
    std::optional<std::string> text;
    int unlocked = 1;  // a new game has map 1 open
    if (o.save) {
        // The text goes through the same import as the save command, into a store in memory, so a
        // text that import refuses is refused here with import's own message. What import prints
        // on success is dropped.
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
        // The start of a new game is not put together here: a headless play of one frame makes the
        // game store it, and it is read back from that play's save.db.
        p.frames = 1;
        // A stream without a buffer takes no output, so what the play prints is dropped; its
        // errors are kept in problems.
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
    // Reads base again on each call, so a change for one map does not reach the start of another.
    // With a save open up to map 3, opened(5) gives a text with mapas at 5, while opened(2) gives
    // base as it is. A base that cannot be read also comes back as it is.
    auto opened = [&](int map) -> std::string {
        LecturaDatos leido = LeerDatos(base);
        if (!leido.ok() || leido.datos.mapas >= map) return base;
        leido.datos.mapas = map;
        std::string out;
        TextoDatos(leido.datos, out);
        return out;
    };
    // With maps 2 to 6 asked for and 3 unlocked, this names maps 4 to 6. A campaign goes without
    // the message, as only its first map is opened here.
    if (o.lastMap > unlocked && !o.campaign)
        out << "maps " << std::max(o.firstMap, unlocked + 1) << " to " << o.lastMap << " are locked in "
            << (o.save ? "'" + *o.save + "'" : std::string("a new game"))
            << "; each is opened for its runs, with the same gear\n\n";
    const int jobs = o.jobs > 0 ? o.jobs : defaultBotReportJobs();

    if (o.campaign) {
        const std::string start = opened(o.firstMap);
        const std::vector<Played> played = playAll(o.seeds, jobs, [&](int i, Played& p) {
            const int seed = i + 1;
            RunFolder folder;
            {
                // This store is flushed and closed by the end of the block, before runPlay is
                // given the same folder.
                engine::SqliteStore store(folder.path() / "save.db");
                store.set(kClaveDatos, start);
                store.flush();
            }
            PlayOptions play;
            play.headless = true;
            play.seed = static_cast<std::uint64_t>(seed);
            play.dataDir = folder.path().string();
            // The limit is per map, so a campaign gets it once for each map, up to the longest
            // play allowed: 5 maps at 900 s give 4500 s.
            play.seconds = std::min(o.limitSeconds * (o.lastMap - o.firstMap + 1), kLongestPlaySeconds);
            play.bot = true;
            play.map = o.firstMap;
            play.botUntilMap = o.lastMap;
            // The play writes its result straight into this run's slot; the calling thread reads
            // it only after playAll has returned.
            play.botRun = &p.run;
            std::ostream discard(nullptr);
            std::ostringstream problems;
            p.status = runPlay(play, discard, problems);
            p.problems = problems.str();
            if (p.status != 0) return;
            // Read before the function ends, because the folder and the save in it are deleted
            // then.
            engine::SqliteStore store(folder.path() / "save.db");
            const std::optional<std::string> left = store.get(kClaveDatos);
            p.gear = left ? gearOf(*left) : "(no saved game)";
        });
        std::vector<CampaignRow> rows;
        bool allThrough = true;
        for (int seed = 1; seed <= o.seeds; ++seed) {
            const Played& p = played[static_cast<std::size_t>(seed - 1)];
            // Looked at before the status, because a run ended by an exception may still have
            // status 0. The exception goes on to runBotReport's caller.
            if (p.failure) std::rethrow_exception(p.failure);
            if (p.status != 0) {
                err << p.problems << "gatefall: bot-report: the campaign run with seed " << seed << " failed\n";
                return p.status;
            }
            CampaignRow row{seed, p.run, p.gear};
            int last = 0;
            for (const auto& c : row.run.clears) last = std::max(last, c.map);
            if (last < o.lastMap) allThrough = false;
            rows.push_back(std::move(row));
        }
        printCampaign(o, rows, out);
        tellLogged(played, err);
        return allThrough ? 0 : 1;
    }

    // Map by map, seed by seed: the order of the tables, and of the runs one after another.
    const int maps = o.lastMap - o.firstMap + 1;
    // Made before the threads start and only read by them, so they need no lock.
    std::vector<std::string> starts;
    for (int m = o.firstMap; m <= o.lastMap; ++m) starts.push_back(opened(m));
    const std::vector<Played> played = playAll(maps * o.seeds, jobs, [&](int i, Played& p) {
        // Runs are numbered map by map, with all seeds of a map together. For maps 3 to 5 with 4
        // seeds, run 6 is map 3 + 6 / 4 = 4 with seed 1 + 6 % 4 = 3.
        const int m = o.firstMap + i / o.seeds, seed = 1 + i % o.seeds;
        RunFolder folder;
        {
            engine::SqliteStore store(folder.path() / "save.db");
            store.set(kClaveDatos, starts[static_cast<std::size_t>(m - o.firstMap)]);
            store.flush();
        }
        PlayOptions play;
        play.headless = true;
        play.seed = static_cast<std::uint64_t>(seed);
        play.dataDir = folder.path().string();
        play.seconds = o.limitSeconds;
        play.bot = true;
        play.map = m;
        play.botRun = &p.run;
        std::ostream discard(nullptr);
        std::ostringstream problems;
        p.status = runPlay(play, discard, problems);
        p.problems = problems.str();
    });
    bool allCleared = true;
    for (int m = o.firstMap; m <= o.lastMap; ++m) {
        std::vector<Row> rows;
        for (int seed = 1; seed <= o.seeds; ++seed) {
            // The same numbering backwards: map 4 with seed 3 is slot (4 - 3) * 4 + 3 - 1 = 6.
            const Played& p = played[static_cast<std::size_t>((m - o.firstMap) * o.seeds + seed - 1)];
            if (p.failure) std::rethrow_exception(p.failure);
            if (p.status != 0) {
                err << p.problems;
                err << "gatefall: bot-report: the run of map " << m << " with seed " << seed << " failed\n";
                return p.status;
            }
            if (!p.run.cleared) allCleared = false;
            rows.push_back(Row{seed, p.run});
        }
        if (m > o.firstMap) out << "\n";
        // Printed as each map is reached, so when a run of a later map failed, the tables before
        // it are already out.
        printTable(m, mapChoice(m, sceneList), rows, o.limitSeconds, out);
    }
    tellLogged(played, err);
    return allCleared ? 0 : 1;
}

int defaultBotReportJobs() {
#ifdef GATEFALL_REPORT_THREADS
    // hardware_concurrency may return 0 when the number cannot be told; max makes that one job.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
#else
    return 1;
#endif
}

}  // namespace gatefall::cli
