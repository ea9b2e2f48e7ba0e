#include "engine/storage/kv_store.hpp"

#include "engine/core/log.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <set>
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
    // Checkpoint is no change of a key: it copies the log into the database, in its turn.
    enum class Kind { Set, Remove, RemoveAll, Checkpoint };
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

// A connection that closes itself, for the short-lived ones of a repair.
struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close_v2(db); }
};

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

// A row read out of a damaged table.
struct Row {
    sqlite3_int64 rowid = 0;
    std::string key;
    std::string value;
};

struct Rescue {
    std::vector<Row> rows;
    std::set<sqlite3_int64> unreadable;  // rows found but not read
    bool incomplete = false;             // the scan stopped before the table's end
};

// Steps a statement whose columns are (key, value) from `first` on into `row`.
// A row without a key or a value cannot be written back and counts as unreadable.
int stepRow(sqlite3_stmt* s, int first, Row& row, bool& readable) {
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        readable = sqlite3_column_type(s, first) != SQLITE_NULL && sqlite3_column_type(s, first + 1) != SQLITE_NULL;
        row.key = columnText(s, first);
        row.value = columnText(s, first + 1);
    }
    return rc;
}

// Copies a file to a name nothing has yet and syncs the copy. Returns what went wrong.
std::string copyDurably(const std::filesystem::path& from, const std::filesystem::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return "cannot read " + from.string() + ": " + std::strerror(errno);
    struct stat st {};
    const mode_t mode = ::fstat(in, &st) == 0 ? (st.st_mode & 0777) : 0600;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
        const std::string why = std::strerror(errno);
        ::close(in);
        return "cannot create " + to.string() + ": " + why;
    }
    std::string failure;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = "cannot read " + from.string() + ": " + std::strerror(errno);
            break;
        }
        for (ssize_t done = 0; done < n && failure.empty();) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) failure = "cannot write " + to.string() + ": " + std::strerror(errno);
            else done += w;
        }
        if (!failure.empty()) break;
    }
    if (failure.empty() && ::fsync(out) != 0) failure = "cannot write " + to.string() + ": " + std::strerror(errno);
    if (::close(out) != 0 && failure.empty()) failure = "cannot write " + to.string() + ": " + std::strerror(errno);
    ::close(in);
    if (!failure.empty()) ::unlink(to.c_str());
    return failure;
}

// Makes the renames and new names in a folder survive a power cut.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool existsAsAnything(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace

// "file:/a%20b/save.db?mode=ro": SQLite's URI of a file, its path percent-encoded.
std::string fileUri(const std::filesystem::path& p, bool immutable) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(p).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    uri += "?mode=ro";
    if (immutable) uri += "&immutable=1";
    return uri;
}

struct SqliteStore::Impl {
    std::filesystem::path path;
    bool inlineWriter = false;  // the caller commits; readDb is writeDb
    bool readOnly = false;      // opened only to read: nothing made, nothing written
    bool deferred = false;      // ... and only when it flushes, or the queue is full
    std::atomic<std::uint64_t> commits{0};
    std::uint64_t writesMade = 0;  // game thread only
    bool discarding = false;       // game thread only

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

    std::optional<StoreRepair> repaired;  // set once, by open()

    Impl(std::filesystem::path p, Writer w)
        : path(std::move(p)), inlineWriter(w != Writer::Thread), deferred(w == Writer::Deferred) {}

