/*
 * Reads the command line, checks the values and the options that exclude each other, and hands the
 * result to the function that does the command's work. run picks the command; each command has a
 * reader of its own that walks its arguments from left to right. A bad argument is thrown as
 * UsageError from any depth and becomes one message and status 2 in run, while the other errors
 * caught there give status 1. For save, the lock is tried and the store opened before
 * runSaveCommand judges the subcommand's words.
 */
#include "app/cli.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "app/bot_report_command.hpp"
#include "app/check_command.hpp"
#include "app/data_dir.hpp"
#include "app/play_command.hpp"
#include "app/save_command.hpp"
#include "app/save_lock.hpp"
#include "app/sound_command.hpp"
#include "engine/core/number_text.hpp"
#include "engine/scene/input_script.hpp"
#include "engine/scene/scene_file.hpp"
#include "engine/storage/kv_store.hpp"
#include "game/map/nivel_de_mapa_select.hpp"

#ifndef GATEFALL_VERSION
// What --version prints when the build defines no version.
#define GATEFALL_VERSION "dev"
#endif

namespace gatefall::cli {

namespace {

// Printed as it stands. The limits and defaults in it are typed by hand, so a change to the
// constants or to the options' default values has to be made here as well. The two limits of a
// play belong together: 86400 s at 60 frames a second are 5184000 frames.
constexpr const char* kUsage = R"(usage: gatefall <command> [options]

commands:
  play [--headless] [--seed N] [--data-dir DIR] [--frames N | --seconds S]
       [--input FILE] [--record FILE] [--scene NAME] [--dump-ui] [--show-save]
       [--narrate CATEGORY[,CATEGORY]] [--map N] [--bot]
       [--window WxH] [--fullscreen] [--screenshots T[,T...]] [--screenshot-dir DIR]
                          play the game from the first scene (or NAME), for at
                          most a day of game time (5184000 frames, 86400 s), in a
                          window (1280x720 unless --window; --headless: none),
                          writing DIR/screenshot-T.png at each play time T;
                          --map N starts map N as the map selection would (it
                          must be unlocked), --bot lets the autopilot play (until
                          it can do no more, 900 s of game time at most),
                          --record FILE writes what drove the play as an input
                          script that replays it
  bot-report --maps A[-B] --seeds N [--save FILE] [--limit S] [--campaign]
             [--jobs J]   the autopilot plays each map A..B with seeds 1..N, each
                          run from FILE (a new game without it) in a folder of its
                          own, and prints a table per map (a map FILE has not
                          reached is opened for the runs, with the same gear); a
                          run that has not cleared its map after S s of game
                          time (900) is stuck; --campaign plays one run a seed
                          from map A on, map after map, and tells how far it got;
                          J runs play at once (one a core), the report the same
  check [--content DIR]   check every name that joins two content files (an
                          attack object and its record, an animation event and
                          its operation, a sound clip, a string key, ...) in
                          DIR (the game's content); status 1 if any is broken
  sound render NAME --out FILE [--seed N] [--content DIR]
                          write the sound clip NAME (content/sounds/NAME.json)
                          as a WAVE file, made from its recipe with the seed N (1)
  save show [--data-dir DIR]           print the saved game for a person
  save export [FILE] [--data-dir DIR]  write the stored text as it is
  save import FILE [--data-dir DIR]    replace the saved game (the old one is kept
                                       as a backup key)
  save reset --yes [--data-dir DIR]    delete every stored key
  --help, --version

The saved game lives in DIR/save.db; DIR is --data-dir, else $GATEFALL_DATA_DIR,
else $XDG_DATA_HOME/gatefall, else ~/.local/share/gatefall. One game at a time per
folder: while one runs there, another play, save import or save reset is refused.
)";

// More runs than anyone waits for; a slip of the keyboard otherwise.
constexpr int kMostSeeds = 10000;
// Each run at once holds a world of its own; far more than cores only costs memory.
constexpr int kMostJobs = 256;
// The highest number that --map and --maps take, drawn from the map selection's own constant so
// that the two agree.
constexpr int kUltimoMapa = NivelDeMapaSelect::kUltimoMapa;

// Not derived from std::exception, so the general handler in run would not catch it; whoever calls
// the readers needs a handler for this type.
struct UsageError {
    std::string message;
};

// std::from_chars, and for a floating-point number the engine's reader where the standard
// library has no floating-point from_chars (the browser's).
template <class T>
std::from_chars_result readNumber(const char* first, const char* last, T& value) {
#if !defined(__cpp_lib_to_chars)
    // if constexpr drops the other branch for a floating-point T, where the from_chars call would
    // not compile. Whole numbers go to std::from_chars in either build.
    if constexpr (std::is_floating_point_v<T>) return engine::readDecimal(first, last, value);
    else
#endif
        return std::from_chars(first, last, value);
}

// The whole text has to be the number: "12x" stops at the x and is refused, and an empty text is
// refused through the error code. from_chars skips no spaces and takes no plus sign, nor a minus
// for an unsigned type, so --seed -1 is refused as not being a number.
template <class T>
T parseNumber(const std::string& flag, const std::string& text) {
    T value{};
    auto [p, ec] = readNumber(text.data(), text.data() + text.size(), value);
    if (p != text.data() + text.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        throw UsageError{flag + " expects a number, got " + engine::quoted(text)};
    // What is left here is a well-formed number that does not fit the type, such as 99999999999
    // for an int, and it gets a message of its own.
    if (ec != std::errc()) throw UsageError{flag + " " + engine::excerpt(text) + " is out of range"};
    return value;
}

// An empty folder name would put the save in whatever folder the command runs from.
std::string dataDirValue(const std::string& text) {
    if (text.empty()) throw UsageError{"--data-dir needs a folder, not an empty name"};
    return text;
}

// The flag wins; the default folder is worked out only when there is none.
std::filesystem::path dataDirFrom(const std::optional<std::string>& flag) {
    if (flag) return *flag;
    return defaultDataDir();
}

// "1280x720": each side 16 to 16384 pixels.
void windowSize(const std::string& text, PlayOptions& o) {
    // Split at the first x. A second one, as in "1280x720x2", stays in the height's text, where
    // parseNumber refuses it, as it does the empty side of "1280x".
    const auto x = text.find('x');
    if (x == std::string::npos) throw UsageError{"--window expects WIDTHxHEIGHT, got " + engine::quoted(text)};
    const int w = parseNumber<int>("--window", text.substr(0, x));
    const int h = parseNumber<int>("--window", text.substr(x + 1));
    if (w < 16 || h < 16 || w > 16384 || h > 16384)
        throw UsageError{"--window " + engine::excerpt(text) + ": each side is 16 to 16384 pixels"};
    o.windowWidth = w;
    o.windowHeight = h;
    // Tells a size that was asked for from the default one, even when the numbers are the same.
    o.windowSizeGiven = true;
}

std::string screenshotTime(double t) {
    char buf[engine::kShortestChars];
    return std::string(buf, engine::writeShortest(buf, t));
}

// "5,10,15.5": play times in seconds, 0 to a day; kept in ascending order.
std::vector<double> screenshotTimes(const std::string& text) {
    std::vector<double> times;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        // Without a further comma, the rest of the text is the last item. An empty item, as in
        // "5,,10" or "5,", is refused by parseNumber.
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const double t = parseNumber<double>("--screenshots", item);
        // The negated test also catches nan, for which every such comparison is false. signbit
        // catches -0, which compares equal to 0 and would pass.
        if (!(t >= 0) || std::signbit(t) || !std::isfinite(t) || t > kLongestPlaySeconds)
            throw UsageError{"--screenshots " + engine::excerpt(item) + ": a play time is 0 to 86400 seconds"};
        times.push_back(t);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::sort(times.begin(), times.end());
    // Two times of one name would write one file twice, the second over the first.
    for (std::size_t i = 1; i < times.size(); ++i) {
        // After the sort equal times stand side by side, so comparing neighbours finds them.
        if (times[i] == times[i - 1])
            throw UsageError{"--screenshots " + engine::excerpt(text) + ": " + screenshotTime(times[i]) +
                             " is asked for twice"};
        // Times that differ can still give the same file name. This comes after the test for
        // equality, so the message can name two different times.
        if (screenshotName(times[i]) == screenshotName(times[i - 1]))
            throw UsageError{"--screenshots " + engine::excerpt(text) + ": " + screenshotTime(times[i - 1]) + " and " +
                             screenshotTime(times[i]) + " would both be " + screenshotName(times[i])};
    }
    return times;
}

// An option given twice keeps its last value. The tests on combinations stand after the loop, so
// the order in which options are given does not matter.
PlayOptions playOptions(const std::vector<std::string>& args) {
    PlayOptions o;
    bool windowAsked = false, dirGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so that the loop does not read it as an option. The next word
        // is taken whatever it looks like: "--scene --bot" asks for a scene named "--bot". The
        // reference a still names the option after i has moved.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--dump-ui") o.dumpUi = true;
        else if (a == "--show-save") o.showSave = true;
        else if (a == "--seed") o.seed = parseNumber<std::uint64_t>(a, value());
        else if (a == "--data-dir") o.dataDir = dataDirValue(value());
        else if (a == "--input") o.inputFile = value();
        else if (a == "--record") {
            o.recordFile = value();
            if (o.recordFile->empty()) throw UsageError{"--record needs a file name, not an empty one"};
        }
        else if (a == "--scene") {
            o.scene = value();
            if (o.scene->empty()) throw UsageError{"--scene needs a scene name, not an empty one"};
        }
        else if (a == "--narrate") o.narrate = value();
        else if (a == "--fullscreen") o.fullscreen = windowAsked = true;
        else if (a == "--window") {
            windowSize(value(), o);
            windowAsked = true;
        } else if (a == "--screenshots") o.screenshots = screenshotTimes(value());
        else if (a == "--screenshot-dir") {
            o.screenshotDir = value();
            if (o.screenshotDir.empty()) throw UsageError{"--screenshot-dir needs a folder, not an empty name"};
            dirGiven = true;
        }
        else if (a == "--bot") o.bot = true;
        else if (a == "--map") {
            int n = parseNumber<int>(a, value());
            if (n < 1) throw UsageError{"--map expects a map number, 1 or more"};
            if (n > kUltimoMapa)
                throw UsageError{"--map " + std::to_string(n) + ": the campaign has maps 1 to " +
                                 std::to_string(kUltimoMapa)};
            o.map = n;
        }
        else if (a == "--frames") {
            // 0 frames are accepted; the upper bound is the same day of game time that --seconds
            // has.
            long n = parseNumber<long>(a, value());
            if (n < 0) throw UsageError{"--frames cannot be negative"};
            if (n > kLongestPlayFrames)
                throw UsageError{"--frames " + std::to_string(n) + " is more than a day of game time; at most " +
                                 std::to_string(kLongestPlayFrames)};
            o.frames = n;
        } else if (a == "--seconds") {
            const std::string& text = value();
            double s = parseNumber<double>(a, text);
            // nan fails s >= 0 and is caught by the negated test; infinity passes that one and is
            // caught by isfinite.
            if (!(s >= 0) || !std::isfinite(s)) throw UsageError{"--seconds must be a number of seconds, 0 or more"};
            if (s > kLongestPlaySeconds)
                throw UsageError{"--seconds " + engine::excerpt(text) + " is more than a day of game time; at most " +
                                 std::to_string(static_cast<long>(kLongestPlaySeconds))};
            o.seconds = s;
        } else throw UsageError{"play: unknown option " + engine::quoted(a)};
    }
    if (o.frames && o.seconds) throw UsageError{"--frames and --seconds cannot be used together"};
    if (o.bot && o.inputFile) throw UsageError{"--bot and --input cannot be used together: the bot plays alone"};
    if (o.map && o.scene) throw UsageError{"--map and --scene cannot be used together: a map names its scene"};
    // windowAsked stands for --window and --fullscreen; the screenshots are tested by their list,
    // which is empty unless the option was given.
    if (o.headless && (windowAsked || !o.screenshots.empty()))
        throw UsageError{"--window, --fullscreen and --screenshots need a window; drop --headless"};
    if (dirGiven && o.screenshots.empty()) throw UsageError{"--screenshot-dir goes with --screenshots"};
    if (!o.screenshots.empty() && (o.frames || o.seconds)) {
        // Frames are 1/60 s of play time each, drawn or not.
        const double end = o.seconds ? *o.seconds : static_cast<double>(*o.frames) / kHeadlessFramesPerSecond;
        // The list is sorted, so its last time is the only one to test. The small margin lets a
        // time equal to the end pass in spite of rounding: with --frames 300, a screenshot at 5
        // passes and one at 5.5 is refused.
        const double last = o.screenshots.back();
        if (last > end + 1e-6)
            throw UsageError{"--screenshots " + screenshotTime(last) + ": past the end of the run (" +
                             (o.seconds ? "--seconds " + screenshotTime(*o.seconds)
                                        : "--frames " + std::to_string(*o.frames)) +
                             "); nothing would be written then"};
    }
    return o;
}

int play(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Frontend* frontend) {
    return runPlay(playOptions(args), out, err, frontend);
}

int botReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BotReportOptions o;
    // Both options have default values in BotReportOptions, so the values alone cannot tell
    // whether they were given. The command insists on both.
    bool maps = false, seeds = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--maps") {
            const std::string& text = value();
            const auto dash = text.find('-');
            // Without a dash, find gives npos and substr takes the whole text, so "4" is the range
            // 4 to 4, while "2-5" gives 2 and 5. A leading dash leaves an empty first number,
            // which parseNumber refuses.
            o.firstMap = parseNumber<int>(a, text.substr(0, dash));
            o.lastMap = dash == std::string::npos ? o.firstMap : parseNumber<int>(a, text.substr(dash + 1));
            if (o.firstMap < 1 || o.lastMap < o.firstMap)
                throw UsageError{"--maps expects A-B with 1 <= A <= B, got " + engine::quoted(text)};
            if (o.lastMap > kUltimoMapa)
                throw UsageError{"--maps " + engine::excerpt(text) + ": the campaign has maps 1 to " +
                                 std::to_string(kUltimoMapa)};
            maps = true;
        } else if (a == "--seeds") {
            o.seeds = parseNumber<int>(a, value());
            if (o.seeds < 1 || o.seeds > kMostSeeds)
                throw UsageError{"--seeds expects 1 to " + std::to_string(kMostSeeds) + " runs per map"};
            seeds = true;
        } else if (a == "--save") {
            o.save = value();
        } else if (a == "--limit") {
            const std::string& text = value();
            const double s = parseNumber<double>(a, text);
            // The negated test refuses 0, negative numbers and nan; infinity is refused by the
            // upper bound.
            if (!(s > 0) || s > kLongestPlaySeconds)
                throw UsageError{"--limit expects seconds of game time, more than 0 and at most " +
                                 std::to_string(static_cast<long>(kLongestPlaySeconds))};
            o.limitSeconds = s;
        } else if (a == "--campaign") {
            o.campaign = true;
        } else if (a == "--jobs") {
            o.jobs = parseNumber<int>(a, value());
            // 0 is refused here although BotReportOptions uses it for one run a core: leaving
            // --jobs out is the way to ask for that.
            if (o.jobs < 1 || o.jobs > kMostJobs)
                throw UsageError{"--jobs expects 1 to " + std::to_string(kMostJobs) + " runs at once"};
        } else throw UsageError{"bot-report: unknown option " + engine::quoted(a)};
    }
    if (!maps) throw UsageError{"bot-report needs --maps A-B"};
    if (!seeds) throw UsageError{"bot-report needs --seeds N"};
    return runBotReport(o, out, err);
}

