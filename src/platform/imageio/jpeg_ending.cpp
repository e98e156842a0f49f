// SPDX-License-Identifier: MIT
// A JPEG ends with its end-of-image marker, often followed by bytes of other data. One that lacks
// it (its writer stopped after the last scan) still holds every row, and viewers show it; the
// decoder, though, takes running out of data there as a picture cut short. Such a JPEG is
// decoded from its bytes with the marker put back, once they are known to lack nothing else: its
// scans must code every coefficient of every component to its last bit (a JPEG cut between two
// scans decodes without a word to a blurred or colourless picture), and the coded data of the
// last scan must run to its end (an arithmetic-coded one cut short decodes without a word too,
// its missing rows flat). The marker never occurs inside the coded data, so a look at the last
// bytes tells whether it is there.

#include "platform/imageio/jpeg_ending.h"

#include <unistd.h>

#include "platform/files/regular_file.h"
#include "platform/imageio/jpeg_entropy.h"
#include "platform/imageio/jpeg_scans.h"

namespace gm::platform::imageio {
namespace {

constexpr std::size_t kJpegTailBytes = 4096;
// A JPEG lacking its marker is read whole into memory; a larger one is decoded as it is.
constexpr std::uint64_t kMaxUnmarkedJpegBytes = std::uint64_t{256} << 20;

bool holdsEndMarker(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 1; i < size; ++i)
        if (bytes[i - 1] == 0xFF && bytes[i] == 0xD9) return true;
    return false;
}

std::shared_ptr<const Bytes> unmarkedJpegFile(const std::string& path) {
    const auto file = RegularFile::open(path);
    if (!file) return nullptr;
    const std::uint64_t from = file->size() > kJpegTailBytes ? file->size() - kJpegTailBytes : 0;
    std::uint8_t tail[kJpegTailBytes];
    const ssize_t count = ::pread(file->descriptor(), tail, sizeof tail, static_cast<off_t>(from));
    if (count < 0 || holdsEndMarker(tail, static_cast<std::size_t>(count))) return nullptr;
    const auto whole = file->readAll(kMaxUnmarkedJpegBytes);
    if (!whole) return nullptr;
    return std::make_shared<const Bytes>(whole->begin(), whole->end());
}

}  // namespace

std::shared_ptr<const Bytes> unmarkedJpegBytes(const PictureInput& input) {
    if (!input.bytes) return unmarkedJpegFile(input.path);
    const Bytes& bytes = *input.bytes;
    const std::size_t from = bytes.size() > kJpegTailBytes ? bytes.size() - kJpegTailBytes : 0;
    return holdsEndMarker(bytes.data() + from, bytes.size() - from) ? nullptr : input.bytes;
}

JpegEnd judgeUnmarkedJpeg(const Bytes& bytes) {
    return jpegScansCoverFrame(bytes) && jpegCodedDataRunsToEnd(bytes) ? JpegEnd::lacksOnlyMarker
                                                                       : JpegEnd::cutShort;
}

PictureInput withEndMarker(const Bytes& bytes) {
    auto marked = std::make_shared<Bytes>(bytes);
    marked->insert(marked->end(), {0xFF, 0xD9});
    return PictureInput{{}, std::move(marked)};
}

}  // namespace gm::platform::imageio
