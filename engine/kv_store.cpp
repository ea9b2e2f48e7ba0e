#include "engine/kv_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {

// ---------------------------------------------------------------------------
// MemoryStore

namespace {

using Item = std::pair<std::string, std::string>;

std::vector<Item>::iterator lowerBound(std::vector<Item>& items, std::string_view key) {
    return std::lower_bound(items.begin(), items.end(), key,
                            [](const Item& item, std::string_view k) { return item.first < k; });
}

}  // namespace

std::optional<std::string> MemoryStore::get(std::string_view key) {
    auto it = lowerBound(items_, key);
    if (it != items_.end() && it->first == key) return it->second;
    return std::nullopt;
}

void MemoryStore::set(std::string_view key, std::string_view value) {
    auto it = lowerBound(items_, key);
    if (it != items_.end() && it->first == key) {
        it->second.assign(value);
    } else {
        items_.emplace(it, std::string(key), std::string(value));
    }
}

bool MemoryStore::has(std::string_view key) {
    auto it = lowerBound(items_, key);
    return it != items_.end() && it->first == key;
}

void MemoryStore::remove(std::string_view key) {
    auto it = lowerBound(items_, key);
    if (it != items_.end() && it->first == key) items_.erase(it);
}

void MemoryStore::removeAll() { items_.clear(); }

std::vector<std::string> MemoryStore::keys() {
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (const Item& item : items_) out.push_back(item.first);
    return out;
}

// ---------------------------------------------------------------------------
// SqliteStore
//
// A commit in WAL mode with synchronous=NORMAL only appends pages to the log; the
// expensive part is the checkpoint that copies the log back into the database and
// syncs it. SQLite would run that inside whichever commit crosses its threshold,
// stalling the game thread for milliseconds, so the game connection never
// checkpoints: a background thread does it on its own connection, without
// stopping the writer.
//
// The log starts over from its beginning only when a writer finds it copied whole.
// Saves with any pause between them leave the checkpoint thread that moment. Saves
// back to back never do: each pass ends with the saves made during it uncopied, and
// the log would grow for as long as they go on. So once the log is large, the
// checkpoint thread closes the write gate for one pass over the short remainder.
// The game thread then waits about two disk syncs, once per few thousand log pages
// of uninterrupted saving, instead of the log growing without end.

namespace {

// Log size (in pages) at which a commit wakes the checkpoint thread.
constexpr int kCheckpointWakeFrames = 256;
// Log size at which the checkpoint thread holds the writer for a final pass.
constexpr int kCheckpointGateFrames = 4096;
// Passive rounds run until no more than this many pages are left uncopied.
constexpr int kCheckpointTailFrames = 32;
constexpr int kMaxPassiveRounds = 4;

constexpr int kBusyTimeoutMs = 2000;

class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { finalize(); }
    void finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    sqlite3_stmt*& handle() { return stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Leaves a statement reset after each use, so no read transaction stays open on the
// game connection: an open one would keep the log from starting over.
class Use {
public:
    explicit Use(sqlite3_stmt* s) : s_(s) {}
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    ~Use() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }

private:
    sqlite3_stmt* s_;
};

}  // namespace

struct SqliteStore::Impl {
    std::filesystem::path path;
    sqlite3* db = nullptr;
    Statement getStmt, setStmt, hasStmt, removeStmt, removeAllStmt, keysStmt;

    sqlite3* checkpointDb = nullptr;  // used only by the checkpoint thread once it runs
    std::thread checkpointer;
    std::mutex mutex;
    std::condition_variable wake;
    bool wakeRequested = false;      // guarded by mutex
    bool stopping = false;           // guarded by mutex
    std::string checkpointError;     // guarded by mutex
    std::atomic<bool> checkpointQueued{false};
    std::atomic<int> logFrames{0};  // log size after the game connection's last commit

    // Held by the game thread for each write, and by the checkpoint thread for a
    // pass that must not race a writer. The flag keeps a game thread saving in a
    // tight loop from taking the gate again before the waiting checkpointer does.
    std::mutex writeGate;
    std::atomic<bool> gateWanted{false};
    std::condition_variable gateOpened;  // with mutex

    explicit Impl(std::filesystem::path p) : path(std::move(p)) {}

    ~Impl() {
        if (checkpointer.joinable()) {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            wake.notify_one();
            checkpointer.join();
        }
        sqlite3_close_v2(checkpointDb);
        // Statements go before the connection; closing the last connection copies
        // the log into the database and removes it.
        for (Statement* s : {&getStmt, &setStmt, &hasStmt, &removeStmt, &removeAllStmt, &keysStmt}) s->finalize();
        sqlite3_close_v2(db);
    }

    [[noreturn]] void fail(const std::string& action, sqlite3* conn) const {
        std::string message = "save store " + path.string() + ": " + action;
        if (conn != nullptr) message += ": " + std::string(sqlite3_errmsg(conn));
        throw StoreError(message);
    }