int check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::optional<std::filesystem::path> dir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) throw UsageError{"--content needs a value"};
            if (args[i + 1].empty()) throw UsageError{"--content needs a folder, not an empty name"};
            dir = args[++i];
        } else throw UsageError{"check: unknown option " + engine::quoted(args[i])};
    }
    // The last --content wins, and the default folder is looked up only when none was given.
    return runCheck(dir ? *dir : defaultContentDir(), out, err);
}

int sound(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The test for an empty list comes first, so args[0] is read only when it exists. The clip
    // name and the options are read from index 1 on and may stand in any order.
    if (args.empty() || args[0] != "render")
        throw UsageError{args.empty() ? "sound needs a subcommand: render" : "sound: unknown subcommand " + engine::quoted(args[0])};
    std::optional<std::string> name;
    std::optional<std::filesystem::path> outFile, dir;
    std::uint64_t seed = 1;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--out") {
            outFile = value();
            if (outFile->empty()) throw UsageError{"--out needs a file name, not an empty one"};
        } else if (a == "--seed") seed = parseNumber<std::uint64_t>(a, value());
        else if (a == "--content") {
            dir = value();
            if (dir->empty()) throw UsageError{"--content needs a folder, not an empty name"};
        } else if (!a.empty() && a[0] == '-') throw UsageError{"sound render: unknown option " + engine::quoted(a)};
        else if (name) throw UsageError{"sound render takes one clip name, got " + engine::quoted(*name) + " and " + engine::quoted(a)};
        else name = a;
    }
    if (!name) throw UsageError{"sound render needs the name of a clip"};
    // The name is meant to be a plain file name, so one with a separator or ".." in it, which
    // could lead to another folder, is refused. An empty argument does not count as an option
    // above and so ends up here.
    if (name->empty() || name->find('/') != std::string::npos || name->find('\\') != std::string::npos ||
        name->find("..") != std::string::npos)
        throw UsageError{"sound render: " + engine::quoted(*name) + " is not a clip name (a file name in content/sounds/)"};
    if (!outFile) throw UsageError{"sound render needs --out FILE.wav"};
    return runSoundRender(dir ? *dir : defaultContentDir(), *name, *outFile, seed, out, err);
}

