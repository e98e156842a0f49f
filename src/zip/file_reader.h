// SPDX-License-Identifier: MIT
#pragma once

// A cursor on a FileHandler: little-endian integers and runs of bytes at its own position, with
// a small read-ahead buffer. Used by one thread at a time, the one that made it.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "zip/file_handler.h"

namespace gm::zip {

using Bytes = std::vector<uint8_t>;

class FileReader {
  public:
    // A cursor at `offset` that claims the handler (sets `locked`) for its life.
    FileReader(std::shared_ptr<FileHandler> handler, uint64_t offset);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    FileHandler& handler() const { return *_handler; }
    uint64_t offset() const { return _offset; }
    void setOffset(uint64_t offset) { _offset = offset; }

    // Positional reads leave nothing to apply: the cursor is the position.
    void seek() {}
    // No bounds check: reads at or past the end give no bytes.
    void seek(uint64_t offset) { _offset = offset; }
    // Moves by `delta` only when the new position lies in 0 ..< length; false otherwise.
    bool move(int64_t delta);

    // Short reads at the end of the file keep the missing high bytes 0 and advance only by what
    // was read. All throw FileHandler::FileError when the read fails.
    uint64_t readUInt64();
    uint32_t readUInt32();
    uint16_t readUInt16();
    // None for a count of 0 or less; otherwise the bytes that were there, possibly none.
    std::optional<Bytes> readData(int64_t count);
    // Reads up to `count` bytes into `out`; returns how many were read and advances by that.
    uint64_t readInto(uint8_t* out, uint64_t count);

    // Bytes the read-ahead buffer may hold; large sequential walks ask for more.
    void setBufferCapacity(uint64_t capacity) { _capacity = capacity; }

  private:
    friend class FileHandler;
    FileReader(std::shared_ptr<FileHandler> handler, uint64_t offset, bool claimed);
    uint64_t readUnsigned(int width);
    bool fill();

    std::shared_ptr<FileHandler> _handler;
    uint64_t _offset;
    bool _claimed;  // whether this cursor set the handler's `locked` and must clear it
    uint64_t _capacity = 512;
    Bytes _buffer;  // bytes of the file from _bufferStart on
    uint64_t _bufferStart = 0;
};

}  // namespace gm::zip
