/*
 * Checks that the key-value stores keep exactly what they are given, in memory and in an SQLite
 * file. A typed suite runs the same tests on each store through a small maker type, so both must
 * behave alike. The tests after it are about the disk: reopening, files and folders that must be
 * refused, the size of the write-ahead log, and a writer process killed in the middle of its work.
 * The last test covers how the data folder is chosen from environment variables. Files live in a
 * temporary folder owned by each test, and the environment is put back afterwards.
 */
#include "engine/kv_store.hpp"

#include "engine/json.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
namespace json = engine::json;

namespace {

// Owns a new, uniquely named folder and deletes it with all its contents when it goes out of
// scope. Declare it before any store that uses it, so the store closes first.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "gatefall-store-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer, and
        // pattern holds the real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    // A copy would delete the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        // The error_code forms are used because a destructor must not throw; a failed clean-up is
        // ignored.
        std::error_code ec;
        // Gives the owner full access to the top folder again in case a test took it away, since
        // entries cannot be deleted from a folder without write permission.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& p) {
    // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Asks SQLite itself, on a connection of its own, about a store's file.
std::string pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string result;
    // Without the create flag a missing file is an error, not a new empty database. Any failure
    // leaves the result empty, which then fails the caller's comparison.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            // Only the first column of the first row is taken, and it is copied here because
            // SQLite frees the text when the statement is finalized.
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    // Runs even when opening failed, because SQLite can hand out a connection that needs closing
    // in that case too. Finalizing a null statement does nothing.
    sqlite3_close_v2(db);
    return result;
}

// ---------------------------------------------------------------------------
// One behaviour suite for every store.

struct MemoryMaker {
    // Takes the folder only to match the other maker; nothing is written there.
    static std::unique_ptr<engine::KeyValueStore> make(const fs::path&) {
        return std::make_unique<engine::MemoryStore>();
    }
};

struct SqliteMaker {
    static std::unique_ptr<engine::KeyValueStore> make(const fs::path& dir) {
        return std::make_unique<engine::SqliteStore>(dir / "store.db");
    }
};

template <typename Maker>
class KeyValueStoreTest : public ::testing::Test {
protected:
    // The order of these two members matters: the folder exists before the store is made in it,
    // and the store is destroyed before the folder is removed.
    TempDir dir_;
    std::unique_ptr<engine::KeyValueStore> store_ = Maker::make(dir_.path());
};

struct MakerNames {
    template <typename T>
    static std::string GetName(int) {
        // Anything that is not the memory maker is labelled Sqlite, so a third maker needs its own
        // branch here.
        return std::is_same_v<T, MemoryMaker> ? "Memory" : "Sqlite";
    }
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(KeyValueStoreTest, Makers, MakerNames);

TYPED_TEST(KeyValueStoreTest, EmptyStoreHasNothing) {
    // The this-> is required: the fixture is a template base class, and its members are not found
    // by their bare name.
    auto& store = *this->store_;
    EXPECT_EQ(store.get("datos"), std::nullopt);
    EXPECT_FALSE(store.has("datos"));
    EXPECT_TRUE(store.keys().empty());
    store.remove("datos");  // removing what is not there is not an error
    store.removeAll();
    EXPECT_TRUE(store.keys().empty());
}

TYPED_TEST(KeyValueStoreTest, StoresAnyTextExactly) {
    auto& store = *this->store_;
    // The texts with NUL bytes are given an explicit length, 7 and 10, since they would otherwise
    // be cut at the first NUL. The big value is 1 MiB.
    const std::pair<std::string, std::string> items[] = {
        {"datos", R"({"monedas":100,"listInventario":["{\"id\":1,\"nombre\":\"Espada\"}"]})"},
        {"", "value under the empty key"},
        {"empty value", ""},
        {std::string("nul\0key", 7), std::string("nul\0value\0", 10)},
        {"ñandú", "€ 😀 línea\nsegunda\ttab"},
        {"big", std::string(1 << 20, 'z')},
    };
    // All items are stored before the first is read, so a key that overwrote another would show
    // up.
    for (const auto& [key, value] : items) store.set(key, value);
    for (const auto& [key, value] : items) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store.has(key));
        EXPECT_EQ(store.get(key), value);
    }
    EXPECT_FALSE(store.has(std::string_view("nul", 3)));  // keys are not cut at a NUL byte

    store.set("datos", "second");
    EXPECT_EQ(store.get("datos"), "second");
    // Setting an existing key replaces its value and adds no entry.
    EXPECT_EQ(store.keys().size(), std::size(items));
}

TYPED_TEST(KeyValueStoreTest, KeysAreSortedByteWise) {
    auto& store = *this->store_;
    std::vector<std::string> keys = {"b", "a", "B", "ñ", "z", std::string("a\0b", 3), "", "aa", "A~", "~"};
    for (const std::string& k : keys) store.set(k, "v");
    // std::string compares bytes as unsigned, so the expected order is the empty key, A~, B, a, a
    // NUL b, aa, b, z, ~ and last ñ, whose first byte is 0xC3.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(store.keys(), keys);
}

