#include "app/whole_file.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/number_text.hpp"

namespace gatefall::cli {

namespace {

std::string citado(const std::filesystem::path& path) {
    std::string s = path.string();
    s.insert(0, 1, '\'');
    s += '\'';
    return s;
}

// `is`: "is 1 GiB" for a file whose size was known, "gives more" for a stream.
std::string tooLargeLine(const std::filesystem::path& path, const std::string& is, std::size_t largest,
                     const std::string& what) {
    return citado(path) + " " + is + " than " + what + " can be (at most " + engine::sizeText(static_cast<double>(largest)) +
           "); nothing was taken from it";
}

WholeFile unreadable(const std::filesystem::path& path, const std::string& why) {
    WholeFile r;
    r.error = "cannot read " + citado(path) + ": " + why;
    r.why = why;
    return r;
}

}  // namespace


WholeFile readWholeFile(const std::filesystem::path& path, std::size_t largest, const std::string& what) {
    WholeFile r;
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return unreadable(path, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const std::string why = S_ISDIR(st.st_mode) ? "it is a folder" : std::strerror(errno);
        ::close(fd);
        return unreadable(path, why);
    }
    const bool sized = S_ISREG(st.st_mode);
    if (sized && static_cast<std::uintmax_t>(st.st_size) > largest) {
        r.tooLarge = true;
        r.error = tooLargeLine(path, "is " + engine::sizeText(static_cast<double>(st.st_size)) + ", larger", largest, what);
        ::close(fd);
        return r;
    }
    // One byte past the bound tells a file that grew, or a stream without end, from one
    // that is exactly the bound.
    std::string text;
    text.resize(sized ? static_cast<std::size_t>(st.st_size) + 1 : std::min<std::size_t>(largest + 1, 1 << 16));
    std::size_t done = 0;
    while (true) {
        if (done == text.size()) {
            if (text.size() > largest) break;
            text.resize(std::min(text.size() * 2, largest + 1));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return unreadable(path, why);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done > largest) {
        r.tooLarge = true;
        r.error = tooLargeLine(path, "gives more", largest, what);
        return r;
    }
    text.resize(done);
    r.text = std::move(text);
    return r;
}

namespace {

// ".NAME.tmp": every temporary name a write of NAME has made starts so, earlier ones
// (".NAME.tmp0", ".NAME.tmp1234") included.
std::string temporaryStem(const std::filesystem::path& path) {
    std::string stem = path.filename().string();
    stem.insert(0, 1, '.');  // built in place: GCC 12 misreports "." + string at -O3 (-Wrestrict)
    stem += ".tmp";
    return stem;
}

// A write holds a lock on its temporary file from the moment it makes it; one left by a
// write that was killed is held by nobody. A file made a moment ago may not be locked
// yet, so only one older than that is taken for a leftover.
void removeLeftovers(const std::filesystem::path& dir, const std::string& stem) {
    constexpr int kSettledSeconds = 10;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0) continue;
        if (S_ISLNK(st.st_mode)) {
            // Planted, never made by a write: it only ever stood in a write's way.
            ::unlink(it->path().c_str());
            continue;
        }
        if (!S_ISREG(st.st_mode) || std::time(nullptr) - st.st_mtime < kSettledSeconds) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
        ::close(fd);
    }
}

// A name no other write is using: the process and the clock, tried again while taken.
// Not the game's random generator, whose draws a replay must see unchanged.
std::string uniqueSuffix() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    char buf[64];
    std::snprintf(buf, sizeof buf, "-%ld-%llx", static_cast<long>(::getpid()), static_cast<unsigned long long>(now));
    return buf;
}

}  // namespace

bool writeWholeFile(const std::filesystem::path& path, std::string_view text, bool mustBeNew,
                    std::optional<mode_t> mode, std::string& error) {
    const std::filesystem::path dir = path.parent_path();
    const std::string stem = temporaryStem(path);
    removeLeftovers(dir, stem);
    std::filesystem::path tmp;
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        tmp = dir / (stem + uniqueSuffix());
        // Made new, never through a link: what is written goes nowhere but this folder.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd < 0) {
        error = "cannot create a file in the folder of " + citado(path) + ": " + std::strerror(errno);
        return false;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);  // ours until it is renamed or removed (see removeLeftovers)
    bool ok = !mode || ::fchmod(fd, *mode) == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int code = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        error = "cannot write " + citado(tmp) + ": " + std::strerror(code);
        ::unlink(tmp.c_str());
        return false;
    }
#ifdef RENAME_NOREPLACE
    int rc = mustBeNew ? ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) : -1;
#else
    // No renaming that refuses to replace here (a browser's file system, where nothing
    // else writes the folder): a plain rename.
    int rc = -1;
    errno = ENOSYS;
#endif
    if (!mustBeNew || (rc != 0 && (errno == EINVAL || errno == ENOSYS))) rc = ::rename(tmp.c_str(), path.c_str());
    if (rc != 0) {
        const int why = errno;
        error = "cannot write " + citado(path) + ": " +
                (why == EEXIST ? std::string("something else was put there meanwhile; it is left as it is")
                               : std::string(std::strerror(why)));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace gatefall::cli
