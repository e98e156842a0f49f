// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: a reader of a picture's header that asks for the bytes it needs one run at a
// time, at any offset, so that one walk serves bytes read in place and bytes streaming past. Each
// walk keeps only the run it was handed. One thread at a time.

#include <cstdint>
#include <span>

namespace gm::platform::imageio {

// A run of bytes a walk wants next: `count` bytes from offset `at` of its bytes.
struct ByteAsk {
    std::uint64_t at = 0;
    std::uint32_t count = 0;
};

enum class WalkState { reading, found, failed };

class ByteWalk {
  public:
    virtual ~ByteWalk() = default;
    // Valid while `state` is reading.
    virtual ByteAsk ask() const = 0;
    // Exactly the bytes of `ask`.
    virtual void take(std::span<const std::uint8_t> bytes) = 0;
    virtual WalkState state() const = 0;
};

// Walks bytes that are all in memory, wherever the walk asks; a run that ends past them ends the
// walk there.
inline void walkInMemory(ByteWalk& walk, std::span<const std::uint8_t> bytes) {
    while (walk.state() == WalkState::reading) {
        const ByteAsk ask = walk.ask();
        if (ask.at > bytes.size() || ask.count > bytes.size() - ask.at) return;
        walk.take(bytes.subspan(ask.at, ask.count));
    }
}

// Numbers of either byte order.
inline std::uint64_t readUnsigned(std::span<const std::uint8_t> bytes, bool littleEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::size_t from = littleEndian ? bytes.size() - 1 - i : i;
        value = value << 8 | bytes[from];
    }
    return value;
}

}  // namespace gm::platform::imageio
