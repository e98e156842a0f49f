// SPDX-License-Identifier: MIT
#pragma once

// A vector icon: a painter that draws in a path space of its own, rendered on demand into a new
// image at the screen's scale or into a drawing context, in any size, colours, scale, rotation
// and flip. Also the whole icon set. Icons never change after they are made, so any thread may
// draw one into a context given its colours; `image` reads the screen's scale, and a paint
// without colours the desktop's text colour, both of which belong on the main thread. The static
// icons are made once, on first use, safely under concurrent first use.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/cg_context_options.h"
#include "icons/icon_id.h"
#include "platform/geometry/geometry.h"
#include "platform/graphics/color.h"
#include "platform/graphics/drawing_context.h"
#include "platform/graphics/image.h"

namespace gm::icons {

using foundation::CGContextOptions;
using platform::Color;
using platform::DrawingContext;
using platform::Size;

class Icons;
using IconRef = std::shared_ptr<const Icons>;

// An icon rendered into pixels: the bitmap holds size x scale pixels.
struct IconImage {
    platform::Image image;
    Size size;  // in points
    double scale = 1;
};

// The data of a mouse cursor: its image and its hot spot in points from the image's top left.
// The image is absent only when no bitmap could be made.
struct IconCursor {
    std::optional<IconImage> image;
    platform::Point hotSpot;
};

class Icons {
  public:
    using Painter = std::function<void(const Icons&, DrawingContext&, const CGContextOptions&)>;
    using Colors = std::optional<std::vector<Color>>;

    Icons(Painter painter, Size pathSize);

    Size pathSize() const { return _pathSize; }
    // A fixed output size; none unless the icon was made by `resized`.
    std::optional<Size> size() const { return _size; }

    // The icon rendered at `size` points (else its fixed size, else its path size), at the main
    // screen's scale, shrunk by one path unit on each side. None below one pixel.
    std::optional<IconImage> image(std::optional<Size> size = std::nullopt, std::int64_t flag = 0,
                                   const Colors& colors = std::nullopt, double scale = 1,
                                   double rotate = 0) const;
    std::optional<IconImage> imageOfWidth(double width, std::int64_t flag = 0,
                                          const Colors& colors = std::nullopt, double scale = 1,
                                          double rotate = 0) const;
    std::optional<IconImage> imageOfHeight(double height, std::int64_t flag = 0,
                                           const Colors& colors = std::nullopt, double scale = 1,
                                           double rotate = 0) const;
    // Paints into `context` in the rect (x, y, width, height) of its user space, which the
    // caller has flipped so that y grows downward. The context's state is restored afterwards.
    void draw(DrawingContext& context, std::int64_t flag, const Colors& colors, double x, double y,
              double width, double height, double scale = 1, double rotate = 0) const;
    // A new icon with the same painter and path size and the fixed size (width, height).
    IconRef resized(double width, double height) const;
    // Calls the painter with this icon, the context and the options.
    void paint(DrawingContext& context, const CGContextOptions& options) const;

    // The pixels per point of the images `image` makes: the main screen's backing scale (main
    // thread), unless a tool or test has put a scale of its own in its place.
    static double screenScale();
    static void overrideScreenScale(std::optional<double> scale);

    // The static icon set.
    static const IconRef& named(IconId id);
    static const IconRef& openInApp() { return named(IconId::openInApp); }
    static const IconRef& shortcut() { return named(IconId::shortcut); }
    static const IconRef& copy() { return named(IconId::copy); }
    static const IconRef& trash() { return named(IconId::trash); }
    static const IconRef& folder() { return named(IconId::folder); }
    static const IconRef& finder() { return named(IconId::finder); }
    static const IconRef& picture() { return named(IconId::picture); }
    static const IconRef& noPicture() { return named(IconId::noPicture); }
    static const IconRef& inspector() { return named(IconId::inspector); }
    static const IconRef& style() { return named(IconId::style); }
    static const IconRef& loading() { return named(IconId::loading); }
    static const IconRef& navigation() { return named(IconId::navigation); }
    static const IconRef& pin() { return named(IconId::pin); }
    static const IconRef& pinned() { return named(IconId::pinned); }
    static const IconRef& rotate() { return named(IconId::rotate); }
    static const IconRef& sizeToFit() { return named(IconId::sizeToFit); }
    static const IconRef& fixedSize() { return named(IconId::fixedSize); }
    static const IconRef& sort() { return named(IconId::sort); }
    static const IconRef& soloDisplay() { return named(IconId::soloDisplay); }
    static const IconRef& displayMode() { return named(IconId::displayMode); }
    static const IconRef& masonryDisplay() { return named(IconId::masonryDisplay); }
    static const IconRef& more() { return named(IconId::more); }
    static const IconRef& cross() { return named(IconId::cross); }
    static const IconRef& plus() { return named(IconId::plus); }
    static const IconRef& magnifier() { return named(IconId::magnifier); }
    static const IconRef& zoomOut() { return named(IconId::zoomOut); }
    static const IconRef& zoomIn() { return named(IconId::zoomIn); }
    static const IconRef& refresh() { return named(IconId::refresh); }
    static const IconRef& refreshMirrored() { return named(IconId::refreshMirrored); }
    static const IconRef& refreshSlashed() { return named(IconId::refreshSlashed); }
    static const IconRef& window() { return named(IconId::window); }
    static const IconRef& moveLeft() { return named(IconId::moveLeft); }
    static const IconRef& moveCenter() { return named(IconId::moveCenter); }
    static const IconRef& moveRight() { return named(IconId::moveRight); }
    static const IconRef& moveLeftSmaller() { return named(IconId::moveLeftSmaller); }
    static const IconRef& moveCenterSmaller() { return named(IconId::moveCenterSmaller); }
    static const IconRef& moveRightSmaller() { return named(IconId::moveRightSmaller); }
    static const IconRef& upper() { return named(IconId::upper); }
    static const IconRef& previousFolder() { return named(IconId::previousFolder); }
    static const IconRef& nextFolder() { return named(IconId::nextFolder); }
    static const IconRef& arrowUp() { return named(IconId::arrowUp); }
    static const IconRef& arrowDown() { return named(IconId::arrowDown); }
    static const IconRef& previous() { return named(IconId::previous); }
    static const IconRef& next() { return named(IconId::next); }
    static const IconRef& general() { return named(IconId::general); }
    static const IconRef& mouse() { return named(IconId::mouse); }
    static const IconRef& close() { return named(IconId::close); }
    static const IconRef& favorite() { return named(IconId::favorite); }
    static const IconRef& cancelFavorite() { return named(IconId::cancelFavorite); }
    static const IconRef& customize() { return named(IconId::customize); }

    // The cursors: icons rendered at `cursorSize` in black on a white halo, hot spot (10, 10).
    static Size cursorSize() { return {24, 24}; }
    static const IconCursor& leftCursor();
    static const IconCursor& rightCursor();
    static const IconCursor& upCursor();
    static const IconCursor& downCursor();
    static const IconCursor& magnifierCursor();

  private:
    CGContextOptions optionsFor(Size size, std::int64_t flag, const Colors& colors, double scale,
                                double rotate) const;

    Painter _painter;
    Size _pathSize;
    std::optional<Size> _size;
};

}  // namespace gm::icons
