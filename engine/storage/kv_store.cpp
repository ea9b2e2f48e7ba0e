#include "engine/storage/kv_store.hpp"

#include "engine/core/log.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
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
// A commit in WAL mode with synchronous=NORMAL only appends pages to the log and
// costs tens of microseconds; the expensive part is the checkpoint that copies the
// log back into the database and syncs it, for milliseconds. Both run on the
// writer thread, which owns the only connection that writes, so neither holds the
// game thread. Because the same thread checkpoints and writes, no write lands
// while a checkpoint runs: each one copies the whole log (unless a read on the
// game thread holds an older snapshot just then; the next one catches up), and the
// next commit starts the log over from its beginning. The log then stays near
// kCheckpointFrames pages, however closely the saves follow each other.
//
// The game thread reads through a connection of its own; in WAL mode it reads
// while the writer writes. A queued write stays at the front of the queue until it
// is committed, so a read either finds it there or finds it in the database.

namespace {

// Log size (in pages) after which the writer copies the log into the database.
constexpr int kCheckpointFrames = 1000;
constexpr std::size_t kMaxQueuedWrites = 64;
constexpr std::size_t kMaxQueuedBytes = std::size_t{16} << 20;
// What a queued write costs besides its key and value.
constexpr std::size_t kWriteOverheadBytes = 64;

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

struct Write {
    enum class Kind { Set, Remove, RemoveAll };
    Kind kind = Kind::Set;
    std::string key;
    // Never changed once shared: the writer thread holds its own pointer to the text
    // it commits while the game thread may replace the queued one.
    std::shared_ptr<const std::string> value;

    std::size_t bytes() const { return kWriteOverheadBytes + key.size() + (value ? value->size() : 0); }
};

// What the queue says about a key: not in it, or its newest state there.
struct Pending {
    bool queued = false;
    std::shared_ptr<const std::string> value;  // null: removed
};

}  // namespace

struct SqliteStore::Impl {
    std::filesystem::path path;

    // Game thread only.
    sqlite3* readDb = nullptr;
    Statement getStmt, hasStmt, keysStmt;
    int maxLength = 0;  // SQLite's limit on one text, read at open

    // Set up by the game thread in open(), then used only by the writer thread.
    sqlite3* writeDb = nullptr;
    Statement setStmt, removeStmt, removeAllStmt;
    int logFrames = 0;  // log size after the writer's last commit
    std::thread writer;

    // Everything below is shared between the two threads and guarded by mutex.
    std::mutex mutex;
    std::condition_variable queued;    // the writer waits for work
    std::condition_variable progress;  // the game thread waits for room, a drained queue or an error
    std::deque<Write> queue;           // oldest first
    std::size_t queuedBytes = 0;
    bool frontInFlight = false;  // the writer is committing queue.front()
    bool stopping = false;
    std::string error;  // failures the game thread has not been told of

    explicit Impl(std::filesystem::path p) : path(std::move(p)) {}

    ~Impl() {
        if (writer.joinable()) {
            try {
                flush();
            } catch (const std::exception& e) {
                log::error(e.what());
            }
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            queued.notify_one();
            writer.join();
        }
        // Statements go before their connection; closing the last connection copies
        // the log into the database and removes it.
        for (Statement* s : {&setStmt, &removeStmt, &removeAllStmt}) s->finalize();
        sqlite3_close_v2(writeDb);
        for (Statement* s : {&getStmt, &hasStmt, &keysStmt}) s->finalize();
        sqlite3_close_v2(readDb);
    }

    std::string describe(const std::string& action, sqlite3* conn) const {
        std::string message = "save store " + path.string() + ": " + action;
        if (conn != nullptr) message += ": " + std::string(sqlite3_errmsg(conn));
        return message;
    }

    [[noreturn]] void fail(const std::string& action, sqlite3* conn) const { throw StoreError(describe(action, conn)); }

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

    void prepare(sqlite3* conn, Statement& s, const char* sql) {
        check(sqlite3_prepare_v3(conn, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.handle(), nullptr),
              std::string("cannot prepare \"") + sql + "\"", conn);
    }

    // Everything that can be refused is refused here, on the caller's thread.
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

        writeDb = openConnection("database");
        if (sqlite3_db_readonly(writeDb, "main") == 1) fail("cannot open database: file is read-only", nullptr);
        check(sqlite3_busy_timeout(writeDb, kBusyTimeoutMs), "cannot set busy timeout", writeDb);