    void check(int rc, const std::string& action, sqlite3* conn) const {
        if (rc != SQLITE_OK) fail(action, conn);
    }

    sqlite3* openConnection(const char* role) {
        sqlite3* conn = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &conn,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
        if (rc != SQLITE_OK) {
            std::string message = conn != nullptr ? sqlite3_errmsg(conn) : sqlite3_errstr(rc);
            sqlite3_close_v2(conn);
            throw StoreError("save store " + path.string() + ": cannot open " + role + ": " + message);
        }
        sqlite3_extended_result_codes(conn, 1);
        return conn;
    }

    void exec(sqlite3* conn, const char* sql, const std::string& action) {
        check(sqlite3_exec(conn, sql, nullptr, nullptr, nullptr), action, conn);
    }

    void prepare(Statement& s, const char* sql) {
        check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.handle(), nullptr),
              std::string("cannot prepare \"") + sql + "\"", db);
    }

    void open() {
        // Two threads use two connections; a library built without locking cannot.
        if (sqlite3_threadsafe() == 0) fail("cannot open database: SQLite was built without thread support", nullptr);
        const std::filesystem::path folder = path.parent_path();
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (ec) {
                throw StoreError("save store " + path.string() + ": cannot create folder " + folder.string() +
                                 ": " + ec.message());
            }
        }

        db = openConnection("database");
        if (sqlite3_db_readonly(db, "main") == 1) fail("cannot open database: file is read-only", nullptr);
        check(sqlite3_busy_timeout(db, kBusyTimeoutMs), "cannot set busy timeout", db);

        // The first statement reads the file header, so a file that is not a
        // database is refused here, before anything writes to it.
        {
            Statement mode;
            check(sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode.handle(), nullptr),
                  "cannot open database", db);
            const int rc = sqlite3_step(mode.get());
            if (rc != SQLITE_ROW) fail("cannot open database", db);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
            const std::string got = text != nullptr ? text : "";
            if (sqlite3_stricmp(got.c_str(), "wal") != 0) {
                fail("cannot switch to write-ahead logging (journal mode stays \"" + got + "\")", nullptr);
            }
        }
        exec(db, "PRAGMA synchronous=NORMAL", "cannot set synchronous mode");
        exec(db, "PRAGMA wal_autocheckpoint=0", "cannot turn off automatic checkpoints");
        exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
             "cannot create table kv");

        prepare(getStmt, "SELECT value FROM kv WHERE key = ?1");
        prepare(setStmt,
                "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        prepare(hasStmt, "SELECT 1 FROM kv WHERE key = ?1");
        prepare(removeStmt, "DELETE FROM kv WHERE key = ?1");
        prepare(removeAllStmt, "DELETE FROM kv");
        prepare(keysStmt, "SELECT key FROM kv ORDER BY key");

        checkpointDb = openConnection("checkpoint connection");
        check(sqlite3_busy_timeout(checkpointDb, kBusyTimeoutMs), "cannot set busy timeout", checkpointDb);
        exec(checkpointDb, "PRAGMA synchronous=NORMAL", "cannot set synchronous mode");

        sqlite3_wal_hook(db, &Impl::onCommit, this);
        checkpointer = std::thread([this] { runCheckpoints(); });
    }

    // Runs on the game thread after every commit, with the log size in pages.
    static int onCommit(void* self, sqlite3*, const char*, int frames) {
        auto* impl = static_cast<Impl*>(self);
        impl->logFrames.store(frames);
        if (frames >= kCheckpointWakeFrames && !impl->checkpointQueued.exchange(true)) {
            {
                std::lock_guard lock(impl->mutex);
                impl->wakeRequested = true;
            }
            impl->wake.notify_one();
        }
        return SQLITE_OK;
    }

    void runCheckpoints() {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return wakeRequested || stopping; });
                if (stopping) return;
                wakeRequested = false;
            }
            checkpointQueued.store(false);

            // Passive rounds until what the writer added meanwhile is short (or
            // nothing, when the writer paused and the log can start over).
            int logSize = 0;
            int copied = 0;
            int left = 0;
            int rc = SQLITE_OK;
            for (int round = 0; round < kMaxPassiveRounds; ++round) {
                rc = passiveCheckpoint(logSize, copied);
                left = logFrames.load() - copied;
                if (rc != SQLITE_OK || left <= kCheckpointTailFrames || logFrames.load() >= kCheckpointGateFrames) {
                    break;
                }
            }
            if (rc == SQLITE_OK && left > 0 && logFrames.load() >= kCheckpointGateFrames) {
                gateWanted.store(true);
                {
                    std::lock_guard gate(writeGate);
                    rc = passiveCheckpoint(logSize, copied);
                }
                {
                    std::lock_guard lock(mutex);
                    gateWanted.store(false);
                }
                gateOpened.notify_all();
            }
            // Busy only means another checkpoint or a long write got in the way;
            // the next wake tries again.
            if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY) {
                std::lock_guard lock(mutex);
                checkpointError = "checkpoint failed: " + std::string(sqlite3_errmsg(checkpointDb));
            }
        }
    }

    int passiveCheckpoint(int& logSize, int& copied) {
        return sqlite3_wal_checkpoint_v2(checkpointDb, "main", SQLITE_CHECKPOINT_PASSIVE, &logSize, &copied);
    }

    // Called by the game thread before each write.
    std::unique_lock<std::mutex> enterWriteGate() {
        if (gateWanted.load()) {
            std::unique_lock lock(mutex);
            gateOpened.wait(lock, [this] { return !gateWanted.load(); });
        }
        return std::unique_lock(writeGate);
    }

    // A failing checkpoint loses nothing by itself, but the log then grows without
    // end and the cause (a full or failing disk) will soon hit saves too.
    void throwIfCheckpointFailed() {
        std::string error;
        {
            std::lock_guard lock(mutex);
            error.swap(checkpointError);
        }
        if (!error.empty()) throw StoreError("save store " + path.string() + ": " + error);
    }

    void bind(sqlite3_stmt* s, int index, std::string_view text, const char* action) {
        if (text.size() > static_cast<std::size_t>(INT_MAX)) {
            fail(std::string(action) + ": text of " + std::to_string(text.size()) + " bytes is too long", nullptr);
        }
        // A null pointer would bind SQL NULL; an empty text must stay a text.
        const char* data = text.data() != nullptr ? text.data() : "";
        check(sqlite3_bind_text(s, index, data, static_cast<int>(text.size()), SQLITE_STATIC), action, db);
    }

    void stepDone(sqlite3_stmt* s, const char* action) {
        if (sqlite3_step(s) != SQLITE_DONE) fail(action, db);
    }
};

