#pragma once
// The bot's test levels live in tests/data/scenes (bot_*.json) and use the game's own
// templates (the warrior, the jaguars, the game screen) beside the test block templates.
// A level is played from a content folder of its own: a copy of content/ with the test
// templates and levels added and a scene order of the first scene and the levels asked for.
#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/support/files.hpp"

namespace bottest {

namespace fs = std::filesystem;

// Fills `dir` (which must exist) from the source tree's tests/ folder `tests` and returns
// it: scenes.json lists "boot" and `levels`, so level k is scene k and maps 4(k-1)+1 .. 4k
// are its four levels.
inline fs::path makeContent(const fs::path& tests, const fs::path& dir, std::initializer_list<const char*> levels) {
    fs::copy(tests / ".." / "content", dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const char* folder : {"templates", "scenes"})
        for (const auto& e : fs::directory_iterator(tests / "data" / folder))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), dir / folder / e.path().filename(), fs::copy_options::overwrite_existing);
    std::string list = "{\"scenes\": [\"boot\"";
    for (const char* l : levels) list += std::string(", \"") + l + "\"";
    testsupport::writeFile(dir / "scenes.json", list + "]}\n");
    return dir;
}

#ifdef GATEFALL_TEST_DIR
inline fs::path makeContent(const fs::path& dir, std::initializer_list<const char*> levels) {
    return makeContent(GATEFALL_TEST_DIR, dir, levels);
}
#endif

}  // namespace bottest
