// Inputs the fuzz tests found that break code owned elsewhere, each as a plain test that
// fails until the fault is mended. Disabled so the suite stays green meanwhile; the
// campaigns count a case meeting one of these as known (known_faults.hpp). Whoever mends
// a fault enables its test here and removes its line there.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/harness/entry_points.hpp"

namespace gatefall::fuzz {
namespace {

// The largest float is a value the readers take (coins, item stats), but the writer's
// shortest text for it, 3.4028235e+38, is above it as a double, and the readers refuse
// that text as out of range: a record holding it cannot be loaded again, and the next
// start sets up a new game over it.
TEST(FoundFaults, TheLargestFloatWrittenReadsBack) {
    const std::string item = "{\"id\":0,\"type\":\"Arma\",\"stat1\":3.4028234663852886e38}";
    for (const std::string& text :
         {std::string(R"({"monedas":3.4028234663852886e38,"listInventario":[]})"),
          std::string(R"({"monedas":-3.4028234663852886e38,"listInventario":["{\"id\":0}"]})")}) {
        const Outcome o = checkStoredRecord(text);
        EXPECT_TRUE(o.ok()) << text << "\n" << o.problem;
    }
    const Outcome o = checkItemText(item);
    EXPECT_TRUE(o.ok()) << item << "\n" << o.problem;
}

// A record that holds no item and an id counter at the largest int: the new-game step
// gives the starting sword that id and adds 1 to the counter, which overflows (the
// sanitizer build stops here; elsewhere the counter wraps to a negative id).
TEST(FoundFaults, ANewGameOverACounterAtItsLimitDoesNotOverflow) {
    const std::string text = R"({"contId":2147483647})";
    const Outcome o = checkStoredRecord(text);
    EXPECT_TRUE(o.ok()) << text << "\n" << o.problem;
}

// A float field, a vector's element or a position of a data file reads a number as a
// double and casts it to float without a range check: 1e300 becomes infinity (a cast
// the language leaves undefined) and the file is taken, instead of being refused with
// the file and field named.
TEST(FoundFaults, ADataFileNumberBeyondTheFloatRangeIsRefused) {
    ContentSandbox sandbox(sourceContentDir());
    const std::string file = "templates/chispa_golpe.json";
    const std::string original = sandbox.original(file);
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"\"timeDestruccion\": 0.4", "\"timeDestruccion\": -1e300"},
                          Case{"\"name\": \"ChispaGolpe\",", "\"name\": \"ChispaGolpe\", \"position\": [1e39, 0, 0],"}}) {
        std::string text = original;
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        const Outcome o = sandbox.check(file, text);
        EXPECT_TRUE(o.ok() && !o.accepted) << text << "\n" << o.problem;
        EXPECT_NE(o.refusal.find(file), std::string::npos) << o.refusal;
    }
}

}  // namespace
}  // namespace gatefall::fuzz
