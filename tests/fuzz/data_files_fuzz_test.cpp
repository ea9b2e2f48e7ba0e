// Hostile data files, one test per shipped file: each case replaces that file in a copy
// of content/ and loads what the game would (the scene list, the scene that uses the
// file, a few frames). Pieces and values of the other files of its folder are mixed in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/harness/entry_points.hpp"
#include "fuzz/harness/mutator.hpp"
#include "tests/fuzz/fuzz_driver.hpp"

namespace gatefall::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> shippedDataFiles() {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(sourceContentDir()))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(fs::relative(e.path(), sourceContentDir()).generic_string());
    std::sort(out.begin(), out.end());
    // Clip files are two keys each, read by one small loader: one of them covers it.
    const auto firstClip = std::find_if(out.begin(), out.end(), [](const std::string& f) { return f.rfind("sounds/", 0) == 0; });
    if (firstClip != out.end())
        out.erase(std::remove_if(firstClip + 1, out.end(), [](const std::string& f) { return f.rfind("sounds/", 0) == 0; }),
                  out.end());
    return out;
}

std::string folderOf(const std::string& relative) {
    const auto slash = relative.find('/');
    return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

class DataFileFuzz : public ::testing::TestWithParam<std::string> {
protected:
    ContentSandbox sandbox{sourceContentDir()};
};

TEST_P(DataFileFuzz, LoadsOrIsRefusedWithALoadError) {
    const std::string& file = GetParam();
    const std::string text = sandbox.original(file);
    {
        // The campaign starts from content that works.
        const Outcome o = sandbox.check(file, text);
        ASSERT_TRUE(o.ok() && o.accepted) << file << ": " << o.problem << o.refusal;
    }
    std::vector<std::string> donors;
    for (const std::string& f : sandbox.files())
        if (f != file && folderOf(f) == folderOf(file)) donors.push_back(sandbox.original(f));
    const Mutator m(Format::Json, {text}, {}, donors);
    const std::uint64_t seed = 20240613 + std::hash<std::string>{}(file) % 1000;
    // A case that loads a whole scene (the arena, a land of the campaign) costs many times
    // one that reads a small file; those get fewer cases, so the suite stays quick.
    const bool wholeScene = sandbox.sceneFor(file) == "arena" || folderOf(file) == "scenes";
    const std::size_t cases = wholeScene ? 300 : 2000;
    const RunStats s = runCampaign(m, seed, cases, [&](std::string_view t, const Case& c) { return sandbox.check(file, t, c.seed); });
    EXPECT_GT(s.accepted, s.cases / 40) << "few variants get past the parser";
    EXPECT_GT(s.refused, s.cases / 40);
}

INSTANTIATE_TEST_SUITE_P(Content, DataFileFuzz, ::testing::ValuesIn(shippedDataFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 5);  // no ".json"
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace gatefall::fuzz
