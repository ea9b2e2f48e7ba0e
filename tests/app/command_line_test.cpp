// End to end: the gatefall executable as a player or a script runs it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/support/files.hpp"
#include "tests/support/run.hpp"

namespace fs = std::filesystem;

namespace {

using testsupport::Outcome;
using testsupport::quote;
using testsupport::readFile;

// Runs the executable in a folder of the test's own and checks exit status, text and what reached
// the disk. The stored values are read and planted through SQLite directly, not through the save
// commands, so a fault in those commands cannot hide itself. By the tests below, status 2 answers
// a bad command line or input and status 1 a state of the machine that stops the run.
class CommandLine : public ::testing::Test {
protected:
    // `cwd` matters to the test that watches the working folder. The shorter timeouts serve runs
    // that would go on almost without end if a refusal did not come.
    Outcome gatefall(const std::string& args, const fs::path& cwd = {}, int timeoutSeconds = 300) {
        testsupport::RunOptions how;
        how.cwd = cwd;
        how.timeoutSeconds = timeoutSeconds;
        return testsupport::runGatefall(args, dir, how);
    }
    // Already quoted, for use inside an argument string. Where a test needs the folder as a path,
    // it builds dir / name itself.
    std::string data(const std::string& name = "data") { return quote((dir / name).string()); }

