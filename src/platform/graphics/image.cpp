// SPDX-License-Identifier: MIT
#include "platform/graphics/image.h"

#include <cstring>

#include "platform/graphics/image_qt.h"

namespace gm::platform {

Image ImageAccess::fromQImage(QImage image) {
    if (image.isNull()) return {};
    // Both accepted formats store 32 bits per pixel, which pixel() relies on. RGB32 is kept as it
    // is so that hasAlpha() stays false for opaque pictures.
    if (image.format() != QImage::Format_ARGB32_Premultiplied &&
        image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // A failed conversion yields a null image, so this second check keeps Data from ever holding
    // one.
    if (image.isNull()) return {};
    return Image(std::make_shared<const Image::Data>(Image::Data{std::move(image)}));
}

const QImage& ImageAccess::toQImage(const Image& image) {
    // Static, so the returned reference stays valid for an empty Image.
    static const QImage null;
    return image._data ? image._data->image : null;
}

Image Image::fromPremultipliedArgb(int width, int height, int bytesPerRow,
                                   const std::uint8_t* data) {
    if (width <= 0 || height <= 0 || data == nullptr || bytesPerRow < width * 4) return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    for (int row = 0; row < height; ++row) {
        // Rows are copied singly because the two strides can differ: with width 3 and bytesPerRow
        // 16, 12 bytes are taken from every 16. Widening row first keeps large offsets from
        // overflowing int.
        std::memcpy(image.scanLine(row), data + static_cast<std::size_t>(row) * bytesPerRow,
                    static_cast<std::size_t>(width) * 4);
    }
    return ImageAccess::fromQImage(std::move(image));
}

Image Image::filled(int width, int height, std::uint32_t premultipliedArgb) {
    if (width <= 0 || height <= 0) return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    // The value is stored unconverted, so colour must already be multiplied by alpha:
    // half-transparent red is 0x80800000.
    image.fill(premultipliedArgb);
    return ImageAccess::fromQImage(std::move(image));
}

int Image::width() const {
    return _data ? _data->image.width() : 0;
}
int Image::height() const {
    return _data ? _data->image.height() : 0;
}
int Image::bytesPerRow() const {
    return _data ? static_cast<int>(_data->image.bytesPerLine()) : 0;
}
const std::uint8_t* Image::bits() const {
    return _data ? _data->image.constBits() : nullptr;
}

std::uint32_t Image::pixel(int x, int y) const {
    // Out-of-range coordinates and an empty image read as 0, the same value as a fully transparent
    // pixel.
    if (!_data || x < 0 || y < 0 || x >= width() || y >= height()) return 0;
    const auto* row = reinterpret_cast<const std::uint32_t*>(_data->image.constScanLine(y));
    return row[x];
}

bool Image::hasAlpha() const {
    return _data && _data->image.hasAlphaChannel();
}

// Counts 8 bytes per pixel, twice the stored 4, so 1000 x 500 gives 4,000,000; an empty image
// gives 0.
std::uint64_t Image::estimatedMemorySize() const {
    return static_cast<std::uint64_t>(width()) * static_cast<std::uint64_t>(height()) * 8u;
}

}  // namespace gm::platform