int save(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // --data-dir is taken out wherever it stands, so it may come before or after the subcommand.
    // The other words keep their order for runSaveCommand.
    std::vector<std::string> rest;
    std::optional<std::string> dataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size()) throw UsageError{"--data-dir needs a value"};
            dataDir = dataDirValue(args[++i]);
        } else {
            rest.push_back(args[i]);
        }
    }
    auto dir = dataDirFrom(dataDir);
    // Those that write take the folder's lock, like a game. Those that read take it when
    // it is free, so that they may mend a damaged file; while a game runs they still read,
    // but leave a damaged file alone.
    // A reader in a folder it cannot write (so cannot take the lock in) reads the file
    // read-only, making nothing there.
    std::optional<SaveLock> lock;
    // Only import and reset count as writing. Any other word, even an unknown one, is handled as a
    // reader here and judged by runSaveCommand.
    const bool writes = !rest.empty() && (rest[0] == "import" || rest[0] == "reset");
    bool readOnly = false;
    try {
        // There are three outcomes. With the lock taken, the store may mend damage. With the
        // folder in use, a reader goes on without a lock and the store refuses damage. With a lock
        // that cannot be made, a reader opens the file read-only. A writer passes both errors on,
        // and run turns them into status 1.
        lock.emplace(dir);
    } catch (const SaveInUse&) {
        if (writes) throw;
    } catch (const engine::StoreError&) {
        if (writes) throw;
        readOnly = true;
    }
    // Declared after lock, so the store is closed before the lock is let go.
    std::optional<engine::SqliteStore> opened;
    if (readOnly) opened.emplace(dir / "save.db", engine::SqliteStore::ReadOnly{});
    else
        opened.emplace(dir / "save.db",
                       lock ? engine::SqliteStore::OnDamage::Mend : engine::SqliteStore::OnDamage::Refuse);
    engine::SqliteStore& store = *opened;
    reportRepair(store, err);
    int status = runSaveCommand(rest, store, out, err);
    // Flushed whatever the status was, and before the status is returned, so that a StoreError
    // from here reaches run and replaces it with 1.
    store.flush();  // a write that fails on the way to the disk is an error, not a quiet loss
    return status;
}

}  // namespace

