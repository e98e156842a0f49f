// SPDX-License-Identifier: MIT
#include "zip/file_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace gm::zip {

// Reads a file through a cursor that keeps its own position, so several cursors can share one
// handler. The integer readers and readData go through readInto, which serves bytes from the
// read-ahead buffer, calls fill to refill it, or reads a large run directly. The public
// constructor marks the handler locked, and the destructor clears that mark when the cursor holds
// the claim.
FileReader::FileReader(std::shared_ptr<FileHandler> handler, uint64_t offset)
    : _handler(std::move(handler)), _offset(offset), _claimed(true) {
    _handler->setLocked(true);
}

// Sets no lock itself, yet with `claimed` true the destructor clears it, so the handler must
// already be locked by then.
FileReader::FileReader(std::shared_ptr<FileHandler> handler, uint64_t offset, bool claimed)
    : _handler(std::move(handler)), _offset(offset), _claimed(claimed) {}

FileReader::~FileReader() {
    if (_claimed) _handler->setLocked(false);
}

bool FileReader::move(int64_t delta) {
    // Clamped first so that the cast cannot turn a huge offset negative.
    const auto current = static_cast<int64_t>(std::min<uint64_t>(_offset, INT64_MAX));
    int64_t target = 0;
    if (__builtin_add_overflow(current, delta, &target)) return false;
    if (target < 0 || static_cast<uint64_t>(target) >= _handler->length()) return false;
    _offset = static_cast<uint64_t>(target);
    return true;
}

uint64_t FileReader::readUInt64() {
    return readUnsigned(8);
}

uint32_t FileReader::readUInt32() {
    return static_cast<uint32_t>(readUnsigned(4));
}

uint16_t FileReader::readUInt16() {
    return static_cast<uint16_t>(readUnsigned(2));
}

uint64_t FileReader::readUnsigned(int width) {
    uint8_t bytes[8] = {};
    readInto(bytes, static_cast<uint64_t>(width));
    uint64_t value = 0;
    // The last byte goes in first and ends up highest: 01 02 with width 2 gives 0x0201.
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

std::optional<Bytes> FileReader::readData(int64_t count) {
    if (count <= 0) return std::nullopt;
    // The archive's own counts never allocate more than the file still holds.
    const uint64_t length = _handler->length();
    // At offset 90 of 120, a count of 100 allocates 30 bytes; at or past the end the result is an
    // empty value, not none.
    const uint64_t available = _offset < length ? length - _offset : 0;
    Bytes data(std::min(static_cast<uint64_t>(count), available));
    data.resize(readInto(data.data(), data.size()));
    return data;
}

uint64_t FileReader::readInto(uint8_t* out, uint64_t count) {
    uint64_t done = 0;
    while (done < count) {
        const bool inBuffer = _offset >= _bufferStart && _offset < _bufferStart + _buffer.size();
        if (!inBuffer) {
            // Large runs go straight to their destination; small reads go through the buffer.
            if (count - done >= _capacity) {
                // The buffer stays valid here, since it is tied to file positions and not to the
                // cursor.
                const auto got = static_cast<uint64_t>(
                    _handler->read(out + done, 1, static_cast<int64_t>(count - done), _offset));
                _offset += got;
                return done + got;
            }
            if (!fill()) return done;
        }
        const uint64_t at = _offset - _bufferStart;
        const uint64_t take = std::min(count - done, _buffer.size() - at);
        std::memcpy(out + done, _buffer.data() + at, take);
        done += take;
        _offset += take;
    }
    return done;
}

bool FileReader::fill() {
    _buffer.clear();  // a failed read leaves no stale bytes behind
    const uint64_t length = _handler->length();
    if (_offset >= length) return false;
    Bytes next(std::min(_capacity, length - _offset));
    const auto got = static_cast<uint64_t>(
        _handler->read(next.data(), 1, static_cast<int64_t>(next.size()), _offset));
    next.resize(got);
    _buffer = std::move(next);
    _bufferStart = _offset;
    return got > 0;
}

}  // namespace gm::zip
