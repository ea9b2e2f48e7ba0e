#pragma once
// The persistent key-value store of strings that holds the player's progress.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Raised when the store cannot be opened, read or written. Never swallowed by the
// engine: losing a save silently is worse than stopping with a clear message.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // Reads see every earlier write of the caller at once, committed or not.
    virtual std::optional<std::string> get(std::string_view key) = 0;
    // Writes reach the storage in the order they were made, each as its own
    // transaction. A store may commit them after they return; flush() waits.
    virtual void set(std::string_view key, std::string_view value) = 0;
    virtual bool has(std::string_view key) = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void removeAll() = 0;
    virtual std::vector<std::string> keys() = 0;  // sorted
    // Returns once every earlier write is committed. Throws StoreError if one failed.
    virtual void flush() {}
};

class MemoryStore final : public KeyValueStore {
public:
    std::optional<std::string> get(std::string_view key) override;
    void set(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::vector<std::string> keys() override;

private:
    std::vector<std::pair<std::string, std::string>> items_;  // sorted by key
};

// What opening a damaged database found and mended (see SqliteStore).
struct StoreRepair {
    std::string problem;                   // what the check of the file reported first
    std::filesystem::path damagedCopy;     // the file as it was found, kept beside it
    std::filesystem::path damagedLogCopy;  // its write-ahead log, if it had one; else empty
    std::size_t keysRecovered = 0;         // keys in the mended file
    std::size_t rowsLost = 0;              // rows found in the damaged file that could not be read
    bool moreMayBeLost = false;            // part of the table could not be reached at all
    // Where older values of a key found more than once are kept ("KEY.recovered.N"),
    // the newest staying under the key itself.
    std::vector<std::string> olderCopies;
};

// SQLite database with one table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL) in WAL mode.
//
// Opening checks the whole file (PRAGMA integrity_check) before anything is read or
// written, since a damaged index makes a lookup miss a row still in the table. A file
// that is not a database is refused; a damaged one is mended: the file and its log are
// copied beside it as "NAME.damaged.N" and "NAME.damaged.N-wal", every row that can be
// read (by a scan of the table that does not use the index, then through the index
// for rows the scan could not reach) goes into a fresh database that takes the file's
// place, and a warning is logged. repair() then tells what was done.
//
// Writes are committed by a thread of the store's own, so a save never holds the
// game thread for a disk write. set() and remove() queue the write and return;
// get() and has() answer from the queue first. A set of a key replaces the value
// of a queued set of the same key when that is the newest write in the queue.
// The queue holds at most 64 writes or 16 MB; a write that finds it full waits for
// room (a single larger value waits until the queue is empty). keys(),
// removeAll() and flush() wait until the queue is committed.
//
// A write that fails is not retried, and the writes queued after it are dropped
// (making them could store a save without the backup written before it). The
// next call of any method but path() throws StoreError with the cause. The
// destructor flushes and logs an error it cannot throw.
//
// Where there are no threads (a browser page), the writer is inline instead: set()
// and remove() commit before they return, on the one connection the store opens,
// and a write that fails throws from the call that made it. The file is then held
// in exclusive locking mode, so the log needs no shared memory; the disk there is
// memory anyway, copied to lasting storage by the page between frames.
//
// The deferred writer is the inline one committing later: set() and remove() queue and
// return, and the queue is committed by flush() (so by keys(), removeAll() and
// checkpoint() too), when it is full, and when the store goes. A page then commits
// between frames, as it copies the file, and the saves of one stretch of play fold into
// few commits. Until then the writes live only in memory, as the whole file does until
// the page copies it; a failed one is reported by the next call, as with the thread.
//
// Use a store from one thread at a time.
class SqliteStore final : public KeyValueStore {
public:
    // What opening does with a damaged file. Mending rewrites the file, so only a
    // program that knows no other one is using it may ask for it.
    enum class OnDamage { Mend, Refuse };
    // Who commits the writes: a thread of the store's own, the caller at once, or the
    // caller when it flushes.
    enum class Writer { Thread, Inline, Deferred };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    static constexpr Writer kDefaultWriter = Writer::Inline;
#else
    static constexpr Writer kDefaultWriter = Writer::Thread;
#endif

    // Creates the file (and its folder) if needed. Throws StoreError naming the path,
    // and for a damaged file that it may not mend.
    explicit SqliteStore(const std::filesystem::path& file, OnDamage onDamage = OnDamage::Mend,
                         Writer writer = kDefaultWriter);
    // Opens `file` only to read, for a reader in a folder it cannot write: nothing is made
    // (no file is an empty store), a damaged file is refused, and every write throws
    // StoreError.
    struct ReadOnly {};
    SqliteStore(const std::filesystem::path& file, ReadOnly);
    ~SqliteStore() override;  // waits for queued writes
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<std::string> get(std::string_view key) override;
    void set(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::vector<std::string> keys() override;
    void flush() override;
    // Once every earlier write is committed, copies the write-ahead log into the
    // database and empties it, so the database file alone holds the store: a host that
    // copies the files elsewhere then copies less. Not a write (commits() stays).
    void checkpoint();

    // Writes committed since the store was opened: a host that copies the file elsewhere
    // (a browser's lasting storage) copies it again when this grows. Any thread.
    std::uint64_t commits() const;
    // Writes made since the store was opened, committed or not (the caller's thread).
    std::uint64_t writes() const;
    // Writes made and not committed yet.
    bool pending();
    // From now on writes are counted (writes()) but dropped, never committed: a
    // benchmark's run with saving's cost taken out, frame for frame beside one that saves.
    void discardWrites(bool on);

    const std::filesystem::path& path() const;
    // Set when opening found the file damaged and mended it.
    const std::optional<StoreRepair>& repair() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
