#include "engine/storage/kv_store.hpp"

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "tests/support/damaged_database.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;
namespace json = engine::json;

namespace {

using testsupport::readFile;
using testsupport::TempDir;

// Asks SQLite itself, on a connection of its own, about a store's file.
std::string pragma(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return result;
}

// ---------------------------------------------------------------------------
// One behaviour suite for every store.

struct MemoryMaker {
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
    TempDir dir_;
    std::unique_ptr<engine::KeyValueStore> store_ = Maker::make(dir_.path());
};

struct MakerNames {
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryMaker> ? "Memory" : "Sqlite";
    }
};

using Makers = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(KeyValueStoreTest, Makers, MakerNames);

TYPED_TEST(KeyValueStoreTest, EmptyStoreHasNothing) {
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
    const std::pair<std::string, std::string> items[] = {
        {"datos", R"({"monedas":100,"listInventario":["{\"id\":1,\"nombre\":\"Espada\"}"]})"},
        {"", "value under the empty key"},
        {"empty value", ""},
        {std::string("nul\0key", 7), std::string("nul\0value\0", 10)},
        {"ñandú", "€ 😀 línea\nsegunda\ttab"},
        {"big", std::string(1 << 20, 'z')},
    };
    for (const auto& [key, value] : items) store.set(key, value);
    for (const auto& [key, value] : items) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store.has(key));
        EXPECT_EQ(store.get(key), value);
    }
    EXPECT_FALSE(store.has(std::string_view("nul", 3)));  // keys are not cut at a NUL byte

    store.set("datos", "second");
    EXPECT_EQ(store.get("datos"), "second");
    EXPECT_EQ(store.keys().size(), std::size(items));
}

TYPED_TEST(KeyValueStoreTest, KeysAreSortedByteWise) {
    auto& store = *this->store_;
    std::vector<std::string> keys = {"b", "a", "B", "ñ", "z", std::string("a\0b", 3), "", "aa", "A~", "~"};
    for (const std::string& k : keys) store.set(k, "v");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(store.keys(), keys);
}

// Random operations checked step by step against a std::map.
TYPED_TEST(KeyValueStoreTest, BehavesLikeAMap) {
    auto& store = *this->store_;
    std::map<std::string, std::string> model;
    std::mt19937 rng(1234);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const std::string key = "k" + std::to_string(pick(25));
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
            for (const auto& kv : model) expected.push_back(kv.first);
            ASSERT_EQ(store.keys(), expected);
        }
    }
}

// ---------------------------------------------------------------------------
// SqliteStore on disk

TEST(SqliteStore, KeepsDataAcrossReopenInWalMode) {
    TempDir dir;
    const fs::path file = dir.path() / "new" / "folder" / "save.db";
    {
        engine::SqliteStore store(file);
        EXPECT_EQ(store.path(), file);
        store.set("datos", "first");
        store.set("datos", "second");
        store.set("other", "x");
        store.set("gone", "y");
        store.remove("gone");
        store.flush();
        // Two sets of one key may be folded into one commit; a lone write is one.
        const std::uint64_t before = store.commits();
        EXPECT_GE(before, 4u);
        store.set("other", "x2");
        store.flush();
        EXPECT_EQ(store.commits(), before + 1);
        store.set("other", "x");
    }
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
    std::ofstream(file, std::ios::binary) << content;
    try {
        engine::SqliteStore store(file);
        FAIL() << "opened a file that is not a database";
    } catch (const engine::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(file), content);
}

TEST(SqliteStore, RefusesPathsItCannotWrite) {
    TempDir dir;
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
    TempDir dir;
    const fs::path folder = dir.path() / "locked";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0) {
        EXPECT_THROW(engine::SqliteStore(folder / "save.db"), engine::StoreError);
        return;
    }
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "file permissions do not bind root, and a WebAssembly build cannot fork a child to drop it";
#else
    // File permissions do not bind root (and CI runs as root): the folder is handed to
    // the unprivileged user nobody, who tries to open the store in a child process.
    constexpr uid_t kNobody = 65534;
    fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
    ASSERT_EQ(0, ::chown(folder.c_str(), kNobody, kNobody)) << std::strerror(errno);
    enum Outcome { kRefused = 10, kOpened, kOtherError, kCannotDrop, kOutOfReach, kStillWritable };
    const pid_t child = fork();
    ASSERT_NE(-1, child) << std::strerror(errno);
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kCannotDrop);
        if (::access(folder.c_str(), X_OK) != 0) ::_exit(kOutOfReach);
        if (::access(folder.c_str(), W_OK) == 0) ::_exit(kStillWritable);
        try {
            engine::SqliteStore store(folder / "save.db");
        } catch (const engine::StoreError&) {
            ::_exit(kRefused);
        } catch (...) {
            ::_exit(kOtherError);
        }
        ::_exit(kOpened);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    switch (WEXITSTATUS(status)) {
        case kRefused: break;
        case kOpened: ADD_FAILURE() << "the store opened in a folder its user cannot write to"; break;
        case kOtherError: ADD_FAILURE() << "the store threw something other than a StoreError"; break;
        case kCannotDrop: GTEST_SKIP() << "root here cannot become user " << kNobody;
        case kOutOfReach: GTEST_SKIP() << "user " << kNobody << " cannot reach " << dir.path();
        case kStillWritable: ADD_FAILURE() << "user " << kNobody << " may still write to " << folder; break;
        default: ADD_FAILURE() << "the child exited with " << WEXITSTATUS(status);
    }
