/*
 * Takes an exclusive flock on a file in the data folder and holds it for the object's lifetime. A
 * constructor that returns has the lock; its failures are thrown, with a lock held elsewhere told
 * apart from the rest.
 */
#include "app/save_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "engine/storage/kv_store.hpp"

namespace gatefall::cli {

namespace {

std::string reason(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

SaveLock::SaveLock(const std::filesystem::path& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) throw engine::StoreError("cannot create the data folder " + dataDir.string() + ": " + ec.message());

    const std::filesystem::path file = dataDir / "save.lock";
    // Close-on-exec: a program the game starts must not carry the lock on after the game ends.
    do fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) throw engine::StoreError("cannot open the lock file " + file.string() + ": " + reason(errno));

    // LOCK_NB makes a lock that is already held fail at once with EWOULDBLOCK instead of waiting
    // for the other game to end.
    int rc;
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close may change errno. The destructor does not run for a
        // constructor that throws, so the descriptor must be closed here.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw SaveInUse("the saved game in " + dataDir.string() +
                            " is in use by another gatefall running now; try again once it ends");
        throw engine::StoreError("cannot lock " + file.string() + ": " + reason(error));
    }
}

SaveLock::~SaveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace gatefall::cli
