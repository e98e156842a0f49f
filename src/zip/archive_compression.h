// SPDX-License-Identifier: MIT
#pragma once

// Turns an entry's stored or raw-deflated bytes into its content, handed to a consumer chunk by
// chunk, and continues the zip CRC-32 over them. Stateless; runs on the calling thread.

#include <cstdint>
#include <functional>
#include <limits>
#include <span>

#include "zip/file_reader.h"

namespace gm::zip {

// Receives one chunk of an entry's bytes; the chunk is valid only during the call. May throw.
using Consumer = std::function<void(std::span<const uint8_t>)>;

struct ArchiveCompression {
    static constexpr uint64_t unlimited = std::numeric_limits<uint64_t>::max();

    // Copies `size` bytes from the reader's position in chunks of at most `bufferSize` and
    // returns their CRC-32 (0 with `skipCRC32`). A size that runs past the end of the file
    // fails with invalidEntrySize before anything is read.
    static uint32_t store(FileReader& reader, uint64_t size, int64_t bufferSize, bool skipCRC32,
                          const Consumer& consumer);

    // Decodes raw DEFLATE from `size` compressed bytes at the reader's position, handing out
    // chunks of at most `bufferSize` decoded bytes; returns their CRC-32 (0 with `skipCRC32`).
    // Fails with corruptedData when the data is damaged, ends early, or decodes to more than
    // `limit` bytes, and with invalidStream when the decoder cannot be set up.
    static uint32_t inflate(FileReader& reader, int64_t size, int64_t bufferSize, bool skipCRC32,
                            const Consumer& consumer, uint64_t limit = unlimited);

    // The zip CRC-32 continued from `running` over `bytes`.
    static uint32_t crc32(std::span<const uint8_t> bytes, uint32_t running);
};

}  // namespace gm::zip
