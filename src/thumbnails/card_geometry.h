// SPDX-License-Identifier: MIT
#pragma once

// The size and place of one thumbnail card: its insets, how it sizes itself for a width or a
// thumbnail height from the picture's aspect, and its frame in document coordinates (y down).
// A plain value that the card layer follows; main thread, like the card that owns it.

#include <optional>

#include "imaging/pixel_size.h"
#include "platform/geometry/geometry.h"

namespace gm::thumbnails {

using platform::Insets;
using platform::Point;
using platform::Rect;
using platform::Size;

class CardGeometry {
  public:
    // Height of the title under a grid card's thumbnail, and the room kept for it.
    static constexpr double titleHeight = 18;
    static constexpr double titleRoom = 20;

    // An aspect whose ratio is 0 is not known yet and leaves the aspect unset.
    void setThumbAspect(std::optional<imaging::PixelSize> aspect);
    const std::optional<imaging::PixelSize>& thumbAspect() const { return _aspect; }

    // List style: a short row with a square thumbnail at its left.
    bool smaller = false;
    // Whether the thumbnail may grow beyond the picture's own pixels.
    bool thumbResize = false;
    // Width of the document holding the card; unset while the card is in none.
    std::optional<double> containerWidth;
    Rect frame;
    bool hidden = false;

    Insets padding() const;
    bool isLaidOut() const;
    bool layoutToWidth(double width, Point origin);
    bool layoutToHeight(double height, Point origin);
    std::optional<Size> outerSize() const;
    // Where the thumbnail lies inside a card of that size.
    std::optional<Rect> thumbRectIn(Size size) const;

  private:
    std::optional<imaging::PixelSize> _aspect;
};

}  // namespace gm::thumbnails
