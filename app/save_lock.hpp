#pragma once
// One running game per data folder. A game, `save import` and `save reset` hold an
// exclusive lock on DIR/save.lock for as long as they run, so two of them cannot save over
// each other. The kernel drops the lock when the process ends, however it ends, so a crash
// leaves nothing stale behind. Readers (`save show`, `save export`) take it only when it
// is free: the store lets them read while a game writes, but not mend a damaged file.
#include <filesystem>
#include <stdexcept>

namespace gatefall::cli {

// Another process holds the folder's lock.
class SaveInUse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SaveLock {
public:
    // Creates the folder when it is missing. Throws SaveInUse when another process holds
    // the lock, engine::StoreError when the lock file cannot be made or locked.
    explicit SaveLock(const std::filesystem::path& dataDir);
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace gatefall::cli
