#pragma once
// Save files whose primary-key index is damaged, built the way the store writes them
// and then broken page by page, for the tests of the store and of the commands on it.
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace gatefall_test {

enum class IndexDamage {
    RootLooksEmpty,  // the root overwritten with a sound empty leaf: a lookup finds nothing, without an error
    PagesZeroed,     // every page of the index overwritten with zeros: a lookup fails
    FileCutOff,      // the file ends inside the index, whose pages come last
};

inline const char* describe(IndexDamage d) {
    switch (d) {
        case IndexDamage::RootLooksEmpty: return "RootLooksEmpty";
        case IndexDamage::PagesZeroed: return "PagesZeroed";
        case IndexDamage::FileCutOff: return "FileCutOff";
    }
    return "?";
}

class RawDb {
public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    ~RawDb() { sqlite3_close_v2(db_); }

    void exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string what = sql + ": " + (message ? message : "?");
            sqlite3_free(message);
            throw std::runtime_error(what);
        }
    }
    std::vector<long long> numbers(const std::string& sql) {
        std::vector<long long> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
        while (sqlite3_step(s) == SQLITE_ROW) out.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        return out;
    }
    // Closing leaves the log as it is instead of copying it into the file.
    void keepLogOnClose() {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        exec("PRAGMA wal_autocheckpoint=0");
    }
    void update(const std::string& key, const std::string& value) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "UPDATE kv SET value = ?2 WHERE key = ?1", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE || sqlite3_changes(db_) != 1) throw std::runtime_error("cannot update " + key);
    }
    // The store's own write: finds the key through the index.
    void upsert(const std::string& key, const std::string& value) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO kv(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                           "excluded.value",
                           -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) throw std::runtime_error("cannot write " + key + ": " + sqlite3_errmsg(db_));
    }
    void set(const std::string& key, const std::string& value) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2)", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) throw std::runtime_error("cannot insert " + key + ": " + sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
};

// Enough keys, each long enough, that the index needs an interior root and leaves of
// its own, beside a saved game long enough to need overflow pages.
inline std::map<std::string, std::string> damagedFixtureRows(const std::string& datos) {
    std::map<std::string, std::string> rows{{"datos", datos}};
    for (int i = 1; i <= 150; ++i)
        rows["datos.backup." + std::to_string(i) + std::string(40, '.')] = "old record " + std::to_string(i);
    return rows;
}

// Writes `rows` into a fresh database at `file` with the store's schema, in WAL mode,
// and closes it, which copies the log into the file. With `indexLast` the file is
// rebuilt so that the table's pages come first and the index's last.
inline void writeDatabase(const std::filesystem::path& file, const std::map<std::string, std::string>& rows,
                          bool indexLast = false) {
    RawDb db(file);
    db.exec("PRAGMA journal_mode=WAL");
    db.exec("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    db.exec("BEGIN");
    for (const auto& [key, value] : rows) db.set(key, value);
    db.exec("COMMIT");
    if (indexLast) db.exec("VACUUM");
}

// The pages of a table or index ("kv", "sqlite_autoindex_kv_1"): with no `type`, the
// root (from sqlite_master) first, then the rest in file order; with one ("leaf",
// "internal", "overflow"), only those, in file order.
inline std::vector<long long> pagesOf(RawDb& db, const std::string& name, const std::string& type = "") {
    if (!type.empty())
        return db.numbers("SELECT pageno FROM dbstat WHERE name = '" + name + "' AND pagetype = '" + type +
                          "' ORDER BY pageno");
    std::vector<long long> pages = db.numbers("SELECT rootpage FROM sqlite_master WHERE name = '" + name + "'");
    for (long long p : db.numbers("SELECT pageno FROM dbstat WHERE name = '" + name + "' ORDER BY pageno"))
        if (p != pages.at(0)) pages.push_back(p);
    return pages;
}

// `bytes` over page `page` of a file whose pages are as long as `bytes`.
inline void overwritePage(const std::filesystem::path& file, long long page, const std::string& bytes) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>((page - 1) * static_cast<long long>(bytes.size())));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot overwrite a page of " + file.string());
}

// Commits new values of existing keys to the log only, as a game stopped before its
// log was copied back leaves them.
inline void leaveInLog(const std::filesystem::path& file, const std::map<std::string, std::string>& values) {
    RawDb db(file);
    db.keepLogOnClose();
    for (const auto& [key, value] : values) db.update(key, value);
}

// Writes `rows` as writeDatabase does, then damages the index. Returns the index's
// pages, root first. `newerInLog` is committed to the log, before the damage.
inline std::vector<long long> writeDamagedDatabase(const std::filesystem::path& file,
                                                   const std::map<std::string, std::string>& rows, IndexDamage damage,
                                                   const std::map<std::string, std::string>& newerInLog = {}) {
    writeDatabase(file, rows, damage == IndexDamage::FileCutOff);
    long long pageSize = 0;
    std::vector<long long> pages, tablePages;
    {
        RawDb db(file);
        pageSize = db.numbers("PRAGMA page_size").at(0);
        pages = pagesOf(db, "sqlite_autoindex_kv_1");
        tablePages = pagesOf(db, "kv");
    }
    if (pages.size() < 3) throw std::runtime_error("the fixture's index has no pages of its own");
    if (!newerInLog.empty()) leaveInLog(file, newerInLog);
    switch (damage) {
        case IndexDamage::RootLooksEmpty: {
            // An index leaf without cells, its cell area starting at the page's end:
            // sound enough that SQLite also writes into it.
            std::string leaf(static_cast<std::size_t>(pageSize), '\0');
            leaf[0] = 0x0A;
            leaf[5] = static_cast<char>((pageSize >> 8) & 0xFF);
            leaf[6] = static_cast<char>(pageSize & 0xFF);
            overwritePage(file, pages[0], leaf);
            break;
        }
        case IndexDamage::PagesZeroed:
            for (long long p : pages) overwritePage(file, p, std::string(static_cast<std::size_t>(pageSize), '\0'));
            break;
        case IndexDamage::FileCutOff: {
            const long long last = *std::max_element(pages.begin(), pages.end());
            for (long long p : tablePages)
                if (p >= last) throw std::runtime_error("the fixture's index does not end the file");
            // Without the index's last leaf.
            if (::truncate(file.c_str(), static_cast<off_t>((last - 1) * pageSize)) != 0)
                throw std::runtime_error("cannot cut " + file.string());
            break;
        }
    }
    return pages;
}

}  // namespace gatefall_test
