// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the archive reader as a file: open, list every entry with its name,
// kind and size, and extract it both chunk by chunk and whole, with caps that keep memory small.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "zip/archive_entry.h"
#include "zip/archive_error.h"
#include "zip/entry_path.h"

namespace {

constexpr uint64_t kSizeCap = 16 << 20;
constexpr int kMaxEntries = 64;

// The input lives in one memory-backed file, rewritten for every run.
const std::string& inputPath(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("zip-fuzz", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size))) abort();
    return path;
}

template <typename Work>
void tolerateArchiveErrors(Work work) {
    try {
        work();
    } catch (const gm::zip::ArchiveError&) {
    } catch (const gm::zip::FileHandler::FileError&) {
    }
}

// A name's path never climbs, starts at a root or keeps a backslash or an empty segment.
void checkPath(const std::string& name) {
    const auto path = gm::zip::normalizedEntryPath(name);
    if (!path) return;
    if (path->empty() || path->front() == '/' || path->back() == '/') abort();
    if (path->find('\\') != std::string::npos || path->find("//") != std::string::npos) abort();
    const std::string inner = "/" + *path + "/";
    if (inner.find("/../") != std::string::npos || inner.find("/./") != std::string::npos) abort();
}

void exercise(gm::zip::ArchiveEntry& entry) {
    checkPath(entry.fileName());
    entry.type();
    entry.uncompressedSize();
    uint64_t handed = 0;
    tolerateArchiveErrors([&] {
        entry.extract(
            4096, false, [&](auto chunk) { handed += chunk.size(); }, kSizeCap);
    });
    if (handed > kSizeCap) abort();
    tolerateArchiveErrors([&] {
        if (entry.data(true, kSizeCap).size() > kSizeCap) abort();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto archive = gm::zip::ArchiveReader::open(inputPath(data, size));
    if (!archive) return 0;
    auto iterator = archive->makeIterator();
    for (int count = 0; count < kMaxEntries; ++count) {
        auto entry = iterator.next();
        if (!entry) break;
        exercise(*entry);
    }
    return 0;
}