#endif
}

// A reader of a folder it cannot write: what is stored reads back, nothing is made or
// written, and a damaged file is refused as it lies.
TEST(SqliteStore, OpenedOnlyToReadItReadsWritesNothingAndMendsNothing) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    {
        engine::SqliteStore store(file);
        store.set("datos", "{\"monedas\":7}");
        store.set("ajustes", "{}");
    }
    const std::string bytes = readFile(file);
    {
        engine::SqliteStore store(file, engine::SqliteStore::ReadOnly{});
        EXPECT_EQ(store.get("datos"), "{\"monedas\":7}");
        EXPECT_TRUE(store.has("ajustes"));
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"ajustes", "datos"}));
        EXPECT_THROW(store.set("datos", "{}"), engine::StoreError);
        EXPECT_THROW(store.remove("datos"), engine::StoreError);
        EXPECT_THROW(store.removeAll(), engine::StoreError);
        EXPECT_EQ(store.get("datos"), "{\"monedas\":7}");
    }
    EXPECT_EQ(readFile(file), bytes);

    const fs::path nowhere = dir.path() / "none" / "save.db";
    engine::SqliteStore empty(nowhere, engine::SqliteStore::ReadOnly{});
    EXPECT_EQ(empty.get("datos"), std::nullopt);
    EXPECT_TRUE(empty.keys().empty());
    EXPECT_FALSE(fs::exists(dir.path() / "none")) << "no folder made";

    const fs::path damagedFile = dir.path() / "damaged.db";
    gatefall_test::writeDamagedDatabase(damagedFile, gatefall_test::damagedFixtureRows("{}"),
                                        gatefall_test::IndexDamage::RootLooksEmpty);
    const std::string damaged = readFile(damagedFile);
    EXPECT_THROW(engine::SqliteStore(damagedFile, engine::SqliteStore::ReadOnly{}), engine::StoreError);
    EXPECT_EQ(readFile(damagedFile), damaged);
    EXPECT_FALSE(fs::exists(dir.path() / "damaged.db.damaged.1"));
}

// Saves arriving back to back leave the writer no pause; the log must still start
// over instead of growing with every save. A backup before each save keeps the
// queue from folding saves together, so every one of them is committed.
TEST(SqliteStore, LogStaysBoundedUnderBackToBackSaves) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    engine::SqliteStore store(file);
    std::uintmax_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        // Every page of the value changes: SQLite skips rewriting unchanged ones.
        store.set("datos.backup", std::string(20000, static_cast<char>('A' + i % 26)));
        store.set("datos", std::string(20000, static_cast<char>('a' + i % 26)));
        if (i % 50 == 0) largest = std::max(largest, fs::file_size(file.string() + "-wal"));
    }
    store.flush();
    largest = std::max(largest, fs::file_size(file.string() + "-wal"));
    // 6000 saves write about 150 MB of log pages in all.
    EXPECT_LT(largest, 64u << 20);
    EXPECT_EQ(store.get("datos"), std::string(20000, static_cast<char>('a' + 2999 % 26)));
}