        // The first statement reads the file header, so a file that is not a
        // database is refused here, before anything writes to it.
        {
            Statement mode;
            check(sqlite3_prepare_v2(writeDb, "PRAGMA journal_mode=WAL", -1, &mode.handle(), nullptr),
                  "cannot open database", writeDb);
            const int rc = sqlite3_step(mode.get());
            if (rc != SQLITE_ROW) fail("cannot open database", writeDb);
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
            const std::string got = text != nullptr ? text : "";
            if (sqlite3_stricmp(got.c_str(), "wal") != 0) {
                fail("cannot switch to write-ahead logging (journal mode stays \"" + got + "\")", nullptr);
            }
        }
        exec(writeDb, "PRAGMA synchronous=NORMAL", "cannot set synchronous mode");
        exec(writeDb, "PRAGMA wal_autocheckpoint=0", "cannot turn off automatic checkpoints");
        exec(writeDb, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
             "cannot create table kv");
        prepare(writeDb, setStmt,
                "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        prepare(writeDb, removeStmt, "DELETE FROM kv WHERE key = ?1");
        prepare(writeDb, removeAllStmt, "DELETE FROM kv");
        maxLength = sqlite3_limit(writeDb, SQLITE_LIMIT_LENGTH, -1);

        readDb = openConnection("read connection");
        check(sqlite3_busy_timeout(readDb, kBusyTimeoutMs), "cannot set busy timeout", readDb);
        prepare(readDb, getStmt, "SELECT value FROM kv WHERE key = ?1");
        prepare(readDb, hasStmt, "SELECT 1 FROM kv WHERE key = ?1");
        prepare(readDb, keysStmt, "SELECT key FROM kv ORDER BY key");

        sqlite3_wal_hook(writeDb, &Impl::onCommit, this);
        writer = std::thread([this] { runWriter(); });
    }

    // ---- game thread

    // Throws the failures the writer thread met since the last call that threw.
    void throwIfFailed(std::unique_lock<std::mutex>& lock) {
        if (error.empty()) return;
        std::string message;
        message.swap(error);
        lock.unlock();
        throw StoreError(message);
    }

    void throwIfFailed() {
        std::unique_lock lock(mutex);
        throwIfFailed(lock);
    }

    // A value SQLite would refuse is refused now, while the caller can still act on it.
    void checkLength(std::string_view text, const char* what) const {
        if (text.size() > static_cast<std::size_t>(maxLength)) {
            fail("cannot write a " + std::string(what) + " of " + std::to_string(text.size()) +
                     " bytes: the store takes at most " + std::to_string(maxLength),
                 nullptr);
        }
    }

    // The queued set a new set of `key` may replace: the newest write, if it is a
    // set of that key the writer has not started on. Replacing any older one would
    // move the new value ahead of writes made before it.
    Write* replaceable(const Write& w) {
        if (w.kind != Write::Kind::Set || queue.empty() || (queue.size() == 1 && frontInFlight)) return nullptr;
        Write& last = queue.back();
        return last.kind == Write::Kind::Set && last.key == w.key ? &last : nullptr;
    }

    void enqueue(Write w) {
        std::shared_ptr<const std::string> replaced;  // freed after the lock is released
        bool appended = false;
        {
            std::unique_lock lock(mutex);
            for (;;) {
                throwIfFailed(lock);
                Write* target = replaceable(w);
                const std::size_t count = queue.size() + (target != nullptr ? 0 : 1);
                const std::size_t bytes = queuedBytes - (target != nullptr ? target->bytes() : 0) + w.bytes();
                if (queue.empty() || (count <= kMaxQueuedWrites && bytes <= kMaxQueuedBytes)) {
                    if (target != nullptr) {
                        replaced = std::move(target->value);
                        target->value = std::move(w.value);
                    } else {
                        queue.push_back(std::move(w));
                        appended = true;
                    }
                    queuedBytes = bytes;
                    break;
                }
                progress.wait(lock);
            }
        }
        if (appended) queued.notify_one();
    }

