#pragma once
// The persistent key-value store of strings that holds the player's progress.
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
    virtual std::optional<std::string> get(std::string_view key) = 0;
    // Each set is committed on its own before it returns.
    virtual void set(std::string_view key, std::string_view value) = 0;
    virtual bool has(std::string_view key) = 0;
    virtual void remove(std::string_view key) = 0;
    virtual void removeAll() = 0;
    virtual std::vector<std::string> keys() = 0;  // sorted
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

// SQLite database with one table kv(key TEXT PRIMARY KEY, value TEXT NOT NULL) in WAL mode.
class SqliteStore final : public KeyValueStore {
public:
    // Creates the file (and its folder) if needed. Throws StoreError naming the path.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<std::string> get(std::string_view key) override;
    void set(std::string_view key, std::string_view value) override;
    bool has(std::string_view key) override;
    void remove(std::string_view key) override;
    void removeAll() override;
    std::vector<std::string> keys() override;

    const std::filesystem::path& path() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The player's data directory: $GATEFALL_DATA_DIR, else $XDG_DATA_HOME/gatefall,
// else ~/.local/share/gatefall.
std::filesystem::path defaultDataDir();

}  // namespace engine
