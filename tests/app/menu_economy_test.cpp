// End to end: what the menu's screens pay, played from input scripts on fresh saves and
// read back from the stored game.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.hpp"
#include "tests/support/files.hpp"
#include "tests/support/run.hpp"

namespace menueconomytest {

namespace fs = std::filesystem;
using testsupport::quote;

class MenuEconomy : public ::testing::Test {
protected:
    testsupport::Outcome play(const std::string& script) {
        const fs::path file = fs::path(GATEFALL_TEST_DIR) / "scripts" / script;
        return testsupport::runGatefall("play --headless --scene menu --seed 1 --input " + quote(file.string()) +
                                            " --data-dir " + quote(data.string()),
                                        tmp.path());
    }
    float coins() {
        const testsupport::Outcome saved =
            testsupport::runGatefall("save export --data-dir " + quote(data.string()), tmp.path());
        EXPECT_EQ(0, saved.status) << saved.err;
        const engine::json::Value record = engine::json::parse(saved.out);
        const engine::json::Value* monedas = record.find("monedas");
        EXPECT_TRUE(monedas && monedas->isNumber()) << saved.out;
        return monedas && monedas->isNumber() ? static_cast<float>(monedas->asNumber()) : -1.0f;
    }

    testsupport::TempDir tmp{"gatefall-economy"};
    fs::path data = tmp.path() / "data";
};

// Selling the last item gives the starting sword back; selling that sword again and again
// must not print coins.
TEST_F(MenuEconomy, SellingTheOnlyItemTenTimesOverIsWorthNoMoreThanOneSale) {
    const testsupport::Outcome o = play("sell-only-item.txt");
    ASSERT_EQ(0, o.status) << o.err;
    EXPECT_LE(coins(), 150.0f) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("sold Macuahuitl, level 1, for 0 coins")) << o.out;
}

}  // namespace menueconomytest
