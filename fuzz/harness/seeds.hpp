#pragma once
// Valid texts the fuzzers start from: records and items written by the game itself,
// the shipped input scripts, and words worth trying in each format.
#include <string>
#include <vector>

namespace gatefall::fuzz {

// Saved games: the new game a first start stores, and records grown by the game's own
// operations (items gained, promoted, sold and equipped, language, advert time, coins).
std::vector<std::string> recordSeeds();
// Item texts as the inventory holds them.
std::vector<std::string> itemSeeds();
// The shipped input scripts and one with every action.
std::vector<std::string> inputScriptSeeds();
// Words of input scripts the seeds may lack: actions, names, numbers in odd forms.
std::vector<std::string> inputScriptWords();

}  // namespace gatefall::fuzz
