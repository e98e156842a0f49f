// SPDX-License-Identifier: MIT
// Pictures read by libvips: JPEG, PNG, GIF, WebP, HEIF/HEIC and TIFF, every page of an
// animation with its delays, shrunk on load when decoded at a smaller size.

#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/files/regular_file.h"
#include "platform/imageio/decoder_backends.h"
#include "platform/imageio/jpeg_entropy.h"
#include "platform/imageio/jpeg_scans.h"
#include "platform/imageio/vips_glue.h"

namespace gm::platform::imageio {
namespace {

// A JPEG ends with its end-of-image marker, often followed by bytes of other data. One that lacks
// it (its writer stopped after the last scan) still holds every row, and viewers show it; the
// decoder, though, takes running out of data there as a picture cut short. Such a JPEG is
// decoded from its bytes with the marker put back, once they are known to lack nothing else: its
// scans must code every coefficient of every component to its last bit (a JPEG cut between two
// scans decodes without a word to a blurred or colourless picture), and the coded data of the
// last scan must run to its end (jpeg_entropy.h; an arithmetic-coded one cut short decodes
// without a word too, its missing rows flat). The marker never occurs inside the coded data, so
// a look at the last bytes tells whether it is there.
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

// What the end of a JPEG tells of how to decode it.
struct JpegEnding {
    enum class Kind { asStored, lacksOnlyMarker, cutShort } kind;
    // With lacksOnlyMarker: the bytes with the marker put back.
    PictureInput marked;
};

JpegEnding jpegEnding(const PictureInput& input) {
    std::shared_ptr<const Bytes> bytes = input.bytes;
    if (bytes) {
        const std::size_t from =
            bytes->size() > kJpegTailBytes ? bytes->size() - kJpegTailBytes : 0;
        if (holdsEndMarker(bytes->data() + from, bytes->size() - from))
            return {JpegEnding::Kind::asStored, {}};
    } else {
        bytes = unmarkedJpegFile(input.path);
        if (!bytes) return {JpegEnding::Kind::asStored, {}};
    }
    if (!jpegScansCoverFrame(*bytes) || !jpegCodedDataRunsToEnd(*bytes))
        return {JpegEnding::Kind::cutShort, {}};
    auto marked = std::make_shared<Bytes>(*bytes);
    marked->insert(marked->end(), {0xFF, 0xD9});
    return {JpegEnding::Kind::lacksOnlyMarker, PictureInput{{}, std::move(marked)}};
}

Image jpegThumbnail(const PictureInput& input, std::int64_t width, std::int64_t height,
                    std::int64_t maxPixel) {
    const JpegEnding ending = jpegEnding(input);
    switch (ending.kind) {
        case JpegEnding::Kind::cutShort:
            return {};
        case JpegEnding::Kind::lacksOnlyMarker:
            return vipsJpegThumbnail(ending.marked, width, height, maxPixel, FailOn::warning);
        case JpegEnding::Kind::asStored:
            break;
    }
    return vipsJpegThumbnail(input, width, height, maxPixel);
}

class VipsPicture final : public PictureSource {
  public:
    VipsPicture(PictureInput input, std::string loader, VipsHeader first, PropertyMap metadata)
        : _input(std::move(input)),
          _loader(std::move(loader)),
          _first(std::move(first)),
          _metadata(std::move(metadata)) {}

    std::int64_t count() const override { return _first.pages; }
    std::string typeIdentifier() const override { return _loader; }

    std::optional<PropertyMap> properties(std::int64_t index) const override {
        if (index < 0 || index >= count()) return std::nullopt;
        auto header = pageHeader(index);
        if (!header) return std::nullopt;
        PropertyMap map = _metadata;
        map[std::string(property::pixelWidth)] = header->width;
        map[std::string(property::pixelHeight)] = header->height;
        map[std::string(property::orientation)] = orientationOf(*header);
        map[std::string(property::colorModel)] = header->colorModel;
        if (header->profileName) map[std::string(property::profileName)] = *header->profileName;
        addDelay(map, index);
        return map;
    }

    Image thumbnail(std::int64_t index, std::int64_t maxPixel, bool) const override {
        if (index < 0 || index >= count()) return {};
        auto header = pageHeader(index);
        if (!header ||
            header->width > kMaxSourcePixels / std::max<std::int64_t>(1, header->height)) {
            return {};
        }
        const auto [width, height] = fittedSize(header->width, header->height, maxPixel);
        if (!withinDecodeCap(width, height)) return {};
        const std::int64_t side = maxPixel > 0 ? maxPixel : std::max(header->width, header->height);
        if (_loader == "heifload") return vipsThumbnailOfFullPicture(_input, index, side);
        if (_loader == "jpegload")
            return jpegThumbnail(_input, header->width, header->height, side);
        return vipsThumbnail(_input, index, std::max(header->width, header->height), side);
    }

    std::unique_ptr<FrameSequence> openFrameSequence() const override {
        if (count() < 2 || !pagesShareSize()) return nullptr;
        return openAnimationFrames(_input, _loader == "gifload" ? "gif" : "webp", count());
    }

  private:
    // The decoder reads an orientation that names no EXIF transform (0, 9 and above) as 1 and
    // draws the picture as stored; the file's own value is given, so that a rotation starts from
    // what the file says.
    std::int64_t orientationOf(const VipsHeader& header) const {
        const auto* tiff = findDictionary(_metadata, property::tiffDictionary);
        const auto* stored = tiff ? findProperty(*tiff, property::orientation) : nullptr;
        const std::int64_t* given = stored ? stored->integer() : nullptr;
        if (header.orientation == 1 && given && (*given < 1 || *given > 8)) return *given;
        return header.orientation;
    }

    // Animation frames share the first page's size; pages of a TIFF or HEIF may differ.
    bool pagesShareSize() const { return _loader == "gifload" || _loader == "webpload"; }

    std::optional<VipsHeader> pageHeader(std::int64_t index) const {
        if (index == 0 || pagesShareSize()) return _first;
        std::lock_guard lock(_mutex);
        if (auto found = _pages.find(index); found != _pages.end()) return found->second;
        auto header = readVipsHeader(_input, index);
        if (header) _pages[index] = *header;
        return header;
    }

    void addDelay(PropertyMap& map, std::int64_t index) const {
        const auto position = static_cast<std::size_t>(index);
        if (position >= _first.delays.size()) return;
        std::string_view key = _loader == "gifload"    ? property::gifDictionary
                               : _loader == "webpload" ? property::webpDictionary
                                                       : std::string_view();
        if (key.empty()) return;
        const double seconds = _first.delays[position] / 1000.0;
        // As browsers do, a delay under 11 ms plays at 0.1 s; the unclamped value is kept.
        PropertyMap delay{{std::string(property::delayTime), seconds < 0.011 ? 0.1 : seconds},
                          {std::string(property::unclampedDelayTime), seconds}};
        map[std::string(key)] = std::move(delay);
    }

    const PictureInput _input;
    const std::string _loader;
    const VipsHeader _first;
    const PropertyMap _metadata;
    mutable std::mutex _mutex;
    mutable std::map<std::int64_t, VipsHeader> _pages;
};

}  // namespace

std::shared_ptr<PictureSource> openWithVips(const PictureInput& input, const std::string& loader) {
    auto header = readVipsHeader(input, 0);
    if (!header || header->width <= 0 || header->height <= 0) return nullptr;
    return std::make_shared<VipsPicture>(input, loader, std::move(*header),
                                         readMetadataProperties(input));
}

}  // namespace gm::platform::imageio
