// SPDX-License-Identifier: MIT
// Camera raw pictures read by libraw: a half-size decode when that is large enough for the
// request, else a full decode. The embedded preview serves only when the caller allows it
// (`fromImageIfAbsent`); the display's decode road never does, so what is shown is the sensor data.

#include <libraw/libraw.h>

#include <memory>

#include "platform/files/regular_file.h"
#include "platform/imageio/decoder_backends.h"
#include "platform/imageio/vips_glue.h"

namespace gm::platform::imageio {
namespace {

// libraw keeps a decode's state in one large object; each call gets its own.
std::unique_ptr<LibRaw> openRaw(const PictureInput& input) {
    auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
    // Bounds what a hostile file can make libraw allocate.
    raw->imgdata.params.max_raw_memory_mb = 1024;
    if (input.inMemory()) {
        const int status =
            raw->open_buffer(const_cast<std::uint8_t*>(input.bytes->data()), input.bytes->size());
        return status == LIBRAW_SUCCESS ? std::move(raw) : nullptr;
    }
    // libraw opens its own stream on the checked descriptor's name and keeps it after this.
    auto file = RegularFile::open(input.path);
    if (!file) return nullptr;
    const int status = raw->open_file(file->descriptorPath().c_str());
    if (status != LIBRAW_SUCCESS) return nullptr;
    return raw;
}

// libraw's flip code as an EXIF orientation.
int orientationOfFlip(int flip) {
    switch (flip) {
        case 3:
            return 3;
        case 5:
            return 8;
        case 6:
            return 6;
        default:
            return 1;
    }
}

struct RawInfo {
    std::int64_t width = 0;
    std::int64_t height = 0;
    int orientation = 1;
};

struct ProcessedImage {
    libraw_processed_image_t* image = nullptr;
    ~ProcessedImage() {
        if (image) LibRaw::dcraw_clear_mem(image);
    }
};

class RawPicture final : public PictureSource {
  public:
    RawPicture(PictureInput input, RawInfo info, PropertyMap metadata)
        : _input(std::move(input)), _info(info), _metadata(std::move(metadata)) {}

    std::int64_t count() const override { return 1; }
    std::string typeIdentifier() const override { return "libraw"; }

    std::optional<PropertyMap> properties(std::int64_t index) const override {
        if (index != 0) return std::nullopt;
        PropertyMap map = _metadata;
        map[std::string(property::pixelWidth)] = _info.width;
        map[std::string(property::pixelHeight)] = _info.height;
        map[std::string(property::orientation)] = _info.orientation;
        map[std::string(property::colorModel)] = "RGB";
        return map;
    }

    Image thumbnail(std::int64_t index, std::int64_t maxPixel,
                    bool fromImageIfAbsent) const override {
        if (index != 0) return {};
        const std::int64_t longest = std::max(_info.width, _info.height);
        const std::int64_t wanted = maxPixel > 0 ? std::min(maxPixel, longest) : longest;
        const auto [w, h] = fittedSize(_info.width, _info.height, wanted);
        if (!withinDecodeCap(w, h)) return {};
        if (fromImageIfAbsent) {
            if (auto preview = fromPreview(wanted); !preview.isNull()) return preview;
        }
        return fromSensor(wanted);
    }

  private:
    Image fromPreview(std::int64_t wanted) const {
        auto raw = openRaw(_input);
        if (!raw || raw->unpack_thumb() != LIBRAW_SUCCESS) return {};
        const auto& thumb = raw->imgdata.thumbnail;
        if (thumb.tformat != LIBRAW_THUMBNAIL_JPEG ||
            std::max(thumb.twidth, thumb.theight) < wanted) {
            return {};
        }
        int error = 0;
        ProcessedImage jpeg{raw->dcraw_make_mem_thumb(&error)};
        if (!jpeg.image || jpeg.image->type != LIBRAW_IMAGE_JPEG) return {};
        auto bytes = std::make_shared<const Bytes>(jpeg.image->data,
                                                   jpeg.image->data + jpeg.image->data_size);
        return vipsThumbnailOriented(bytes, wanted);
    }

    // The preview carries no orientation of its own: the raw file's is applied.
    Image vipsThumbnailOriented(const std::shared_ptr<const Bytes>& jpeg,
                                std::int64_t wanted) const {
        return vipsThumbnailWithOrientation(PictureInput{{}, jpeg}, wanted, _info.orientation);
    }

    Image fromSensor(std::int64_t wanted) const {
        auto raw = openRaw(_input);
        if (!raw) return {};
        const bool half = std::max(_info.width, _info.height) / 2 >= wanted;
        raw->imgdata.params.half_size = half ? 1 : 0;
        raw->imgdata.params.use_camera_wb = 1;
        raw->imgdata.params.output_bps = 8;
        if (raw->unpack() != LIBRAW_SUCCESS || raw->dcraw_process() != LIBRAW_SUCCESS) return {};
        int error = 0;
        ProcessedImage processed{raw->dcraw_make_mem_image(&error)};
        auto* image = processed.image;
        if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 ||
            (image->colors != 3 && image->colors != 1)) {
            return {};
        }
        // dcraw_make_mem_image has already turned the picture upright.
        return imageFromPixels(image->data, image->width, image->height, image->colors, wanted, 1);
    }

    const PictureInput _input;
    const RawInfo _info;
    const PropertyMap _metadata;
};

}  // namespace

bool libRawRecognizes(const PictureInput& input) {
    return openRaw(input) != nullptr;
}

std::shared_ptr<PictureSource> openWithLibRaw(const PictureInput& input) {
    auto raw = openRaw(input);
    if (!raw) return nullptr;
    const auto& sizes = raw->imgdata.sizes;
    RawInfo info{sizes.width, sizes.height, orientationOfFlip(sizes.flip)};
    if (info.width <= 0 || info.height <= 0) return nullptr;
    // The sizes are those of the sensor picture; the orientation turns them upright.
    return std::make_shared<RawPicture>(input, info, readMetadataProperties(input));
}

}  // namespace gm::platform::imageio
