// Writes the seed corpora of the coverage-guided targets into DIR/<target>/: the texts
// the game writes itself, the shipped input scripts and every content file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "fuzz/harness/entry_points.hpp"
#include "fuzz/harness/seeds.hpp"

namespace fs = std::filesystem;

namespace {
void writeAll(const fs::path& dir, const std::vector<std::string>& texts) {
    fs::create_directories(dir);
    for (std::size_t i = 0; i < texts.size(); ++i)
        std::ofstream(dir / ("seed-" + std::to_string(i)), std::ios::binary) << texts[i];
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seed_corpus DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    using namespace gatefall::fuzz;
    writeAll(out / "record", recordSeeds());
    writeAll(out / "save_import", recordSeeds());
    writeAll(out / "item", itemSeeds());
    writeAll(out / "input_script", inputScriptSeeds());
    const ContentSandbox sandbox(sourceContentDir());
    std::vector<std::string> files;
    for (const std::string& f : sandbox.files()) files.push_back(f + "\n" + sandbox.original(f));
    writeAll(out / "data_file", files);
    std::cout << "seed corpora in " << out.string() << '\n';
    return 0;
}
