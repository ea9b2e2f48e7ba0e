#include "app/cli.hpp"

#include <charconv>
#include <cmath>
#include <memory>

#include "app/play_command.hpp"
#include "app/save_command.hpp"
#include "engine/storage/kv_store.hpp"
#include "engine/scene/scene_file.hpp"
#include "app/data_dir.hpp"

#ifndef GATEFALL_VERSION
#define GATEFALL_VERSION "dev"
#endif

namespace gatefall::cli {

namespace {

constexpr const char* kUsage = R"(usage: gatefall <command> [options]

commands:
  play [--headless] [--seed N] [--data-dir DIR] [--frames N | --seconds S]
       [--input FILE] [--scene NAME] [--dump-ui] [--show-save]
                          play the game from the first scene (or NAME)
  save show [--data-dir DIR]           print the saved game for a person
  save export [FILE] [--data-dir DIR]  write the stored text as it is
  save import FILE [--data-dir DIR]    replace the saved game (the old one is kept
                                       as a backup key)
  save reset --yes [--data-dir DIR]    delete every stored key
  --help, --version

The saved game lives in DIR/save.db; DIR is --data-dir, else $GATEFALL_DATA_DIR,
else $XDG_DATA_HOME/gatefall, else ~/.local/share/gatefall.
)";

struct UsageError {
    std::string message;
};

template <class T>
T parseNumber(const std::string& flag, const std::string& text) {
    T value{};
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || p != text.data() + text.size())
        throw UsageError{flag + " expects a number, got '" + text + "'"};
    return value;
}

std::filesystem::path dataDirFrom(const std::optional<std::string>& flag) {
    if (flag) return *flag;
    return defaultDataDir();
}

int play(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PlayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--dump-ui") o.dumpUi = true;
        else if (a == "--show-save") o.showSave = true;
        else if (a == "--seed") o.seed = parseNumber<std::uint64_t>(a, value());
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--input") o.inputFile = value();
        else if (a == "--scene") o.scene = value();
        else if (a == "--frames") {
            long n = parseNumber<long>(a, value());
            if (n < 0) throw UsageError{"--frames cannot be negative"};
            o.frames = n;
        } else if (a == "--seconds") {
            double s = parseNumber<double>(a, value());
            if (!(s >= 0) || !std::isfinite(s)) throw UsageError{"--seconds must be a number of seconds, 0 or more"};
            o.seconds = s;
        } else throw UsageError{"play: unknown option '" + a + "'"};
    }
    if (o.frames && o.seconds) throw UsageError{"--frames and --seconds cannot be used together"};
    return runPlay(o, out, err);
}

int save(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest;
    std::optional<std::string> dataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size()) throw UsageError{"--data-dir needs a value"};
            dataDir = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    auto dir = dataDirFrom(dataDir);
    engine::SqliteStore store(dir / "save.db");
    reportRepair(store, err);
    int status = runSaveCommand(rest, store, out, err);
    store.flush();  // a write that fails on the way to the disk is an error, not a quiet loss
    return status;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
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
        for (auto& a : rest)
            if (a == "--help" || a == "-h") {
                out << kUsage;
                return 0;
            }
        if (cmd == "play") return play(rest, out, err);
        if (cmd == "save") return save(rest, out, err);
        throw UsageError{"unknown command '" + cmd + "'"};
    } catch (const UsageError& e) {
        err << "gatefall: " << e.message << " (see gatefall --help)\n";
        return 2;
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