// A save interrupted at any point (the game killed, the phone switched off) leaves
// the previous record or the new one, whole, and every write made before it: the
// writer's child saves a backup of the previous record before each new one.
TEST(SqliteStore, KilledWriterLeavesACompleteRecordAndEveryEarlierWrite) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "a WebAssembly build cannot fork a writer to kill";
#endif
    auto record = [](std::int64_t n) {
        json::Value r = json::Value::object();
        r["n"] = n;
        r["pad"] = std::string(static_cast<std::size_t>(2000 + (n * 997) % 6000), 'x');
        r["end"] = true;
        return json::write(r);
    };
    auto backupKey = [](std::int64_t n) { return "datos.backup." + std::to_string(n); };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        const fs::path file = dir.path() / "save.db";
        // The child says when its first save is on the disk, so a busy machine that is
        // slow to start it cannot make the kill land before anything was written.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(ready[0]);
            try {
                engine::SqliteStore store(file);
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                for (std::int64_t n = 1; std::chrono::steady_clock::now() < giveUp; ++n) {
                    store.set(backupKey(n), n > 1 ? record(n - 1) : std::string());
                    store.set("datos", record(n));
                    if (n == 1) {
                        store.flush();
                        if (write(ready[1], "1", 1) != 1) _exit(4);
                        close(ready[1]);
                    }
                }
            } catch (...) {
                _exit(2);
            }
            _exit(3);
        }
        close(ready[1]);
        char byte = 0;
        const ssize_t got = read(ready[0], &byte, 1);
        close(ready[0]);
        ASSERT_EQ(got, 1) << "the writer ended before its first save";
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 37 * round));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself, status " << status;

        engine::SqliteStore store(file);
        const std::optional<std::string> text = store.get("datos");
        ASSERT_TRUE(text.has_value());
        const json::Value saved = json::parse(*text);
        ASSERT_TRUE(saved.find("n") && saved.find("n")->isIntegral());
        const auto n = static_cast<std::int64_t>(saved.find("n")->asNumber());
        ASSERT_GT(n, 0);
        EXPECT_EQ(*text, record(n));

        // Round n's backup and every one before it, and at most the next round's.
        const std::vector<std::string> keys = store.keys();
        const bool nextBackupMade = store.has(backupKey(n + 1));
        EXPECT_EQ(keys.size(), static_cast<std::size_t>(n) + (nextBackupMade ? 2 : 1));
        for (std::int64_t k = 1; k <= n + (nextBackupMade ? 1 : 0); ++k) {
            const std::optional<std::string> backup = store.get(backupKey(k));
            ASSERT_TRUE(backup.has_value()) << "missing " << backupKey(k) << " with datos at round " << n;
            ASSERT_EQ(*backup, k > 1 ? record(k - 1) : std::string()) << backupKey(k);
        }
        EXPECT_EQ(pragma(file, "PRAGMA integrity_check"), "ok");
    }
}

// ---------------------------------------------------------------------------
// SqliteStore's queue of writes not yet committed

// Runs statements on a connection of its own, failing the test on an error.
class Connection {
public:
    explicit Connection(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
        }
        sqlite3_busy_timeout(db_, 5000);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db_); }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        }
        sqlite3_free(message);
    }

    // Each row's columns joined by '|'.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                if (c > 0) row += '|';
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row += text != nullptr ? text : "NULL";
            }
            out.push_back(row);
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// A store over a database whose triggers write down every change made to kv, in
// order; and a second connection that can hold the write lock, so the store's
// writes stay queued for as long as a test needs to look at them.
class SqliteStoreQueue : public ::testing::Test {
protected:
    SqliteStoreQueue() {
        // Long values are written down by their length, to keep failures readable.
        const std::string shown = "iif(length(NEW.value) > 40, length(NEW.value) || ' bytes', NEW.value)";
        Connection setup(file_);
        setup.exec(
            "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
            "CREATE TABLE changes(seq INTEGER PRIMARY KEY, change TEXT NOT NULL);"
            "CREATE TRIGGER kv_insert AFTER INSERT ON kv BEGIN"
            "  INSERT INTO changes(change) VALUES('set ' || NEW.key || '=' || " + shown + "); END;"
            "CREATE TRIGGER kv_update AFTER UPDATE ON kv BEGIN"
            "  INSERT INTO changes(change) VALUES('set ' || NEW.key || '=' || " + shown + "); END;"
            "CREATE TRIGGER kv_delete AFTER DELETE ON kv BEGIN"
            "  INSERT INTO changes(change) VALUES('remove ' || OLD.key); END;"
            // The failure a full disk or a broken file would bring, on demand.
            "CREATE TRIGGER kv_refuse_insert BEFORE INSERT ON kv WHEN NEW.value = 'poison' BEGIN"
            "  SELECT RAISE(ABORT, 'disk refused the write'); END;"
            "CREATE TRIGGER kv_refuse_update BEFORE UPDATE ON kv WHEN NEW.value = 'poison' BEGIN"
            "  SELECT RAISE(ABORT, 'disk refused the write'); END;");
        store_ = std::make_unique<engine::SqliteStore>(file_);
    }

    void SetUp() override {
        if (engine::SqliteStore::kDefaultWriter == engine::SqliteStore::Writer::Inline)
            GTEST_SKIP() << "this build's store commits inline: it has no queue, and holds its file for itself";
    }

    // What reached the database, oldest first; forgets it for the next call.
    std::vector<std::string> takeChanges() {
        std::vector<std::string> out = other_.rows("SELECT change FROM changes ORDER BY seq");
        other_.exec("DELETE FROM changes");
        return out;
    }

    void holdWriteLock() { other_.exec("BEGIN IMMEDIATE"); }
    void releaseWriteLock() { other_.exec("COMMIT"); }

    TempDir dir_;
    fs::path file_ = dir_.path() / "save.db";
    std::unique_ptr<engine::SqliteStore> store_;
    Connection other_{file_};
};

