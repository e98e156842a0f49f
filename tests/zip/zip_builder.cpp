// SPDX-License-Identifier: MIT
#include "zip/zip_builder.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace gm::zip::testing {
namespace {

// Turns an ArchiveSpec into the bytes of a zip file and notes where each part landed. buildArchive
// first writes every entry's local header, data and optional descriptor, then the central
// directory, then the end records, all into one ByteWriter whose size doubles as the current file
// offset. The central pass reuses the encoded data and local offsets of the first pass, so the two
// can't be swapped. Header overrides change only what is written in the headers, which lets a test
// make them disagree with each other or with the data. TempDir stands apart and puts finished
// bytes on disk.
constexpr uint64_t kMarker32 = 0xFFFFFFFF;

struct Encoded {
    Bytes data;
    uint32_t crc;
};

// storedBytes wins over the method, and any method but 8 writes the content unchanged. The CRC is
// taken from the content in each case, so storedBytes that decode to something else yield a
// checksum mismatch.
Encoded encode(const EntrySpec& entry) {
    Bytes data = entry.storedBytes   ? *entry.storedBytes
                 : entry.method == 8 ? deflateRaw(entry.content)
                                     : entry.content;
    return {std::move(data), crcOf(entry.content)};
}

Bytes zip64Block(const std::vector<uint64_t>& values) {
    ByteWriter block;
    // Block id 1, then the payload length: two values give 16, three give 24. Callers must pass
    // uncompressed size, compressed size and offset in that order, since the values carry no
    // labels.
    block.u16(1).u16(values.size() * 8);
    for (uint64_t value : values) block.u64(value);
    return block.data();
}

void writeLocal(ByteWriter& out, const EntrySpec& entry, const Encoded& encoded) {
    const bool zeros = entry.dataDescriptor;
    // With a descriptor the sizes are zero in the ZIP64 block too, not just in the 32-bit fields.
    const uint64_t compressed = zeros ? 0 : encoded.data.size();
    const uint64_t uncompressed = zeros ? 0 : entry.content.size();
    const Bytes extra = entry.zip64 ? zip64Block({uncompressed, compressed}) : Bytes();
    out.u32(0x04034b50).u16(entry.versionNeeded).u16(entry.flags | (zeros ? 8 : 0));
    out.u16(entry.localMethod.value_or(entry.method)).u16(0).u16(0);
    // An explicit localCrc is written even when a descriptor would otherwise make this field zero.
    out.u32(entry.localCrc.value_or(zeros ? 0 : encoded.crc));
    out.u32(entry.zip64 ? kMarker32 : compressed).u32(entry.zip64 ? kMarker32 : uncompressed);
    out.u16(entry.name.size()).u16(extra.size()).text(entry.name).bytes(extra);
}

void writeDescriptor(ByteWriter& out, const EntrySpec& entry, const Encoded& encoded) {
    out.u32(0x08074b50).u32(encoded.crc);
    // The size width follows the entry's zip64 flag, making the descriptor 24 bytes long or 16.
    if (entry.zip64) {
        out.u64(encoded.data.size()).u64(entry.content.size());
    } else {
        out.u32(encoded.data.size()).u32(entry.content.size());
    }
}

void writeCentral(ByteWriter& out, const EntrySpec& entry, const Encoded& encoded,
                  uint64_t localOffset) {
    // Real sizes go in here even for entries with a descriptor, whose local header holds zeros.
    const uint64_t compressed = entry.centralCompressedSize.value_or(encoded.data.size());
    const uint64_t uncompressed = entry.centralUncompressedSize.value_or(entry.content.size());
    Bytes extra = entry.centralExtraPrefix;
    if (entry.zip64) {
        const Bytes block = zip64Block({uncompressed, compressed, localOffset});
        extra.insert(extra.end(), block.begin(), block.end());
    }
    out.u32(0x02014b50).u16(entry.versionMadeBy).u16(entry.versionNeeded);
    // Bit 3 is set as in the local header, so both headers announce the descriptor.
    out.u16(entry.flags | (entry.dataDescriptor ? 8 : 0));
    out.u16(entry.centralMethod.value_or(entry.method)).u16(0).u16(0);
    out.u32(entry.centralCrc.value_or(encoded.crc));
    out.u32(entry.zip64 ? kMarker32 : compressed).u32(entry.zip64 ? kMarker32 : uncompressed);
    out.u16(entry.name.size()).u16(extra.size()).u16(0).u16(0).u16(0);
    out.u32(entry.externalAttributes).u32(entry.zip64 ? kMarker32 : localOffset);
    out.text(entry.name).bytes(extra);
}

void writeEnd(ByteWriter& out, const ArchiveSpec& spec, uint64_t count, uint64_t centralOffset,
              uint64_t centralSize) {
    if (spec.zip64End) {
        // Taken before the record is written, because the locator that follows must point at its
        // start.
        const uint64_t zip64Offset = out.size();
        // The 44 counts what follows the length field: 2 + 2 + 4 + 4 bytes here and four 8-byte
        // values on the next line.
        out.u32(0x06064b50).u64(44).u16(0x032D).u16(45).u32(0).u32(0);
        out.u64(count).u64(count).u64(centralSize).u64(centralOffset);
        out.u32(0x07064b50).u32(0).u64(zip64Offset).u32(1);
        out.u32(0x06054b50).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF);
        out.u32(kMarker32).u32(kMarker32);
    } else {
        // Only the low 16 bits of the count are kept, so an override of 65536 is written as 0.
        out.u32(0x06054b50).u16(0).u16(0).u16(count).u16(count);
        out.u32(centralSize).u32(centralOffset);
    }
    out.u16(spec.comment.size()).text(spec.comment);
}

}  // namespace

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes deflateRaw(const Bytes& content, int level) {
    z_stream stream{};
    // Negative window bits make zlib leave out its header and trailer, as zip entries need.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // Room for the worst case lets a single Z_FINISH call complete; total_out then gives the
    // length to trim to.
    Bytes out(deflateBound(&stream, content.size()));
    stream.next_in = const_cast<uint8_t*>(content.data());
    stream.avail_in = content.size();
    stream.next_out = out.data();
    stream.avail_out = out.size();
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

uint32_t crcOf(const Bytes& content) {
    return crc32_z(0, content.data(), content.size());
}

ByteWriter& ByteWriter::bytes(const Bytes& run) {
    _data.insert(_data.end(), run.begin(), run.end());
    return *this;
}

ByteWriter& ByteWriter::put(uint64_t value, int width) {
    // Lowest byte first, so 0x0314 at width 2 becomes 14 03. Bytes beyond the width are dropped
    // silently.
    for (int i = 0; i < width; ++i) _data.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return *this;
}

BuiltArchive buildArchive(const ArchiveSpec& spec) {
    ByteWriter out;
    BuiltArchive built;
    std::vector<Encoded> encoded;
    for (const auto& entry : spec.entries) {
        encoded.push_back(encode(entry));
        built.localOffsets.push_back(out.size());
        writeLocal(out, entry, encoded.back());
        built.dataOffsets.push_back(out.size());
        out.bytes(encoded.back().data);
        if (entry.dataDescriptor) writeDescriptor(out, entry, encoded.back());
    }
    built.centralOffset = out.size();
    for (size_t i = 0; i < spec.entries.size(); ++i) {
        built.centralOffsets.push_back(out.size());
        writeCentral(out, spec.entries[i], encoded[i], built.localOffsets[i]);
    }
    const uint64_t centralSize = out.size() - built.centralOffset;
    const uint64_t count = spec.countOverride.value_or(spec.entries.size());
    writeEnd(out, spec, count, built.centralOffset, centralSize);
    // The end record is 22 bytes plus its comment. With zip64End this still points at the classic
    // record, not at the ZIP64 one before it.
    built.endRecordOffset = out.size() - 22 - spec.comment.size();
    built.bytes = out.data();
    return built;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gm-zip-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name only
    // after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports a failed removal through its argument, since an exception
    // leaving a destructor would end the program.
    std::filesystem::remove_all(_path, ignored);
}

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
    const std::string file = _path + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is returned.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace gm::zip::testing
