#include "app/whole_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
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

}  // namespace gatefall::cli