TEST_F(SqliteStoreQueue, ReadsSeeWritesStillQueued) {
    auto& store = *store_;
    store.set("datos", "old");
    store.set("keep", "k");
    store.set("gone", "g");
    store.flush();
    takeChanges();

    holdWriteLock();
    store.set("datos.backup.1", "old");
    // Lets the writer start on the backup and wait for the lock: a write being
    // committed must stay readable too.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    store.set("datos", "new");
    store.set("datos", "newer");
    store.remove("gone");
    store.set("fresh", "1");
    store.remove("fresh");
    store.set("fresh", "2");
    store.remove("never");

    EXPECT_EQ(store.get("datos"), "newer");
    EXPECT_EQ(store.get("datos.backup.1"), "old");
    EXPECT_EQ(store.get("keep"), "k");  // only in the database
    EXPECT_EQ(store.get("gone"), std::nullopt);
    EXPECT_FALSE(store.has("gone"));
    EXPECT_EQ(store.get("fresh"), "2");
    EXPECT_TRUE(store.has("fresh"));
    EXPECT_FALSE(store.has("never"));
    // ...while none of it is in the database yet.
    EXPECT_EQ(other_.rows("SELECT key, value FROM kv ORDER BY key"),
              (std::vector<std::string>{"datos|old", "gone|g", "keep|k"}));
    releaseWriteLock();

    store.flush();
    EXPECT_EQ(other_.rows("SELECT key, value FROM kv ORDER BY key"),
              (std::vector<std::string>{"datos|newer", "datos.backup.1|old", "fresh|2", "keep|k"}));
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"datos", "datos.backup.1", "fresh", "keep"}));
}

// A set may take the place of a queued set of its key only when nothing was
// queued after that one; a backup must reach the disk before the save after it.
TEST_F(SqliteStoreQueue, CommitsWritesInTheOrderTheyWereMade) {
    auto& store = *store_;
    holdWriteLock();
    store.set("first", "1");
    store.set("datos.backup.1", "a0");
    store.set("datos", "a1");
    store.set("datos", "a2");  // replaces a1
    store.set("datos", "a3");  // replaces a2
    store.remove("datos.backup.1");
    store.set("datos", "a4");
    store.set("other", "x");
    store.set("datos", "a5");
    store.remove("datos");
    store.set("datos", "a6");
    releaseWriteLock();
    store.flush();
    EXPECT_EQ(takeChanges(), (std::vector<std::string>{
                                 "set first=1",
                                 "set datos.backup.1=a0",
                                 "set datos=a3",
                                 "remove datos.backup.1",
                                 "set datos=a4",
                                 "set other=x",
                                 "set datos=a5",
                                 "remove datos",
                                 "set datos=a6",
                             }));
}

// Saves back to back: most arrive while the writer commits the one before, which
// they must not replace, or they would be dropped with it once it is committed.
TEST_F(SqliteStoreQueue, SavesArrivingWhileTheirKeyIsBeingWrittenAreKept) {
    auto& store = *store_;
    for (int i = 1; i <= 3000; ++i) {
        store.set("datos", std::to_string(i));
        if (i % 500 == 0) {
            store.flush();
            ASSERT_EQ(other_.rows("SELECT value FROM kv WHERE key = 'datos'"),
                      std::vector<std::string>{std::to_string(i)});
        }
    }
}

// Far more writes than the queue holds, none of which may replace another: the
// game thread waits for room, and every write still lands, in order.
TEST_F(SqliteStoreQueue, KeepsOrderWhileTheQueueIsFull) {
    auto& store = *store_;
    std::vector<std::string> expected;
    std::set<std::string> stored;  // deleting a missing key changes nothing to write down
    const std::string big(300000, 'b');  // a few of these fill the queue's bytes
    for (int i = 0; i < 600; ++i) {
        const std::string key = "k" + std::to_string(i % 7);
        if (i % 5 == 4) {
            store.remove(key);
            if (stored.erase(key) == 1) expected.push_back("remove " + key);
        } else {
            stored.insert(key);
            const std::string value = i % 50 == 0 ? big : std::to_string(i);
            store.set(key, value);
            expected.push_back("set " + key + "=" + (i % 50 == 0 ? std::to_string(big.size()) + " bytes" : value));
        }
    }
    store.flush();
    EXPECT_EQ(takeChanges(), expected);
}

TEST_F(SqliteStoreQueue, FailedWriteIsReportedAndTheWritesAfterItAreNotMade) {
    auto& store = *store_;
    holdWriteLock();
    store.set("a", "1");
    store.set("bad", "poison");
    store.set("c", "3");
    store.remove("a");
    releaseWriteLock();
    try {
        store.flush();
        FAIL() << "a failed write went unreported";
    } catch (const engine::StoreError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(file_.string()), std::string::npos) << message;
        EXPECT_NE(message.find("\"bad\""), std::string::npos) << message;
        EXPECT_NE(message.find("disk refused the write"), std::string::npos) << message;
        EXPECT_NE(message.find("2 later writes were not made"), std::string::npos) << message;
    }
    EXPECT_EQ(takeChanges(), (std::vector<std::string>{"set a=1"}));
    // Reported once; the store goes on with what the disk holds.
    EXPECT_EQ(store.get("a"), "1");
    EXPECT_FALSE(store.has("bad"));
    EXPECT_FALSE(store.has("c"));
    store.set("d", "4");
    store.flush();
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "d"}));
}