// Random operations checked step by step against a std::map.
TYPED_TEST(KeyValueStoreTest, BehavesLikeAMap) {
    auto& store = *this->store_;
    std::map<std::string, std::string> model;
    // The fixed seed makes a failing step come back on the next run.
    std::mt19937 rng(1234);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        // Only 25 keys, so that overwriting, removing and finding existing entries happens often.
        const std::string key = "k" + std::to_string(pick(25));
        // Out of 100: 40 set, 15 remove, 1 clears everything, 24 get, 15 has and 5 list the keys.
        // Clearing is rare so that the store has time to fill.
        const int op = pick(100);
        if (op < 40) {
            const std::string value(static_cast<std::size_t>(pick(300)), static_cast<char>('a' + pick(26)));
            store.set(key, value);
            model[key] = value;
        } else if (op < 55) {
            store.remove(key);
            model.erase(key);
        } else if (op < 56) {
            store.removeAll();
            model.clear();
        } else if (op < 80) {
            const auto it = model.find(key);
            ASSERT_EQ(store.get(key), it == model.end() ? std::nullopt : std::optional(it->second));
        } else if (op < 95) {
            ASSERT_EQ(store.has(key), model.count(key) == 1);
        } else {
            std::vector<std::string> expected;
            // A std::map is walked in key order, the same byte order that keys() must give.
            for (const auto& kv : model) expected.push_back(kv.first);
            ASSERT_EQ(store.keys(), expected);
        }
    }
}

// ---------------------------------------------------------------------------
// SqliteStore on disk

TEST(SqliteStore, KeepsDataAcrossReopenInWalMode) {
    TempDir dir;
    // Neither parent folder exists yet; opening the store has to create both.
    const fs::path file = dir.path() / "new" / "folder" / "save.db";
    {
        engine::SqliteStore store(file);
        EXPECT_EQ(store.path(), file);
        store.set("datos", "first");
        store.set("datos", "second");
        store.set("other", "x");
        store.set("gone", "y");
        store.remove("gone");
    }
    // The journal mode is recorded in the database file, so a separate connection sees it after
    // the store has closed.
    EXPECT_EQ(pragma(file, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragma(file, "PRAGMA integrity_check"), "ok");
    engine::SqliteStore store(file);
    EXPECT_EQ(store.get("datos"), "second");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"datos", "other"}));
    store.removeAll();
    EXPECT_TRUE(store.keys().empty());
}

