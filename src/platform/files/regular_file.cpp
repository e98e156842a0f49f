// SPDX-License-Identifier: MIT
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace gm::platform {
namespace {

// A symbolic link needs no case here: open() follows it, so fstat describes its target.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "folder";
    if (S_ISFIFO(mode)) return "FIFO";
    if (S_ISCHR(mode)) return "character device";
    if (S_ISBLK(mode)) return "block device";
    if (S_ISSOCK(mode)) return "socket";
    return "special file";
}

void tell(std::string* failure, std::string text) {
    if (failure) *failure = std::move(text);
}

}  // namespace

std::optional<RegularFile> RegularFile::open(const std::string& path, std::string* failure) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking here; it changes nothing for the
    // regular files that are accepted.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        tell(failure, std::strerror(errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // The message is taken before close(), which may overwrite errno.
        tell(failure, std::strerror(errno));
        ::close(fd);
        return std::nullopt;
    }
    // Refusing a negative size keeps the later cast to an unsigned type from wrapping: -1 would
    // become 2^64 - 1.
    if (!S_ISREG(info.st_mode) || info.st_size < 0) {
        tell(failure, std::string("not a regular file (") + kindOf(info.st_mode) + ")");
        ::close(fd);
        return std::nullopt;
    }
    return RegularFile(fd, static_cast<std::uint64_t>(info.st_size), path);
}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _size(other._size), _path(std::move(other._path)) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    // Without this test, a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (_fd >= 0) ::close(_fd);
        _fd = std::exchange(other._fd, -1);
        _size = other._size;
        _path = std::move(other._path);
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (_fd >= 0) ::close(_fd);
}

std::string RegularFile::descriptorPath() const {
    // Tested once per process, on the first call; later calls reuse the answer.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted ? "/proc/self/fd/" + std::to_string(_fd) : _path;
}

std::optional<std::string> RegularFile::readAll(std::uint64_t maxBytes) const {
    std::string text;
    char buffer[65536];
    off_t offset = 0;
    for (;;) {
        // pread leaves the descriptor's own position alone, so a repeated call starts at byte 0
        // again.
        const ssize_t count = ::pread(_fd, buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return std::nullopt;
        // The end is a read of zero bytes, not `_size`, which may be outdated if the file changed
        // since opening.
        if (count == 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
        // Checked after each chunk, so `text` exceeds the limit by at most one buffer. With
        // `maxBytes` 10, a 10-byte file is returned and an 11-byte one is not.
        if (text.size() > maxBytes) return std::nullopt;
        offset += count;
    }
}

}  // namespace gm::platform