// Whichever call comes next after the writer fails reports it.
TEST_F(SqliteStoreQueue, EveryMethodReportsAFailedWrite) {
    auto& store = *store_;
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"get", [&] { store.get("x"); }},
        {"has", [&] { store.has("x"); }},
        {"set", [&] { store.set("x", "1"); }},
        {"remove", [&] { store.remove("x"); }},
        {"keys", [&] { store.keys(); }},
        {"removeAll", [&] { store.removeAll(); }},
        {"flush", [&] { store.flush(); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        store.set("bad", "poison");
        // The writer fails in its own time; until then the call may well succeed.
        bool reported = false;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!reported && std::chrono::steady_clock::now() < giveUp) {
            try {
                call();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            } catch (const engine::StoreError& e) {
                reported = true;
                EXPECT_NE(std::string(e.what()).find("disk refused the write"), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(reported);
        EXPECT_NO_THROW(store.flush());
    }
}

TEST_F(SqliteStoreQueue, DestructorLogsAFailedWriteItCannotThrow) {
    engine::LogCapture log;
    store_->set("bad", "poison");
    store_.reset();
    ASSERT_EQ(log.count(engine::LogLevel::Error), 1u);
    EXPECT_NE(log.lines()[0].text.find("disk refused the write"), std::string::npos) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(file_.string()), std::string::npos) << log.lines()[0].text;
}

// ---------------------------------------------------------------------------
// SqliteStore committing on the caller's thread (where there are no threads)

// Triggers that refuse one value, as a full disk would.
void createPoisonedTable(const fs::path& file) {
    Connection setup(file);
    setup.exec(
        "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
        "CREATE TRIGGER kv_refuse_insert BEFORE INSERT ON kv WHEN NEW.value = 'poison' BEGIN"
        "  SELECT RAISE(ABORT, 'disk refused the write'); END;"
        "CREATE TRIGGER kv_refuse_update BEFORE UPDATE ON kv WHEN NEW.value = 'poison' BEGIN"
        "  SELECT RAISE(ABORT, 'disk refused the write'); END;");
}

TEST(SqliteStoreInline, EveryWriteIsCommittedBeforeItReturnsWithoutSharedMemory) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    {
        engine::SqliteStore store(file, engine::SqliteStore::OnDamage::Mend, engine::SqliteStore::Writer::Inline);
        store.set("datos.backup.1", "old");
        store.set("datos", "new");
        store.set("gone", "x");
        store.remove("gone");
        EXPECT_EQ(store.commits(), 4u);
        EXPECT_EQ(store.get("datos"), "new");
        EXPECT_FALSE(store.has("gone"));
        // The log's index lives in the heap: a browser's file system has no shared memory.
        EXPECT_FALSE(fs::exists(file.string() + "-shm"));
        EXPECT_TRUE(fs::exists(file.string() + "-wal"));
        // What a copy of the files taken now holds (as a page copies them to lasting
        // storage between frames) is every write made so far.
        fs::copy_file(file, dir.path() / "copy.db");
        fs::copy_file(file.string() + "-wal", dir.path() / "copy.db-wal");
    }
    for (const fs::path& f : {file, dir.path() / "copy.db"}) {
        SCOPED_TRACE(f);
        engine::SqliteStore store(f, engine::SqliteStore::OnDamage::Refuse, engine::SqliteStore::Writer::Inline);
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"datos", "datos.backup.1"}));
        EXPECT_EQ(store.get("datos"), "new");
    }
}

// A page copies the database file alone to lasting storage once the log is emptied into
// it: that copy, without any log beside it, must hold every write, and the store goes
// on writing after it.
TEST(SqliteStore, CheckpointLeavesEveryWriteInTheDatabaseFileAlone) {
    for (const auto writer : {engine::SqliteStore::Writer::Thread, engine::SqliteStore::Writer::Inline,
                              engine::SqliteStore::Writer::Deferred}) {
        SCOPED_TRACE(static_cast<int>(writer));
        // A build without threads has no writer thread to start.
        if (writer == engine::SqliteStore::Writer::Thread &&
            engine::SqliteStore::kDefaultWriter == engine::SqliteStore::Writer::Inline)
            continue;
        TempDir dir;
        const fs::path file = dir.path() / "save.db";
        const fs::path copy = dir.path() / "copy.db";
        {
            engine::SqliteStore store(file, engine::SqliteStore::OnDamage::Mend, writer);
            store.set("datos.backup.1", std::string(9000, 'b'));
            store.set("datos", "new");
            store.set("gone", "x");
            store.remove("gone");
            store.flush();
            const std::uint64_t commits = store.commits();
            ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
            store.checkpoint();
            EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u);
            EXPECT_EQ(store.commits(), commits) << "a checkpoint is not a write to copy";
            fs::copy_file(file, copy);
            store.set("datos", "newer");
            EXPECT_EQ(store.get("datos"), "newer");
        }
        engine::SqliteStore fromCopy(copy, engine::SqliteStore::OnDamage::Refuse, writer);
        EXPECT_EQ(fromCopy.keys(), (std::vector<std::string>{"datos", "datos.backup.1"}));
        EXPECT_EQ(fromCopy.get("datos"), "new");
        EXPECT_EQ(fromCopy.get("datos.backup.1"), std::string(9000, 'b'));
        engine::SqliteStore reopened(file, engine::SqliteStore::OnDamage::Refuse, writer);
        EXPECT_EQ(reopened.get("datos"), "newer");
    }
}