// Reads args as the play command does, without the word "play" in front. A usage error is written
// to err and gives no value; other exceptions pass through to the caller.
std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::ostream& err) {
    try {
        return playOptions(args);
    } catch (const UsageError& e) {
        err << "gatefall: " << e.message << "\n";
        return std::nullopt;
    }
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, Frontend* frontend) {
    try {
        // Has to come first: args[0] and args.begin() + 1 need at least one word.
        if (args.empty()) throw UsageError{"no command given"};
        const std::string& cmd = args[0];
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (cmd == "--help" || cmd == "-h" || cmd == "help") {
            out << kUsage;
            return 0;
        }
        if (cmd == "--version") {
            out << "gatefall " << GATEFALL_VERSION << "\n";
            return 0;
        }
        // Help wins wherever it stands, before anything is opened: "save reset --yes --help"
        // prints the usage and deletes nothing. The search comes before the command's name is
        // tested, so it answers after an unknown command too.
        for (auto& a : rest)
            if (a == "--help" || a == "-h") {
                out << kUsage;
                return 0;
            }
        if (cmd == "play") return play(rest, out, err, frontend);
        if (cmd == "save") return save(rest, out, err);
        if (cmd == "bot-report") return botReport(rest, out, err);
        if (cmd == "check") return check(rest, out, err);
        if (cmd == "sound") return sound(rest, out, err);
        throw UsageError{"unknown command " + engine::quoted(cmd)};
    } catch (const UsageError& e) {
        // Only this message points to --help, since only here is the command line itself at fault.
        err << "gatefall: " << e.message << " (see gatefall --help)\n";
        return 2;
    } catch (const SaveInUse& e) {
        err << "gatefall: " << e.what() << "\n";
        return 1;
    } catch (const engine::StoreError& e) {
        err << "gatefall: saved game store: " << e.what() << "\n";
        return 1;
    } catch (const engine::LoadError& e) {
        err << "gatefall: content: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // A fault of the game itself: say what it was rather than dying without a word.
        err << "gatefall: stopped by an internal error: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace gatefall::cli
