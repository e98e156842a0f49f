// SPDX-License-Identifier: MIT
#include "fakes/zip_writer.h"

#include <cstdint>
#include <fstream>

namespace gm::sources::testing {
namespace {

// Builds a zip archive in memory and writes it out in one go. Local headers with their data gather
// in one string and central records in another; the file is the first, the second, then an end
// record. putCommon fills the fields both kinds of header share, so checksum and sizes agree, and
// put16 and put32 lay numbers out low byte first.
std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// 0x0800 goes out as the bytes 00 08.
void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The fields a local header and a central record share, from "version needed" on.
void putCommon(std::string& out, const ZipItem& item) {
    put16(out, 20);      // version needed
    put16(out, 0x0800);  // names are UTF-8
    put16(out, 0);       // stored
    put16(out, 0);       // time
    put16(out, 0x21);    // date 1980-01-01
    put32(out, crc32(item.data));
    // Compressed and uncompressed size are equal because entries are stored as they are.
    put32(out, static_cast<std::uint32_t>(item.data.size()));
    put32(out, static_cast<std::uint32_t>(item.data.size()));
    put16(out, static_cast<std::uint32_t>(item.name.size()));
    put16(out, 0);  // extra length
}

}  // namespace

bool writeStoredZip(const std::string& path, const std::vector<ZipItem>& items) {
    std::string body, directory;
    for (const ZipItem& item : items) {
        // Taken before the header is appended, so it points at the header's first byte; the first
        // item gets 0.
        const auto offset = static_cast<std::uint32_t>(body.size());
        put32(body, 0x04034b50);
        putCommon(body, item);
        body += item.name + item.data;
        put32(directory, 0x02014b50);
        put16(directory, 0x031E);  // made by: Unix
        putCommon(directory, item);
        put16(directory, 0);  // comment length
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        const bool folder = !item.name.empty() && item.name.back() == '/';
        // The upper half holds the Unix mode: directory 0755 or regular file 0644.
        put32(directory, (folder ? 0040755u : 0100644u) << 16);
        put32(directory, offset);
        directory += item.name;
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<std::uint32_t>(items.size()));
    put16(end, static_cast<std::uint32_t>(items.size()));
    put32(end, static_cast<std::uint32_t>(directory.size()));
    // The directory starts where the body ends, so the body's size is its offset.
    put32(end, static_cast<std::uint32_t>(body.size()));
    put16(end, 0);
    std::ofstream file(path, std::ios::binary);
    file << body << directory << end;
    return static_cast<bool>(file);
}

}  // namespace gm::sources::testing