// The save benchmark's run without saving: writes are counted as made, and none of them
// reaches the store until dropping is switched off again.
TEST(SqliteStore, DroppedWritesAreCountedAndNeverCommitted) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    {
        engine::SqliteStore store(file);
        store.set("datos", "kept");
        store.flush();
        const std::uint64_t commits = store.commits();
        store.discardWrites(true);
        store.set("datos", "dropped");
        store.set("other", "dropped");
        store.flush();
        EXPECT_EQ(store.writes(), 3u);
        EXPECT_EQ(store.commits(), commits);
        EXPECT_EQ(store.get("datos"), "kept");
        store.discardWrites(false);
        store.set("later", "kept");
    }
    engine::SqliteStore reopened(file, engine::SqliteStore::OnDamage::Refuse);
    EXPECT_EQ(reopened.keys(), (std::vector<std::string>{"datos", "later"}));
    EXPECT_EQ(reopened.get("datos"), "kept");
}

// A page's saves are committed between frames: until the store is flushed a write is
// read back but not in the file, and then the saves of a key made in a row are one commit.
TEST(SqliteStoreDeferred, WritesWaitForAFlushAndSavesOfAKeyInARowFoldIntoOneCommit) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    {
        engine::SqliteStore store(file, engine::SqliteStore::OnDamage::Mend, engine::SqliteStore::Writer::Deferred);
        store.set("datos.backup.1", "old");
        for (int i = 0; i < 10; ++i) store.set("datos", "save " + std::to_string(i));
        EXPECT_TRUE(store.pending());
        EXPECT_EQ(store.writes(), 11u);
        EXPECT_EQ(store.commits(), 0u);
        EXPECT_EQ(store.get("datos"), "save 9");
        fs::copy_file(file, dir.path() / "before.db");
        fs::copy_file(file.string() + "-wal", dir.path() / "before.db-wal");
        store.flush();
        EXPECT_FALSE(store.pending());
        EXPECT_EQ(store.commits(), 2u);
        store.set("gone", "x");
        store.remove("gone");
        store.set("datos", "last");  // committed as the store goes
    }
    {
        engine::SqliteStore before(dir.path() / "before.db", engine::SqliteStore::OnDamage::Refuse,
                                   engine::SqliteStore::Writer::Deferred);
        EXPECT_TRUE(before.keys().empty()) << "nothing was committed before the flush";
    }
    engine::SqliteStore store(file, engine::SqliteStore::OnDamage::Refuse, engine::SqliteStore::Writer::Deferred);
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"datos", "datos.backup.1"}));
    EXPECT_EQ(store.get("datos"), "last");
}

// With no thread to make room, a full queue is committed by the write that finds it
// full, in order, rather than waiting for ever.
TEST(SqliteStoreDeferred, AFullQueueIsCommittedByTheWriteThatFindsItFull) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    engine::SqliteStore store(file, engine::SqliteStore::OnDamage::Mend, engine::SqliteStore::Writer::Deferred);
    for (int i = 0; i < 200; ++i) store.set("k" + std::to_string(i % 70), std::to_string(i));
    EXPECT_GE(store.commits(), 64u);
    store.flush();
    EXPECT_EQ(store.commits(), 200u);
    EXPECT_EQ(store.keys().size(), 70u);
    EXPECT_EQ(store.get("k0"), "140");
    EXPECT_EQ(store.get("k69"), "139");
}

// A write that fails as the queue is committed is reported by the call that committed
// it, the writes after it are not made, and the store goes on.
TEST(SqliteStoreDeferred, AFailedWriteIsReportedByTheFlushThatMadeIt) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    createPoisonedTable(file);
    engine::SqliteStore store(file, engine::SqliteStore::OnDamage::Mend, engine::SqliteStore::Writer::Deferred);
    store.set("a", "1");
    store.set("bad", "poison");
    store.set("c", "3");
    EXPECT_THROW(store.flush(), engine::StoreError);
    EXPECT_FALSE(store.has("bad"));
    EXPECT_FALSE(store.has("c"));
    store.set("d", "4");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "d"}));
}

