// End to end: the gatefall executable as a player or a script runs it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class CommandLine : public ::testing::Test {
protected:
    CommandLine() : dir(fs::temp_directory_path() / ("gatefall-cli-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(dir);
    }
    ~CommandLine() override { fs::remove_all(dir); }

    Outcome gatefall(const std::string& args) {
        fs::path out = dir / "stdout", err = dir / "stderr";
        std::string cmd = std::string(GATEFALL_EXE) + " " + args + " >" + quote(out.string()) + " 2>" +
                          quote(err.string()) + " </dev/null";
        int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
    }
    std::string data(const std::string& name = "data") { return quote((dir / name).string()); }

    // What the store holds under a key, read straight from the database file.
    std::optional<std::string> stored(const std::string& key, const std::string& name = "data") {
        sqlite3* db = nullptr;
        std::optional<std::string> value;
        if (sqlite3_open_v2((dir / name / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return value;
    }
    void storeRaw(const std::string& key, const std::string& value, const std::string& name = "data") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / name / "save.db").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO kv(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    fs::path dir;
};

const std::string kNewGame =
    R"({"lenguajeDefault":false,"lenguaje":-1,"mapas":1,"pocionHP":2,"vidas":2,"monedas":100,"lastAdTime":"",)"
    R"("idCasco":-1,"idPecho":-1,"idPants":-1,"idGuantes":-1,"idBotas":-1,"idAnillo":-1,"idCollar":-1,"idArma":0,)"
    R"("idCollarXolot":-1,"contId":1,"listInventario":["{\"id\":0,\"type\":\"Arma\",\"nombre\":\"Macuahuitl\",)"
    R"(\"lvl\":1,\"tier\":1,\"stat1Name\":\"Atk\",\"stat1\":20,\"stat2Name\":\"Crit Atk\",\"stat2\":15,\"icon\":0,)"
    R"(\"empty\":false}"],"iconEspada":0})";

TEST_F(CommandLine, FirstPlayStoresTheNewGameAndSaveCommandsRoundTripIt) {
    Outcome play = gatefall("play --headless --frames 2 --data-dir " + data());
    ASSERT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(stored("datos"), kNewGame);

    Outcome show = gatefall("save show --data-dir " + data());
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("Macuahuitl"), std::string::npos);
    EXPECT_NE(show.out.find("100"), std::string::npos);

    fs::path exported = dir / "export.json";
    ASSERT_EQ(gatefall("save export " + quote(exported.string()) + " --data-dir " + data()).status, 0);
    EXPECT_EQ(readFile(exported), kNewGame);
    Outcome imp = gatefall("save import " + quote(exported.string()) + " --data-dir " + data("other"));
    ASSERT_EQ(imp.status, 0) << imp.err;
    EXPECT_EQ(stored("datos", "other"), kNewGame);
}

TEST_F(CommandLine, ImportRefusesBadSavesAndLeavesTheStoreAsItWas) {
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    std::string before = *stored("datos");
    std::string mapasX = before;
    mapasX.replace(mapasX.find("\"mapas\":1"), 9, "\"mapas\":\"x\"");
    for (const std::string& text : {std::string("not json at all"), std::string("[1, 2, 3]"), mapasX}) {
        Outcome r = gatefall("save import " + quote(write("bad.json", text).string()) + " --data-dir " + data());
        EXPECT_EQ(r.status, 2) << text;
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(stored("datos"), before);
    }
}

TEST_F(CommandLine, AnUnreadableSaveIsBackedUpBeforeANewGameIsStored) {
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    storeRaw("datos", "{corrupt");
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    EXPECT_EQ(stored("datos"), kNewGame);
    EXPECT_EQ(stored("datos.backup.1"), "{corrupt");

    storeRaw("datos", "{\"mapas\":\"again\"}");
    ASSERT_EQ(gatefall("play --headless --frames 2 --data-dir " + data()).status, 0);
    EXPECT_EQ(stored("datos"), kNewGame);
    EXPECT_EQ(stored("datos.backup.1"), "{corrupt");
    EXPECT_EQ(stored("datos.backup.2"), "{\"mapas\":\"again\"}");
}

TEST_F(CommandLine, BadCommandLinesAndScriptsExitWithStatusTwoAndOneLine) {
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
    };
    for (const std::string& args : bad) {
        Outcome r = gatefall(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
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

TEST_F(CommandLine, TheArenaTourPlaysTheSameTwiceAndShowsEveryMove) {
    const std::string tour = quote(std::string(GATEFALL_TEST_DIR) + "/scripts/arena-tour.txt");
    Outcome a = gatefall("play --headless --scene arena --seed 3 --input " + tour + " --data-dir " + data("a"));
    Outcome b = gatefall("play --headless --scene arena --seed 3 --input " + tour + " --data-dir " + data("b"));
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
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
    EXPECT_LT(a.out.rfind("warrior revives"), a.out.rfind("warrior dies"));
}

}  // namespace
