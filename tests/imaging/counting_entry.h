// SPDX-License-Identifier: MIT
#pragma once

// An archive entry that counts the bytes it hands out and its whole-entry reads, from whichever
// thread reads it, and a picture made from one.

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "imaging/image_ref_pool.h"
#include "imaging/image_source.h"
#include "zip/archive_entry.h"
#include "zip/archive_reader.h"

namespace gm::imaging::testing {

class CountingEntry final : public zip::ArchiveEntry {
  public:
    using ArchiveEntry::ArchiveEntry;
    std::uint32_t extract(std::int64_t bufferSize, bool skipCRC32, const zip::Consumer& consumer,
                          std::uint64_t sizeCap) override {
        return ArchiveEntry::extract(
            bufferSize, skipCRC32,
            [&](std::span<const std::uint8_t> chunk) {
                handedOut += chunk.size();
                consumer(chunk);
            },
            sizeCap);
    }
    void extractFrom(std::uint64_t offset, std::int64_t bufferSize, const zip::Consumer& consumer,
                     std::uint64_t sizeCap) override {
        ArchiveEntry::extractFrom(
            offset, bufferSize,
            [&](std::span<const std::uint8_t> chunk) {
                handedOut += chunk.size();
                consumer(chunk);
            },
            sizeCap);
    }
    zip::Bytes data(bool verifyCRC, std::uint64_t sizeCap) override {
        ++wholeReads;
        return ArchiveEntry::data(verifyCRC, sizeCap);
    }
    std::atomic<std::uint64_t> handedOut = 0;
    std::atomic<int> wholeReads = 0;
};

// The pool's picture of the archive's record at `index`, read through a counting entry.
struct CountedPicture {
    std::shared_ptr<ImageSource> picture;
    std::shared_ptr<CountingEntry> entry;
};

inline CountedPicture countedPicture(const std::shared_ptr<zip::ArchiveReader>& archive,
                                     std::int64_t index) {
    CountedPicture counted;
    counted.entry = std::make_shared<CountingEntry>(archive, archive->directories()[index]);
    counted.picture =
        std::dynamic_pointer_cast<ImageSource>(ImageRefPool::getArchiveEntry(counted.entry));
    return counted;
}

}  // namespace gm::imaging::testing