    ~Impl() {
        if (deferred) {
            try {
                flush();
            } catch (const std::exception& e) {
                log::error(e.what());
            }
        }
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
        if (readDb != writeDb) sqlite3_close_v2(readDb);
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

    // For a reader in a folder it cannot write: the file opened read-only, never mended;
    // no file is an empty store. A write-ahead database needs its shared-memory file,
    // which such a folder cannot have made; with no log beside it to miss, the file is
    // read as one nothing changes while it is read.
    void openReadOnly() {
        readOnly = inlineWriter = true;
        auto connect = [this](const std::string& uri) {
            sqlite3* conn = nullptr;
            if (sqlite3_open_v2(uri.c_str(), &conn, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK) {
                const std::string message = conn != nullptr ? sqlite3_errmsg(conn) : "out of memory";
                sqlite3_close_v2(conn);
                throw StoreError("save store " + path.string() + ": cannot open database to read: " + message);
            }
            sqlite3_extended_result_codes(conn, 1);
            return conn;
        };
        if (!existsAsAnything(path)) {
            check(sqlite3_open_v2(":memory:", &writeDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
                  "cannot open an empty store", writeDb);
            exec(writeDb, "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)", "cannot create table kv");
        } else {
            writeDb = connect(fileUri(path, false));
            std::optional<std::string> problem;
            try {
                problem = damage();
            } catch (const StoreError&) {
                std::filesystem::path log = path;
                log += "-wal";
                if (existsAsAnything(log)) throw;
                sqlite3_close_v2(writeDb);
                writeDb = connect(fileUri(path, true));
                problem = damage();
            }
            if (problem)
                fail("the database is damaged (" + *problem + "); it is mended by a game or a command that can write "
                     "its folder",
                     nullptr);
        }
        maxLength = sqlite3_limit(writeDb, SQLITE_LIMIT_LENGTH, -1);
        readDb = writeDb;
        prepare(readDb, getStmt, "SELECT value FROM kv WHERE key = ?1");
        prepare(readDb, hasStmt, "SELECT 1 FROM kv WHERE key = ?1");
        prepare(readDb, keysStmt, "SELECT key FROM kv ORDER BY key");
    }

    void refuseWrite() const {
        if (readOnly) fail("opened only to read (its folder cannot be written); nothing was written", nullptr);
    }

    // Everything that can be refused is refused here, on the caller's thread.
    void open(SqliteStore::OnDamage onDamage) {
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

        openWriter();
        // The check is the first statement and reads the whole file, so a file that is
        // not a database is refused, and a damaged one mended, before anything writes
        // to it.
        if (const std::optional<std::string> problem = damage()) {
            if (onDamage == SqliteStore::OnDamage::Refuse)
                fail("the database is damaged (" + *problem + "); it is mended when nothing else is using it", nullptr);
            mend(*problem);
            if (const std::optional<std::string> still = damage())
                fail("the database is still damaged after mending it: " + *still, nullptr);
        }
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

        if (inlineWriter) {
            readDb = writeDb;
        } else {
            readDb = openConnection("read connection");
            check(sqlite3_busy_timeout(readDb, kBusyTimeoutMs), "cannot set busy timeout", readDb);
        }
        prepare(readDb, getStmt, "SELECT value FROM kv WHERE key = ?1");
        prepare(readDb, hasStmt, "SELECT 1 FROM kv WHERE key = ?1");
        prepare(readDb, keysStmt, "SELECT key FROM kv ORDER BY key");

        sqlite3_wal_hook(writeDb, &Impl::onCommit, this);
        if (!inlineWriter) writer = std::thread([this] { runWriter(); });
    }

    void openWriter() {
        writeDb = openConnection("database");
        if (sqlite3_db_readonly(writeDb, "main") == 1) fail("cannot open database: file is read-only", nullptr);
        check(sqlite3_busy_timeout(writeDb, kBusyTimeoutMs), "cannot set busy timeout", writeDb);
        // Before the file is first read: entered in exclusive mode, the log keeps its
        // index in the heap instead of in a shared-memory file that needs mmap.
        if (inlineWriter) exec(writeDb, "PRAGMA locking_mode=EXCLUSIVE", "cannot take the database for itself");
    }

    // ---- checking and mending the file, on the caller's thread before the writer starts

    // What is wrong with the file, or nothing. A file that is not a database, and a
    // check that cannot run (a lock held too long, a failing disk), are refused: only
    // damage that SQLite reports as such leads to a repair.
    //
    // integrity_check rather than quick_check: only it compares the index with the
    // table, which is the damage that loses a saved game without an error. Both read
    // every page; with the few keys of a save the comparison adds next to nothing.
    std::optional<std::string> damage() {
        Statement s;
        int rc = sqlite3_prepare_v2(writeDb, "PRAGMA integrity_check(1)", -1, &s.handle(), nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
        if (rc == SQLITE_ROW) {
            const std::string report = columnText(s.get(), 0);
            if (report == "ok") return std::nullopt;
            // "*** in database main ***" heads the list of problems; the first one says enough.
            std::size_t start = 0;
            while (start < report.size()) {
                const std::size_t end = std::min(report.find('\n', start), report.size());
                if (report.compare(start, 3, "***") != 0 && end > start) return report.substr(start, end - start);
                start = end + 1;
            }
            return report;
        }
        if ((rc & 0xFF) == SQLITE_CORRUPT) return std::string(sqlite3_errmsg(writeDb));
        fail("cannot open database", writeDb);
    }

    // Every row of kv that can be read, in rowid order. The scan of the table does
    // not use the index; where a row cannot be read it goes on from the next one, and
    // where the table itself cannot be walked any further, the index may still lead
    // to the rows beyond.
    Rescue rescue() {
        Rescue r;
        Statement scan, next, one;
        const bool ready =
            sqlite3_prepare_v2(writeDb, "SELECT rowid, key, value FROM kv NOT INDEXED WHERE rowid > ?1 ORDER BY rowid",
                               -1, &scan.handle(), nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(writeDb, "SELECT rowid FROM kv NOT INDEXED WHERE rowid > ?1 ORDER BY rowid LIMIT 1", -1,
                               &next.handle(), nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(writeDb, "SELECT key, value FROM kv NOT INDEXED WHERE rowid = ?1", -1, &one.handle(),
                               nullptr) == SQLITE_OK;
        if (!ready) {
            r.incomplete = true;
            return r;
        }
        sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
        for (;;) {
            int rc;
            {
                Use use(scan.get());
                sqlite3_bind_int64(scan.get(), 1, after);
                Row row;
                bool readable = false;
                while ((rc = stepRow(scan.get(), 1, row, readable)) == SQLITE_ROW) {
                    row.rowid = after = sqlite3_column_int64(scan.get(), 0);
                    if (readable) r.rows.push_back(std::move(row));
                    else r.unreadable.insert(after);
                }
            }
            if (rc == SQLITE_DONE) break;
            Use use(next.get());
            sqlite3_bind_int64(next.get(), 1, after);
            rc = sqlite3_step(next.get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                r.incomplete = true;
                break;
            }
            after = sqlite3_column_int64(next.get(), 0);  // the row the scan could not read
            r.unreadable.insert(after);
        }
        if (!r.incomplete) return r;

        Statement index;
        if (sqlite3_prepare_v2(writeDb, "SELECT rowid FROM kv INDEXED BY sqlite_autoindex_kv_1", -1, &index.handle(),
                               nullptr) != SQLITE_OK) {
            return r;
        }
        std::set<sqlite3_int64> seen = r.unreadable;
        for (const Row& row : r.rows) seen.insert(row.rowid);
        Use use(index.get());
        while (sqlite3_step(index.get()) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(index.get(), 0);
            if (!seen.insert(rowid).second) continue;
            Use useOne(one.get());
            sqlite3_bind_int64(one.get(), 1, rowid);
            Row row;
            bool readable = false;
            if (stepRow(one.get(), 0, row, readable) == SQLITE_ROW && readable) {
                row.rowid = rowid;
                r.rows.push_back(std::move(row));
            } else {
                r.unreadable.insert(rowid);
            }
        }
        std::sort(r.rows.begin(), r.rows.end(), [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
        return r;
    }

    // The rows as they go back: a key written again while its index entry could not be
    // found has more than one row. The newest row (the largest rowid) keeps the key;
    // each older value is kept under "KEY.recovered.N".
    static std::vector<std::pair<std::string, std::string>> settle(std::vector<Row> rows, StoreRepair& report) {
        std::map<std::string, std::size_t> newest;
        for (std::size_t i = 0; i < rows.size(); ++i) newest[rows[i].key] = i;
        std::set<std::string> taken;
        for (const Row& row : rows) taken.insert(row.key);
        std::vector<std::pair<std::string, std::string>> out;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::string key = std::move(rows[i].key);
            if (newest[key] != i) {
                std::string older;
                for (unsigned long n = 1;; ++n) {
                    older = key + ".recovered." + std::to_string(n);
                    if (taken.insert(older).second) break;
                }
                report.olderCopies.push_back(older);
                key = std::move(older);
            }
            out.emplace_back(std::move(key), std::move(rows[i].value));
        }
        return out;
    }

    std::filesystem::path sibling(const std::string& suffix) const {
        std::filesystem::path p = path;
        p += suffix;
        return p;
    }

    // A database with the rows and nothing else, committed and synced.
    void writeFresh(const std::filesystem::path& fresh, const std::vector<std::pair<std::string, std::string>>& rows) {
        std::error_code ec;
        std::filesystem::remove(fresh, ec);
        std::filesystem::remove(fresh.string() + "-journal", ec);
        Connection c;
        auto refuse = [&](const std::string& action) {
            std::string message = describe("cannot mend the damaged database: " + action, c.db);
            sqlite3_close_v2(c.db);
            c.db = nullptr;
            std::filesystem::remove(fresh, ec);
            std::filesystem::remove(fresh.string() + "-journal", ec);
            throw StoreError(message);
        };
        if (sqlite3_open_v2(fresh.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            refuse("cannot create " + fresh.string());
        if (sqlite3_exec(c.db,
                         "PRAGMA synchronous=FULL; CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL); BEGIN",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            refuse("cannot set up " + fresh.string());
        Statement insert;
        if (sqlite3_prepare_v2(c.db, "INSERT INTO kv(key, value) VALUES(?1, ?2)", -1, &insert.handle(), nullptr) !=
            SQLITE_OK)
            refuse("cannot write " + fresh.string());
        for (const auto& [key, value] : rows) {
            Use use(insert.get());
            const std::string failure = bindText(insert.get(), 1, key, c.db, "cannot write a key");
            if (!failure.empty()) refuse(failure);
            const std::string failure2 = bindText(insert.get(), 2, value, c.db, "cannot write a value");
            if (!failure2.empty()) refuse(failure2);
            if (sqlite3_step(insert.get()) != SQLITE_DONE) refuse("cannot write " + fresh.string());
        }
        insert.finalize();
        if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            refuse("cannot write " + fresh.string());
    }

    // Puts a fresh database with every readable row in the file's place, keeping the
    // file and its log as they were found. Until the fresh one is renamed into place
    // the damaged file stays where it was; a failure on the way changes nothing but
    // the copies.
    void mend(const std::string& problem) {
        StoreRepair report;
        report.problem = problem;
        // Lets SQLite read a file that ends before its header says it does.
        exec(writeDb, "PRAGMA writable_schema=ON", "cannot read the damaged database");
        Rescue rescued = rescue();
        report.rowsLost = rescued.unreadable.size();
        report.moreMayBeLost = rescued.incomplete;
        const std::vector<std::pair<std::string, std::string>> rows = settle(std::move(rescued.rows), report);
        report.keysRecovered = rows.size();

        const std::filesystem::path fresh = sibling(".mending");
        writeFresh(fresh, rows);
        std::error_code ec;
        for (unsigned long n = 1;; ++n) {
            report.damagedCopy = sibling(".damaged." + std::to_string(n));
            if (!existsAsAnything(report.damagedCopy) && !existsAsAnything(report.damagedCopy.string() + "-wal")) break;
        }
        if (std::string failure = copyDurably(path, report.damagedCopy); !failure.empty()) {
            std::filesystem::remove(fresh, ec);
            fail("cannot keep a copy of the damaged database: " + failure, nullptr);
        }

        // The log goes with the damaged file: left in place, it would be read as the
        // fresh database's. Closing must not copy it into the damaged file first.
        sqlite3_db_config(writeDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(writeDb);
        writeDb = nullptr;
        const std::filesystem::path wal = sibling("-wal");
        // An empty log (opening the file makes one) holds nothing worth keeping.
        const auto walSize = std::filesystem::file_size(wal, ec);
        if (!ec && walSize > 0) {
            report.damagedLogCopy = report.damagedCopy.string() + "-wal";
            std::filesystem::rename(wal, report.damagedLogCopy, ec);
            if (ec) {
                std::filesystem::remove(fresh, ec);
                fail("cannot keep a copy of the damaged database's log: " + ec.message(), nullptr);
            }
        }
        std::filesystem::remove(wal, ec);
        std::filesystem::remove(sibling("-shm"), ec);
        std::filesystem::rename(fresh, path, ec);
        if (ec) {
            const std::string why = ec.message();
            if (!report.damagedLogCopy.empty()) std::filesystem::rename(report.damagedLogCopy, wal, ec);
            std::filesystem::remove(fresh, ec);
            fail("cannot put the mended database in place: " + why, nullptr);
        }
        syncFolder(path.parent_path());

        auto count = [](std::size_t n, const char* one, const char* many) {
            return std::to_string(n) + " " + (n == 1 ? one : many);
        };
        std::string line = describe("the database was damaged (" + problem + "); mended it with " +
                                        count(report.keysRecovered, "key", "keys") + " recovered",
                                    nullptr);
        if (report.rowsLost > 0) line += ", " + count(report.rowsLost, "row", "rows") + " could not be read";
        if (report.moreMayBeLost) line += ", part of the table could not be reached";
        if (!report.olderCopies.empty())
            line += ", " + count(report.olderCopies.size(), "older value", "older values") +
                    " of a key found twice kept under its own key";
        line += "; the damaged file is kept as " + report.damagedCopy.string();
        if (!report.damagedLogCopy.empty()) line += " with its log " + report.damagedLogCopy.string();
        log::warning(line);
        repaired = std::move(report);
        openWriter();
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
        if (w.kind != Write::Kind::Checkpoint) ++writesMade;
        if (discarding && w.kind != Write::Kind::Checkpoint) return;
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
                if (deferred) {
                    // No one else will make room: the queue so far is committed now.
                    lock.unlock();
                    commitQueued();
                    lock.lock();
                    continue;
                }
                progress.wait(lock);
            }
        }
        if (deferred) return;
        if (inlineWriter) {
            commitQueued();
            throwIfFailed();
        } else if (appended) {
            queued.notify_one();
        }
    }

    Pending lookup(std::string_view key) {
        std::unique_lock lock(mutex);
        throwIfFailed(lock);
        for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
            if (it->kind == Write::Kind::Checkpoint) continue;
            if (it->kind == Write::Kind::RemoveAll) return {true, nullptr};
            if (it->key == key) return {true, it->value};
        }
        return {};
    }

    void flush() {
        if (deferred) commitQueued();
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
        if (w.kind == Write::Kind::Checkpoint) return emptyLog();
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
            case Write::Kind::Checkpoint:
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

    // The whole log copied into the database and the log cut to nothing. Busy (a read
    // holding an older snapshot) leaves the log as it is: nothing is lost, and the next
    // one catches up.
    std::string emptyLog() {
        const int rc = sqlite3_wal_checkpoint_v2(writeDb, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY) return describe("checkpoint failed", writeDb);
        if (rc == SQLITE_OK) logFrames = 0;
        return {};
    }

    void runWriter() {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                queued.wait(lock, [this] { return !queue.empty() || stopping; });
                if (queue.empty()) return;  // stopping, with everything committed
            }
            commitFront();
        }
    }

    // The inline writer: the caller's own write, and none left behind it.
    void commitQueued() {
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (queue.empty()) return;
            }
            commitFront();
        }
    }

    // Commits the oldest queued write, or drops it and all after it when it fails.
    void commitFront() {
        Write w;
        {
            std::lock_guard lock(mutex);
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
                if (w.kind != Write::Kind::Checkpoint) commits.fetch_add(1, std::memory_order_relaxed);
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
};

SqliteStore::SqliteStore(const std::filesystem::path& file, OnDamage onDamage, Writer writer)
    : impl_(std::make_unique<Impl>(file, writer)) {
    impl_->open(onDamage);
}

SqliteStore::SqliteStore(const std::filesystem::path& file, ReadOnly)
    : impl_(std::make_unique<Impl>(file, Writer::Inline)) {
    impl_->openReadOnly();
}

SqliteStore::~SqliteStore() = default;

const std::filesystem::path& SqliteStore::path() const { return impl_->path; }

std::uint64_t SqliteStore::commits() const { return impl_->commits.load(std::memory_order_relaxed); }

std::uint64_t SqliteStore::writes() const { return impl_->writesMade; }

void SqliteStore::discardWrites(bool on) { impl_->discarding = on; }

bool SqliteStore::pending() {
    std::lock_guard lock(impl_->mutex);
    return !impl_->queue.empty();
}

const std::optional<StoreRepair>& SqliteStore::repair() const { return impl_->repaired; }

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
    impl_->refuseWrite();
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
    impl_->refuseWrite();
    impl_->throwIfFailed();
    impl_->checkLength(key, "key");
    impl_->enqueue({Write::Kind::Remove, std::string(key), nullptr});
}

// Rare (the player deleting everything), so it simply waits for the deletion.
void SqliteStore::removeAll() {
    impl_->refuseWrite();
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

void SqliteStore::checkpoint() {
    impl_->enqueue({Write::Kind::Checkpoint, std::string(), nullptr});
    impl_->flush();
}

}  // namespace engine
