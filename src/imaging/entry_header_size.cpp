// SPDX-License-Identifier: MIT
#include "imaging/entry_header_size.h"

#include "zip/archive_entry.h"

namespace gm::imaging {
namespace {

// Thrown by the consumer once the probe needs no more of the entry.
struct ProbeDone {};
// Thrown by the consumer to read a stored entry again from where the probe looks next.
struct ReadFurtherOn {};

constexpr std::int64_t kChunkBytes = 64 * 1024;
// A stored entry is read again in place once the probe asks this far past what was read; closer
// asks are read through. JPEG segments are at most 64 KiB long, so only a TIFF's directory
// offset makes the read jump.
constexpr std::uint64_t kJumpFrom = 1u << 20;
// A probe asks for a new place a few times at most; more means a header sending it round.
constexpr int kMaxJumps = 8;

}  // namespace

bool mayFindSizePast(std::span<const std::uint8_t> head) {
    platform::PictureSizeProbe probe;
    probe.feed(0, head);
    return !probe.finished() || probe.size().has_value();
}

std::optional<platform::HeaderSize> readEntryHeaderSize(zip::ArchiveEntry& entry,
                                                        std::uint64_t sizeCap) {
    const std::uint64_t length = entry.directoryInfo().uncompressedSize;
    if (length > sizeCap) return std::nullopt;
    // A deflated entry is decoded from its start wherever it is read from: it is read through.
    const auto header = entry.headerInfo();
    const bool inPlace = header && header->compressionMethod == 0;
    platform::PictureSizeProbe probe;
    std::uint64_t from = 0;
    for (int jumps = 0; jumps <= kMaxJumps; ++jumps) {
        std::uint64_t at = from;
        const zip::Consumer feed = [&](std::span<const std::uint8_t> chunk) {
            probe.feed(at, chunk);
            at += chunk.size();
            // An ask at or past the entry's end finds nothing there.
            if (probe.finished() || probe.wanted() >= length) throw ProbeDone{};
            if (inPlace && probe.wanted() >= at + kJumpFrom) throw ReadFurtherOn{};
        };
        try {
            entry.extractFrom(from, kChunkBytes, feed, sizeCap);
        } catch (const ReadFurtherOn&) {
            from = probe.wanted();
            continue;
        } catch (...) {
            // Done, or a damaged entry, which its opening reports.
        }
        break;
    }
    return probe.size();
}

}  // namespace gm::imaging
