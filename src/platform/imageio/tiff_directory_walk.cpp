// SPDX-License-Identifier: MIT
#include "platform/imageio/tiff_directory_walk.h"

namespace gm::platform::imageio {
namespace {

constexpr std::uint64_t kClassicMagic = 42;
constexpr std::uint64_t kBigMagic = 43;

enum TiffTag : std::uint64_t {
    kNewSubfileType = 254,
    kImageWidth = 256,
    kImageLength = 257,
    kOrientation = 274,
    kSubIfds = 330,
    kDngVersion = 50706,
};

enum TiffFieldType : std::uint64_t { kShort = 3, kLong = 4, kLong8 = 16 };

// A directory holds at most this many entries (a classic TIFF counts them in 16 bits): a BigTIFF
// claiming more is no picture worth walking.
constexpr std::uint64_t kMaxEntries = 0xFFFF;

// A side is at most 32 bits wide, even in a BigTIFF; a wider one reads as none.
std::int64_t sideOf(std::uint64_t held) {
    return held > UINT32_MAX ? 0 : static_cast<std::int64_t>(held);
}

}  // namespace

void TiffDirectoryWalk::readHeader(std::span<const std::uint8_t> bytes) {
    if (bytes[0] == 'I' && bytes[1] == 'I')
        _littleEndian = true;
    else if (bytes[0] == 'M' && bytes[1] == 'M')
        _littleEndian = false;
    else
        return fail();
    const std::uint64_t magic = number(bytes.subspan(2, 2));
    if (magic == kClassicMagic) return goToDirectory(number(bytes.subspan(4, 4)));
    // A BigTIFF's offsets are 8 bytes wide, and its first offset follows its header.
    if (magic != kBigMagic || number(bytes.subspan(4, 2)) != 8 || number(bytes.subspan(6, 2)) != 0)
        return fail();
    _big = true;
    _ask = {8, 8};
    _step = &TiffDirectoryWalk::readBigOffset;
}

void TiffDirectoryWalk::readBigOffset(std::span<const std::uint8_t> bytes) {
    goToDirectory(number(bytes));
}

void TiffDirectoryWalk::goToDirectory(std::uint64_t offset) {
    // A directory inside the header, or none (offset 0), holds no picture; one whose entries
    // would run past the largest offset cannot be read.
    const std::uint64_t headerSize = _big ? 16 : 8;
    if (offset < headerSize || offset > UINT64_MAX - 8 - kMaxEntries * entrySize()) return fail();
    _ask = {offset, _big ? 8u : 2u};
    _step = &TiffDirectoryWalk::readCount;
}

void TiffDirectoryWalk::readCount(std::span<const std::uint8_t> bytes) {
    _entriesLeft = number(bytes);
    if (_entriesLeft == 0 || _entriesLeft > kMaxEntries) return fail();
    _ask = {_ask.at + bytes.size(), static_cast<std::uint32_t>(entrySize())};
    _step = &TiffDirectoryWalk::readEntry;
}

void TiffDirectoryWalk::readEntry(std::span<const std::uint8_t> bytes) {
    const std::uint64_t tag = number(bytes.subspan(0, 2));
    const std::uint64_t type = number(bytes.subspan(2, 2));
    const std::uint64_t count = number(bytes.subspan(4, _big ? 8 : 4));
    keepField(tag, type, count, bytes.subspan(_big ? 12 : 8));
    if (--_entriesLeft == 0) {
        _state = WalkState::found;
        return;
    }
    _ask.at += entrySize();
}

void TiffDirectoryWalk::keepField(std::uint64_t tag, std::uint64_t type, std::uint64_t count,
                                  std::span<const std::uint8_t> value) {
    if (tag == kSubIfds || tag == kDngVersion) _fields.mayNotBeShown = true;
    // The fields read here hold one number, which the entry keeps in place of an offset.
    if (count != 1) return;
    std::uint64_t held = 0;
    if (type == kShort)
        held = number(value.first(2));
    else if (type == kLong)
        held = number(value.first(4));
    else if (type == kLong8 && _big)
        held = number(value.first(8));
    else
        return;
    switch (tag) {
        case kNewSubfileType:
            if (held & 1) _fields.mayNotBeShown = true;
            break;
        case kImageWidth:
            _fields.width = sideOf(held);
            break;
        case kImageLength:
            _fields.height = sideOf(held);
            break;
        case kOrientation:
            _fields.orientation = static_cast<int>(held & 0xFFFF);
            break;
        default:
            break;
    }
}

}  // namespace gm::platform::imageio
