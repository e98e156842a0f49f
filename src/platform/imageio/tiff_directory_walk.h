// SPDX-License-Identifier: MIT
#pragma once

// Platform-internal: the fields of a TIFF's first directory that tell its picture's size, read one
// entry at a time wherever the directory lies (libtiff writes it after the pixels). Classic and
// BigTIFF, in either byte order. One thread at a time.

#include <cstdint>

#include "platform/imageio/byte_walk.h"

namespace gm::platform::imageio {

struct TiffSizeFields {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int orientation = 1;
    // The directory marks its picture as one a decoder may pass over for another: a reduced
    // image (a preview), one with sub-directories (where a camera raw keeps its sensor picture),
    // a raw negative's.
    bool mayNotBeShown = false;
};

class TiffDirectoryWalk final : public ByteWalk {
  public:
    TiffDirectoryWalk() = default;
    ByteAsk ask() const override { return _ask; }
    void take(std::span<const std::uint8_t> bytes) override { (this->*_step)(bytes); }
    // Found once every entry of the first directory was read.
    WalkState state() const override { return _state; }
    const TiffSizeFields& fields() const { return _fields; }

  private:
    using Step = void (TiffDirectoryWalk::*)(std::span<const std::uint8_t>);

    void readHeader(std::span<const std::uint8_t> bytes);
    void readBigOffset(std::span<const std::uint8_t> bytes);
    void readCount(std::span<const std::uint8_t> bytes);
    void readEntry(std::span<const std::uint8_t> bytes);
    void goToDirectory(std::uint64_t offset);
    void keepField(std::uint64_t tag, std::uint64_t type, std::uint64_t count,
                   std::span<const std::uint8_t> value);
    void fail() { _state = WalkState::failed; }
    std::uint64_t number(std::span<const std::uint8_t> bytes) const {
        return readUnsigned(bytes, _littleEndian);
    }
    std::uint64_t entrySize() const { return _big ? 20 : 12; }

    Step _step = &TiffDirectoryWalk::readHeader;
    ByteAsk _ask{0, 8};
    WalkState _state = WalkState::reading;
    bool _littleEndian = true;
    bool _big = false;
    std::uint64_t _entriesLeft = 0;
    TiffSizeFields _fields;
};

}  // namespace gm::platform::imageio