TEST(SqliteStore, RefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    const std::string content = "{\"monedas\":100} -- not a database, but someone's data all the same\n" +
                                std::string(4096, '#');
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the store looks at it.
    std::ofstream(file, std::ios::binary) << content;
    try {
        engine::SqliteStore store(file);
        FAIL() << "opened a file that is not a database";
    } catch (const engine::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
    // Refusing is not enough: the file must be unchanged, byte for byte.
    EXPECT_EQ(readFile(file), content);
}

TEST(SqliteStore, RefusesPathsItCannotWrite) {
    TempDir dir;
    // An ordinary file, used below as if it were a folder.
    std::ofstream(dir.path() / "a-file") << "x";
    fs::create_directory(dir.path() / "a-folder");
    const fs::path cases[] = {
        dir.path() / "a-file" / "sub" / "save.db",  // the folder cannot be created
        dir.path() / "a-folder",                    // the database path is a folder
    };
    for (const fs::path& file : cases) {
        SCOPED_TRACE(file);
        try {
            engine::SqliteStore store(file);
            ADD_FAILURE() << "opened " << file;
        } catch (const engine::StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

TEST(SqliteStore, RefusesAReadOnlyFolder) {
    // Root may write to the folder whatever its permissions say, so the refusal could not be seen.
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    TempDir dir;
    const fs::path folder = dir.path() / "locked";
    fs::create_directory(folder);
    // Replaces the permissions with read and enter only, so no file can be created inside.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(engine::SqliteStore(folder / "save.db"), engine::StoreError);
}

// Saves arriving back to back leave a passive checkpoint no moment to catch up;
// the log must still start over instead of growing with every save.
TEST(SqliteStore, LogStaysBoundedUnderBackToBackSaves) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    engine::SqliteStore store(file);
    std::uintmax_t largest = 0;
    for (int i = 0; i < 6000; ++i) {
        // Every page of the value changes: SQLite skips rewriting unchanged ones.
        store.set("datos", std::string(20000, static_cast<char>('a' + i % 26)));
        // Samples the log every 50 saves and keeps the largest size seen, because the file might
        // shrink again before the end.
        if (i % 50 == 0) largest = std::max(largest, fs::file_size(file.string() + "-wal"));
    }
    largest = std::max(largest, fs::file_size(file.string() + "-wal"));
    // 6000 saves write about 150 MB of log pages in all.
    EXPECT_LT(largest, 64u << 20);
    // 5999 % 26 is 19, so the last value is all t; the save before it was all s.
    EXPECT_EQ(store.get("datos"), std::string(20000, static_cast<char>('a' + 5999 % 26)));
}

// A save interrupted at any point (the game killed, the phone switched off) leaves
// the previous record or the new one, whole.
TEST(SqliteStore, KilledWriterLeavesACompleteRecord) {
    // The length follows from the record's number, so the reader can work it out again: n = 1
    // gives 2997, n = 7 gives 2979. It stays between 2000 and 7999.
    auto padding = [](std::int64_t n) { return static_cast<std::size_t>(2000 + (n * 997) % 6000); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const fs::path file = dir.path() / "save.db";
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            try {
                engine::SqliteStore store(file);
                // A time limit for the child, so it does not write for ever if the parent stops
                // before killing it.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                for (std::int64_t n = 1; std::chrono::steady_clock::now() < giveUp; ++n) {
                    json::Value record = json::Value::object();
                    record["n"] = n;
                    record["pad"] = std::string(padding(n), 'x');
                    // Added last, and members are written in insertion order, so a text cut short
                    // would lack it.
                    record["end"] = true;
                    store.set("datos", json::write(record));
                }
            } catch (...) {
                // _exit ends the child without running destructors. A normal return would go on
                // into the rest of the tests and delete the parent's folder. Codes 2 and 3 tell an
                // exception from reaching the time limit.
                _exit(2);
            }
            _exit(3);
        }
        // Waits 200, 237 and 274 ms, so the kill falls at different moments of a save.
        std::this_thread::sleep_for(std::chrono::milliseconds(200 + 37 * round));
        // SIGKILL cannot be caught, so the store gets no chance to close or tidy up.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, and its file locks with it, before the file is
        // opened again.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself, status " << status;

        engine::SqliteStore store(file);
        const std::optional<std::string> text = store.get("datos");
        ASSERT_TRUE(text.has_value());
        const json::Value record = json::parse(*text);
        ASSERT_TRUE(record.find("n") && record.find("n")->isIntegral());
        const auto n = static_cast<std::int64_t>(record.find("n")->asNumber());
        EXPECT_GT(n, 0);
        ASSERT_TRUE(record.find("pad") && record.find("pad")->isString());
        // Checks that number and padding come from the same save, not from a mix of two.
        EXPECT_EQ(record.find("pad")->asString(), std::string(padding(n), 'x'));
        ASSERT_TRUE(record.find("end"));
        EXPECT_TRUE(record.find("end")->asBool());
        EXPECT_EQ(pragma(file, "PRAGMA integrity_check"), "ok");
    }
}

// ---------------------------------------------------------------------------

class EnvGuard {
public:
    // Remembers the named environment variables and restores them on destruction. A variable
    // changed through put but not named here keeps its new value.
    explicit EnvGuard(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // An empty optional means the variable was unset, which is not the same as set to
            // empty text.
            saved_.emplace_back(n, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        for (const auto& [n, v] : saved_) v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
    }
    // A null value removes the variable, while empty text sets it to empty; the cases below need
    // both.
    static void put(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DefaultDataDir, FollowsTheEnvironment) {
    EnvGuard guard({"GATEFALL_DATA_DIR", "XDG_DATA_HOME", "HOME"});
    struct Case {
        const char* gatefall;
        const char* xdg;
        const char* home;
        const char* expected;  // nullptr: no folder can be found
    };
    // The first variable wins and is used as it is; the other two get a subfolder. Empty counts as
    // unset, and a relative XDG path is passed over in favour of the home folder.
    const Case cases[] = {
        {"/data/gf", "/xdg", "/home/p", "/data/gf"},
        {"", "/xdg", "/home/p", "/xdg/gatefall"},
        {nullptr, "/xdg", "/home/p", "/xdg/gatefall"},
        {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/gatefall"},
        {nullptr, "", "/home/p", "/home/p/.local/share/gatefall"},
        {nullptr, nullptr, "/home/p", "/home/p/.local/share/gatefall"},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, "relative/xdg", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gatefall ? c.gatefall : "-") + " | " + (c.xdg ? c.xdg : "-") + " | " +
                     (c.home ? c.home : "-"));
        // All three are set or removed for every row, so nothing carries over from the row before.
        EnvGuard::put("GATEFALL_DATA_DIR", c.gatefall);
        EnvGuard::put("XDG_DATA_HOME", c.xdg);
        EnvGuard::put("HOME", c.home);
        if (c.expected != nullptr) {
            EXPECT_EQ(engine::defaultDataDir(), fs::path(c.expected));
        } else {
            EXPECT_THROW(engine::defaultDataDir(), engine::StoreError);
        }
    }
}

}  // namespace
