/*
 * Runs defaultDataDir() against a table of settings for three environment variables and checks
 * which folder wins, or that engine::StoreError is thrown when none can be found. The environment
 * belongs to the whole process, so a guard records the variables before the first case and
 * restores them when the test's scope ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/data_dir.hpp"
#include "engine/storage/kv_store.hpp"

namespace {

namespace fs = std::filesystem;

class EnvGuard {
public:
    explicit EnvGuard(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            // The value is copied because a later setenv may invalidate the pointer getenv gave.
            // nullopt keeps an unset variable apart from one set to "".
            saved_.emplace_back(n, v != nullptr ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        for (const auto& [n, v] : saved_) v ? setenv(n.c_str(), v->c_str(), 1) : unsetenv(n.c_str());
    }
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
    // The first usable variable wins: an empty one counts as unset, and a relative XDG_DATA_HOME
    // is passed over, so "relative/xdg" with "/home/p" gives "/home/p/.local/share/gatefall".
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
        EnvGuard::put("GATEFALL_DATA_DIR", c.gatefall);
        EnvGuard::put("XDG_DATA_HOME", c.xdg);
        EnvGuard::put("HOME", c.home);
        if (c.expected != nullptr) {
            EXPECT_EQ(gatefall::cli::defaultDataDir(), fs::path(c.expected));
        } else {
            EXPECT_THROW(gatefall::cli::defaultDataDir(), engine::StoreError);
        }
    }
}

}  // namespace
