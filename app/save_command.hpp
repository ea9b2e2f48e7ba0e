#pragma once
// `gatefall save ...`: look at, back up, restore or wipe the saved game in a store.
//
//   show            the saved game for a person
//   export [FILE]   the stored text exactly as stored (to standard output without FILE)
//   import FILE     replace the saved game with FILE's text once it checks out; the text
//                   it replaces is kept under the next "datos.backup.N"
//   reset --yes     delete every key of the store
//
// Exit status: 0 done, 1 the store failed or there is nothing to act on, 2 the command
// line or the file was refused (the store is then untouched).
#include <ostream>
#include <string>
#include <vector>

#include "engine/storage/kv_store.hpp"

namespace gatefall::cli {

// `args` are the words after "save".
int runSaveCommand(const std::vector<std::string>& args, engine::KeyValueStore& store, std::ostream& out,
                   std::ostream& err);

}  // namespace gatefall::cli