// The call that made a failed write is the one that reports it; the store goes on.
TEST(SqliteStoreInline, AFailedWriteThrowsFromTheCallThatMadeIt) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    createPoisonedTable(file);
    engine::SqliteStore store(file, engine::SqliteStore::OnDamage::Mend, engine::SqliteStore::Writer::Inline);
    store.set("a", "1");
    try {
        store.set("bad", "poison");
        FAIL() << "a failed write went unreported";
    } catch (const engine::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("disk refused the write"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"bad\""), std::string::npos) << e.what();
    }
    EXPECT_FALSE(store.has("bad"));
    EXPECT_NO_THROW(store.flush());
    store.set("d", "4");
    EXPECT_EQ(store.keys(), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(store.commits(), 2u);
}

TEST(SqliteStore, DestructorCommitsWhatIsQueued) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    {
        engine::SqliteStore store(file);
        for (int i = 0; i < 200; ++i) store.set("k" + std::to_string(i), std::string(5000, 'v'));
    }
    engine::SqliteStore store(file);
    EXPECT_EQ(store.keys().size(), 200u);
    EXPECT_EQ(store.get("k199"), std::string(5000, 'v'));
}

// ---------------------------------------------------------------------------
// SqliteStore opening a file whose index is damaged

class SqliteStoreDamagedIndex : public ::testing::TestWithParam<gatefall_test::IndexDamage> {};

