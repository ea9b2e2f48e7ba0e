#pragma once
// `gatefall save ...`: look at, back up, restore or wipe the saved game in a store.
//
//   show            the saved game for a person
//   export [FILE]   the stored text exactly as stored (to standard output without FILE).
//                   A new name or a regular file is written beside it and renamed into
//                   place, so it is never half written; a terminal, another character
//                   device or a pipe is written through. A symbolic link is never
//                   replaced: the regular file it leads to is replaced whole, a device or
//                   pipe written through. A link that leads nowhere, a folder, a block
//                   device or a socket is refused. A failed write is a failure.
//   import FILE     replace the saved game with FILE's text once it checks out; the text
//                   it replaces is kept under the next "datos.backup.N"
//   reset --yes     delete every key of the store
//
// Exit status: 0 done, 1 the store failed or there is nothing to act on, 2 the command
// line or the file was refused (the store is then untouched).
#include <ostream>
#include <string>
#include <vector>


namespace engine {
class KeyValueStore;
class SqliteStore;
}

namespace gatefall::cli {

// `args` are the words after "save".
int runSaveCommand(const std::vector<std::string>& args, engine::KeyValueStore& store, std::ostream& out,
                   std::ostream& err);

// When opening `store` found its file damaged and mended it, tells the player in one
// line on `err` what was recovered and where the damaged file is kept.
void reportRepair(engine::SqliteStore& store, std::ostream& err);

}  // namespace gatefall::cli
