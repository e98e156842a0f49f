// SPDX-License-Identifier: MIT
#pragma once

// A file opened for reading only when it is a regular file. FIFOs, devices, sockets and folders
// that carry a picture's name are refused at once instead of blocking the opening thread or
// feeding a decoder endless bytes. Owns its descriptor; one thread at a time uses one.

#include <cstdint>
#include <optional>
#include <string>

namespace gm::platform {

class RegularFile {
  public:
    // Opens without blocking (O_NONBLOCK) and checks the opened descriptor, never the name
    // again. Absent when the file cannot be opened or is not a regular file; `failure` then
    // tells why, for example "not a regular file (FIFO)".
    static std::optional<RegularFile> open(const std::string& path, std::string* failure = nullptr);

    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    int descriptor() const { return _fd; }
    std::uint64_t size() const { return _size; }
    // A name under /proc that opens this very file, for libraries that read only by name: what
    // they open is what was checked, even if the path names another file by then. Valid while
    // this object lives. Without a mounted /proc, the path itself (checked a moment before).
    std::string descriptorPath() const;
    // The whole file read through the descriptor; absent when it is larger than `maxBytes` or a
    // read fails.
    std::optional<std::string> readAll(std::uint64_t maxBytes) const;

  private:
    RegularFile(int fd, std::uint64_t size, std::string path)
        : _fd(fd), _size(size), _path(std::move(path)) {}

    int _fd = -1;
    std::uint64_t _size = 0;
    std::string _path;
};

}  // namespace gm::platform