// Without a check the lookup through the index finds no saved game (or fails), and the
// game starts a new one beside a record still in the file.
TEST_P(SqliteStoreDamagedIndex, RecoversEveryRowAndKeepsTheDamagedFile) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    const std::string datos = R"({"monedas":4321,"pad":")" + std::string(9000, 'x') + "\"}";
    const auto rows = gatefall_test::damagedFixtureRows(datos);
    gatefall_test::writeDamagedDatabase(file, rows, GetParam());
    const std::string damaged = readFile(file);
    std::vector<std::string> keys;
    for (const auto& kv : rows) keys.push_back(kv.first);
    {
        engine::LogCapture log;
        engine::SqliteStore store(file);
        EXPECT_TRUE(store.get("datos") == datos) << "the saved game is found again";
        EXPECT_TRUE(store.has("datos"));
        EXPECT_EQ(store.keys(), keys);
        for (const auto& [key, value] : rows) ASSERT_EQ(store.get(key), value) << key;

        ASSERT_TRUE(store.repair().has_value());
        const engine::StoreRepair& repair = *store.repair();
        EXPECT_FALSE(repair.problem.empty());
        EXPECT_EQ(repair.keysRecovered, rows.size());
        EXPECT_EQ(repair.rowsLost, 0u);
        EXPECT_FALSE(repair.moreMayBeLost);
        EXPECT_TRUE(repair.olderCopies.empty());
        EXPECT_EQ(repair.damagedCopy, dir.path() / "save.db.damaged.1");
        EXPECT_TRUE(readFile(repair.damagedCopy) == damaged) << "the copy is the file as found";
        EXPECT_TRUE(repair.damagedLogCopy.empty()) << "the damaged file had no log";
        EXPECT_FALSE(fs::exists(dir.path() / "save.db.mending"));
        ASSERT_EQ(log.count(engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(log.contains("save.db.damaged.1")) << log.lines()[0].text;

        store.set("datos", "after the repair");
        store.set("new", "key");
    }
    EXPECT_EQ(pragma(file, "PRAGMA integrity_check"), "ok");
    engine::SqliteStore again(file);
    EXPECT_FALSE(again.repair().has_value()) << "a sound file is left as it is";
    EXPECT_EQ(again.get("datos"), "after the repair");
    EXPECT_EQ(again.keys().size(), rows.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Damage, SqliteStoreDamagedIndex,
                         ::testing::Values(gatefall_test::IndexDamage::RootLooksEmpty,
                                           gatefall_test::IndexDamage::PagesZeroed,
                                           gatefall_test::IndexDamage::FileCutOff),
                         [](const auto& info) { return std::string(gatefall_test::describe(info.param)); });

// A game stopped before its log was copied back leaves its newest saves in the log:
// they are read, and the log is kept with the damaged file instead of being read
// again as the fresh file's.
TEST(SqliteStoreRepair, KeepsTheLogWithTheDamagedFileAndReadsItsNewerValues) {
    engine::LogCapture quiet;
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    auto rows = gatefall_test::damagedFixtureRows("older saved game");
    gatefall_test::writeDamagedDatabase(file, rows, gatefall_test::IndexDamage::RootLooksEmpty,
                                        {{"datos", "newest saved game"}});
    const std::string log = readFile(file.string() + "-wal");
    ASSERT_FALSE(log.empty());
    rows["datos"] = "newest saved game";
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        engine::SqliteStore store(file);
        EXPECT_EQ(store.repair().has_value(), open == 0);
        if (store.repair()) {
            EXPECT_EQ(store.repair()->damagedLogCopy, dir.path() / "save.db.damaged.1-wal");
            EXPECT_TRUE(readFile(store.repair()->damagedLogCopy) == log);
        }
        EXPECT_EQ(store.keys().size(), rows.size());
        for (const auto& [key, value] : rows) ASSERT_EQ(store.get(key), value) << key;
    }
    EXPECT_EQ(pragma(file, "PRAGMA integrity_check"), "ok");
}

// Before the check, a save over a damaged index did not find the old row and added
// a second one for the key; neither value is thrown away.
TEST(SqliteStoreRepair, KeepsEveryValueOfAKeyWrittenTwice) {
    engine::LogCapture quiet;
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    const auto rows = gatefall_test::damagedFixtureRows("the player's saved game");
    gatefall_test::writeDamagedDatabase(file, rows, gatefall_test::IndexDamage::RootLooksEmpty);
    {
        gatefall_test::RawDb db(file);
        db.upsert("datos", "a new game");
        ASSERT_EQ(db.numbers("SELECT count(*) FROM kv NOT INDEXED WHERE key = 'datos'"), std::vector<long long>{2});
    }
    engine::SqliteStore store(file);
    ASSERT_TRUE(store.repair().has_value());
    EXPECT_EQ(store.repair()->olderCopies, std::vector<std::string>{"datos.recovered.1"});
    EXPECT_EQ(store.repair()->keysRecovered, rows.size() + 1);
    EXPECT_EQ(store.get("datos"), "a new game") << "the newest value keeps the key";
    EXPECT_EQ(store.get("datos.recovered.1"), "the player's saved game");
}

// Damage in the table itself loses only the rows it holds.
TEST(SqliteStoreRepair, RecoversTheRowsAroundDamageInTheTable) {
    struct Case {
        const char* name;
        const char* pageType;  // of the kv page overwritten with zeros
        std::size_t which;     // among those pages, in file order
        bool everyRowFound;    // the scan reached the table's end
    };
    const Case cases[] = {
        {"a page of the saved game's long text", "overflow", 1, true},
        {"a leaf of the table", "leaf", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "save.db";
        const auto rows = gatefall_test::damagedFixtureRows(std::string(20000, 'd'));  // the only long value
        gatefall_test::writeDatabase(file, rows);
        std::vector<long long> pages;
        long long pageSize = 0;
        {
            gatefall_test::RawDb db(file);
            pages = gatefall_test::pagesOf(db, "kv", c.pageType);
            pageSize = db.numbers("PRAGMA page_size").at(0);
        }
        ASSERT_GT(pages.size(), c.which);
        gatefall_test::overwritePage(file, pages[c.which], std::string(static_cast<std::size_t>(pageSize), '\0'));

        engine::LogCapture quiet;
        engine::SqliteStore store(file);
        ASSERT_TRUE(store.repair().has_value());
        const engine::StoreRepair& repair = *store.repair();
        EXPECT_EQ(repair.moreMayBeLost, !c.everyRowFound);
        EXPECT_GT(repair.rowsLost, 0u);
        EXPECT_LT(repair.rowsLost, rows.size() / 2);
        // The index still lists every row, so each one is either recovered or counted lost.
        EXPECT_EQ(repair.keysRecovered + repair.rowsLost, rows.size());
        const std::vector<std::string> keys = store.keys();
        EXPECT_EQ(keys.size(), repair.keysRecovered);
        for (const std::string& key : keys) ASSERT_EQ(store.get(key), rows.at(key)) << key;
        EXPECT_TRUE(store.has(rows.rbegin()->first)) << "rows past the damage are recovered";
        if (std::string(c.pageType) == "overflow") {
            EXPECT_FALSE(store.has("datos"));
        }
    }
}

// A check that cannot run says nothing about the file: it is refused as it stands.
TEST(SqliteStoreRepair, ALockedDatabaseIsNotTakenForADamagedOne) {
    TempDir dir;
    const fs::path file = dir.path() / "save.db";
    gatefall_test::writeDatabase(file, gatefall_test::damagedFixtureRows("saved game"));
    const std::string before = readFile(file);
    gatefall_test::RawDb other(file);
    other.exec("PRAGMA locking_mode=EXCLUSIVE");
    other.exec("BEGIN EXCLUSIVE");
    try {
        engine::SqliteStore store(file);
        FAIL() << "opened a database another process holds";
    } catch (const engine::StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    other.exec("COMMIT");
    EXPECT_FALSE(fs::exists(dir.path() / "save.db.damaged.1"));
    EXPECT_FALSE(fs::exists(dir.path() / "save.db.mending"));
    EXPECT_TRUE(readFile(file) == before);
}

}  // namespace
