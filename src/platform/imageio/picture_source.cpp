// SPDX-License-Identifier: MIT
// The picture decoder's policy: which library reads which picture. libvips reads the common
// formats through an allow-list of its loaders; libraw reads camera raw files (including the
// TIFF-based ones, which libvips would otherwise show as plain TIFFs); Qt reads BMP and icon
// files. Anything else is refused.

#include "platform/imageio/picture_source.h"

#include <QThread>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/files/regular_file.h"
#include "platform/imageio/decoder_backends.h"

namespace gm::platform {
namespace {

thread_local int tDecodeThreads = 1;
thread_local const DecodeStopScope::Check* tDecodeStop = nullptr;

// The signatures of the TIFF family: classic and BigTIFF, in either byte order. The TIFF decoder
// takes bytes for its own only once it has read their first directory, which libtiff writes
// after the pixels by default, so the head of a TIFF is known by its signature alone. Camera raw
// files built on TIFF share it.
constexpr std::string_view kTiffSignatures[] = {
    {"II*\0", 4}, {"MM\0*", 4}, {"II+\0", 4}, {"MM\0+", 4}};

bool startsWithTiffSignature(const Bytes& head) {
    return std::any_of(std::begin(kTiffSignatures), std::end(kTiffSignatures),
                       [&](std::string_view signature) {
                           return head.size() >= signature.size() &&
                                  std::equal(signature.begin(), signature.end(), head.begin());
                       });
}

std::shared_ptr<PictureSource> open(const imageio::PictureInput& input) {
    initPictureDecoders();
    const std::string loader = imageio::findVipsLoader(input);
    const bool allowed = imageio::isAllowedVipsLoader(loader);
    if (allowed && loader != "tiffload") return imageio::openWithVips(input, loader);
    // Camera raw files are TIFF-based or unknown to libvips.
    if (!allowed || loader == "tiffload") {
        if (auto raw = imageio::openWithLibRaw(input)) return raw;
    }
    if (allowed) return imageio::openWithVips(input, loader);
    return imageio::openWithQt(input);
}

}  // namespace

std::shared_ptr<PictureSource> PictureSource::openFile(const std::string& path,
                                                       std::string* failure) {
    // Refused before any decoder sees it: a FIFO or a device would hang or feed it forever.
    // Each later read opens and checks the file again, so no descriptor is held meanwhile.
    if (!RegularFile::open(path, failure)) return nullptr;
    auto opened = open(imageio::PictureInput{path, nullptr});
    if (!opened && failure) *failure = "no decoder reads it";
    return opened;
}

std::shared_ptr<PictureSource> PictureSource::openData(std::shared_ptr<const Bytes> bytes) {
    if (!bytes || bytes->empty()) return nullptr;
    return open(imageio::PictureInput{{}, std::move(bytes)});
}

bool PictureSource::recognizesHead(std::shared_ptr<const Bytes> head) {
    if (!head || head->empty()) return false;
    if (startsWithTiffSignature(*head)) return true;
    initPictureDecoders();
    const imageio::PictureInput input{{}, std::move(head)};
    // The same decoders, in the same order, as an opening asks.
    if (imageio::isAllowedVipsLoader(imageio::findVipsLoader(input))) return true;
    return imageio::libRawRecognizes(input) || imageio::qtRecognizes(input);
}

DecodeThreadsScope::DecodeThreadsScope(int threads) : _previous(tDecodeThreads) {
    tDecodeThreads = std::max(1, threads);
}

DecodeThreadsScope::~DecodeThreadsScope() {
    tDecodeThreads = _previous;
}

int DecodeThreadsScope::current() {
    return tDecodeThreads;
}

int DecodeThreadsScope::available() {
    return std::max(1, QThread::idealThreadCount());
}

DecodeStopScope::DecodeStopScope(Check stop) : _stop(std::move(stop)), _previous(tDecodeStop) {
    tDecodeStop = _stop ? &_stop : nullptr;
}

DecodeStopScope::~DecodeStopScope() {
    tDecodeStop = _previous;
}

const DecodeStopScope::Check* DecodeStopScope::current() {
    return tDecodeStop;
}

bool DecodeStopScope::stopRequested() {
    return tDecodeStop && (*tDecodeStop)();
}

namespace imageio {

bool withinDecodeCap(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0) return false;
    if (width > kMaxDecodedPixels || height > kMaxDecodedPixels) return false;
    return width * height <= kMaxDecodedPixels;
}

std::pair<std::int64_t, std::int64_t> fittedSize(std::int64_t width, std::int64_t height,
                                                 std::int64_t maxPixel) {
    const std::int64_t longest = std::max(width, height);
    if (maxPixel <= 0 || longest <= maxPixel || longest <= 0) return {width, height};
    const double scale = static_cast<double>(maxPixel) / static_cast<double>(longest);
    return {std::max<std::int64_t>(1, static_cast<std::int64_t>(width * scale + 0.5)),
            std::max<std::int64_t>(1, static_cast<std::int64_t>(height * scale + 0.5))};
}

}  // namespace imageio
}  // namespace gm::platform
