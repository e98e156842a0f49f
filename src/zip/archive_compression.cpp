// SPDX-License-Identifier: MIT
#include "zip/archive_compression.h"

#include <zlib.h>

#include <algorithm>

#include "zip/archive_error.h"

namespace gm::zip {
namespace {

// zlib counts its input and output in 32-bit unsigned integers.
constexpr uint64_t kMaxZlibSpan = std::numeric_limits<uInt>::max();

uint64_t bytesLeftInFile(const FileReader& reader) {
    const uint64_t length = reader.handler().length();
    return reader.offset() < length ? length - reader.offset() : 0;
}

// The raw-DEFLATE decoder; released on every way out.
class RawInflater {
  public:
    RawInflater() {
        if (inflateInit2(&_stream, -MAX_WBITS) != Z_OK)
            throw ArchiveError(ArchiveError::Case::invalidStream);
    }
    ~RawInflater() { inflateEnd(&_stream); }
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    void setInput(uint8_t* bytes, uint64_t count) {
        _stream.next_in = bytes;
        _stream.avail_in = static_cast<uInt>(count);
    }
    bool needsInput() const { return _stream.avail_in == 0; }
    // Decodes into `out`; returns the bytes written and whether the stream ended. A pass that
    // neither takes input nor writes output means the compressed bytes ended too early.
    std::pair<uint64_t, bool> pass(Bytes& out) {
        _stream.next_out = out.data();
        _stream.avail_out = static_cast<uInt>(out.size());
        const uInt inBefore = _stream.avail_in;
        const int status = ::inflate(&_stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
            throw ArchiveError(ArchiveError::Case::corruptedData);
        }
        const uint64_t written = out.size() - _stream.avail_out;
        if (status != Z_STREAM_END && written == 0 && inBefore == _stream.avail_in) {
            throw ArchiveError(ArchiveError::Case::corruptedData);
        }
        return {written, status == Z_STREAM_END};
    }

  private:
    z_stream _stream{};
};

}  // namespace

uint32_t ArchiveCompression::store(FileReader& reader, uint64_t size, int64_t bufferSize,
                                   bool skipCRC32, const Consumer& consumer) {
    if (size > bytesLeftInFile(reader)) throw ArchiveError(ArchiveError::Case::invalidEntrySize);
    if (size == 0) {
        consumer({});
        return 0;
    }
    uint32_t crc = 0;
    Bytes chunk(std::min(size, static_cast<uint64_t>(std::max<int64_t>(bufferSize, 1))));
    for (uint64_t copied = 0; copied < size;) {
        const uint64_t request = std::min(size - copied, static_cast<uint64_t>(chunk.size()));
        const uint64_t got = reader.readInto(chunk.data(), request);
        const std::span<const uint8_t> bytes(chunk.data(), got);
        consumer(bytes);
        if (!skipCRC32) crc = crc32(bytes, crc);
        copied += request;
    }
    return skipCRC32 ? 0 : crc;
}

uint32_t ArchiveCompression::inflate(FileReader& reader, int64_t size, int64_t bufferSize,
                                     bool skipCRC32, const Consumer& consumer, uint64_t limit) {
    const auto total = static_cast<uint64_t>(std::max<int64_t>(size, 0));
    const auto chunkSize =
        std::min(static_cast<uint64_t>(std::max<int64_t>(bufferSize, 1)), kMaxZlibSpan);
    // Neither buffer is larger than the data can fill: the input by what the file still holds,
    // the output by one byte past the limit (enough to notice a stream that decodes too much).
    Bytes input(std::min({chunkSize, total, bytesLeftInFile(reader)}));
    Bytes output(
        std::max<uint64_t>(1, std::min(chunkSize, limit == unlimited ? limit : limit + 1)));
    RawInflater inflater;
    uint64_t position = 0, produced = 0;
    uint32_t crc = 0;
    for (;;) {
        if (inflater.needsInput()) {
            const uint64_t request = std::min<uint64_t>(total - position, input.size());
            const uint64_t got = request > 0 ? reader.readInto(input.data(), request) : 0;
            position += got;
            inflater.setInput(input.data(), got);
        }
        const auto [written, ended] = inflater.pass(output);
        produced += written;
        if (produced > limit) throw ArchiveError(ArchiveError::Case::corruptedData);
        const std::span<const uint8_t> bytes(output.data(), written);
        consumer(bytes);
        if (!skipCRC32) crc = crc32(bytes, crc);
        if (ended) return skipCRC32 ? 0 : crc;
    }
}

uint32_t ArchiveCompression::crc32(std::span<const uint8_t> bytes, uint32_t running) {
    if (bytes.empty()) return running;
    return static_cast<uint32_t>(crc32_z(running, bytes.data(), bytes.size()));
}

}  // namespace gm::zip
