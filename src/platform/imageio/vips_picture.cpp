// SPDX-License-Identifier: MIT
// Pictures read by libvips: JPEG, PNG, GIF, WebP, HEIF/HEIC and TIFF, every page of an
// animation with its delays, shrunk on load when decoded at a smaller size.

#include <map>
#include <mutex>
#include <optional>

#include "platform/imageio/decoder_backends.h"
#include "platform/imageio/jpeg_ending.h"
#include "platform/imageio/vips_glue.h"

namespace gm::platform::imageio {
namespace {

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
        if (_loader == "jpegload") return jpegThumbnail(header->width, header->height, side);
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

    // A JPEG lacking its end marker is judged once: the judgement decodes its coded data.
    Image jpegThumbnail(std::int64_t width, std::int64_t height, std::int64_t maxPixel) const {
        std::optional<JpegEnd> end = knownJpegEnd();
        if (end == JpegEnd::cutShort) return {};
        const auto bytes = end == JpegEnd::asStored ? nullptr : unmarkedJpegBytes(_input);
        if (!end) end = rememberJpegEnd(bytes ? judgeUnmarkedJpeg(*bytes) : JpegEnd::asStored);
        if (end == JpegEnd::cutShort) return {};
        if (!bytes) return vipsJpegThumbnail(_input, width, height, maxPixel);
        return vipsJpegThumbnail(withEndMarker(*bytes), width, height, maxPixel, FailOn::warning);
    }

    std::optional<JpegEnd> knownJpegEnd() const {
        std::lock_guard lock(_mutex);
        return _jpegEnd;
    }

    JpegEnd rememberJpegEnd(JpegEnd end) const {
        std::lock_guard lock(_mutex);
        _jpegEnd = end;
        return end;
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
    mutable std::optional<JpegEnd> _jpegEnd;
};

}  // namespace

std::shared_ptr<PictureSource> openWithVips(const PictureInput& input, const std::string& loader) {
    auto header = readVipsHeader(input, 0);
    if (!header || header->width <= 0 || header->height <= 0) return nullptr;
    return std::make_shared<VipsPicture>(input, loader, std::move(*header),
                                         readMetadataProperties(input));
}

}  // namespace gm::platform::imageio
