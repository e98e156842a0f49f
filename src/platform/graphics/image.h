// SPDX-License-Identifier: MIT
#pragma once

// An immutable decoded picture: premultiplied 32-bit ARGB pixels, shared by reference count so
// that "is it used elsewhere" can be asked. Copies share the pixels. Any thread.

#include <cstdint>
#include <memory>

namespace gm::platform {

class Image {
  public:
    Image() = default;

    // Copies `height` rows of `width` premultiplied ARGB32 pixels (native-endian 0xAARRGGBB
    // words), each row starting `bytesPerRow` after the previous one. A null image when the
    // size is not positive or the data is missing.
    static Image fromPremultipliedArgb(int width, int height, int bytesPerRow,
                                       const std::uint8_t* data);
    // A width x height image filled with one premultiplied ARGB32 value.
    static Image filled(int width, int height, std::uint32_t premultipliedArgb);

    bool isNull() const { return _data == nullptr; }
    int width() const;
    int height() const;
    int bytesPerRow() const;
    const std::uint8_t* bits() const;
    // The premultiplied 0xAARRGGBB value of the pixel at (x, y), y counted from the top row.
    std::uint32_t pixel(int x, int y) const;
    bool hasAlpha() const;
    // How many Image values share these pixels (0 for a null image).
    long useCount() const { return _data ? _data.use_count() : 0; }
    // Pixel width x pixel height x 8 bytes: the memory estimate used for caches.
    std::uint64_t estimatedMemorySize() const;

    friend bool operator==(const Image& a, const Image& b) { return a._data == b._data; }

    struct Data;  // defined inside the platform layer

  private:
    explicit Image(std::shared_ptr<const Data> data) : _data(std::move(data)) {}
    std::shared_ptr<const Data> _data;
    friend struct ImageAccess;
};

}  // namespace gm::platform