SqliteStore::SqliteStore(const std::filesystem::path& file) : impl_(std::make_unique<Impl>(file)) {
    impl_->open();
}

SqliteStore::~SqliteStore() = default;

const std::filesystem::path& SqliteStore::path() const { return impl_->path; }

std::optional<std::string> SqliteStore::get(std::string_view key) {
    sqlite3_stmt* s = impl_->getStmt.get();
    Use use(s);
    impl_->bind(s, 1, key, "cannot read key");
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) impl_->fail("cannot read key \"" + std::string(key) + "\"", impl_->db);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const int bytes = sqlite3_column_bytes(s, 0);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

void SqliteStore::set(std::string_view key, std::string_view value) {
    impl_->throwIfCheckpointFailed();
    const auto gate = impl_->enterWriteGate();
    sqlite3_stmt* s = impl_->setStmt.get();
    Use use(s);
    impl_->bind(s, 1, key, "cannot write key");
    impl_->bind(s, 2, value, "cannot write key");
    impl_->stepDone(s, "cannot write key");
}

bool SqliteStore::has(std::string_view key) {
    sqlite3_stmt* s = impl_->hasStmt.get();
    Use use(s);
    impl_->bind(s, 1, key, "cannot look up key");
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) impl_->fail("cannot look up key", impl_->db);
    return false;
}

void SqliteStore::remove(std::string_view key) {
    impl_->throwIfCheckpointFailed();
    const auto gate = impl_->enterWriteGate();
    sqlite3_stmt* s = impl_->removeStmt.get();
    Use use(s);
    impl_->bind(s, 1, key, "cannot delete key");
    impl_->stepDone(s, "cannot delete key");
}

void SqliteStore::removeAll() {
    impl_->throwIfCheckpointFailed();
    const auto gate = impl_->enterWriteGate();
    sqlite3_stmt* s = impl_->removeAllStmt.get();
    Use use(s);
    impl_->stepDone(s, "cannot delete all keys");
}

std::vector<std::string> SqliteStore::keys() {
    sqlite3_stmt* s = impl_->keysStmt.get();
    Use use(s);
    std::vector<std::string> out;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) impl_->fail("cannot list keys", impl_->db);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.emplace_back(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    return out;
}

// ---------------------------------------------------------------------------

std::filesystem::path defaultDataDir() {
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v != nullptr ? v : "";
    };
    if (std::string dir = env("GATEFALL_DATA_DIR"); !dir.empty()) return dir;
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty()) {
        const std::filesystem::path base(xdg);
        // The base directory rules say a relative value is invalid and to be ignored.
        if (base.is_absolute()) return base / "gatefall";
    }
    const std::string home = env("HOME");
    if (home.empty()) {
        throw StoreError("cannot find the data folder: neither GATEFALL_DATA_DIR, XDG_DATA_HOME nor HOME is set");
    }
    return std::filesystem::path(home) / ".local" / "share" / "gatefall";
}

}  // namespace engine
