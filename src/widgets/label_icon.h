// SPDX-License-Identifier: MIT
#pragma once

// What a label shows as its icon: nothing, a vector icon drawn in the label's colour at the
// size its layout needs, or a ready-made picture shown as it is. Compared by identity, as the
// objects they stand for. Value type: main thread.

#include "icons/icons.h"
#include "platform/geometry/geometry.h"
#include "platform/graphics/image.h"

namespace gm::widgets {

class LabelIcon {
  public:
    LabelIcon() = default;
    LabelIcon(icons::IconRef icon) : _vector(std::move(icon)) {}  // NOLINT: an icon is one
    // A picture of `size` points (the picture's pixels are scaled to fit).
    LabelIcon(platform::Image image, platform::Size size) : _image(std::move(image)), _size(size) {}
    // A bitmap whose pixel size is taken as points.
    static LabelIcon bitmap(platform::Image image) {
        const platform::Size size{double(image.width()), double(image.height())};
        return {std::move(image), size};
    }

    bool isNone() const { return !_vector && _image.isNull(); }
    const icons::IconRef& vector() const { return _vector; }
    const platform::Image& image() const { return _image; }
    platform::Size imageSize() const { return _size; }

    friend bool operator==(const LabelIcon& a, const LabelIcon& b) {
        return a._vector == b._vector && a._image == b._image;
    }

  private:
    icons::IconRef _vector;
    platform::Image _image;
    platform::Size _size;
};

}  // namespace gm::widgets