    Pending lookup(std::string_view key) {
        std::unique_lock lock(mutex);
        throwIfFailed(lock);
        for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
            if (it->kind == Write::Kind::RemoveAll) return {true, nullptr};
            if (it->key == key) return {true, it->value};
        }
        return {};
    }

    void flush() {
        std::unique_lock lock(mutex);
        progress.wait(lock, [this] { return queue.empty(); });
        throwIfFailed(lock);
    }

    std::string bindText(sqlite3_stmt* s, int index, std::string_view text, sqlite3* conn, const char* action) {
        if (text.size() > static_cast<std::size_t>(INT_MAX)) {
            return describe(std::string(action) + ": text of " + std::to_string(text.size()) + " bytes is too long",
                            nullptr);
        }
        // A null pointer would bind SQL NULL; an empty text must stay a text.
        const char* data = text.data() != nullptr ? text.data() : "";
        if (sqlite3_bind_text(s, index, data, static_cast<int>(text.size()), SQLITE_STATIC) != SQLITE_OK) {
            return describe(action, conn);
        }
        return {};
    }

    void bind(sqlite3_stmt* s, int index, std::string_view text, const char* action) {
        const std::string failure = bindText(s, index, text, readDb, action);
        if (!failure.empty()) throw StoreError(failure);
    }

    // ---- writer thread

    static int onCommit(void* self, sqlite3*, const char*, int frames) {
        static_cast<Impl*>(self)->logFrames = frames;
        return SQLITE_OK;
    }

    // With mutex held.
    void addError(const std::string& message) {
        if (!error.empty()) error += "; then ";
        error += message;
    }

    // Commits one write in a transaction of its own. Returns what went wrong, if anything.
    std::string commit(const Write& w) {
        sqlite3_stmt* s = nullptr;
        std::string action;
        switch (w.kind) {
            case Write::Kind::Set:
                s = setStmt.get();
                action = "cannot write key \"" + w.key + "\"";
                break;
            case Write::Kind::Remove:
                s = removeStmt.get();
                action = "cannot delete key \"" + w.key + "\"";
                break;
            case Write::Kind::RemoveAll:
                s = removeAllStmt.get();
                action = "cannot delete all keys";
                break;
        }
        Use use(s);
        std::string failure;
        if (w.kind != Write::Kind::RemoveAll) failure = bindText(s, 1, w.key, writeDb, action.c_str());
        if (failure.empty() && w.kind == Write::Kind::Set) {
            failure = bindText(s, 2, *w.value, writeDb, action.c_str());
        }
        if (failure.empty() && sqlite3_step(s) != SQLITE_DONE) failure = describe(action, writeDb);
        return failure;
    }

    void checkpoint() {
        int logSize = 0;
        int copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(writeDb, "main", SQLITE_CHECKPOINT_PASSIVE, &logSize, &copied);
        // Busy means a reader or another process got in the way; the next commit
        // tries again. Anything else loses nothing by itself, but the log then grows
        // without end and the cause (a full or failing disk) will soon hit saves too.
        if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY) {
            const std::string message = describe("checkpoint failed", writeDb);
            std::lock_guard lock(mutex);
            addError(message);
        }
    }

    void runWriter() {
        for (;;) {
            Write w;
            {
                std::unique_lock lock(mutex);
                queued.wait(lock, [this] { return !queue.empty() || stopping; });
                if (queue.empty()) return;  // stopping, with everything committed
                w = queue.front();
                frontInFlight = true;
            }
            std::string failure;
            try {
                failure = commit(w);
            } catch (const std::exception& e) {
                failure = describe("cannot write: " + std::string(e.what()), nullptr);
            }
            {
                std::lock_guard lock(mutex);
                frontInFlight = false;
                if (failure.empty()) {
                    queuedBytes -= queue.front().bytes();
                    queue.pop_front();
                } else {
                    // Later writes may depend on this one (a backup before the
                    // save that overwrites it), so none of them is made.
                    const std::size_t dropped = queue.size() - 1;
                    queue.clear();
                    queuedBytes = 0;
                    if (dropped > 0) failure += " (" + std::to_string(dropped) + " later writes were not made)";
                    addError(failure);
                }
            }
            progress.notify_all();
            if (failure.empty() && logFrames >= kCheckpointFrames) checkpoint();
        }
    }
};

SqliteStore::SqliteStore(const std::filesystem::path& file) : impl_(std::make_unique<Impl>(file)) {
    impl_->open();
}

SqliteStore::~SqliteStore() = default;

const std::filesystem::path& SqliteStore::path() const { return impl_->path; }

std::optional<std::string> SqliteStore::get(std::string_view key) {
    if (const Pending pending = impl_->lookup(key); pending.queued) {
        return pending.value ? std::optional<std::string>(*pending.value) : std::nullopt;
    }
    sqlite3_stmt* s = impl_->getStmt.get();
    Use use(s);
    impl_->bind(s, 1, key, "cannot read key");
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) impl_->fail("cannot read key \"" + std::string(key) + "\"", impl_->readDb);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const int bytes = sqlite3_column_bytes(s, 0);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

void SqliteStore::set(std::string_view key, std::string_view value) {
    impl_->throwIfFailed();
    impl_->checkLength(key, "key");
    impl_->checkLength(value, "value");
    impl_->enqueue({Write::Kind::Set, std::string(key), std::make_shared<const std::string>(value)});
}

bool SqliteStore::has(std::string_view key) {
    if (const Pending pending = impl_->lookup(key); pending.queued) return pending.value != nullptr;
    sqlite3_stmt* s = impl_->hasStmt.get();
    Use use(s);
    impl_->bind(s, 1, key, "cannot look up key");
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) impl_->fail("cannot look up key", impl_->readDb);
    return false;
}

void SqliteStore::remove(std::string_view key) {
    impl_->throwIfFailed();
    impl_->checkLength(key, "key");
    impl_->enqueue({Write::Kind::Remove, std::string(key), nullptr});
}

// Rare (the player deleting everything), so it simply waits for the deletion.
void SqliteStore::removeAll() {
    impl_->enqueue({Write::Kind::RemoveAll, std::string(), nullptr});
    impl_->flush();
}

std::vector<std::string> SqliteStore::keys() {
    impl_->flush();
    sqlite3_stmt* s = impl_->keysStmt.get();
    Use use(s);
    std::vector<std::string> out;
    for (;;) {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) impl_->fail("cannot list keys", impl_->readDb);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out.emplace_back(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    return out;
}

void SqliteStore::flush() { impl_->flush(); }

}  // namespace engine