    // What the store holds under a key, read straight from the database file.
    std::optional<std::string> stored(const std::string& key, const std::string& name = "data") {
        sqlite3* db = nullptr;
        std::optional<std::string> value;
        // Opened read-only and without the create flag, so that looking does not make a database.
        // A file that is not there therefore gives an empty result, the same as a key that is not
        // there.
        if (sqlite3_open_v2((dir / name / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The text belongs to the statement and is gone once that is finalized, so it is
            // copied into `value` first. Without a row, `value` stays empty.
            if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        // Reached after a failed open as well, because SQLite can hand out a connection that needs
        // closing even then.
        sqlite3_close(db);
        return value;
    }
    // Plants a value the program itself would refuse to store. The table has to exist, so a test
    // plays a short game first. A failed ASSERT leaves this helper alone; the test that called it
    // goes on.
    void storeRaw(const std::string& key, const std::string& value, const std::string& name = "data") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / name / "save.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO kv(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        // A statement that returns no rows ends with SQLITE_DONE, so any other code means that the
        // value was not stored.
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Writing the same name again replaces the text, which lets the loops reuse one file name from
    // case to case.
    fs::path write(const std::string& name, const std::string& text) {
        testsupport::writeFile(dir / name, text);
        return dir / name;
    }

    const testsupport::TempDir temp_{"gatefall-cli"};
    // Has to follow `temp_`, from which it is initialised.
    const fs::path dir = temp_.path();
};

// True for one newline standing at the very end: "a\n" passes, while "a", "a\nb" and "a\nb\n" do
// not.
bool oneLine(const std::string& text) { return !text.empty() && std::count(text.begin(), text.end(), '\n') == 1 && text.back() == '\n'; }

// The data folder's lock, held the way a running game holds it.
class HeldLock {
public:
    // Does not throw on failure; the test asks held() before it relies on the lock.
    explicit HeldLock(const fs::path& folder) {
        fs::create_directories(folder);
        // O_CLOEXEC keeps the descriptor out of the programs the test starts. One that inherited
        // it would share the lock and could keep it alive after this object is gone.
        fd_ = ::open((folder / "save.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // LOCK_NB makes a lock that is already taken fail at once instead of waiting for its
        // holder.
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() {
        // Closing the descriptor gives up the lock; the file itself stays in the folder.
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// A gatefall run in the background, killed when the test leaves.
class Background {
public:
    // `args` is taken by value so that its strings can be changed and stay alive until the exec.
    // Everything that allocates is done before the fork, which leaves the child a few plain system
    // calls.
    explicit Background(std::vector<std::string> args) {
        args.insert(args.begin(), GATEFALL_EXE);
        std::vector<char*> argv;
        // The pointers are taken after the insert above, since inserting moves the strings. execv
        // needs the null pointer added next to find the end of the list.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        // In the child the three standard streams go to /dev/null, so its output does not mix with
        // the test's. If execv returns it has failed, and _exit ends the child without running the
        // test program's own cleanup.
        if (pid_ == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Background() { kill(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    // With WNOHANG, waitpid returns 0 while the child is alive. Once it has ended the call
    // collects it, and later calls fail, so the answer stays false.
    bool running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    void kill() {
        // Covers a fork that failed and a second call, as from the destructor after an explicit
        // kill(). It matters because a pid of -1 would send the signal to every process it may
        // reach.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Set after the blocking wait, so when kill() returns the process is gone and its locks
        // with it.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// The stored text of a new game, byte for byte: 1 map, 2 potions, 2 lives and 100 coins. Each
// inventory entry is JSON kept as a string inside the JSON, hence the escaped quotes. idArma is 0,
// the id of the one item listed.
const std::string kNewGame =
    R"({"lenguajeDefault":false,"lenguaje":-1,"mapas":1,"pocionHP":2,"vidas":2,"monedas":100,"lastAdTime":"",)"
    R"("idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,"idBotas":-1,"idAnillo":-1,"idCollar":-1,"idArma":0,)"
    R"("idCollarXolot":-1,"contId":1,"listInventario":["{\"id\":0,\"type\":\"Arma\",\"nombre\":\"Macuahuitl\",)"
    R"(\"lvl\":1,\"tier\":1,\"stat1Name\":\"Atk\",\"stat1\":20,\"stat2Name\":\"Crit Atk\",\"stat2\":15,\"icon\":0,)"
    R"(\"empty\":false}"],"iconEspada":0})";

TEST_F(CommandLine, FirstPlayStoresTheNewGameAndSaveCommandsRoundTripIt) {
    Outcome play = gatefall("play --headless --frames 2 --data-dir " + data());
    ASSERT_EQ(play.status, 0) << play.err;
    // The comparison is exact, so a change in the order of the fields or in their format fails
    // here too.
    EXPECT_EQ(stored("datos"), kNewGame);

    Outcome show = gatefall("save show --data-dir " + data());
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Macuahuitl"), std::string::npos);
    EXPECT_NE(show.out.find("100"), std::string::npos);

    fs::path exported = dir / "export.json";
    ASSERT_EQ(gatefall("save export " + quote(exported.string()) + " --data-dir " + data()).status, 0);
    EXPECT_EQ(readFile(exported), kNewGame);
    // Imports into a folder that has no save yet, which shows that the exported file is enough to
    // rebuild the game elsewhere.
    Outcome imp = gatefall("save import " + quote(exported.string()) + " --data-dir " + data("other"));
    ASSERT_EQ(imp.status, 0) << imp.err;
    EXPECT_EQ(stored("datos", "other"), kNewGame);
}

TEST_F(CommandLine, ImportRefusesBadSavesAndLeavesTheStoreAsItWas) {
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    std::string before = *stored("datos");
    std::string mapasX = before;
    // Swaps the 9 characters of "mapas":1 for a string value. The result is still valid JSON, so
    // it is the type check that has to refuse it, where the other two texts fail as no JSON and as
    // no object.
    mapasX.replace(mapasX.find("\"mapas\":1"), 9, "\"mapas\":\"x\"");
    for (const std::string& text : {std::string("not json at all"), std::string("[1, 2, 3]"), mapasX}) {
        Outcome r = gatefall("save import " + quote(write("bad.json", text).string()) + " --data-dir " + data());
        EXPECT_EQ(r.status, 2) << text;
        EXPECT_FALSE(r.err.empty());
        // The first newline has to be the last character. On empty text both sides would be npos
        // and agree, which is why emptiness is checked first.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(stored("datos"), before);
    }
}

TEST_F(CommandLine, AnUnreadableSaveIsBackedUpBeforeANewGameIsStored) {
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    // Goes around the program's own checks to leave a value that cannot be parsed.
    storeRaw("datos", "{corrupt");
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    EXPECT_EQ(stored("datos"), kNewGame);
    EXPECT_EQ(stored("datos.backup.1"), "{corrupt");

    // Valid JSON with a wrong type counts as unreadable too. Its backup takes the next number, and
    // the checks below show that the first backup was not overwritten.
    storeRaw("datos", "{\"mapas\":\"again\"}");
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    EXPECT_EQ(stored("datos"), kNewGame);
    EXPECT_EQ(stored("datos.backup.1"), "{corrupt");
    EXPECT_EQ(stored("datos.backup.2"), "{\"mapas\":\"again\"}");
}

TEST_F(CommandLine, BadCommandLinesAndScriptsExitWithStatusTwoAndOneLine) {
    // Covers unknown commands and options, values left out or no number, two lengths at once and a
    // reset without --yes. The range 30-34 begins inside the campaign and is still refused for its
    // end.
    const std::string bad[] = {
        "fly",
        "play --frames",
        "play --frames ten",
        "play --frames 2 --seconds 1",
        "play --wings",
        "save",
        "save delete",
        "save reset",
        "play --headless --scene nowhere --frames 1 --data-dir " + data(),
        // the campaign ends at map 33: the last land's further levels and the test scenes have no number
        "play --headless --map 34 --frames 1 --data-dir " + data(),
        "play --headless --map 37 --frames 1 --data-dir " + data(),
        "bot-report --maps 37-38 --seeds 1",
        "bot-report --maps 30-34 --seeds 1",
    };
    for (const std::string& args : bad) {
        Outcome r = gatefall(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
    // `message` is what follows the script's path in the error: a line number counted from 1, then
    // the fault.
    struct Script {
        const char* text;
        const char* message;
    };
    const Script scripts[] = {
        {"0 fly away\n", ":1: unknown action 'fly'"},
        {"0 press Fire1\nabc key space\n", ":2: expected a time"},
        {"1 press Fire1\n0.5 press Jump\n", ":2: time 0.5 is before"},
        {"0 axis Horizontal 0.5\n", ":1: a raw axis is -1, 0 or 1"},
        {"0 joystick 0 2\n", ":1: joystick values are in -1..1"},
        {"# comment\n0 click Canvas/Nothing\n", ":2: no button at 'Canvas/Nothing'"},
    };
    for (const Script& s : scripts) {
        fs::path file = write("script.txt", s.text);
        Outcome r = gatefall("play --headless --scene arena --data-dir " + data() + " --input " + quote(file.string()));
        EXPECT_EQ(r.status, 2) << s.text;
        EXPECT_NE(r.err.find(file.string() + s.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(gatefall("--help").status, 0);
    EXPECT_EQ(gatefall("--version").status, 0);
}

TEST_F(CommandLine, LengthsAndScriptTimesBeyondADayAreRefusedBeforePlay) {
    // A day at 60 frames a second is 86400 * 60 = 5184000 frames, so 5184001 is the first count
    // too many. 9223372036854775807 is the largest signed 64-bit number and the one after it does
    // not fit at all; 86400.5 is just past the limit in seconds.
    const std::string tooLong[] = {
        "--frames 9223372036854775807", "--frames 5184001", "--frames 99999999999999999999",
        "--seconds 1e300",              "--seconds 1.5e17", "--seconds 86400.5",
    };
    for (const std::string& length : tooLong) {
        // The 30 s timeout makes a length that was accepted by mistake fail soon instead of
        // playing on.
        Outcome r = gatefall("play --headless --scene arena " + length + " --data-dir " + data(), {}, 30);
        EXPECT_EQ(r.status, 2) << length << ": " << r.out;
        EXPECT_TRUE(oneLine(r.err)) << length << ": " << r.err;
        // Cuts the text at its first space, leaving "--frames" or "--seconds": the message has to
        // name the option at fault.
        EXPECT_NE(r.err.find(length.substr(0, length.find(' '))), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Played"), std::string::npos) << length << ": " << r.out;
    }
    for (const std::string time : {"1e300", "5e15", "86401"}) {
        fs::path file = write("long.txt", "0 press Fire1\n" + time + " press Jump\n");
        Outcome r = gatefall("play --headless --scene arena --data-dir " + data() + " --input " + quote(file.string()),
                             {}, 30);
        EXPECT_EQ(r.status, 2) << time << ": " << r.out;
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(file.string() + ":2: time " + time + " is past"), std::string::npos) << r.err;
    }
}

TEST_F(CommandLine, AnInputThatIsNoReadableFileIsRefused) {
    fs::create_directories(dir / "scripts");
    // A folder and a path that does not exist fail in different ways, as a folder can be there and
    // still give no text.
    for (const fs::path& input : {dir / "scripts", dir / "missing.txt"}) {
        Outcome r = gatefall("play --headless --scene arena --data-dir " + data() + " --input " + quote(input.string()));
        EXPECT_EQ(r.status, 2) << input << ": " << r.out;
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(input.string()), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "save.db")) << "refused before the save is touched";
}

// A scene that is not there is refused before the save is opened, and a temporary
// folder bot-report cannot make is named, not taken for a fault of the game.
TEST_F(CommandLine, WhatCannotServeIsRefusedBeforeTheSaveIsTouched) {
    for (const std::string scene : {"''", "nowhere"}) {
        // The two quotes in the first case reach the program as an empty scene name, which is not
        // the same as leaving --scene out.
        Outcome r = gatefall("play --headless --frames 2 --scene " + scene + " --data-dir " + data());
        EXPECT_EQ(r.status, 2) << scene;
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        // The data folder itself must not appear, which is stricter than finding no database in
        // it.
        EXPECT_FALSE(fs::exists(dir / "data")) << scene << ": nothing made";
    }
    write("not-a-folder", "a file");
    for (const fs::path& tmp : {dir / "not-a-folder", dir / "missing"}) {
        testsupport::RunOptions how;
        how.env = {{"TMPDIR", tmp.string()}};
        Outcome r = testsupport::runGatefall("bot-report --maps 1 --seeds 1", dir, how);
        // Status 1, not 2: the command line is right and it is the surroundings that do not serve.
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(oneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("gatefall: bot-report: cannot make a temporary data folder: TMPDIR names '" +
                             tmp.string() + "'"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A player who may read a data folder but not write it (another user's, a read-only
// disk) can still look at the saved game and export it; what would write is refused.
TEST_F(CommandLine, AFolderThatCanBeReadButNotWrittenIsReadOnly) {
    if (geteuid() == 0 && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "root is not bound by permissions";
    const std::string save = write("save.json", kNewGame).string();
    // The save has to be in place before the folder loses its write permission.
    ASSERT_EQ(gatefall("save import " + quote(save) + " --data-dir " + data()).status, 0);
    const fs::path folder = dir / "data";
    // Others need to pass through the parent folder, or the unprivileged user could not reach the
    // data folder at all.
    fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string before = readFile(folder / "save.db");
    // Root reads and writes anything: the commands run as nobody instead.
    const std::string as = geteuid() == 0 ? "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // Runs its own command because a change of user has to stand in front of the executable. The
    // shell opens the output files before that change, so the unprivileged user needs no right to
    // write them.
    auto run = [&](const std::string& args) {
        const fs::path out = dir / "ro-out", err = dir / "ro-err";
        const int raw = std::system((as + GATEFALL_EXE + " " + args + " --data-dir " + data() + " >" +
                                     quote(out.string()) + " 2>" + quote(err.string()) + " </dev/null")
                                        .c_str());
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
    };
    const Outcome shown = run("save show");
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Coins        100"), std::string::npos) << shown.out;
    const Outcome exported = run("save export");
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, kNewGame);
    for (const std::string& writes : {"save import " + quote(save), std::string("save reset --yes")}) {
        const Outcome r = run(writes);
        EXPECT_EQ(r.status, 1) << writes;
        EXPECT_TRUE(oneLine(r.err)) << r.err;
    }
    // Compares the whole database file, so a write that was begun and then reported as refused
    // would show.
    EXPECT_EQ(readFile(folder / "save.db"), before);
    // Gives the owner the write permission back; without it the folder's content could not be
    // deleted after the test.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(CommandLine, AnEmptyDataDirIsRefusedAndNothingIsWrittenHere) {
    // An empty path joined to a file name would mean the working folder, so the runs start in an
    // empty one where a stray file is noticed. The save to import is written beside it, not in it.
    const fs::path here = dir / "here";
    fs::create_directories(here);
    const std::string save = quote(write("save.json", kNewGame).string());
    const std::string commands[] = {"play --headless --frames 2 --data-dir ''", "save show --data-dir ''",
                                    "save export --data-dir ''", "save import " + save + " --data-dir ''",
                                    "save reset --yes --data-dir ''"};
    for (const std::string& args : commands) {
        Outcome r = gatefall(args, here);
        EXPECT_EQ(r.status, 2) << args << ": " << r.out;
        EXPECT_TRUE(oneLine(r.err)) << args << ": " << r.err;
        EXPECT_NE(r.err.find("--data-dir"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(here)) << args;
    }
}

TEST_F(CommandLine, ScriptTextIsCheckedAndEchoedTextStaysShort) {
    const std::string tour = readFile(std::string(GATEFALL_TEST_DIR) + "/scripts/arena-tour.txt");
    // Puts the three bytes of a UTF-8 byte order mark before a valid script, which has to play as
    // if they were not there.
    Outcome marked = gatefall("play --headless --scene arena --frames 30 --data-dir " + data() + " --input " +
                              quote(write("bom.txt", "\xEF\xBB\xBF" + tour).string()));
    EXPECT_EQ(marked.status, 0) << marked.err;

    struct Script {
        std::string text;
        std::string message;
    };
    // Columns count from 1: "0.5" fills 1 to 3, so the no-break space is at 4, and "0 press "
    // fills 8, so the bad byte is at 9. The NUL bytes are built with a length because a literal
    // would end at the first. The last two texts hold over a million characters.
    const Script scripts[] = {
        {"0 press Fire1\n0.5\xC2\xA0joystick 0 1\n", ":2: column 4: U+00A0 NO-BREAK SPACE is not allowed"},
        {"0 press Fire1\n" + std::string(3, '\0'), ":2: column 1: a NUL byte"},
        {"0 press \xFF\n", ":1: column 9: byte 0xFF is not UTF-8"},
        {"0 click Canvas/" + std::string(1 << 20, 'x') + "\n", ":1: no button at 'Canvas/xxx"},
        {std::string(1 << 20, '9') + "x press Fire1\n", ":1: expected a time in seconds, found '999"},
    };
    for (const Script& s : scripts) {
        fs::path file = write("script.txt", s.text);
        Outcome r = gatefall("play --headless --scene arena --data-dir " + data() + " --input " + quote(file.string()));
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_TRUE(oneLine(r.err)) << r.err.substr(0, 300);
        // The path may appear in full, so its length is allowed for; everything else has to fit in
        // 160 characters however long the script's text is.
        EXPECT_LT(r.err.size(), file.string().size() + 160) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find(file.string() + s.message), std::string::npos) << r.err.substr(0, 300);
    }
    // A path no widget has is said in the narration, cut.
    Outcome dragged = gatefall("play --headless --scene arena --data-dir " + data() + " --input " +
                               quote(write("drag.txt", "0 drag Canvas/" + std::string(100000, 'd') + " 1 1\n").string()));
    // Unlike a click on an unknown path, a drag does not stop the run.
    EXPECT_EQ(dragged.status, 0) << dragged.err.substr(0, 300);
    // The path is cut to 40 bytes, "Canvas/" and 33 letters, and its full size is given: 7 +
    // 100000 = 100007.
    EXPECT_NE(dragged.out.find("drag Canvas/" + std::string(33, 'd') + "... (100007 bytes) ignored: no object at that path"),
              std::string::npos)
        << dragged.out.substr(0, 300);
    EXPECT_LT(dragged.out.size(), 2000u);
    Outcome option = gatefall("play --" + std::string(1 << 16, 'w'));
    EXPECT_EQ(option.status, 2);
    EXPECT_LT(option.err.size(), 160u) << option.err.substr(0, 300);
}

TEST_F(CommandLine, WhileAGameRunsASecondGameAndTheWritingSaveCommandsAreRefused) {
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    // Dereferenced without a check, which relies on the play above having stored the key.
    const std::string before = *stored("datos");
    const std::string other = quote(write("other.json", kNewGame).string());
    {
        // The block sets how long the lock is held: it is released at the closing brace, before
        // the reset at the end.
        HeldLock game(dir / "data");
        ASSERT_TRUE(game.held());
        const std::string writers[] = {"play --headless --frames 2", "save import " + other, "save reset --yes"};
        for (const std::string& args : writers) {
            Outcome r = gatefall(args + " --data-dir " + data());
            EXPECT_EQ(r.status, 1) << args << ": " << r.out;
            EXPECT_TRUE(oneLine(r.err)) << args << ": " << r.err;
            EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find((dir / "data").string()), std::string::npos) << r.err;
            // Reads the database directly, which the lock file does not prevent.
            EXPECT_EQ(stored("datos"), before) << args;
            // A refused run must not have treated the save as unreadable and backed it up either.
            EXPECT_FALSE(stored("datos.backup.1")) << args;
        }
        // Reading is fine while a game runs.
        Outcome show = gatefall("save show --data-dir " + data());
        EXPECT_EQ(show.status, 0) << show.err;
        Outcome exported = gatefall("save export --data-dir " + data());
        EXPECT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(exported.out, before);
    }
    Outcome reset = gatefall("save reset --yes --data-dir " + data());
    // The same command was refused above, so its success shows that the lock was the sole
    // obstacle. The key is then gone, not replaced by a new game.
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_FALSE(stored("datos"));
}

TEST_F(CommandLine, OneGameAFolderAndAKilledGameLeavesNoStaleLock) {
    // Asks for a whole day of play, so that the game does not come to its end while the second one
    // is tried.
    Background first({"play", "--headless", "--seconds", "86400", "--data-dir", (dir / "data").string()});
    // The store opens once the lock is taken, so the save file's arrival says the game holds it.
    for (int i = 0; i < 600 && !fs::exists(dir / "data" / "save.db"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait gives up after 600 * 50 ms = 30 s. A game that failed to start has ended by now,
    // and asking for that first tells it apart from one that is slow.
    ASSERT_TRUE(first.running());
    ASSERT_TRUE(fs::exists(dir / "data" / "save.db"));

    Outcome second = gatefall("play --headless --frames 2 --data-dir " + data());
    EXPECT_EQ(second.status, 1) << second.out;
    EXPECT_TRUE(oneLine(second.err)) << second.err;
    EXPECT_NE(second.err.find("in use"), std::string::npos) << second.err;
    // The refused second game must leave the first one running.
    EXPECT_TRUE(first.running());

    // SIGKILL leaves the game no chance to tidy up. The kernel drops the lock with the process, so
    // a lock file still lying in the folder does not count as in use.
    first.kill();
    Outcome after = gatefall("play --headless --frames 2 --data-dir " + data());
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(stored("datos"), kNewGame);
}

TEST_F(CommandLine, TheArenaTourPlaysTheSameTwiceAndShowsEveryMove) {
    const std::string tour = quote(std::string(GATEFALL_TEST_DIR) + "/scripts/arena-tour.txt");
    // The two runs get separate data folders, so that the second does not start from what the
    // first has saved.
    Outcome a = gatefall("play --headless --scene arena --seed 3 --input " + tour + " --data-dir " + data("a"));
    Outcome b = gatefall("play --headless --scene arena --seed 3 --input " + tour + " --data-dir " + data("b"));
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    // Fragments looked for anywhere in the output: their order is not checked and one hit is
    // enough. The order of the deaths is checked separately below.
    const char* lines[] = {
        "warrior walks", "warrior stops", "warrior faces yaw 90", "warrior faces yaw 0", "warrior dashes",
        "dash refused: recharging", "combo hit 1", "combo hit 2", "combo hit 3", "dummy takes", "skill Giro",
        "skill SlashProyectil", "skill AreaSol", "BtnCuadrado ready", "warrior takes", "warrior stunned",
        "potion: healed", "warrior rescued at 1 health", "warrior dies", "game over panel shown", "warrior revives",
        "dash ready", "critical text",
    };
    for (const char* line : lines) EXPECT_NE(a.out.find(line), std::string::npos) << "missing: " << line << "\n" << a.out;
    // Killed, revived, killed again: the panel is up at the end.
    std::size_t deaths = 0;
    for (std::size_t p = a.out.find("warrior dies"); p != std::string::npos; p = a.out.find("warrior dies", p + 1)) ++deaths;
    EXPECT_EQ(deaths, 2u) << a.out;
    // Compares the last revival with the last death, so the run has to end with the warrior dead.
    // If no revival were found, npos would make this fail.
    EXPECT_LT(a.out.rfind("warrior revives"), a.out.rfind("warrior dies"));
}

}  // namespace
