// SPDX-License-Identifier: MIT
// Measures the archive reader against references timed in the same run: listing against
// `zipinfo -1`, deflated extraction against a plain zlib raw-inflate loop, stored extraction
// against a plain read, and the peak memory of extracting a 100 MB entry.

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench_inputs.h"
#include "zip/archive_entry.h"

using namespace gm::zip;
using namespace gm::zip::bench;

namespace {

constexpr uint64_t kEntrySize = 100'000'000;
constexpr uint64_t kSlack = 16ull << 20;
constexpr size_t kChunk = 1 << 20;

// Where an archive's only entry lies in the file, as the reader sees it.
struct EntrySpan {
    uint64_t dataOffset, compressedSize, size;
};

EntrySpan spanOf(const std::string& path) {
    auto entry = ArchiveReader::open(path)->entry(0);
    return {entry->headerInfo()->endOffset, entry->directoryInfo().compressedSize,
            entry->directoryInfo().uncompressedSize};
}

std::vector<std::string> listNames(const std::string& path) {
    std::vector<std::string> names;
    auto iterator = ArchiveReader::open(path)->makeIterator();
    while (auto entry = iterator.next()) names.push_back(entry->fileName());
    return names;
}

void benchListing(const BenchFolder& folder) {
    // 9,980 files in 20 folders: 10,000 entries with the folder entries.
    const std::string path = makeListingArchive(folder, 9980);
    std::vector<std::string> names;
    const double ours = bestSeconds(10, [&] { names = listNames(path); });
    std::string reference;
    const double zipinfo = bestSeconds(10, [&] {
        reference = captureOutput({"zipinfo", "-1", path});
    });
    std::ostringstream joined;
    for (const auto& name : names) joined << name << '\n';
    std::printf(
        "listing %zu entries: ours %.2f ms, zipinfo -1 %.2f ms, ratio %.2f (goal <= 1.0); "
        "names equal zipinfo's: %s\n",
        names.size(), ours * 1e3, zipinfo * 1e3, ours / zipinfo,
        joined.str() == reference ? "yes" : "NO");
}

void plainInflate(const std::string& path, const EntrySpan& span) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::unique_ptr<uint8_t[]> out(new uint8_t[span.size]);
    std::vector<uint8_t> in(kChunk);
    z_stream stream{};
    inflateInit2(&stream, -MAX_WBITS);
    stream.next_out = out.get();
    stream.avail_out = uInt(span.size);
    int status = Z_OK;
    for (uint64_t at = 0; status == Z_OK && at < span.compressedSize;) {
        const ssize_t got =
            pread(fd, in.data(), std::min<uint64_t>(kChunk, span.compressedSize - at),
                  off_t(span.dataOffset + at));
        if (got <= 0) break;
        at += uint64_t(got);
        stream.next_in = in.data();
        stream.avail_in = uInt(got);
        while (stream.avail_in > 0 && status == Z_OK) status = inflate(&stream, Z_NO_FLUSH);
    }
    inflateEnd(&stream);
    close(fd);
    if (status != Z_STREAM_END) std::printf("reference inflate failed\n");
}

void plainRead(const std::string& path, const EntrySpan& span) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::unique_ptr<uint8_t[]> out(new uint8_t[span.size]);
    for (uint64_t at = 0; at < span.size;) {
        const ssize_t got = pread(fd, out.get() + at, span.size - at, off_t(span.dataOffset + at));
        if (got <= 0) break;
        at += uint64_t(got);
    }
    close(fd);
}

Bytes extract(const std::string& path, bool verify) {
    Bytes bytes = ArchiveReader::open(path)->entry(0)->data(verify);
    if (bytes.size() != kEntrySize) std::printf("extraction gave %zu bytes\n", bytes.size());
    return bytes;
}

// Best times of ours, ours with the CRC-32 check and the reference, taken in turns so that a
// busy moment of the machine hits all three alike.
void benchExtraction(const std::string& path, bool deflated) {
    const EntrySpan span = spanOf(path);
    double ours = 1e300, verified = 1e300, reference = 1e300;
    for (int run = 0; run < 7; ++run) {
        ours = std::min(ours, bestSeconds(1, [&] { extract(path, false); }));
        verified = std::min(verified, bestSeconds(1, [&] { extract(path, true); }));
        reference = std::min(reference, bestSeconds(1, [&] {
                                 deflated ? plainInflate(path, span) : plainRead(path, span);
                             }));
    }
    std::printf(
        "%s extract of %.0f MB (%.0f MB in the file): ours %.1f ms, %s %.1f ms, throughput "
        "ratio %.2f (goal >= %.1f); with CRC-32 check %.1f ms\n",
        deflated ? "deflated" : "stored", span.size / 1e6, span.compressedSize / 1e6, ours * 1e3,
        deflated ? "zlib raw-inflate loop" : "plain read", reference * 1e3, reference / ours,
        deflated ? 0.9 : 0.8, verified * 1e3);
}

// The peak resident size of this process image in KiB. Unlike the resource usage's maximum,
// it starts afresh at exec, so the child does not inherit its parent's peak.
long maxResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Child side of the memory measure: the growth of the peak resident size during one extraction.
int peakChild(const char* path) {
    auto entry = ArchiveReader::open(path)->entry(0);
    entry->headerInfo();
    const long before = maxResidentKiB();
    const Bytes bytes = entry->data(false);
    std::printf("%ld %zu\n", maxResidentKiB() - before, bytes.size());
    return 0;
}

void benchPeak(const char* self, const std::string& path, const char* label) {
    const std::string output = captureOutput({self, "--peak", path});
    long grownKiB = 0;
    unsigned long size = 0;
    if (std::sscanf(output.c_str(), "%ld %lu", &grownKiB, &size) != 2) {
        std::printf("peak memory (%s): measure failed\n", label);
        return;
    }
    const double grown = grownKiB * 1024.0, limit = double(size + kSlack);
    std::printf(
        "peak memory of a %s extract of %.0f MB: grew %.1f MiB, goal <= %.1f MiB "
        "(entry + 16 MiB), ratio %.2f\n",
        label, size / 1e6, grown / 1048576, limit / 1048576, grown / limit);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--peak") == 0) return peakChild(argv[2]);
    BenchFolder folder;
    benchListing(folder);
    for (bool deflated : {true, false}) {
        const std::string path = makeSingleEntryArchive(folder, kEntrySize, deflated);
        benchExtraction(path, deflated);
        benchPeak(argv[0], path, deflated ? "deflated" : "stored");
        std::remove(path.c_str());
    }
    return 0;
}
