// SPDX-License-Identifier: MIT
#pragma once

// Builds tiny zip archives byte by byte for the tests, with knobs for every field the reader
// checks, and writes them into a private temporary folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gm::zip::testing {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text);
// Raw DEFLATE (no zlib header) at the given level.
Bytes deflateRaw(const Bytes& content, int level = 6);
uint32_t crcOf(const Bytes& content);

// Appends little-endian integers and byte runs.
class ByteWriter {
  public:
    ByteWriter& u16(uint64_t value) { return put(value, 2); }
    ByteWriter& u32(uint64_t value) { return put(value, 4); }
    ByteWriter& u64(uint64_t value) { return put(value, 8); }
    ByteWriter& bytes(const Bytes& run);
    ByteWriter& text(const std::string& run) { return bytes(bytesOf(run)); }
    const Bytes& data() const { return _data; }
    uint64_t size() const { return _data.size(); }

  private:
    ByteWriter& put(uint64_t value, int width);
    Bytes _data;
};

struct EntrySpec {
    std::string name{};
    Bytes content{};
    uint16_t method = 0;  // 0 stored, 8 deflated
    uint16_t flags = 0;
    uint16_t versionMadeBy = 0x0314;
    uint16_t versionNeeded = 20;
    uint32_t externalAttributes = 0100644u << 16;
    bool dataDescriptor = false;  // flag bit 3, zeros in the local header, descriptor after data
    bool zip64 = false;           // 0xFFFFFFFF sizes and offset, ZIP64 extra blocks
    Bytes centralExtraPrefix{};   // extra blocks written before the ZIP64 block
    std::optional<Bytes> storedBytes{};  // the data as written, instead of the encoded content
    std::optional<uint32_t> localCrc{};
    std::optional<uint16_t> localMethod{};
    std::optional<uint32_t> centralCrc{};
    std::optional<uint16_t> centralMethod{};
    std::optional<uint64_t> centralCompressedSize{};
    std::optional<uint64_t> centralUncompressedSize{};
};

struct ArchiveSpec {
    std::vector<EntrySpec> entries;
    std::string comment;
    bool zip64End = false;                  // ZIP64 end record and locator before the end record
    std::optional<uint64_t> countOverride;  // entries counted by the end record(s)
};

struct BuiltArchive {
    Bytes bytes;
    std::vector<uint64_t> localOffsets;
    std::vector<uint64_t> dataOffsets;
    std::vector<uint64_t> centralOffsets;
    uint64_t centralOffset = 0;
    uint64_t endRecordOffset = 0;
};

BuiltArchive buildArchive(const ArchiveSpec& spec);

// A private folder removed with everything in it when the object dies.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string write(const std::string& name, const Bytes& bytes) const;

  private:
    std::string _path;
};

}  // namespace gm::zip::testing
